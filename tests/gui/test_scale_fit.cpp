// Every window of the editor at the screen scale given by QT_SCALE_FACTOR (the test runs at 1,
// 1.25, 1.5 and 2) on screens of 1280 x 720 and 1366 x 768: each opens inside the screen's free
// area and reaches all its content (resized, or scrolling), and the Viewer's picture is drawn
// one screen pixel to a picture pixel, or a whole square of them, never smoothed.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "gui/help_windows.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/viewer_window.h"
#include "viewer/viewer.h"

#include <QFileDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class ScaleFitTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
        QCOMPARE(QGuiApplication::screens().size(), 2);
        qInfo("scale %s", qgetenv("QT_SCALE_FACTOR").constData());
    }

    void everyWindowFitsTheScreen_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("1280 x 720") << 0;
        QTest::newRow("1366 x 768") << 1;
    }
    void everyWindowFitsTheScreen() {
        QFETCH(int, screen);
        QScreen* s = QGuiApplication::screens().at(screen);
        const QRect free = s->availableGeometry();
        MainWindow win(root_);
        win.setScreen(s);
        win.move(free.topLeft());
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto fits = [&](QWidget* w) {
            return free.contains(w->frameGeometry()) ? QString() : u"%1 %2x%3+%4+%5 outside %6x%7+%8+%9"_s
                .arg(w->objectName()).arg(w->frameGeometry().width()).arg(w->frameGeometry().height())
                .arg(w->frameGeometry().x()).arg(w->frameGeometry().y())
                .arg(free.width()).arg(free.height()).arg(free.x()).arg(free.y());
        };
        QVERIFY2(fits(&win).isEmpty(), qPrintable(fits(&win)));

        // The Viewer at its first place and at both sizes; every button can be reached.
        ViewerWindow* viewer = win.viewerWindow();
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command6"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        for (const QString& size : {QString(), u"Command13(0)"_s, u"Command13(1)"_s}) {
            if (!size.isEmpty()) QTest::mouseClick(win.findChild<QPushButton*>(size), Qt::LeftButton);
            QVERIFY2(fits(viewer).isEmpty(), qPrintable(size + fits(viewer)));
            auto* scroll = viewer->findChild<QScrollArea*>(u"ViewerScroll"_s);
            QVERIFY(scroll);
            for (int i = 0; i < 19; ++i) {
                QPushButton* b = viewer->button(i);
                scroll->ensureWidgetVisible(b, 0, 0);
                const QRect shown(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
                QVERIFY2(shown.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())), qPrintable(b->text()));
            }
        }

        // The help windows and the route diagram.
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command9"_s), Qt::LeftButton);
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command11"_s), Qt::LeftButton);
        for (HelpTextWindow* help : {win.helpWindow(), win.simpleHelpWindow()}) {
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QVERIFY2(fits(help).isEmpty(), qPrintable(fits(help)));
        }
        // The simple help's whole text is reached by scrolling its box.
        QTRY_VERIFY(win.simpleHelpWindow()->box()->verticalScrollBar()->maximum() > 0);
        auto* overview = win.findChild<OverviewWidgets*>(u"overview"_s);
        overview->showDiagram();
        QVERIFY(QTest::qWaitForWindowExposed(overview->diagramWindow()));
        QVERIFY2(fits(overview->diagramWindow()).isEmpty(), qPrintable(fits(overview->diagramWindow())));

        // The open dialog is no larger than the screen's free area.
        QSize dialogSize;
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialogSize = d->frameGeometry().size();
                d->reject();
            }
        });
        win.session().open();
        QVERIFY(dialogSize.isValid());
        QVERIFY(dialogSize.width() <= free.width() && dialogSize.height() <= free.height());
        win.endProgram();
    }

    // A picture of single-pixel stripes and dots shows unchanged on the screen's pixels.
    void viewerPictureIsNeverSmoothed() {
        MainWindow win(root_);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        ViewerWindow* viewer = win.viewerWindow();
        QTest::mouseClick(win.findChild<QPushButton*>(u"Command6"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        win.editor().viewerModel().cycle().stop();
        QImage frame(1000, 350, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, (x % 2) ? qRgb(255, 255, 255) : (y % 3 == 0 ? qRgb(200, 0, 0) : qRgb(0, 0, 0)));
        viewer->display()->setPixmap(QPixmap::fromImage(frame));
        const double ratio = viewer->display()->devicePixelRatioF();
        const int n = qMax(1, qFloor(ratio + 1e-6));
        const QImage shot = viewer->display()->grab().toImage();
        QVERIFY(shot.width() >= qFloor(1000 * n * ratio / ratio) - 1);
        int wrong = 0;
        for (int y = 0; y + 1 < 350 && (y + 1) * n <= shot.height(); ++y)
            for (int x = 0; x + 1 < 1000 && (x + 1) * n <= shot.width(); ++x)
                for (int dy = 0; dy < n; ++dy)
                    for (int dx = 0; dx < n; ++dx)
                        if (shot.pixel(x * n + dx, y * n + dy) != frame.pixel(x, y)) ++wrong;
        QCOMPARE(wrong, 0);
        win.endProgram();
    }

  private:
    QTemporaryDir dir_;
    QString root_;
};

// Two screens side by side, the sizes of two small laptop screens.
int main(int argc, char** argv) {
    return velmora::test::runOnScreens<ScaleFitTest>(argc, argv, R"(
        {"name": "hd", "x": 0, "y": 0, "width": 1280, "height": 720, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "wxga", "x": 1280, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})");
}

#include "test_scale_fit.moc"
