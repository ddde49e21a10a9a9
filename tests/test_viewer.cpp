/*
 * Drives Viewer through FakeHost, which stands in for the main window. initTestCase writes real
 * bitmaps once into a temporary folder tree, and each test points the scene at them. Tests call
 * main() to hand the scene over and load the switched-on layers, composeFrame() to paint the back
 * buffer, clickButton() and queryUnload() for the window's controls, and framePlan() to read
 * positions from the text boxes. ComposeCycle gets an injected clock so frame pacing can be
 * checked without waiting. viewerPlacement is checked as a pure function of rectangles.
 */
#include "testsupport.h"
#include "viewer/viewer.h"
#include "viewer/viewer_placement.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

// Opaque white and black as QRgb. The strips use them for the uncovered picture and mask columns,
// and the tests expect white wherever nothing was drawn.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// The main window as the Viewer sees it: box texts by control name, the scene and ViewerOpen.
class FakeHost : public ViewerHost {
  public:
    // Unknown names give an empty string, which the positions test expects to read as 0.
    QString controlText(const QString& name) const override { return texts.value(name); }
    QString assetRoot() const override { return root; }
    ViewerScene& scene() override { return s; }
    // Records the last value the viewer reported, so closeAndReopen can check that closing reports
    // 0.
    void setViewerOpen(int open) override { viewerOpen = open; }

    QMap<QString, QString> texts;
    QString root;
    ViewerScene s;
    // Starts at 1, so a 0 can only come from the viewer.
    int viewerOpen = 1;
};

// A strip in the image convention: the picture (solid colour) covers the left `cover`
// columns of each half, the rest of the picture is black and its mask white.
bool writeStrip(const QString& path, int w, int h, QRgb colour, int cover) {
    // The image is twice the half width. Columns 0..w-1 hold the picture and w..2w-1 the mask, so
    // writeStrip(path, 60, 40, …) makes a 120 × 40 file.
    QImage img(2 * w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            img.setPixel(x, y, x < cover ? colour : kBlack);
            img.setPixel(w + x, y, x < cover ? kBlack : kWhite);
        }
    // Creates the layer folders on first use, before the save that needs them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "BMP");
}

bool writeSolid(const QString& path, int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return img.save(path, "BMP");
}

// A bitmap header that claims 60000 × 60000 pixels of 24 bits, with almost no data behind it.
QByteArray hugeBitmapHeader() {
    // 54 bytes: the 14-byte BMP file header followed by the 40-byte info header.
    QByteArray b(54, '\0');
    // Writes v little-endian into n bytes starting at `at`, the byte order BMP header fields use.
    auto put = [&](int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xff);
    };
    b[0] = 'B';
    b[1] = 'M';
    // File-size field: the headers plus the 64 filler bytes appended below.
    put(2, 54 + 64, 4);
    // Pixel data offset, right after the two headers.
    put(10, 54, 4);
    put(14, 40, 4);
    // Width and height both claim 60000. A reader that trusted them would need about 10.8 GB at 3
    // bytes per pixel.
    put(18, 60000, 4);
    put(22, 60000, 4);
    // One plane and 24 bits per pixel, as the info header's format expects.
    put(26, 1, 2);
    put(28, 24, 2);
    // Only 64 filler bytes follow, far short of the claimed pixel data.
    return b + QByteArray(64, '\x7f');
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;
    // Route R1's day folder. Each layer's file is written into one of its subfolders, where the
    // tests expect the viewer to find it.
    QString route() const { return dir_.path() + u"/路線素材/R1/day/"_s; }
    // The light's file sits directly here, outside any train's folder.
    QString trains() const { return dir_.path() + u"/列車/"_s; }
    // Train T1's day folder, holding the crew car files named by the Combo3 boxes.
    QString train() const { return dir_.path() + u"/列車/T1/day/"_s; }
    // Every layer named and switched on; the images of the seven layers differ in size.
    void fillScene(FakeHost& host) const;

  private slots:
    void initTestCase();
    void firstMainShowsLoadsAndStartsTheCycle();
    void everyLoadReadsTheFileAgain();
    void unusableFilesLeaveTheLayerEmpty_data();
    void unusableFilesLeaveTheLayerEmpty();
    void buttons_data();
    void buttons();
    void closeAndReopen();
    void frameFromTheBoxes();
    void crewCarMaskAndPositionRows();
    void positions_data();
    void positions();
    void cyclePacing();
    void cycleRunsOnTheEventLoop();
    void placementOnTheMainWindowsScreen_data();
    void placementOnTheMainWindowsScreen();
};

