// What differs between systems: the game's folder on the current drive, the window's Japanese
// face, the wave files the native player takes apart, and (in the Windows build, under Wine) the
// native sound backend and the lookup order without a Wine prefix.
#include "assets/asset_paths.h"
#include "platform/ui_font.h"
#include "sound/pcm_wave.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#ifdef Q_OS_WIN
#include "platform/windows/wave_out_backend.h"
#include <windows.h>
#include <mmsystem.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// A RIFF WAVE built chunk by chunk, so that each test row can bend one part of it.
struct WaveBytes {
    QByteArray fmt = fmtChunk(1, 2, 22050, 4, 16);
    QByteArray data = QByteArray(400, '\x11');
    QByteArray before; // chunks before "fmt "
    qint64 dataDeclared = -1; // the data chunk's size field when it lies

    static QByteArray fmtChunk(quint16 tag, quint16 channels, quint32 rate, quint16 align, quint16 bits) {
        QByteArray b(16, '\0');
        qToLittleEndian(tag, b.data());
        qToLittleEndian(channels, b.data() + 2);
        qToLittleEndian(rate, b.data() + 4);
        qToLittleEndian(quint32(rate * align), b.data() + 8);
        qToLittleEndian(align, b.data() + 12);
        qToLittleEndian(bits, b.data() + 14);
        return b;
    }
    static QByteArray chunk(const char* id, const QByteArray& body, qint64 declared = -1) {
        QByteArray b(id, 4);
        char size[4];
        qToLittleEndian(quint32(declared < 0 ? body.size() : declared), size);
        b.append(size, 4).append(body);
        if (body.size() % 2) b.append('\0');
        return b;
    }
    QByteArray bytes() const {
        QByteArray body = "WAVE" + before + chunk("fmt ", fmt) + chunk("data", data, dataDeclared);
        char size[4];
        qToLittleEndian(quint32(body.size()), size);
        return "RIFF" + QByteArray(size, 4) + body;
    }
};

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void gameFolderOnDrive_data() {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("folder");
        QTest::newRow("drive, Qt separators") << u"D:/路線/work"_s << u"D:/Program Files/Velmora4"_s;
        QTest::newRow("drive, backslashes") << u"e:\\Users\\かな"_s << u"e:/Program Files/Velmora4"_s;
        QTest::newRow("drive root") << u"C:/"_s << u"C:/Program Files/Velmora4"_s;
        QTest::newRow("bare drive") << u"Z:"_s << u"Z:/Program Files/Velmora4"_s;
        QTest::newRow("network share") << u"\\\\server\\share\\routes"_s << u"//server/share/Program Files/Velmora4"_s;
        QTest::newRow("share root") << u"//server/share"_s << u"//server/share/Program Files/Velmora4"_s;
        QTest::newRow("no drive") << u"/home/user"_s << u"/Program Files/Velmora4"_s;
        QTest::newRow("full-width letter is no drive") << u"Ｃ:/x"_s << u"/Program Files/Velmora4"_s;
    }
    void gameFolderOnDrive() {
        QFETCH(QString, dir);
        QFETCH(QString, folder);
        QCOMPARE(AssetPaths::gameFolderOnDriveOf(dir), folder);
    }

    // With nothing named and no game installed, the default is the game's folder on the drive of
    // the working folder, not the system drive; on Windows no Wine prefix is looked into.
    void defaultRootOnCurrentDrive() {
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(u"drive_c/Program Files/Velmora4"_s)));
        qputenv("WINEPREFIX", QDir::toNativeSeparators(prefix.path()).toUtf8());
        qunsetenv("VELMORA_ASSET_ROOT");
        const QString wineGame = prefix.filePath(u"drive_c/Program Files/Velmora4"_s);
