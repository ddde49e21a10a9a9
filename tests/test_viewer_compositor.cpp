/*
 * Checks the Compositor's frame building against hand-computed pixels and a per-pixel reference. A
 * masked layer is a strip whose left half is the picture and right half the mask; drawMasked sets
 * each pixel to (back AND mask) XOR picture. compose clears a 1000 × 350 buffer to white, copies
 * the far then the near background, and draws the masked layers in an order set by the station
 * type, light last. referenceMasked gives the expected result for any position and size, including
 * ones far outside the buffer. The last data-driven test rebuilds a whole frame from the single
 * passes and compares it with compose.
 */
#include "viewer/compositor.h"

#include <QTest>

#include <climits>

using namespace velmora;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;

// A plain RGB32 image in one colour, used for backgrounds and scenes.
QImage solid(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A strip whose mask half is black everywhere: the picture covers its whole rectangle.
QImage opaqueStrip(int w, int h, QRgb colour) {
    QImage img(2 * w, h, QImage::Format_RGB32);
    // Filling black first leaves the mask half all black, so every picture pixel replaces the
    // scene.
    img.fill(kBlack);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, colour);
    return img;
}

// A strip that keeps the convention: where the mask (a checkerboard) is white the picture is
// black, elsewhere the picture holds a gradient.
QImage conventionalStrip(int w, int h) {
    QImage img(2 * w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Checkerboard cells are 3 columns wide and 2 rows high; even cells let the scene
            // through.
            const bool through = ((x / 3) + (y / 2)) % 2 == 0;
            img.setPixel(w + x, y, through ? kWhite : kBlack);
            // The gradient differs from pixel to pixel, so a wrong offset between picture and mask
            // shows in the comparison.
            img.setPixel(x, y, through ? kBlack : qRgb(40 + x, 200 - y, (x * y) & 255));
        }
    }
    return img;
}

// A strip that breaks the convention: colour in the picture where the mask is white. The XOR shows
// it over the scene, and a second drawing takes it away again, so drawing twice differs from once.
QImage illFormedStrip(int w, int h) {
    QImage img = conventionalStrip(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.pixel(w + x, y) == kWhite) img.setPixel(x, y, qRgb(200 - x, 17 * y & 255, 99));
    return img;
}

// What the masked draw must give, computed per destination pixel with every bound checked.
QImage referenceMasked(QImage back, const QImage& src, qint64 x, qint64 y, qint64 w, qint64 h) {
    for (int by = 0; by < back.height(); ++by) {
        for (int bx = 0; bx < back.width(); ++bx) {
            // Offsets are qint64, so positions like INT_MIN or sizes like INT_MAX cannot overflow
            // when subtracted or added.
            const qint64 i = bx - x;
            const qint64 j = by - y;
            // A pixel is drawn only if it lies in the w × h rectangle and both its mask column w +
            // i and its row are inside the image. The mask is read at w + i, whatever the strip's
            // real half width.
            if (i < 0 || j < 0 || i >= w || j >= h || w + i >= src.width() || j >= src.height()) continue;
            const quint32 d = back.pixel(bx, by);
            const quint32 m = src.pixel(int(w + i), int(j));
            const quint32 p = src.pixel(int(i), int(j));
            // AND with the mask, XOR with the picture, then force alpha to opaque as RGB32 stores
            // it.
            back.setPixel(bx, by, ((d & m) ^ p) | 0xff000000u);
        }
    }
    return back;
}

QImage frame(const FramePlan& plan) {
    // The buffer compose draws into. backgroundsSmallerOrLargerThanFrame checks its size as 1000 ×
    // 350.
    QImage back = Compositor::makeBackBuffer();
    back.fill(Qt::red); // the clear must overwrite whatever the last frame left
    Compositor::compose(back, plan);
    return back;
}

} // namespace

class TestViewerCompositor : public QObject {
    Q_OBJECT
  private slots:
    void allSwitchesOffGivePlainWhite();
    void maskedDrawIsAndThenXor_data();
    void maskedDrawIsAndThenXor();
    void layerOrder_data();
    void layerOrder();
    void outerStationIsDrawnTwice();
    void clipping_data();
    void clipping();
    void backgroundsSmallerOrLargerThanFrame();
    void composeEqualsPassByPass_data();
    void composeEqualsPassByPass();
    void switchedOnLayersWithoutImageDrawNothing();
};