void TestViewer::initTestCase() {
    // Every file the tests load is written here once. A failed write stops the test case instead
    // of showing up later as an empty layer.
    QVERIFY(dir_.isValid());
    QVERIFY(writeSolid(route() + u"遠景背景/far.bmp"_s, 1000, 350, qRgb(10, 20, 30)));
    QVERIFY(writeSolid(route() + u"近景背景/near.bmp"_s, 400, 300, qRgb(40, 50, 60)));
    // Station halves are 60 columns wide and the picture covers columns 0..29. The loaded image is
    // 120 × 40, and columns 30..59 let the scene through.
    QVERIFY(writeStrip(route() + u"駅/st.bmp"_s, 60, 40, qRgb(0, 200, 0), 30));
    // The oncoming and track strips cover their whole half, so their masks are all black.
    QVERIFY(writeStrip(route() + u"対向車/on.bmp"_s, 70, 20, qRgb(0, 0, 200), 70));
    QVERIFY(writeStrip(route() + u"線路/tr.bmp"_s, 80, 10, qRgb(90, 90, 90), 80));
    QVERIFY(writeStrip(trains() + u"light.bmp"_s, 25, 100, qRgb(250, 250, 0), 25));
    // crew.bmp and loco.bmp load at different sizes (60 × 16 against 66 × 17), so the test can
    // tell which Combo3 box was read.
    QVERIFY(writeStrip(train() + u"crew.bmp"_s, 30, 16, qRgb(200, 0, 0), 30));
    QVERIFY(writeStrip(train() + u"loco.bmp"_s, 33, 17, qRgb(1, 2, 3), 33));
    // Starts like a bitmap but holds no usable header; used by the not-a-bitmap row.
    QVERIFY(test::touch(route() + u"駅/broken.bmp"_s, "BM not really a bitmap"));
    // Header claiming an enormous size; used by the row that expects the layer to stay empty.
    QVERIFY(test::touch(route() + u"駅/huge.bmp"_s, hugeBitmapHeader()));
}

void TestViewer::fillScene(FakeHost& host) const {
    // Combo1 picks the route folder, Combo2 the train, Combo3(3) and Combo3(0) the crew car and
    // locomotive names, and Combo9 the light. All resolve under root.
    host.root = dir_.path();
    host.texts = {{u"Combo1"_s, u"R1"_s},
                  {u"Combo2"_s, u"T1"_s},
                  {u"Combo3(3)"_s, u"crew"_s},
                  {u"Combo3(0)"_s, u"loco"_s},
                  {u"Combo9"_s, u"light"_s}};
    ViewerScene& s = host.s;
    // Names are kept per row and the *Row field picks the current one, so farRow = 2 makes
    // farNames[2] the file loaded.
    s.farRow = 2;
    s.farNames[2] = u"far"_s;
    s.nearRow = 1;
    s.nearNames[1] = u"near"_s;
    s.stationRow = 3;
    s.stationNames[3] = u"st"_s;
    // The mask sizes match the strip halves written in initTestCase, so the whole picture is
    // drawn.
    s.stationMaskW[3] = 60;
    s.stationMaskH[3] = 40;
    s.oncomingRow = 1;
    s.oncomingNames[1] = u"on"_s;
    s.oncomingMaskW[1] = 70;
    s.oncomingMaskH[1] = 20;
    s.trackRow = 15;
    s.trackNames[15] = u"tr"_s;
    s.trackMaskW[15] = 80;
    s.trackMaskH[15] = 10;
    // Matches the 25-column half of light.bmp.
    s.lightHalfWidth = 25;
    s.farShown = s.nearShown = s.stationShown = s.oncomingShown = s.crewShown = s.trackShown = s.lightShown =
        1;
}

