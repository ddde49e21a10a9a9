// The Viewer on a desktop of two screens (the offscreen platform's screen configuration): its
// places are taken on the screen that holds the main window.
#include "gui_fixture.h"

#include "gui/main_window.h"
#include "gui/viewer_window.h"

#include <QPushButton>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class ScreensTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void viewerOpensOnTheMainWindowsScreen_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QPoint>("firstPlace");
        // (915, 5040) twips from the screen's corner; on the small first screen it is moved up to fit
        // (-1: its top is not compared).
        QTest::newRow("first screen") << 0 << QPoint(61, -1);
        QTest::newRow("second screen") << 1 << QPoint(61, 336);
    }

    void viewerOpensOnTheMainWindowsScreen() {
        QFETCH(int, screen);
        QFETCH(QPoint, firstPlace);
        QScreen* s = QGuiApplication::screens().at(screen);
        MainWindow win(root_);
        win.setScreen(s);
        win.setGeometry(QRect(s->geometry().topLeft() + QPoint(40, 40), QSize(1000, 700)));
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QCOMPARE(win.screen(), s);
        ViewerWindow* viewer = win.viewerWindow();
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command6"_s), Qt::LeftButton);
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->screen(), s);
        if (firstPlace.y() >= 0) QCOMPARE(viewer->pos(), s->geometry().topLeft() + firstPlace);
        QCOMPARE(viewer->size(), QSize(912, 425));
        QVERIFY(s->availableGeometry().contains(viewer->frameGeometry()));
        // "S": (10000, 1200) twips, 5200 x 5730.
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command13(0)"_s), Qt::LeftButton);
        // The S size grows to hold both button rows; where that fits, it stands at its place.
        QVERIFY(viewer->width() >= 347 && viewer->height() >= 382);
        if (s->geometry().contains(QRect(s->geometry().topLeft() + QPoint(667, 80), viewer->size())))
            QCOMPARE(viewer->pos(), s->geometry().topLeft() + QPoint(667, 80));
        QVERIFY(s->geometry().contains(viewer->geometry()));
        // "Ｌ" is taller than the small first screen leaves below its place: it is kept on it.
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command13(1)"_s), Qt::LeftButton);
        QCOMPARE(viewer->size(), QSize(920, 460));
        QVERIFY(s->availableGeometry().contains(viewer->frameGeometry()));
        QCOMPARE(viewer->screen(), s);
        win.endProgram();
    }

  private:
    QTemporaryDir dir_;
    QString root_;
};

// Two screens side by side; the first is small, so that a big Viewer must be kept on it.
int main(int argc, char** argv) {
    return velmora::test::runOnScreens<ScreensTest>(argc, argv, R"(
        {"name": "left", "x": 0, "y": 0, "width": 1024, "height": 700, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1024, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})");
}

#include "test_screens.moc"