void TestViewerCompositor::allSwitchesOffGivePlainWhite() {
    // Opaque strips and a background are all present, so white can only mean every hidden flag was
    // honoured.
    const QImage img = opaqueStrip(50, 50, qRgb(1, 2, 3));
    const QImage bg = solid(1000, 350, qRgb(9, 9, 9));
    FramePlan plan;
    // farShown and nearShown keep the plan's default. The white result expects that default to
    // hide them.
    plan.far = plan.near = &bg;
    for (MaskedLayer* l : {&plan.station, &plan.oncoming, &plan.crew, &plan.track, &plan.light})
        *l = {&img, false, 0, 0, 50, 50};
    // Even Facing, which changes the drawing order, draws nothing while the station is hidden.
    plan.stationType = StationType::Facing;
    QCOMPARE(frame(plan), solid(1000, 350, kWhite));
}

void TestViewerCompositor::maskedDrawIsAndThenXor_data() {
    QTest::addColumn<QRgb>("behind");
    QTest::addColumn<QRgb>("picture");
    QTest::addColumn<QRgb>("mask");
    QTest::addColumn<QRgb>("expected");
    QTest::newRow("white mask, black picture: scene shows")
        << qRgb(0x12, 0x34, 0x56) << kBlack << kWhite << qRgb(0x12, 0x34, 0x56);
    QTest::newRow("black mask: picture covers")
        << qRgb(0x12, 0x34, 0x56) << qRgb(0xab, 0xcd, 0xef) << kBlack << qRgb(0xab, 0xcd, 0xef);
    // Per channel, 0xf0 AND 0xff = 0xf0, XOR 0xff = 0x0f: a picture under a white mask flips the
    // scene's bits.
    QTest::newRow("picture under white mask is XORed")
        << qRgb(0xf0, 0x0f, 0xff) << qRgb(0xff, 0xff, 0x00) << kWhite << qRgb(0x0f, 0xf0, 0xff);
    // 0x12 AND 0x0f = 0x02, XOR 0x00 stays 0x02. 0x34 AND 0x0f = 0x04, XOR 0xff = 0xfb. 0x56 gives
    // 0x06.
    QTest::newRow("partial mask bits") << qRgb(0x12, 0x34, 0x56) << qRgb(0x00, 0xff, 0x00)
                                       << qRgb(0x0f, 0x0f, 0x0f) << qRgb(0x02, 0xfb, 0x06);
}

void TestViewerCompositor::maskedDrawIsAndThenXor() {
    QFETCH(QRgb, behind);
    QFETCH(QRgb, picture);
    QFETCH(QRgb, mask);
    QFETCH(QRgb, expected);
    // 37 columns: the eight-pixel blocks and the tail both run.
    QImage src(2 * 37, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 37; ++x) {
            src.setPixel(x, y, picture);
            src.setPixel(37 + x, y, mask);
        }
    QImage back = solid(100, 10, behind);
    // Drawn at (5, 2), so columns 5..41 and rows 2..4 change; every other pixel must keep the
    // scene.
    Compositor::drawMasked(back, src, 5, 2, 37, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 5 && x < 42 && y >= 2 && y < 5;
            QCOMPARE(back.pixel(x, y), inside ? expected : behind);
        }
}

void TestViewerCompositor::layerOrder_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("stationOverOncoming");
    QTest::addColumn<QString>("stationOverCrew");
    QTest::addColumn<QString>("stationOverTrack");
    // None and Outer draw the station before the trains, so oncoming, crew and track cover it.
    QTest::newRow("empty: once, behind")
        << int(StationType::None) << u"oncoming"_s << u"crew"_s << u"track"_s;
    QTest::newRow("島外: twice, behind")
        << int(StationType::Outer) << u"oncoming"_s << u"crew"_s << u"track"_s;
    // Inner draws the station after the crew but before the track.
    QTest::newRow("島内: over the trains")
        << int(StationType::Inner) << u"station"_s << u"station"_s << u"track"_s;
    // Facing draws the station after the track, over everything but the light.
    QTest::newRow("対: over trains and track")
        << int(StationType::Facing) << u"station"_s << u"station"_s << u"station"_s;
}