void TestViewer::firstMainShowsLoadsAndStartsTheCycle() {
    FakeHost host;
    fillScene(host);
    Viewer viewer(host);
    QSignalSpy shown(&viewer, &Viewer::showRequested);
    QVERIFY(!viewer.cycle().isRunning());

    viewer.loadStep(); // the window created without Main: no start request yet
    QVERIFY(!viewer.cycle().isRunning());

    // The first main() takes the scene and raises StartRequest to 1. It also loads every
    // switched-on layer, shows the window and starts the cycle.
    viewer.main();
    QCOMPARE(host.s.startRequest, 1);
    QVERIFY(viewer.firstOpened());
    QVERIFY(viewer.isShown());
    QVERIFY(viewer.cycle().isRunning());
    QCOMPARE(shown.count(), 2);
    // Strips load at full width, both halves: the station's 60-column half gives 120 and the
    // light's 25 gives 50. The solid backgrounds keep their size.
    const QList<std::pair<Viewer::Layer, QSize>> sizes{
        {Viewer::Layer::Far, {1000, 350}},   {Viewer::Layer::Near, {400, 300}},
        {Viewer::Layer::Station, {120, 40}}, {Viewer::Layer::Oncoming, {140, 20}},
        {Viewer::Layer::Track, {160, 10}},   {Viewer::Layer::Light, {50, 100}},
        {Viewer::Layer::Crew, {60, 16}}}; // the crew car comes from Combo3(3), never Combo3(0)
    for (const auto& [layer, size] : sizes) {
        QCOMPARE(viewer.layerImage(layer).size(), size);
        QVERIFY(viewer.isLoaded(layer));
        QCOMPARE(viewer.layerImage(layer).format(), QImage::Format_RGB32);
    }

    // Later calls keep StartRequest as the main window left it.
    host.s.startRequest = 0;
    viewer.main();
    QCOMPARE(host.s.startRequest, 0);
    // A second main() leaves the running cycle running.
    QVERIFY(viewer.cycle().isRunning());
}

void TestViewer::everyLoadReadsTheFileAgain() {
    const QString path = route() + u"駅/again.bmp"_s;
    // Cover 0 makes the picture all black and the mask all white, so only the size matters here.
    QVERIFY(writeStrip(path, 10, 10, kBlack, 0));
    FakeHost host;
    fillScene(host);
    host.s.stationNames[3] = u"again"_s;
    Viewer viewer(host);
    viewer.main();
    // 10-column halves load as 20 × 10.
    QCOMPARE(viewer.layerImage(Viewer::Layer::Station).size(), QSize(20, 10));
    // Rewriting the same path with 15 × 12 halves must show as 30 × 12 on the next main(), so
    // nothing is cached by name.
    QVERIFY(writeStrip(path, 15, 12, kBlack, 0));
    viewer.main();
    QCOMPARE(viewer.layerImage(Viewer::Layer::Station).size(), QSize(30, 12));
    // A layer switched off is not reloaded and keeps its picture.
    QVERIFY(writeStrip(path, 5, 5, kBlack, 0));
    host.s.stationShown = 0;
    viewer.main();
    QCOMPARE(viewer.layerImage(Viewer::Layer::Station).size(), QSize(30, 12));
}

void TestViewer::unusableFilesLeaveTheLayerEmpty_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("routeFolder");
    QTest::newRow("missing file") << u"nothere"_s << u"R1"_s;
    QTest::newRow("not a bitmap") << u"broken"_s << u"R1"_s;
    QTest::newRow("header claims 60000 × 60000") << u"huge"_s << u"R1"_s;
    // Through the parent folder this resolves to the real station file, yet the layer must still
    // stay empty.
    QTest::newRow("name climbs out") << u"../駅/st"_s << u"R1"_s;
    // A route folder of .. moves the route above the asset root.
    QTest::newRow("route folder climbs out") << u"st"_s << u".."_s;
    // A null name, as from a box left empty.
    QTest::newRow("empty name") << QString() << u"R1"_s;
}

