// Renders the main window and the Viewer with a sample scene to PNG files under the build
// folder (gui-pictures/), for looking at and for README.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "gui/fonts.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/viewer_window.h"
#include "viewer/viewer.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QSet>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
// Whether the part rect of widget w (its own coordinates) is on screen in a grab of the window and
// holds a drawing there (text or lines, more than a plain fill).
bool drawnIn(const QImage& shot, const QWidget& window, const QWidget& w, const QRect& rect) {
    if (!w.isVisible() || !w.visibleRegion().contains(rect)) return false;
    const QRect r(w.mapTo(&window, rect.topLeft()), rect.size());
    if (!shot.rect().contains(r)) return false;
    QSet<QRgb> colours;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours.insert(shot.pixel(x, y));
    return colours.size() >= 3;
}
} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        useJapaneseGothicFonts();
        QVERIFY(QDir().mkpath(QStringLiteral(VELMORA_GUI_OUT)));
    }
    void mainWindowAndViewer();
};

void PicturesTest::mainWindowAndViewer() {
    QTemporaryDir dir;
    const QString root = test::makeSampleInstall(dir);
    QVERIFY(!root.isEmpty());
    test::DialogAnswerer answers;
    MainWindow win(root);
    win.resize(1018, 734);
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    Editor& ed = win.editor();
    // A route in progress: both folders chosen, a station added, route rows filled.
    auto choose = [&](const QString& combo, const QString& item) {
        ed.combo(combo).dropDown();
        ed.combo(combo).choose(ed.combo(combo).items().indexOf(item));
    };
    choose(u"Combo1"_s, u"サンプル線"_s);
    choose(u"Combo2"_s, u"サンプル電車"_s);
    ed.textBox(u"Text1(0)"_s).setText(u"サンプル線 各駅停車"_s);
    const QString out = QStringLiteral(VELMORA_GUI_OUT);
    const QImage top = win.grab().toImage();
    QVERIFY(top.save(out + u"/main-window.png"_s));
    // The picture shows the chosen route folder and the route name.
    auto* folder = qobject_cast<QComboBox*>(win.widget(u"Combo1"_s));
    QVERIFY(folder);
    QCOMPARE(folder->currentText(), u"サンプル線"_s);
    QVERIFY(drawnIn(top, win, *folder, folder->rect()));
    QWidget* name = win.widget(u"Text1(0)"_s);
    QVERIFY(name);
    QVERIFY(drawnIn(top, win, *name, name->rect()));

    // The route-data section, with a few rows.
    Table& route = ed.document().routeData;
    const QStringList stations = {u"始発駅"_s, u"中間駅"_s, u"終点"_s};
    for (int r = 1; r <= 3; ++r) {
        route.setCell(r, 1, u"10"_s);
        route.setCell(r, 2, QString::number(5 * r));
        route.setCell(r, 7, stations[r - 1]);
        route.setCell(r, 8, r < 3 ? u"1200"_s : QString());
    }
    GridView* routeGrid = win.grid(u"MSFlexGrid5"_s);
    QVERIFY(routeGrid);
    QVERIFY(routeGrid->visibleRegion().isEmpty()); // below the first screen
    ed.picture(u"Picture2"_s).setTop(-47880);
    // As the screen would: the pass that makes the views of a grid come into view runs before
    // the window paints again.
    QCoreApplication::processEvents();
    const QImage routeShot = win.grab().toImage();
    QVERIFY(routeShot.save(out + u"/main-window-route.png"_s));
    // The route-data grid has come into view, its station names drawn in their cells.
    for (int r = 1; r <= 3; ++r) {
        QTableView* view = routeGrid->viewOf(7);
        QVERIFY(view);
        QVERIFY2(drawnIn(routeShot, win, *view->viewport(), routeGrid->cellRect(r, 7)),
                 qPrintable(stations[r - 1]));
    }
    ed.picture(u"Picture2"_s).setTop(0);

    // The Viewer with the sample scene: far and near backgrounds, a station, the track.
    ViewerScene& s = ed.scene();
    s.farNames[1] = u"山並み"_s;
    s.farRow = 1;
    s.farShown = 1;
    s.nearNames[1] = u"田園"_s;
    s.nearRow = 1;
    s.nearShown = 1;
    s.stationNames[1] = u"島式ホーム"_s;
    s.stationMaskW[1] = 400;
    s.stationMaskH[1] = 90;
    s.stationRow = 1;
    s.stationShown = 1;
    s.trackNames[1] = u"複線"_s;
    s.trackMaskW[1] = 1000;
    s.trackMaskH[1] = 40;
    s.trackRow = 1;
    s.trackShown = 1;
    ed.textBox(u"Text6"_s).setText(u"300"_s);
    ed.textBox(u"Text7"_s).setText(u"210"_s);
    ed.textBox(u"Text12"_s).setText(u"300"_s);
    ed.viewerModel().main();
    ViewerWindow* viewer = win.viewerWindow();
    QVERIFY(viewer->isVisible());
    ed.viewerModel().composeFrame();
    QVERIFY(!viewer->display()->pixmap().isNull());
    QVERIFY(viewer->grab().toImage().save(out + u"/viewer.png"_s));
    // The frame shows the pictures: not a white or black sheet.
    const QImage frame = viewer->display()->pixmap().toImage();
    QVERIFY(frame.pixelColor(500, 20) != QColor(Qt::white));
    QVERIFY(frame.pixelColor(500, 20) != QColor(Qt::black));
}

QTEST_MAIN(PicturesTest)
#include "test_pictures.moc"
