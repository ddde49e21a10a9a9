// velmora-sample: writes a small install folder for trying the editor without the game:
// a route folder and a train folder with their "day" sub-folders, masked bitmaps drawn here,
// short generated waves and a sample route file that uses them.
//
//   velmora-sample DIR
#include "document/route_document.h"
#include "routefile/route_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

const QString kRoute = u"サンプル線"_s;
const QString kTrain = u"サンプル電車"_s;

bool failed = false;

void check(bool ok, const QString& what) {
    if (!ok) {
        std::fprintf(stderr, "velmora-sample: cannot write %s\n", qPrintable(QDir::toNativeSeparators(what)));
        failed = true;
    }
}

void makeDir(const QString& path) { check(QDir().mkpath(path), path); }

// An opaque picture.
void writePlain(const QString& path, int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    check(img.save(path, "BMP"), path);
}

// A masked strip: the picture at the left, black where the scene behind shows; the mask at the
// right, white there and black where the picture covers it. draw paints the shape in colour on
// the picture half; everything it leaves black counts as see-through.
void writeMasked(const QString& path, int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage picture(w, h, QImage::Format_RGB888);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    QImage strip(2 * w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = picture.pixel(x, y);
            const bool see = (c & 0xFFFFFF) == 0;
            strip.setPixel(x, y, c);
            strip.setPixel(w + x, y, see ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    check(strip.save(path, "BMP"), path);
}

// A 16-bit mono PCM wave of the given length, sample by sample from f(t) in -1..1.
void writeWave(const QString& path, double seconds, const std::function<double(double)>& f) {
    const int rate = 22050;
    const int n = int(seconds * rate);
    QByteArray data(n * 2, Qt::Uninitialized);
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double fade = qMin(1.0, qMin(t, seconds - t) * 40); // no clicks at the ends
        const qint16 s = qint16(qBound(-1.0, f(t) * fade, 1.0) * 12000);
        qToLittleEndian<qint16>(s, data.data() + 2 * i);
    }
    QByteArray out;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); out.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); out.append(b, 2); };
    out.append("RIFF");
    u32(36 + data.size());
    out.append("WAVEfmt ");
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out.append("data");
    u32(data.size());
    out.append(data);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly) && file.write(out) == out.size(), path);
}

double tone(double t, double hz) { return std::sin(2 * M_PI * hz * t); }

void drawCar(QPainter& p, int w, int h, const QColor& body, const QColor& band) {
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRect(2, 4, w - 4, h - 14);
    p.setBrush(band);
    p.drawRect(2, h - 24, w - 4, 6);
    p.setBrush(QColor(40, 60, 90));
    for (int x = 14; x + 20 < w - 10; x += 34)
        p.drawRect(x, 12, 20, 16);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPoint(24, h - 6), 6, 6);
    p.drawEllipse(QPoint(w - 24, h - 6), 6, 6);
}