void TestViewer::unusableFilesLeaveTheLayerEmpty() {
    QFETCH(QString, name);
    QFETCH(QString, routeFolder);
    FakeHost host;
    fillScene(host);
    Viewer viewer(host);
    viewer.main();
    // The first load must succeed, so the null image below comes from the new name and not from
    // the setup.
    QVERIFY(!viewer.layerImage(Viewer::Layer::Station).isNull());

    host.s.stationNames[3] = name;
    host.texts[u"Combo1"_s] = routeFolder;
    // The failed reload drops the old picture instead of keeping it.
    viewer.main();
    QVERIFY(viewer.layerImage(Viewer::Layer::Station).isNull());
    QVERIFY(viewer.isLoaded(Viewer::Layer::Station)); // from the first load
    viewer.composeFrame();                            // draws the rest, skips the station

    // A second viewer whose first load already fails never counts the station as loaded, unlike
    // the viewer above.
    FakeHost fresh;
    fillScene(fresh);
    fresh.s.stationNames[3] = name;
    fresh.texts[u"Combo1"_s] = routeFolder;
    Viewer never(fresh);
    never.main();
    QVERIFY(!never.isLoaded(Viewer::Layer::Station));
}

void TestViewer::buttons_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("changes"); // switches that flip, as letters
    QTest::addColumn<int>("to");
    // Letters: f far, n near, s station, o oncoming, c crew, t track, l light.
    QTest::newRow("0") << 0 << u"近景非表示"_s << u"n"_s << 0;
    QTest::newRow("1") << 1 << u"近景再表示"_s << u"n"_s << 1;
    QTest::newRow("2") << 2 << u"駅非表示"_s << u"s"_s << 0;
    QTest::newRow("3") << 3 << u"駅再表示"_s << u"s"_s << 1;
    QTest::newRow("4") << 4 << u"対向車非表示"_s << u"o"_s << 0;
    QTest::newRow("5") << 5 << u"対向車再表示"_s << u"o"_s << 1;
    QTest::newRow("6") << 6 << u"乗務車非表示"_s << u"c"_s << 0;
    QTest::newRow("7") << 7 << u"乗務車再表示"_s << u"c"_s << 1;
    QTest::newRow("8") << 8 << u"線路非表示"_s << u"t"_s << 0;
    QTest::newRow("9") << 9 << u"線路再表示"_s << u"t"_s << 1;
    QTest::newRow("10 leaves the light") << 10 << u"全非表示"_s << u"fnsoct"_s << 0;
    QTest::newRow("11 leaves the light") << 11 << u"全再表示"_s << u"fnsoct"_s << 1;
    // Buttons 12 to 14 set the station type; closeAndReopen checks them.
    QTest::newRow("15") << 15 << u"ﾗｲﾄ非表示"_s << u"l"_s << 0;
    QTest::newRow("16") << 16 << u"ﾗｲﾄ表示"_s << u"l"_s << 1;
    QTest::newRow("17") << 17 << u"遠景非表示"_s << u"f"_s << 0;
    QTest::newRow("18") << 18 << u"遠景再表示"_s << u"f"_s << 1;
}