void TestViewerCompositor::layerOrder() {
    QFETCH(int, type);
    QFETCH(QString, stationOverOncoming);
    QFETCH(QString, stationOverCrew);
    QFETCH(QString, stationOverTrack);
    const QMap<QString, QRgb> colour{{u"far"_s, qRgb(10, 0, 0)},     {u"near"_s, qRgb(20, 0, 0)},
                                     {u"station"_s, qRgb(0, 30, 0)}, {u"oncoming"_s, qRgb(0, 0, 40)},
                                     {u"crew"_s, qRgb(50, 50, 0)},   {u"track"_s, qRgb(0, 60, 60)},
                                     {u"light"_s, qRgb(70, 70, 70)}};
    const QImage far = solid(1000, 350, colour[u"far"_s]);
    const QImage near = solid(500, 350, colour[u"near"_s]);
    // All strips are opaque, so at each overlap the colour tells which layer was drawn last.
    const QImage station = opaqueStrip(100, 100, colour[u"station"_s]);
    const QImage oncoming = opaqueStrip(300, 10, colour[u"oncoming"_s]);
    const QImage crew = opaqueStrip(20, 40, colour[u"crew"_s]);
    const QImage track = opaqueStrip(400, 5, colour[u"track"_s]);
    const QImage light = opaqueStrip(10, 100, colour[u"light"_s]);
    FramePlan plan;
    plan.far = &far;
    plan.farShown = true;
    plan.near = &near;
    plan.nearShown = true;
    // The station spans x 100..199, y 0..99. It overlaps the oncoming train at (120, 52), the crew
    // at (155, 45) and the track at (120, 72).
    plan.station = {&station, true, 100, 0, 100, 100};
    plan.oncoming = {&oncoming, true, 0, 50, 300, 10}; // x stays 0 for trains and tracks
    plan.crew = {&crew, true, 150, 40, 20, 40};
    plan.track = {&track, true, 0, 70, 400, 5};
    // The light at x 180..189 overlaps station and track and must win in every order.
    plan.light = {&light, true, 180, 0, 10, 100};
    plan.stationType = StationType(type);
    const QImage f = frame(plan);
    // Near is 500 wide, so x 600 shows far.
    QCOMPARE(f.pixel(600, 20), colour[u"far"_s]);
    QCOMPARE(f.pixel(300, 200), colour[u"near"_s]);
    QCOMPARE(f.pixel(120, 20), colour[u"station"_s]);
    QCOMPARE(f.pixel(10, 52), colour[u"oncoming"_s]);
    QCOMPARE(f.pixel(120, 52), colour[stationOverOncoming]);
    QCOMPARE(f.pixel(155, 45), colour[stationOverCrew]);
    QCOMPARE(f.pixel(120, 72), colour[stationOverTrack]);
    QCOMPARE(f.pixel(185, 72), colour[u"light"_s]);
    QCOMPARE(f.pixel(185, 10), colour[u"light"_s]);
}

void TestViewerCompositor::outerStationIsDrawnTwice() {
    const QImage bg = solid(1000, 350, qRgb(90, 120, 150));
    // A well-formed strip looks the same drawn once or twice.
    const QImage station = conventionalStrip(61, 45);
    FramePlan plan;
    plan.far = &bg;
    plan.farShown = true;
    // stationType keeps the plan's default here and is compared with Outer below.
    plan.station = {&station, true, 13, 7, 61, 45};
    const QImage once = frame(plan);
    plan.stationType = StationType::Outer;
    // A well-formed strip draws the same twice. Where m is white p is black and d stays; where m
    // is black the pixel becomes p, and p again.
    QCOMPARE(frame(plan), once);
    plan.station.shown = false;
    QVERIFY(once != frame(plan)); // the station is really there

    // An ill-formed one shows whether it was drawn twice.
    const QImage odd = illFormedStrip(61, 45);
    plan.station = {&odd, true, 13, 7, 61, 45};
    // Drawn once, the white-mask pixels become scene XOR colour; drawn twice, they return to the
    // scene.
    const QImage drawnOnce = referenceMasked(bg, odd, 13, 7, 61, 45);
    const QImage drawnTwice = referenceMasked(drawnOnce, odd, 13, 7, 61, 45);
    QVERIFY(drawnTwice != drawnOnce);
    plan.stationType = StationType::None;
    // None draws the station once, Outer twice.
    QCOMPARE(frame(plan), drawnOnce);
    plan.stationType = StationType::Outer;
    QCOMPARE(frame(plan), drawnTwice);
}