#ifdef Q_OS_WIN
        // The build folder is on the drive Wine maps to "/" (Z:), the temporary folder on C:.
        const QString here = QDir::currentPath();
        const QString expected = here.left(2) + u"\\Program Files\\Velmora4"_s;
        QCOMPARE(AssetPaths::defaultRoot(), expected);
        QCOMPARE(AssetPaths::defaultRoot(u"D:/games/Velmora4"_s), u"D:\\games\\Velmora4"_s);
        QVERIFY(QDir::cleanPath(QDir::fromNativeSeparators(AssetPaths::installedGameFolder())) != QDir::cleanPath(wineGame));
        // Another working folder, on another drive: the default follows it.
        QVERIFY(QDir::setCurrent(prefix.path()));
        const QString other = QDir::currentPath().left(2) + u"\\Program Files\\Velmora4"_s;
        const QString moved = AssetPaths::defaultRoot();
        QDir::setCurrent(here);
        QCOMPARE(moved, other);
#else
        QCOMPARE(AssetPaths::installedGameFolder(), wineGame);
#endif
        qunsetenv("WINEPREFIX");
    }

    void uiFaces() {
        const QStringList faces = japaneseUiFaces();
#ifdef Q_OS_WIN
        QCOMPARE(faces.mid(0, 3), (QStringList{u"Yu Gothic UI"_s, u"Meiryo UI"_s, u"MS UI Gothic"_s}));
#endif
        QVERIFY(faces.contains(u"Noto Sans CJK JP"_s)); // what a Linux host lends to Wine
        QCOMPARE(firstInstalledFace(faces, {u"Arial"_s, u"ms ui gothic"_s, u"Meiryo UI"_s, u"Noto Sans CJK JP"_s}),
#ifdef Q_OS_WIN
                 u"Meiryo UI"_s);
#else
                 u"Noto Sans CJK JP"_s);
#endif
        QCOMPARE(firstInstalledFace(faces, {u"Arial"_s}), QString());
    }

    // The note on the face in use: nothing before the window's program has looked, the face and
    // whether the package brought it, and without any face a text that needs no Japanese glyph.
    void uiFaceNotes() {
        QCOMPARE(uiFaceNote({}), QString());
        QCOMPARE(uiFaceNote({true, u"Yu Gothic UI"_s, false}), u"フォント: Yu Gothic UI"_s);
        QCOMPARE(uiFaceNote({true, u"Noto Sans CJK JP"_s, true}), u"フォント: Noto Sans CJK JP（同梱）"_s);
        const QString none = uiFaceNote({true, QString(), false});
        QVERIFY(none.contains(u"No Japanese font"_s));
        for (const QChar c : none)
            QVERIFY2(c.unicode() < 0x80, qPrintable(none));
    }

    // The tools' font folder: the package's fonts where it holds a font file, else the system's.
    void toolFontFolders() {
        QTemporaryDir dir;
        const QString system = dir.filePath(u"Windows/Fonts"_s);
        QCOMPARE(toolFontFolder(dir.path(), system), system); // no fonts folder
        QVERIFY(QDir(dir.path()).mkpath(u"fonts"_s));
        QVERIFY(test::touch(dir.filePath(u"fonts/readme.txt"_s), "x"));
        QCOMPARE(toolFontFolder(dir.path(), system), system); // no font in it
        QVERIFY(test::touch(dir.filePath(u"fonts/face.otf"_s), "x"));
        QCOMPARE(toolFontFolder(dir.path(), system), QDir(dir.filePath(u"fonts"_s)).absolutePath());
    }

    void pcmWave_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("formatSize");
        WaveBytes plain;
        QTest::newRow("plain PCM") << plain.bytes() << true << 400 << 18;
        WaveBytes odd;
        odd.before = WaveBytes::chunk("LIST", "abc"); // padded to an even size
        QTest::newRow("odd chunk before fmt") << odd.bytes() << true << 400 << 18;
        WaveBytes cut;
        cut.data = QByteArray(402, 'x'); // half a frame at the end
        QTest::newRow("half frame dropped") << cut.bytes() << true << 400 << 18;
        WaveBytes lying;
        lying.dataDeclared = 1 << 20; // the writer stopped early
        QTest::newRow("data claims more than the file") << lying.bytes() << true << 400 << 18;
        WaveBytes ext;
        ext.fmt = WaveBytes::fmtChunk(0xFFFE, 2, 44100, 4, 16) + QByteArray("\x16\x00", 2) + QByteArray(22, '\x01');
        QTest::newRow("extensible format kept whole") << ext.bytes() << true << 400 << 40;
        WaveBytes extShort;
        extShort.fmt = WaveBytes::fmtChunk(0xFFFE, 2, 44100, 4, 16) + QByteArray("\x16\x00", 2);
        QTest::newRow("extension longer than its chunk") << extShort.bytes() << false << 0 << 0;
        WaveBytes noChannels;
        noChannels.fmt = WaveBytes::fmtChunk(1, 0, 22050, 4, 16);
        QTest::newRow("no channels") << noChannels.bytes() << false << 0 << 0;
        WaveBytes noAlign;
        noAlign.fmt = WaveBytes::fmtChunk(1, 1, 22050, 0, 16);
        QTest::newRow("no frame size") << noAlign.bytes() << false << 0 << 0;
        WaveBytes shortFmt;
        shortFmt.fmt = shortFmt.fmt.left(14);
        QTest::newRow("fmt too short") << shortFmt.bytes() << false << 0 << 0;
        QByteArray noData = plain.bytes();
        noData.truncate(noData.indexOf("data"));
        QTest::newRow("no data chunk") << noData << false << 0 << 0;
        QTest::newRow("not RIFF") << QByteArray("RIFX") + plain.bytes().mid(4) << false << 0 << 0;
        QTest::newRow("empty") << QByteArray() << false << 0 << 0;
    }
    void pcmWave() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, samples);
        QFETCH(int, formatSize);
        const std::optional<PcmWave> w = parsePcmWave(bytes);
        QCOMPARE(w.has_value(), ok);
        if (!ok) return;
        QCOMPARE(w->samples.size(), samples);
        QCOMPARE(w->format.size(), formatSize);
        // The record's size field says how much follows the 18 bytes, as the player reads it.
        QCOMPARE(int(qFromLittleEndian<quint16>(w->format.constData() + 16)), formatSize - 18);
        QCOMPARE(w->format.left(16), bytes.mid(bytes.indexOf("fmt ") + 8, 16));
    }

    void pcmWaveFromFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"ベル ｶﾅ.wav"_s);
        QVERIFY(test::writeWave(path, 100));
        const std::optional<PcmWave> w = readPcmWave(path);
        QVERIFY(w);
        QCOMPARE(w->sampleRate, 8000u);
        QCOMPARE(w->samples.size(), 1600);
        QVERIFY(!readPcmWave(dir.filePath(u"missing.wav"_s)));
    }