void TestViewer::buttons() {
    QFETCH(int, button);
    QFETCH(QString, caption);
    QFETCH(QString, changes);
    QFETCH(int, to);
    QCOMPARE(Viewer::buttonCaption(button), caption);
    // Hide buttons (to 0) sit in the upper row, show buttons in the lower.
    QCOMPARE(Viewer::buttonRow(button), to == 0 ? Viewer::ButtonRow::Upper : Viewer::ButtonRow::Lower);
    auto switches = [](const ViewerScene& s) {
        return QMap<QChar, int>{{u'f', s.farShown},      {u'n', s.nearShown}, {u's', s.stationShown},
                                {u'o', s.oncomingShown}, {u'c', s.crewShown}, {u't', s.trackShown},
                                {u'l', s.lightShown}};
    };
    // Every switch starts at the opposite of the target, so any change shows.
    const int from = 1 - to;

    // Never loaded: the button does nothing.
    FakeHost host;
    fillScene(host);
    Viewer viewer(host);
    // Before main() nothing is loaded, so the click must leave all seven switches alone.
    for (int* sw : {&host.s.farShown, &host.s.nearShown, &host.s.stationShown, &host.s.oncomingShown,
                    &host.s.crewShown, &host.s.trackShown, &host.s.lightShown})
        *sw = from;
    viewer.clickButton(button);
    for (int v : switches(host.s))
        QCOMPARE(v, from);

    // Loaded: exactly the named switches change.
    fillScene(host);
    viewer.main();
    for (int* sw : {&host.s.farShown, &host.s.nearShown, &host.s.stationShown, &host.s.oncomingShown,
                    &host.s.crewShown, &host.s.trackShown, &host.s.lightShown})
        *sw = from;
    viewer.clickButton(button);
    const auto after = switches(host.s);
    for (auto it = after.begin(); it != after.end(); ++it)
        QCOMPARE(it.value(), changes.contains(it.key()) ? to : from);
    // None of these buttons touches the station type, which stays empty.
    QVERIFY(host.s.stationType.isEmpty());
}

void TestViewer::closeAndReopen() {
    FakeHost host;
    fillScene(host);
    Viewer viewer(host);
    QSignalSpy unloaded(&viewer, &Viewer::unloaded);
    viewer.main();
    // Buttons 13, 14 and 12 each set one station type. The last one set outlives the closing.
    viewer.clickButton(13);
    QCOMPARE(host.s.stationType, u"島内"_s);
    viewer.clickButton(14);
    QCOMPARE(host.s.stationType, u"対"_s);
    viewer.clickButton(12);
    QCOMPARE(host.s.stationType, u"島外"_s);

    // queryUnload stands for the window closing. It emits unloaded once, reports 0 to the host and
    // switches every layer off.
    viewer.queryUnload();
    QCOMPARE(unloaded.count(), 1);
    QVERIFY(viewer.viewerClosed());
    QVERIFY(!viewer.isShown());
    QCOMPARE(host.viewerOpen, 0);
    for (int sw : {host.s.farShown, host.s.nearShown, host.s.stationShown, host.s.oncomingShown,
                   host.s.crewShown, host.s.trackShown, host.s.lightShown})
        QCOMPARE(sw, 0);
    QCOMPARE(host.s.stationType, u"島外"_s);
    // Layer names are kept, so reopening can load the same files.
    QCOMPARE(host.s.stationNames[3], u"st"_s);
    // The cycle stops with the window; the scene is kept for the next opening.
    QVERIFY(!viewer.cycle().isRunning());
    // Composing still works after closing. Every switch is off, so the frame is white.
    viewer.composeFrame();
    QCOMPARE(viewer.backBuffer().pixel(500, 100), kWhite);

    // While closed a load step (window re-created) does not show the window nor start the cycle.
    QSignalSpy shown(&viewer, &Viewer::showRequested);
    viewer.loadStep();
    QCOMPARE(shown.count(), 0);
    QVERIFY(!viewer.cycle().isRunning());

    // Reopening: only the light was picked again since the closing; the cycle runs again.
    host.s.lightShown = 1;
    viewer.main();
    QCOMPARE(shown.count(), 1);
    QVERIFY(viewer.cycle().isRunning());
    QVERIFY(!viewer.viewerClosed());
    QVERIFY(!viewer.layerImage(Viewer::Layer::Light).isNull());
    QVERIFY(viewer.layerImage(Viewer::Layer::Station).isNull());
    QVERIFY(viewer.isLoaded(Viewer::Layer::Station));
    // The show button turns the switch on although the picture went with the window.
    viewer.clickButton(3);
    QCOMPARE(host.s.stationShown, 1);
    viewer.composeFrame();
    // The light sits at (0, 0) because its position boxes were never set. The switched-on station
    // has no picture and draws nothing, leaving white at (500, 300).
    QCOMPARE(viewer.backBuffer().pixel(0, 0), qRgb(250, 250, 0));
    QCOMPARE(viewer.backBuffer().pixel(500, 300), kWhite);
}

