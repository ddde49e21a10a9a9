// Broken and unusual bitmaps and wave files: MeasureImage, the batch add, the Viewer and the
// sound preview stay up, read only what they need and refuse what they cannot use.
#include "editor/assets/asset_controller.h"
#include "editor/editor.h"
#include "recording_ui.h"
#include "sound/sound_backend.h"
#include "testsupport.h"
#include "viewer/viewer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// The value is cast to quint16 and written as two little-endian bytes, so anything above 65535
// wraps.
void put16(QByteArray& b, int v) { char c[2]; qToLittleEndian(quint16(v), c); b.append(c, 2); }
// The cast to quint32 stores a negative value in two's complement: a height of -6 is written as
// 0xFFFFFFFA. A size of 2^32 or more keeps only its low 32 bits.
void put32(QByteArray& b, qint64 v) { char c[4]; qToLittleEndian(quint32(v), c); b.append(c, 4); }

// A Windows bitmap with a 40-byte header: a negative height stores the rows top-down; a palette
// for 1, 4 and 8 bits, bit fields for 16 bits.
QByteArray bitmap(int w, int h, int bpp, int compression = 0) {
    // Palette entries exist only up to 8 bits: 1 bit gives 2, 4 bits give 16 and 8 bits give 256.
    // 16, 24 and 32 bits give 0. The unusable count of 7 still gets 128.
    const int colours = bpp <= 8 ? 1 << bpp : 0;
    // Each row is rounded up to whole 4-byte words. For w=75 at 24 bits: 75*24 = 1800 bits, plus
    // 31 is 1831, divided by 32 is 57 words, times 4 is 228 bytes.
    const qint64 stride = ((qint64(qAbs(w)) * bpp + 31) / 32) * 4;
    // The size is qint64 because a claimed 100000 x 100000 at 24 bits needs 300000 * 100000 = 3e10
    // bytes, far beyond 32 bits.
    const qint64 size = stride * qAbs(h);
    const bool fields = compression == 3;
    // The offset counts the 14-byte file header, the 40-byte info header, 12 bytes for three masks
    // and 4 bytes per palette entry. An 8-bit bitmap gets 14 + 40 + 256*4 = 1078.
    const int offset = 14 + 40 + (fields ? 12 : 0) + colours * 4;
    QByteArray b("BM");
    put32(b, offset + size);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, bpp);
    put32(b, compression);
    put32(b, size);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, colours);
    put32(b, 0);
    if (fields) {
        // These are the red, green and blue masks of a 5-6-5 layout, written only when compression
        // is 3.
        put32(b, 0xF800);
        put32(b, 0x07E0);
        put32(b, 0x001F);
    }
    for (int i = 0; i < colours; ++i)
        put32(b, (i * 0x010305) & 0xFFFFFF);
    // Pixel bytes are appended only for images under 1 MiB. The huge claimed bitmaps are therefore
    // bare headers, much shorter than the size they state.
    if (size < 1024 * 1024)
        for (qint64 i = 0; i < size; ++i)
            b.append(char(i * 37));
    return b;
}

// Builds a mono, 8000 Hz, 16-bit RIFF/WAVE file with a 16-byte format chunk. The format code is
// written as given, so codes other than 1 make a non-PCM header around the same data.
QByteArray wave(int format, int dataBytes) {
    QByteArray b("RIFF");
    // The RIFF size covers "WAVE" (4), the format chunk with its header (8 + 16) and the data
    // chunk header (8): 36 plus the data.
    put32(b, 36 + dataBytes);
    b.append("WAVEfmt ");
    put32(b, 16);
    put16(b, format);
    put16(b, 1);
    put32(b, 8000);
    put32(b, 16000);
    put16(b, 2);
    put16(b, 16);
    b.append("data");
    put32(b, dataBytes);
    // The sample bytes all hold one constant value.
    b.append(QByteArray(dataBytes, '\x10'));
    return b;
}

// Members are initialised in declaration order, so root and ui exist before ed is built on them.
struct Fixture {
    QTemporaryDir root;
    test::RecordingUi ui;
    Editor ed{ui, root.path()};
    QString route() const { return root.path() + u"/路線素材/東線/"_s; }
    QString train() const { return root.path() + u"/列車/113系/"_s; }
    // The tests create their asset files before calling this.
    void start() {
        ed.setViewer(&ed.viewerModel());
        ed.formLoad();
    }
    void chooseRoute() {
        // The combo is dropped down before choosing. indexOf gives -1 if the name is not listed.
        ed.combo(u"Combo1"_s).dropDown();
        ed.combo(u"Combo1"_s).choose(int(ed.combo(u"Combo1"_s).items().indexOf(u"東線"_s)));
    }
    void chooseTrain() {
        ed.combo(u"Combo2"_s).dropDown();
        ed.combo(u"Combo2"_s).choose(int(ed.combo(u"Combo2"_s).items().indexOf(u"113系"_s)));
    }
};

} // namespace