#ifdef Q_OS_WIN
    // Three channels play at once, each from its own start; a failed preparation empties the slot.
    void waveOut() {
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a.wav"_s);
        QVERIFY(test::writeWave(a, 2000));
        QVERIFY(test::touch(dir.filePath(u"b.wav"_s), "not a wave"));
        WaveOutBackend backend;
        backend.prepare(SoundChannel::Train, a);
        backend.prepare(SoundChannel::Shared, a);
        backend.prepare(SoundChannel::Route, dir.filePath(u"b.wav"_s));
        QVERIFY(backend.prepared(SoundChannel::Train));
        QVERIFY(backend.prepared(SoundChannel::Shared));
        QVERIFY(!backend.prepared(SoundChannel::Route));
        backend.play(SoundChannel::Route); // nothing, and no crash
        QVERIFY(!backend.playing(SoundChannel::Route));
        if (waveOutGetNumDevs() == 0) QSKIP("no wave-out device");
        backend.play(SoundChannel::Train);
        backend.play(SoundChannel::Shared);
        QVERIFY(backend.playing(SoundChannel::Train));
        QVERIFY(backend.playing(SoundChannel::Shared));
        backend.play(SoundChannel::Train); // again from the start, the other one plays on
        QVERIFY(backend.playing(SoundChannel::Train));
        QVERIFY(backend.playing(SoundChannel::Shared));
        backend.prepare(SoundChannel::Shared, dir.filePath(u"b.wav"_s));
        QVERIFY(!backend.playing(SoundChannel::Shared));
        QVERIFY(backend.playing(SoundChannel::Train));
    }
#endif
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "test_platform.moc"