QString dir(const QString& a, const QString& b) { return a + u'/' + b; }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-sample DIR\n");
        return 2;
    }
    const QString root = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString route = root + u"/路線素材/"_s + kRoute;
    const QString trains = root + u"/列車"_s;
    const QString train = trains + u'/' + kTrain;
    for (const QString& d : {u"day/対向車"_s, u"day/線路"_s, u"day/駅"_s, u"day/近景背景"_s, u"day/遠景背景"_s,
                             u"evening"_s, u"night"_s})
        makeDir(dir(route, d));
    makeDir(dir(train, u"day"_s));
    makeDir(dir(train, u"night"_s));

    // Route images.
    writePlain(dir(route, u"day/遠景背景/山並み.bmp"_s), 1000, 350, [](QPainter& p) {
        QLinearGradient sky(0, 0, 0, 350);
        sky.setColorAt(0, QColor(110, 160, 230));
        sky.setColorAt(1, QColor(200, 225, 250));
        p.fillRect(0, 0, 1000, 350, sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 120, 150));
        p.drawPolygon(QPolygon({{0, 230}, {160, 120}, {330, 210}, {520, 90}, {720, 200}, {880, 130}, {1000, 190},
                                {1000, 350}, {0, 350}}));
    });
    writePlain(dir(route, u"day/近景背景/田園.bmp"_s), 1000, 350, [](QPainter& p) {
        p.fillRect(0, 0, 1000, 350, QColor(150, 200, 240));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 150, 70));
        p.drawRect(0, 230, 1000, 120);
        p.setBrush(QColor(50, 110, 50));
        for (int x = 30; x < 1000; x += 140)
            p.drawEllipse(QPoint(x, 225), 34, 26);
    });
    writeMasked(dir(route, u"day/線路/複線.bmp"_s), 1000, 40, [](QPainter& p) {
        p.fillRect(0, 10, 1000, 30, QColor(120, 110, 100));
        p.fillRect(0, 14, 1000, 3, QColor(200, 200, 210));
        p.fillRect(0, 30, 1000, 3, QColor(200, 200, 210));
    });
    writeMasked(dir(route, u"day/駅/島式ホーム.bmp"_s), 400, 90, [](QPainter& p) {
        p.fillRect(0, 60, 400, 30, QColor(180, 180, 170));
        p.fillRect(20, 10, 6, 50, QColor(90, 90, 90));
        p.fillRect(374, 10, 6, 50, QColor(90, 90, 90));
        p.fillRect(10, 4, 380, 8, QColor(70, 80, 120));
        p.fillRect(160, 24, 80, 20, Qt::white);
        p.fillRect(166, 30, 68, 8, QColor(20, 20, 120));
    });
    writeMasked(dir(route, u"day/対向車/通勤電車.bmp"_s), 360, 70,
                [](QPainter& p) { drawCar(p, 360, 70, QColor(200, 200, 205), QColor(240, 120, 30)); });
    writeWave(dir(route, u"発車ベル.wav"_s), 1.2, [](double t) { return int(t * 8) % 2 ? tone(t, 880) : tone(t, 660); });
    writeWave(dir(route, u"走行音.wav"_s), 1.0, [](double t) { return 0.5 * tone(t, 90) + 0.3 * tone(t, 180 + 40 * t); });

    // Train: images under day, its own sounds beside them; shared sounds and the light above.
    writeMasked(dir(train, u"day/先頭車.bmp"_s), 400, 80,
                [](QPainter& p) { drawCar(p, 400, 80, QColor(230, 230, 235), QColor(30, 90, 200)); });
    writeMasked(dir(train, u"day/先頭車開.bmp"_s), 400, 80,
                [](QPainter& p) { drawCar(p, 400, 80, QColor(230, 230, 235), QColor(30, 90, 200)); });
    writeMasked(dir(trains, u"前照灯.bmp"_s), 120, 40, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 250, 190));
        p.drawEllipse(QRect(0, 8, 120, 24));
    });
    const std::pair<const char16_t*, std::function<double(double)>> trainSounds[] = {
        {u"ドア開", [](double t) { return tone(t, 400 - 200 * t); }},
        {u"ドア閉", [](double t) { return tone(t, 300 + 200 * t); }},
        {u"アイドリング", [](double t) { return 0.6 * tone(t, 60); }},
        {u"モーター1", [](double t) { return tone(t, 200 + 300 * t); }},
        {u"モーター2", [](double t) { return tone(t, 350 + 300 * t); }},
        {u"モーター3", [](double t) { return tone(t, 500 + 300 * t); }},
        {u"モーター4", [](double t) { return tone(t, 650 + 300 * t); }},
        {u"ブレーキ", [](double t) { return 0.4 * tone(t, 1200) * std::sin(t * 30); }},
        {u"警笛", [](double t) { return 0.5 * tone(t, 520) + 0.5 * tone(t, 660); }}};
    for (const auto& [name, f] : trainSounds)
        writeWave(dir(train, QString::fromUtf16(name) + u".wav"_s), 0.8, f);
    for (int i = 1; i <= 3; ++i)
        writeWave(dir(trains, u"ATC%1.wav"_s.arg(i)), 0.5, [i](double t) { return tone(t, 600 + 200 * i); });
    writeWave(dir(trains, u"解結音.wav"_s), 0.4, [](double t) { return t < 0.1 ? tone(t, 150) : 0.2 * tone(t, 80); });

    // A route that uses all of it.
    RouteDocument doc = RouteDocument::blank();
    auto basic = [&](int field, const QString& v) { doc.basic[field] = v; };
    basic(RouteFolder, kRoute);
    basic(TrainFolder, kTrain);
    basic(RouteName, u"サンプル線"_s);
    basic(RouteKind, u"普通"_s);
    basic(Destination, u"終点"_s);
    basic(CrewTrainName, u"サンプル電車"_s);
    for (int i = 0; i < 4; ++i) {
        const int b = crewField(i);
        basic(b, u"先頭車"_s);
        basic(b + 1, u"300"_s);
        basic(b + 2, u"250"_s);
        basic(b + 3, u"400"_s);
        basic(b + 4, u"80"_s);
    }
    basic(CouplingSound, u"解結音"_s);
    basic(DoorOpenSound, u"ドア開"_s);
    basic(DoorCloseSound, u"ドア閉"_s);
    basic(LightImage, u"前照灯"_s);
    basic(LightX, u"640"_s);
    basic(LightY, u"270"_s);
    basic(MotorKind, u"VVVF"_s);
    basic(IdlingSound, u"アイドリング"_s);
    for (int i = 0; i < 4; ++i)
        basic(MotorSound1 + i, u"モーター%1"_s.arg(i + 1));
    basic(BrakeSound, u"ブレーキ"_s);
    basic(Handle, u"2"_s);
    basic(MaxSpeed, u"110"_s);
    basic(Acceleration, u"3"_s);
    basic(HornSound, u"警笛"_s);
    basic(Atc, u"未搭載"_s);
    for (int i = 0; i < 3; ++i)
        basic(AtcSound1 + i, u"ATC%1"_s.arg(i + 1));
    basic(LeaderSpeed, u"0"_s);
    doc.runningSound[0] = u"走行音"_s;
    auto row = [](Table& t, int r, const QStringList& cells) {
        for (int c = 0; c < cells.size(); ++c)
            t.setCell(r, c + 1, cells[c]);
    };
    row(doc.oncoming[0], 1, {u"通勤電車"_s, u"サンプル線"_s, u"90"_s, u""_s, u""_s, u"200"_s, u"360"_s, u"70"_s});
    row(doc.track, 1, {u"複線"_s, u"0"_s, u"300"_s, u"1000"_s, u"40"_s, u"モーター1"_s});
    row(doc.station, 1, {u"島式ホーム"_s, u"300"_s, u"220"_s, u"400"_s, u"90"_s});
    row(doc.nearScenery, 1, {u"田園"_s});
    row(doc.farScenery, 1, {u"山並み"_s});
    const QStringList stations = {u"始発駅"_s, u"中間駅"_s, u"終点"_s};
    for (int i = 0; i < 3; ++i) {
        const int r = i + 1;
        const QString h = QString::number(10);
        Table& t = doc.routeData;
        t.setCell(r, 1, h);
        t.setCell(r, 2, QString::number(5 * i));
        t.setCell(r, 3, u"0"_s);
        t.setCell(r, 4, h);
        t.setCell(r, 5, QString::number(5 * i + 1));
        t.setCell(r, 6, u"0"_s);
        t.setCell(r, 7, stations[i]);
        // The distance from the previous station: none for the first.
        t.setCell(r, 8, i > 0 ? u"1200"_s : QString());
        t.setCell(r, 9, u"停車"_s);
        t.setCell(r, 10, u"1"_s);
        t.setCell(r, 11, u"島内"_s);
        t.setCell(r, 15, u"1"_s);
    }
    // Something along the way for the route diagram: gradients, speed limits with a horn, a turnout
    // and a dead section, a special track and a special near scenery.
    for (const auto& [id, col, value] : std::initializer_list<std::tuple<int, int, const char16_t*>>{
             {0, 16, u"300"}, {0, 17, u"high"}, {0, 18, u"20"}, {0, 19, u"900"}, {0, 20, u"low"}, {0, 21, u"8"},
             {1, 16, u"400"}, {1, 17, u"low"}, {1, 18, u"12"},
             {0, 28, u"1"}, {0, 29, u"500"}, {0, 30, u"700"},
             {1, 42, u"1"}, {1, 43, u"1"}, {1, 44, u"200"}, {1, 45, u"600"},
             {0, 78, u"200"}, {0, 79, u"80"}, {0, 80, u"700"}, {0, 81, u"04"}, {0, 82, u"1000"}, {0, 83, u"00"},
             {1, 78, u"100"}, {1, 79, u"451"}, {1, 80, u"400"}, {1, 81, u"00"}, {1, 82, u"800"}, {1, 83, u"01"},
             {1, 84, u"900"}, {1, 85, u"02"}, {1, 86, u"1000"}, {1, 87, u"03"}})
        doc.routeData.setCell(id + 1, col, QString::fromUtf16(value));
    const QString routePath = root + u"/サンプル路線.csv"_s;
    if (const auto error = saveRouteFile(doc, routePath)) {
        std::fprintf(stderr, "velmora-sample: %s\n", qPrintable(error->text()));
        failed = true;
    }
    if (!failed)
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(root)));
    return failed ? 1 : 0;
}