void TestViewer::frameFromTheBoxes() {
    FakeHost host;
    fillScene(host);
    // Only station and light stay on, and far is off, so anything they do not cover is white.
    host.s.farShown = host.s.nearShown = host.s.oncomingShown = host.s.crewShown = host.s.trackShown = 0;
    host.texts[u"Text6"_s] = u"100.5"_s; // station x 100
    host.texts[u"Text7"_s] = u"50"_s;
    // Light x 500.
    host.texts[u"Text1(4)"_s] = u"500"_s;
    host.texts[u"Text1(12)"_s] = u"abc"_s; // light y 0
    Viewer viewer(host);
    viewer.main();
    QSignalSpy ready(&viewer, &Viewer::frameReady);
    viewer.composeFrame();
    QCOMPARE(ready.count(), 1);
    // f is bound to the back buffer and read again after the second composeFrame below, so it is
    // expected to show the new frame. The frame is 1000 × 350.
    const QImage& f = viewer.backBuffer();
    QCOMPARE(f.size(), QSize(1000, 350));
    // The station at (100, 50) covers columns 100..129 and rows 50..89: 30 covered columns by 40
    // rows.
    QCOMPARE(f.pixel(100, 50), qRgb(0, 200, 0));
    QCOMPARE(f.pixel(129, 89), qRgb(0, 200, 0));
    QCOMPARE(f.pixel(130, 50), kWhite); // the station's mask lets the scene through
    QCOMPARE(f.pixel(99, 50), kWhite);
    // Row 90 is past the station's 40 rows.
    QCOMPARE(f.pixel(100, 90), kWhite);
    // The light at (500, 0) is 25 columns wide, covering 500..524.
    QCOMPARE(f.pixel(500, 0), qRgb(250, 250, 0));
    QCOMPARE(f.pixel(524, 99), qRgb(250, 250, 0));
    QCOMPARE(f.pixel(524, 100), kWhite); // the light is 100 pixels high

    // The oncoming train and the track always start at x = 0.
    host.s.oncomingShown = 1;
    host.s.trackShown = 1;
    host.texts[u"Text5"_s] = u"200"_s;
    host.texts[u"Text12"_s] = u"300"_s;
    viewer.main(); // the hand-over that switched them on
    viewer.composeFrame();
    // The oncoming train at y 200 covers 70 columns × 20 rows from x 0, so column 70 is past its
    // mask width.
    QCOMPARE(f.pixel(0, 200), qRgb(0, 0, 200));
    QCOMPARE(f.pixel(69, 219), qRgb(0, 0, 200));
    QCOMPARE(f.pixel(70, 219), kWhite);
    QCOMPARE(f.pixel(0, 300), qRgb(90, 90, 90));
}

void TestViewer::crewCarMaskAndPositionRows() {
    FakeHost host;
    fillScene(host);
    host.s.farShown = host.s.nearShown = host.s.stationShown = host.s.oncomingShown = host.s.trackShown = 0;
    host.s.lightShown = 0;
    host.s.crewMaskRow = 1; // a locomotive was picked last in row 1
    host.s.crewPosRow = 2;  // row 2's X box was edited last
    // Row 1's mask boxes give 30 × 16, the crew strip's full half. Row 3's 5 × 5 must be ignored.
    host.texts[u"Text2(1)"_s] = u"30"_s;
    host.texts[u"Text3(1)"_s] = u"16"_s;
    host.texts[u"Text2(3)"_s] = u"5"_s;
    host.texts[u"Text3(3)"_s] = u"5"_s;
    // Row 2 places the crew at (700, 20). Row 1's (10, 10) must be ignored.
    host.texts[u"Text10(2)"_s] = u"700"_s;
    host.texts[u"Text11(2)"_s] = u"20"_s;
    host.texts[u"Text10(1)"_s] = u"10"_s;
    host.texts[u"Text11(1)"_s] = u"10"_s;
    Viewer viewer(host);
    viewer.main();
    viewer.composeFrame();
    const QImage& f = viewer.backBuffer();
    // 30 × 16 drawn from (700, 20) ends at (729, 35).
    QCOMPARE(f.pixel(700, 20), qRgb(200, 0, 0));
    QCOMPARE(f.pixel(729, 35), qRgb(200, 0, 0));
    QCOMPARE(f.pixel(730, 35), kWhite);
    // White here shows that row 1's position was not used.
    QCOMPARE(f.pixel(10, 10), kWhite);
}