void TestViewerCompositor::clipping_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    // The strip is 2 × 40 wide and 30 high.
    QTest::newRow("inside") << 100 << 100 << 40 << 30;
    QTest::newRow("left and top edges") << -15 << -7 << 40 << 30;
    QTest::newRow("right and bottom edges") << 980 << 340 << 40 << 30;
    QTest::newRow("entirely outside") << 1000 << 0 << 40 << 30;
    // Offsets at the int limits must clip without overflow; the reference computes in 64 bits.
    QTest::newRow("far negative") << INT_MIN << INT_MIN << 40 << 30;
    QTest::newRow("far positive") << INT_MAX << INT_MAX << 40 << 30;
    // Wider than the 40-column half: the mask is read from column 55 + i. Only 25 columns still
    // find a mask inside the 80-column image.
    QTest::newRow("mask wider than half the image") << 10 << 10 << 55 << 30;
    // Narrower: the mask is read from columns 25..49, partly inside the picture half, and the draw
    // must follow the same rule.
    QTest::newRow("mask narrower than half the image") << 10 << 10 << 25 << 30;
    // Taller than the image: rows past 30 are skipped.
    QTest::newRow("mask higher than the image") << 10 << 10 << 40 << 300;
    // w = 90 puts every mask column at 90 or beyond, outside the 80-column image, so nothing is
    // drawn.
    QTest::newRow("mask width beyond the image") << 10 << 10 << 90 << 30;
    // Here w + i goes beyond int's range, so the sum has to be computed in a wider type.
    QTest::newRow("huge mask") << -5 << -5 << INT_MAX << INT_MAX;
    QTest::newRow("zero size") << 10 << 10 << 0 << 30;
    // Zero or negative sizes draw nothing.
    QTest::newRow("negative size") << 10 << 10 << -40 << -30;
}

void TestViewerCompositor::clipping() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, w);
    QFETCH(int, h);
    const QImage strip = conventionalStrip(40, 30);
    QImage back = solid(1000, 350, qRgb(200, 100, 50));
    // The reference is computed before the draw, from the same starting buffer.
    const QImage expected = referenceMasked(back, strip, x, y, w, h);
    Compositor::drawMasked(back, strip, x, y, w, h);
    QCOMPARE(back, expected);
}

void TestViewerCompositor::backgroundsSmallerOrLargerThanFrame() {
    // Far is larger than the frame and is cropped to its top-left 1000 × 350. Near is smaller and
    // covers only its own 300 × 100 from the corner.
    const QImage far = solid(1200, 400, qRgb(1, 1, 1));
    const QImage near = solid(300, 100, qRgb(2, 2, 2));
    FramePlan plan;
    plan.far = &far;
    plan.farShown = true;
    plan.near = &near;
    plan.nearShown = true;
    const QImage f = frame(plan);
    QCOMPARE(f.size(), QSize(1000, 350));
    QCOMPARE(f.pixel(299, 99), qRgb(2, 2, 2));
    QCOMPARE(f.pixel(300, 99), qRgb(1, 1, 1));
    QCOMPARE(f.pixel(999, 349), qRgb(1, 1, 1));
    plan.farShown = false;
    // Hiding far leaves white where near does not reach.
    QCOMPARE(frame(plan).pixel(300, 99), kWhite);
}