class TestReliabilityAssets : public QObject {
    Q_OBJECT
private slots:
    // The half width is the width divided by two, as text: 33 gives "16.5" and 75 gives "37.5".
    // The height is shown without its sign.
    void bitmapsOfEveryKind_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("halfWidth"); // empty: refused with a message
        QTest::addColumn<QString>("height");
        QTest::addColumn<bool>("viewerShows");
        // This valid 24-bit file is reused for the truncated rows below.
        const QByteArray good = bitmap(75, 20, 24);
        QTest::newRow("1-bit") << bitmap(33, 5, 1) << u"16.5"_s << u"5"_s << true;
        QTest::newRow("4-bit") << bitmap(9, 4, 4) << u"4.5"_s << u"4"_s << true;
        QTest::newRow("8-bit") << bitmap(10, 7, 8) << u"5"_s << u"7"_s << true;
        QTest::newRow("16-bit bit fields") << bitmap(12, 3, 16, 3) << u"6"_s << u"3"_s << true;
        QTest::newRow("16-bit") << bitmap(11, 3, 16) << u"5.5"_s << u"3"_s << true;
        QTest::newRow("24-bit") << good << u"37.5"_s << u"20"_s << true;
        QTest::newRow("32-bit") << bitmap(8, 8, 32) << u"4"_s << u"8"_s << true;
        QTest::newRow("top-down rows") << bitmap(20, -6, 24) << u"10"_s << u"6"_s << true;
        QTest::newRow("empty file") << QByteArray() << QString() << QString() << false;
        // Ten bytes stop inside the 14-byte file header. Twenty bytes stop inside the width field,
        // which spans bytes 18 to 21.
        QTest::newRow("header cut in the file header") << good.left(10) << QString() << QString() << false;
        QTest::newRow("header cut in the size") << good.left(20) << QString() << QString() << false;
        QTest::newRow("zero width") << bitmap(0, 10, 24) << QString() << QString() << false;
        QTest::newRow("zero height") << bitmap(10, 0, 24) << QString() << QString() << false;
        // The stride uses qAbs, so the pixel data is the full size, yet the header holds -10.
        QTest::newRow("negative width") << bitmap(-10, 10, 24) << QString() << QString() << false;
        QTest::newRow("not a bitmap") << QByteArray("GIF89a, or anything else") << QString() << QString() << false;
        QTest::newRow("bad bit count") << bitmap(10, 10, 7) << QString() << QString() << false;
        // A size that no file of this length can hold is no bitmap; nothing is allocated for it.
        QTest::newRow("100000 x 100000 claimed") << bitmap(100000, 100000, 24) << QString() << QString() << false;
        // The negative height reaches the file as its two's-complement 32-bit value. No pixel
        // bytes follow.
        QTest::newRow("100000 x 100000 top-down claimed")
            << bitmap(100000, -100000, 32) << QString() << QString() << false;
    }

    void bitmapsOfEveryKind() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, halfWidth);
        QFETCH(QString, height);
        QFETCH(bool, viewerShows);
        Fixture f;
        // The bitmap sits in the train's day folder before start, so it is present when the form
        // loads.
        QVERIFY(test::touch(f.train() + u"day/car.bmp"_s, bytes));
        f.start();
        // The Viewer is opened first, so choosing the car also loads the crew layer.
        f.ed.button(u"Command6"_s).click(); // the Viewer is open
        f.chooseTrain();
        // Only the messages raised by choosing the car are counted.
        f.ui.messages.clear();
        ComboBox& crew = f.ed.combo(u"Combo3(3)"_s);
        crew.choose(int(crew.items().indexOf(u"car"_s)));
        if (halfWidth.isEmpty()) {
            QCOMPARE(f.ui.messages.size(), 1);
            QVERIFY(f.ui.messages[0].startsWith(u"ERROR: 画像ファイルを開けません"_s));
        } else {
            QCOMPARE(f.ui.messages, QStringList());
        }
        // Both mask boxes hold the measure; no value is written for a refused bitmap.
        QCOMPARE(f.ed.textBox(u"Text2(3)"_s).text(), halfWidth);
        QCOMPARE(f.ed.textBox(u"Text3(3)"_s).text(), height);
        // The Viewer loads what it can, and shows nothing of a refused bitmap: its frame is the
        // frame without the crew car.
        Viewer& viewer = f.ed.viewerModel();
        // A crew image is loaded exactly when the bitmap is accepted.
        QCOMPARE(!viewer.layerImage(Viewer::Layer::Crew).isNull(), viewerShows);
        viewer.composeFrame();
        // The frame composed with the crew car is kept so it can be compared with one composed
        // after crewShown is set to 0.
        const QImage frame = viewer.backBuffer();
        QCOMPARE(frame.size(), QSize(1000, 350));
        f.ed.scene().crewShown = 0;
        viewer.composeFrame();
        // With the crew hidden, the frame changes only if a crew image had been drawn. A refused
        // bitmap therefore gives equal frames.
        QCOMPARE(frame == viewer.backBuffer(), !viewerShows);
    }

    void batchAddMeasuresWhatItCanAndReportsTheRest() {
        Fixture f;
        QVERIFY(test::touch(f.route() + u"day/駅/a.bmp"_s, bitmap(40, 10, 24)));
        // Thirty bytes end just after the bit-count field, so this file claims 100000 x 100000
        // pixels but holds only a header.
        QVERIFY(test::touch(f.route() + u"day/駅/b.bmp"_s, bitmap(100000, 100000, 24).left(30)));
        QVERIFY(test::touch(f.route() + u"day/駅/c.bmp"_s, bitmap(30, 6, 8)));
        f.start();
        f.chooseRoute();
        ListBox& list = f.ed.list(u"List1(5)"_s);
        QVector<int> all;
        for (const QString& name : {u"a"_s, u"b"_s, u"c"_s})
            all << int(list.items().indexOf(name));
        list.setSelection(all);
        f.ui.messages.clear();
        // All three files are selected before the button is clicked, so a single batch add handles
        // the good and the broken file together.
        f.ed.button(u"Command8(2)"_s).click();
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY2(f.ui.messages[0].contains(u"b.bmp"_s), qPrintable(f.ui.messages[0]));
        const Table& st = f.ed.document().station;
        QHash<QString, QPair<QString, QString>> masks;
        // The rows are keyed by name in column 1, so the order in which the batch adds them does
        // not matter.
        for (int r = 1; r <= 3; ++r)
            masks[st.cell(r, 1)] = {st.cell(r, 4), st.cell(r, 5)};
        QCOMPARE(masks.value(u"a"_s), (QPair<QString, QString>{u"20"_s, u"10"_s}));
        QCOMPARE(masks.value(u"c"_s), (QPair<QString, QString>{u"15"_s, u"6"_s}));
        // The broken file still gets a row; only its measure is missing.
        QVERIFY(masks.contains(u"b"_s));
    }

    void waveFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize"); // grown to this size without writing, when not 0
        QTest::addColumn<bool>("prepared");
        QTest::newRow("PCM") << wave(1, 800) << qint64(0) << true;
        QTest::newRow("empty") << QByteArray() << qint64(0) << false;
        QTest::newRow("truncated in the header") << wave(1, 800).left(10) << qint64(0) << false;
        QTest::newRow("not a wave") << QByteArray("ID3\x03 an mp3 file with the wrong name") << qint64(0) << false;
        // The preview passes a wave file on by its RIFF header; the sound system decides whether
        // it can play a compressed one.
        QTest::newRow("not PCM") << wave(0x55, 800) << qint64(0) << true;
        // Beyond the preview's size limit the file is refused before the sound system sees it.
        QTest::newRow("huge") << wave(1, 800) << qint64(3) * 1024 * 1024 * 1024 << false;
    }

    void waveFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(bool, prepared);
        Fixture f;
        const QString path = f.train() + u"horn.wav"_s;
        QVERIFY(test::touch(path, bytes));
        QVERIFY(QDir().mkpath(f.train() + u"day"_s));
        // QFile::resize extends the file in place. Where that fails, the case is skipped rather
        // than failed.
        if (sparseSize) {
            QFile file(path);
            if (!file.resize(sparseSize))
                QSKIP("cannot make a large sparse file here");
        }
        // This backend records each call as text and plays nothing.
        struct Backend : SoundBackend {
            QStringList calls;
            void prepare(SoundChannel, const QString& p) override { calls << u"prepare "_s + QFileInfo(p).fileName(); }
            void play(SoundChannel) override { calls << u"play"_s; }
        } backend;
        // The recording backend is set before start.
        f.ed.setSoundBackend(&backend);
        f.start();
        f.chooseTrain();
        ComboBox& horn = f.ed.combo(u"Combo5(8)"_s);
        horn.choose(int(horn.items().indexOf(u"horn"_s)));
        f.ed.button(u"Command4(8)"_s).click();
        // An accepted file is prepared twice and then played. A refused file reaches the backend
        // not at all.
        const QStringList expected =
            prepared ? QStringList{u"prepare horn.wav"_s, u"prepare horn.wav"_s, u"play"_s} : QStringList();
        QCOMPARE(backend.calls, expected);
    }
};

// The test runs under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestReliabilityAssets)
#include "test_reliability_assets.moc"