void TestViewer::positions_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("crewMask"); // the same text in a crew-car mask box
    // Positions round halves to the even neighbour: 12.5 to 12, 13.5 to 14, -2.5 to -2.
    QTest::newRow("12.5") << u"12.5"_s << 12 << 12;
    QTest::newRow("13.5") << u"13.5"_s << 14 << 14;
    QTest::newRow("-2.5") << u"-2.5"_s << -2 << -2;
    QTest::newRow("no number") << u"abc"_s << 0 << 0;
    QTest::newRow("empty") << QString() << 0 << 0;
    // Positions take the leading number and ignore trailing letters. The crew mask accepts only
    // text that is wholly a number and gives 0 otherwise.
    QTest::newRow("number then letters") << u"37px"_s << 37 << 0;
    QTest::newRow("blanks around") << u"  40 "_s << 40 << 40;
    // The position drops the inner blank and reads 12.
    QTest::newRow("blank inside") << u"1 2"_s << 12 << 0;
    QTest::newRow("exponent") << u"1.5e2"_s << 150 << 150;
    QTest::newRow("point only") << u"."_s << 0 << 0;
    // Positions too large for int are held at INT_MAX. The mask gives 0.
    QTest::newRow("beyond 32 bits") << u"1e12"_s << INT_MAX << 0;
}

void TestViewer::positions() {
    QFETCH(QString, box);
    QFETCH(int, position);
    QFETCH(int, crewMask);
    FakeHost host;
    // Every box the plan reads holds the same text. The scene's rows are left unset, so the crew
    // reads row 0's boxes.
    host.texts = {{u"Text6"_s, box},    {u"Text7"_s, box},     {u"Text5"_s, box},     {u"Text12"_s, box},
                  {u"Text1(4)"_s, box}, {u"Text1(12)"_s, box}, {u"Text10(0)"_s, box}, {u"Text11(0)"_s, box},
                  {u"Text2(0)"_s, box}, {u"Text3(0)"_s, box}};
    // No main() is needed: framePlan reads the boxes directly.
    Viewer viewer(host);
    const FramePlan plan = viewer.framePlan();
    for (int v : {plan.station.x, plan.station.y, plan.oncoming.y, plan.track.y, plan.light.x, plan.light.y,
                  plan.crew.x, plan.crew.y})
        QCOMPARE(v, position);
    // Oncoming and track x stay 0 whatever the boxes hold.
    QCOMPARE(plan.oncoming.x, 0);
    QCOMPARE(plan.track.x, 0);
    QCOMPARE(plan.crew.w, crewMask);
    QCOMPARE(plan.crew.h, crewMask);
    // The light's height is 100 whatever the boxes hold.
    QCOMPARE(plan.light.h, 100);
}