void TestViewerCompositor::composeEqualsPassByPass_data() {
    QTest::addColumn<QSize>("far");
    QTest::addColumn<QSize>("near");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("shift"); // moves every masked layer, to reach past the edges
    QTest::addColumn<bool>("otherFormat");
    // type is cast to StationType, so the rows between them use the values 0 to 3.
    QTest::newRow("full backgrounds") << QSize(1000, 350) << QSize(1000, 350) << 0 << 0 << false;
    QTest::newRow("near covers, far partial") << QSize(10, 10) << QSize(1000, 350) << 1 << 0 << false;
    QTest::newRow("far partial only") << QSize(700, 200) << QSize() << 2 << 0 << false;
    QTest::newRow("near partial over far") << QSize(1000, 350) << QSize(999, 349) << 3 << 0 << false;
    // A shift of -150 moves x by -150 and y by -50.
    QTest::newRow("no backgrounds, layers off the left") << QSize() << QSize() << 3 << -150 << false;
    // 900 puts station, crew and light at x 1150, 1200 and 1320, past the right edge, and every
    // row 300 lower.
    QTest::newRow("layers off the bottom right") << QSize(1000, 100) << QSize() << 1 << 900 << false;
    // RGB888 sources check that compose and the single passes read another format the same way.
    QTest::newRow("24-bit images") << QSize(800, 300) << QSize(300, 350) << 2 << 20 << true;
}

void TestViewerCompositor::composeEqualsPassByPass() {
    QFETCH(QSize, far);
    QFETCH(QSize, near);
    QFETCH(int, type);
    QFETCH(int, shift);
    QFETCH(bool, otherFormat);
    // Every source, backgrounds included, goes through the same conversion.
    auto convert = [&](QImage img) { return otherFormat ? img.convertToFormat(QImage::Format_RGB888) : img; };
    const QImage farImg =
        far.isValid() ? convert(solid(far.width(), far.height(), qRgb(11, 22, 33))) : QImage();
    const QImage nearImg =
        near.isValid() ? convert(solid(near.width(), near.height(), qRgb(44, 55, 66))) : QImage();
    const QImage station = convert(illFormedStrip(200, 120)); // so that each extra drawing shows
    const QImage oncoming = convert(conventionalStrip(600, 50));
    const QImage crew = convert(conventionalStrip(90, 60));
    const QImage track = convert(conventionalStrip(1000, 20));
    const QImage light = convert(conventionalStrip(40, 100));
    FramePlan plan;
    plan.far = &farImg;
    plan.farShown = true;
    plan.near = &nearImg;
    plan.nearShown = true;
    plan.station = {&station, true, 250 + shift, 80 + shift / 3, 200, 120};
    plan.oncoming = {&oncoming, true, 0, 150 + shift / 3, 600, 50};
    plan.crew = {&crew, true, 300 + shift, 140 + shift / 3, 90, 60};
    plan.track = {&track, true, 0, 190 + shift / 3, 1000, 20};
    plan.light = {&light, true, 420 + shift, 120 + shift / 3, 40, 100};
    plan.stationType = StationType(type);

    // The expected frame is built from the single passes in order: clear, far, near, station
    // (again for Outer), oncoming, crew, station for Inner, track, station for Facing, light.
    QImage expected = Compositor::makeBackBuffer();
    Compositor::clearWhite(expected);
    Compositor::copyOpaque(expected, farImg);
    Compositor::copyOpaque(expected, nearImg);
    auto draw = [&](const MaskedLayer& l) { Compositor::drawMasked(expected, *l.image, l.x, l.y, l.w, l.h); };
    draw(plan.station);
    if (plan.stationType == StationType::Outer) draw(plan.station);
    draw(plan.oncoming);
    draw(plan.crew);
    if (plan.stationType == StationType::Inner) draw(plan.station);
    draw(plan.track);
    if (plan.stationType == StationType::Facing) draw(plan.station);
    draw(plan.light);
    QCOMPARE(frame(plan), expected);
}

void TestViewerCompositor::switchedOnLayersWithoutImageDrawNothing() {
    const QImage none;
    FramePlan plan;
    // far points at a null image and near has no pointer at all; both are switched on and must
    // still draw nothing.
    plan.far = &none;
    plan.farShown = true;
    plan.nearShown = true; // no image pointer at all
    // Every masked layer is switched on with a null image, and Inner adds an extra station pass to
    // the order.
    for (MaskedLayer* l : {&plan.station, &plan.oncoming, &plan.crew, &plan.track, &plan.light})
        *l = {&none, true, 0, 0, 50, 50};
    plan.stationType = StationType::Inner;
    // The frame stays the white clear.
    QCOMPARE(frame(plan), solid(1000, 350, kWhite));
}

QTEST_GUILESS_MAIN(TestViewerCompositor)
#include "test_viewer_compositor.moc"