void TestViewer::cyclePacing() {
    quint32 now = 0;
    quint32 step = 0; // each clock read advances by `step`, so the two reads of a frame differ
    int frames = 0;
    // The callback counts frames instead of painting.
    ComposeCycle cycle([&] { ++frames; });
    cycle.setClock([&] {
        const quint32 read = now;
        now += step;
        return read;
    });
    QVERIFY(!cycle.poll()); // 0 ms after the start value 0
    now = 24;
    QVERIFY(!cycle.poll());
    // One more millisecond is needed: a frame is due once 25 ms have passed since the last stored
    // tick.
    QCOMPARE(cycle.msUntilDue(), 1);
    now = 25;
    step = 1;
    // Due at 25. With step 1 the clock reads 25 and then 26 within this poll.
    QVERIFY(cycle.poll());
    QCOMPARE(frames, 1);
    QCOMPARE(cycle.lastFrameTick(), 26u); // the second read is stored
    step = 0;
    // 50 - 26 = 24, not yet due; 51 gives 25.
    now = 50;
    QVERIFY(!cycle.poll());
    now = 51;
    QVERIFY(cycle.poll());
    QCOMPARE(frames, 2);

    // Across the wrap of the 32-bit count.
    now = 0xfffffff0u;
    QVERIFY(cycle.poll());
    now = 0x00000008u; // 24 ms later
    // Unsigned subtraction wraps: 0x8 - 0xfffffff0 = 24 mod 2^32, so the gap across the wrap is
    // measured as 24 ms.
    QVERIFY(!cycle.poll());
    now = 0x00000009u;
    QVERIFY(cycle.poll());
    // Frames 3 and 4 come from the two polls above that returned true.
    QCOMPARE(frames, 4);
}

void TestViewer::cycleRunsOnTheEventLoop() {
    FakeHost host;
    quint32 now = 1000;
    Viewer viewer(host);
    // A fixed clock at 1000 is 1000 ms past the start value 0, so the first poll is due.
    viewer.cycle().setClock([&] { return now; });
    QSignalSpy ready(&viewer, &Viewer::frameReady);
    viewer.main();
    viewer.main(); // still one cycle
    // wait() runs the event loop. frameReady arriving shows the cycle polls without the test
    // calling poll().
    QVERIFY(ready.wait(2000));
    QCOMPARE(viewer.cycle().lastFrameTick(), 1000u);
    // Nothing is set up in this host, so the frame is white.
    QCOMPARE(viewer.backBuffer().pixel(0, 0), kWhite);
}

// Places are taken from the corner of the main window's screen and kept within its available
// area, moved but never resized.
void TestViewer::placementOnTheMainWindowsScreen_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    const QRect second(1366, 0, 1920, 1080);
    // Wanted is an offset from the screen's corner. Here it fits the available area and stays as
    // it is.
    QTest::newRow("first screen") << QRect(61, 200, 912, 425) << QRect(0, 0, 1366, 768)
                                  << QRect(0, 0, 1366, 740) << QRect(61, 200, 912, 425);
    // 336 + 425 = 761 passes the available bottom 740, so y becomes 740 - 425 = 315.
    QTest::newRow("first screen, kept above its panel")
        << QRect(61, 336, 912, 425) << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 740) << QRect(61, 315, 912, 425);
    // On the second screen the offset adds to its corner: 1366 + 61 = 1427.
    QTest::newRow("second screen") << QRect(61, 336, 912, 425) << second << second
                                   << QRect(1427, 336, 912, 425);
    // The corner is negative: -1280 + 667 = -613 and -1024 + 80 = -944. The bottom, -944 + 382 =
    // -562, stays above the available bottom -24.
    QTest::newRow("screen above and left") << QRect(667, 80, 347, 382) << QRect(-1280, -1024, 1280, 1024)
                                           << QRect(-1280, -1024, 1280, 1000) << QRect(-613, -944, 347, 382);
    // 306 + 460 = 766 > 700, so y = 700 - 460 = 240.
    QTest::newRow("too low: moved up") << QRect(57, 306, 920, 460) << QRect(0, 0, 1024, 700)
                                       << QRect(0, 0, 1024, 700) << QRect(57, 240, 920, 460);
    // 1300 is wider than 1024, so x goes to the available left edge 0. y 0 rises to the available
    // top 30, and the size is kept.
    QTest::newRow("wider than the screen: left edge") << QRect(57, 0, 1300, 400) << QRect(0, 0, 1024, 700)
                                                      << QRect(0, 30, 1024, 670) << QRect(0, 30, 1300, 400);
}

void TestViewer::placementOnTheMainWindowsScreen() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, screen);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(viewerPlacement(wanted, screen, available), placed);
}

QTEST_MAIN(TestViewer)
#include "test_viewer.moc"
