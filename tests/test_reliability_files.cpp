// Bad route files loaded through the editor, and saves that fail: every case gives a message,
// leaves the editor's document as it was, keeps the file that was there and leaves no temporary
// file behind.
#include "document/route_document.h"
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "recording_ui.h"
#include "routefile/cp932.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Root ignores file mode bits, so the permission cases skip when the effective uid is 0. Outside
// Unix this is always false.
bool runningAsRoot() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// A route with something in every kind of field, so that a load that changed anything shows.
RouteDocument sampleRoute() {
    RouteDocument doc = RouteDocument::blank();
    doc.basic[RouteFolder] = u"東線"_s;
    // The comma and the space inside the name make the writer quote the field.
    doc.basic[RouteName] = u"本線, 快速"_s;
    doc.basic[Handle] = u"2"_s;
    doc.basic[Acceleration] = u"1.65"_s;
    doc.runningSound[3] = u"走行音"_s;
    doc.oncoming[1].setCell(4, 3, u"95"_s);
    // The station name mixes a full-width and a half-width character, so both CP932 byte widths
    // appear in the file.
    doc.station.setCell(2, 1, u"駅ｶ"_s);
    doc.routeData.setCell(1, 7, u"始発駅"_s);
    // A far cell with a negative value shows that the whole table is read.
    doc.routeData.setCell(36, 98, u"-15"_s);
    return doc;
}

// Any error that cp932::encode reports is dropped; only the bytes are used.
QByteArray sjis(const QString& text) { return cp932::encode(text).bytes; }

// Q_ASSERT is compiled out in release builds, so a failed write there would go unnoticed here.
QByteArray sampleBytes() {
    const WriteResult w = writeRouteFile(sampleRoute());
    Q_ASSERT(!w.error);
    return w.bytes;
}

// The text reads as "min..max: value", for example "0..260: 251".
QString barText(const ProgressBar& p) {
    return u"%1..%2: %3"_s.arg(p.minimum()).arg(p.maximum()).arg(p.value());
}

// Also notes what the progress bar shows while each message is open.
struct Ui : test::RecordingUi {
    const ProgressBar* bar = nullptr;
    QStringList barAtMessage;
    // The bar is read before the message is passed on, so barAtMessage shows the bar as it stood
    // while that message was open.
    void message(const QString& text, const QString& title, MessageIcon icon) override {
        if (bar) barAtMessage << barText(*bar);
        RecordingUi::message(text, title, icon);
    }
};

// An editor with typed values that differ from the sample route.
struct Fixture {
    QTemporaryDir root;
    Ui ui;
    Editor ed{ui, root.path()};
    Fixture() {
        // The bar pointer is set before formLoad, so every message from then on notes the bar.
        ui.bar = &ed.progressBar();
        ed.formLoad();
        // These values differ from sampleRoute, so a load that changed anything would show in
        // gatherDocument.
        ed.textBox(u"Text1(0)"_s).setText(u"編集中"_s);
        ed.textBox(u"Text1(13)"_s).setText(u"110"_s);
        ed.document().routeData.setCell(3, 7, u"中間駅"_s);
        ed.document().track.setCell(2, 2, u"12"_s);
    }
    // Loads path; the message shown, if any.
    QString load(const QString& path) {
        ui.messages.clear();
        // The path is queued as the answer to the file dialog that Command1 opens.
        ui.files.push_back(path);
        ed.button(u"Command1"_s).click();
        return ui.messages.join(u'\n');
    }
    // Saves to path (an empty path cancels the dialog); the message shown, if any. The bar starts
    // where an earlier save could have left it, so that one that is not put back shows.
    QString save(const QString& path) {
        ui.messages.clear();
        ui.barAtMessage.clear();
        ui.files.push_back(path);
        // Starting at 0..100 with 60 shows whether the save puts the bar back to its own range and
        // zero.
        ed.progressBar().setRange(0, 100);
        ed.progressBar().setValue(60);
        ed.button(u"Command2"_s).click();
        return ui.messages.join(u'\n');
    }
    // After every save, written, cancelled or failed, the bar shows 0 of 260.
    QString bar() { return barText(ed.progressBar()); }
    // These are row 0, columns 9 to 44, of the first oncoming table: 36 headers that a refused
    // load must leave untouched.
    QStringList stationHeaders() {
        QStringList h;
        for (int c = 9; c <= 44; ++c)
            h << ed.document().oncoming[0].cell(0, c);
        return h;
    }
};

QStringList namesIn(const QString& dir) {
    // Hidden and system entries are listed too, so no leftover temporary file of any kind can
    // escape the comparison.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestReliabilityFiles : public QObject {
    Q_OBJECT
private slots:
    void badFileIsRefusedAndChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QByteArray good = sampleBytes();
        // Cutting just before the last quote and appending 0x82 leaves a two-byte lead byte with
        // no second byte.
        const qsizetype lastQuote = good.lastIndexOf('"');
        QTest::newRow("empty") << QByteArray() << u"途中で終わっています"_s;
        QTest::newRow("only line ends") << QByteArray("\r\n\r\n\n") << u"途中で終わっています"_s;
        QTest::newRow("a lone lead byte at the end") << good.left(lastQuote) + "\x82"
                                                      << u"2 バイト文字の前半"_s;
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + good << u"UTF-8"_s;
        QTest::newRow("UTF-16 with a byte-order mark") << "\xFF\xFE" + good << u"UTF-16"_s;
        // The CP932 bytes are decoded and re-encoded as UTF-8 without a byte-order mark.
        QTest::newRow("UTF-8 without a byte-order mark") << cp932::decode(good).text.toUtf8() << u"Shift-JIS"_s;
        QByteArray junk;
        // Since 131 is odd, every run of 256 values of i gives each byte value once.
        for (int i = 0; i < 4096; ++i)
            junk.append(char((i * 131 + 7) % 256));
        QTest::newRow("binary junk") << junk << u"Shift-JIS"_s;
        // The two kanji take 2 CP932 bytes each, so the field is 6 bytes. Keeping indexOf + 3
        // bytes keeps the opening quote and the first kanji, and the file then ends.
        const QByteArray folder = sjis(u"\"東線\""_s);
        QTest::newRow("a quoted text that never ends") << good.left(good.indexOf(folder) + 3) << u"閉じられていません"_s;
        // Dropping the closing quote leaves the field open up to the line end.
        QTest::newRow("a quote open to the end of its line") << QByteArray(good).replace(folder, folder.chopped(1))
                                                              << u"閉じられていません"_s;
        QTest::newRow("a non-number in a basic real")
            << QByteArray(good).replace("\r\n1.65\r\n", "\r\n1.6x\r\n") << u"数値ではありません"_s;
        QTest::newRow("an empty basic real") << QByteArray(good).replace("\r\n1.65\r\n", "\r\n \r\n")
                                             << u"数値が必要です"_s;
        QTest::newRow("text after a closing quote") << QByteArray(good).replace(folder, folder + "x")
                                                     << u"余分な文字"_s;
    }

    void badFileIsRefusedAndChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        Fixture f;
        // The document and the station headers are taken before the load, to compare with after.
        const RouteDocument before = f.ed.gatherDocument();
        const QStringList headers = f.stationHeaders();
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"bad.csv"_s);
        QVERIFY(test::touch(path, bytes));
        const QString shown = f.load(path);
        QVERIFY2(shown.startsWith(u"ERROR: 読み込めませんでした。"_s), qPrintable(shown));
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY(f.ed.gatherDocument().sameContent(before));
        QCOMPARE(f.stationHeaders(), headers);
    }

    void fileCutAtEveryLineIsRefused() {
        const QByteArray good = sampleBytes();
        QList<qsizetype> starts{0}; // where each line starts, and the end of the file
        // Each CRLF found yields the start of the next line. The last CRLF yields the file's end.
        for (qsizetype p = good.indexOf("\r\n"); p >= 0; p = good.indexOf("\r\n", p + 2))
            starts << p + 2;
        // The count is kRouteFileLines + 1 because the final line also ends in CRLF.
        QCOMPARE(starts.size(), kRouteFileLines + 1);
        QList<qsizetype> cuts, inside;
        for (int k = 1; k <= kRouteFileLines; ++k) {
            // A cut after the last line would keep the whole file, so that line is skipped here.
            if (k < kRouteFileLines)
                cuts << starts[k];                             // after line k
            // The midpoint lies between the line's start and its CRLF. A line from 10 to the next
            // start 20 has its CRLF at 18, so the cut is (10 + 20 - 2) / 2 = 14.
            inside << (starts[k - 1] + starts[k] - 2) / 2;     // inside line k
        }
        Fixture f;
        const RouteDocument before = f.ed.gatherDocument();
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"cut.csv"_s);
        // One fixture takes every cut, so the single check after the loops covers all the refusals
        // together.
        for (qsizetype cut : cuts) {
            QVERIFY(test::touch(path, good.left(cut)));
            const QString shown = f.load(path);
            QVERIFY2(shown.contains(u"途中で終わっています"_s), qPrintable(u"cut at %1: %2"_s.arg(cut).arg(shown)));
        }
        // Inside a line the last field may also be cut to an empty number.
        for (qsizetype cut : inside) {
            QVERIFY(test::touch(path, good.left(cut)));
            const QString shown = f.load(path);
            QVERIFY2(shown.startsWith(u"ERROR: 読み込めませんでした。"_s), qPrintable(u"cut at %1: %2"_s.arg(cut).arg(shown)));
        }
        QVERIFY(f.ed.gatherDocument().sameContent(before));
        // The whole file without its last line end is complete.
        QVERIFY(test::touch(path, good.chopped(2)));
        QCOMPARE(f.load(path), QString());
        QCOMPARE(f.ed.textBox(u"Text1(0)"_s).text(), u"本線, 快速"_s);
    }

    void junkAfterTheLastFieldIsNotRead() {
        // 100 MB behind the last field: the reader stops at the last field.
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"long.csv"_s);
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(out.write(sampleBytes()) > 0);
            // 100 blocks of 1 MiB of 0xFF follow the valid route.
            QByteArray block(1024 * 1024, '\xFF');
            for (int i = 0; i < 100; ++i)
                QCOMPARE(out.write(block), block.size());
        }
        // bytesRead under 1 MiB shows the reader stopped long before the padding.
        const ReadResult direct = readRouteFile(path);
        QVERIFY(!direct.error);
        QVERIFY(direct.bytesRead < 1024 * 1024);
        Fixture f;
        QCOMPARE(f.load(path), QString());
        QCOMPARE(f.ed.textBox(u"Text1(0)"_s).text(), u"本線, 快速"_s);
        QCOMPARE(f.ed.document().routeData.cell(36, 98), u"-15"_s);
    }

    void placeThatIsNoFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder") << u"folder"_s;
        QTest::newRow("a missing file") << u"missing"_s;
        QTest::newRow("a named pipe") << u"fifo"_s;
        QTest::newRow("a device") << u"device"_s;
        QTest::newRow("a file without read permission") << u"unreadable"_s;
    }

    void placeThatIsNoFileIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        QString path = tmp.filePath(u"r.csv"_s);
        if (kind == u"folder") {
            QVERIFY(QDir(tmp.path()).mkdir(u"r.csv"_s));
        } else if (kind == u"fifo") {
#ifdef Q_OS_UNIX
            // Opening a FIFO for reading blocks until a writer appears. The load has to refuse it
            // without reading, or the test hangs.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("no named pipes here");
#endif
        } else if (kind == u"device") {
            path = u"/dev/zero"_s; // only read: an endless stream of bytes
            if (!QFileInfo::exists(path))
                QSKIP("no /dev/zero here");
        } else if (kind == u"unreadable") {
            if (runningAsRoot())
                QSKIP("permissions do not stop root from reading");
#ifdef Q_OS_WIN
            QSKIP("Windows grants reading by access lists that QFile::setPermissions does not change");
#endif
            QVERIFY(test::touch(path, sampleBytes()));
            // Only the owner's write bit is left, so the owner cannot read the file.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        Fixture f;
        const RouteDocument before = f.ed.gatherDocument();
        const QString shown = f.load(path);
        QVERIFY2(shown.startsWith(u"ERROR: 読み込めませんでした。"_s), qPrintable(shown));
        QVERIFY(f.ed.gatherDocument().sameContent(before));
    }

    void refusedValueKeepsTheOldFile_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a double quote") << u"Text1(0)"_s << u"a\"b"_s << u"「\"」"_s;
        QTest::newRow("a carriage return") << u"Text1(1)"_s << u"a\rb"_s << u"改行（CR）"_s;
        QTest::newRow("a line feed") << u"Text1(2)"_s << u"a\nb"_s << u"改行（LF）"_s;
        QTest::newRow("a character without a code") << u"Text1(3)"_s << u"caf\u00E9"_s << u"保存できない文字"_s;
        QTest::newRow("an emoji") << u"Text1(3)"_s << u"\U0001F683"_s << u"保存できない文字"_s;
        QTest::newRow("a lone surrogate") << u"Text1(3)"_s << QString(QChar(0xD800)) << u"保存できない文字"_s;
        QTest::newRow("a real too large for a double") << u"Text1(13)"_s << u"1e400"_s << u"大きすぎて"_s;
        QTest::newRow("an empty handle") << u"Combo6(1)"_s << u""_s << u"空です"_s;
        QTest::newRow("a handle that is no number") << u"Combo6(1)"_s << u"2速"_s << u"数値ではありません"_s;
        // 2147483647.5 lies above the largest 32-bit int, and -2147483649 lies below the smallest.
        QTest::newRow("a whole value beyond 32 bits") << u"cell"_s << u"2147483647.5"_s << u"整数の範囲"_s;
        QTest::newRow("a whole value below 32 bits") << u"cell"_s << u"-2147483649"_s << u"整数の範囲"_s;
    }

    void refusedValueKeepsTheOldFile() {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        // A value goes into station cell (4, 2), into a TextBox when the control is one, or else
        // into a combo's text.
        if (control == u"cell")
            f.ed.document().station.setCell(4, 2, text);
        else if (auto* box = qobject_cast<TextBox*>(f.ed.control(control)))
            box->setText(text);
        else
            f.ed.combo(control).setText(text);
        const RouteDocument before = f.ed.gatherDocument();
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        // The old contents must survive a refused save byte for byte.
        QVERIFY(test::touch(path, "old route"));
        const QString shown = f.save(path);
        QVERIFY2(shown.startsWith(u"ERROR: 保存できませんでした。"_s) && shown.contains(message), qPrintable(shown));
        QCOMPARE(test::readAll(path), QByteArray("old route"));
        // Only r.csv may remain, so no temporary file is left behind.
        QCOMPARE(namesIn(tmp.path()), QStringList{u"r.csv"_s});
        QVERIFY(f.ed.gatherDocument().sameContent(before));
        // The save set nothing up, yet the bar must end at 0..260 with 0, not the 0..100 at 60
        // that the fixture set.
        QCOMPARE(f.bar(), u"0..260: 0"_s);
    }

    void unwritablePlaceKeepsWhatWasThere_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a folder that does not exist") << u"missing"_s;
        QTest::newRow("a path that is a folder") << u"folder"_s;
        QTest::newRow("a read-only folder") << u"readonly"_s;
        QTest::newRow("a full disk") << u"full"_s;
        // Needs no privileges: the file takes 100 bytes and then no more, as a full disk does.
        QTest::newRow("a write that fails half-way") << u"halfway"_s;
    }

    void unwritablePlaceKeepsWhatWasThere() {
        QFETCH(QString, kind);
        QTemporaryDir tmp;
        QString dir = tmp.path();
        QString path = tmp.filePath(u"r.csv"_s);
        bool mounted = false;
        // The guard is declared after tmp, so it is destroyed first. The tmpfs is unmounted before
        // QTemporaryDir removes the folder, on every exit including QSKIP and failed checks.
        auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(u"umount"_s, {dir});
        });
        if (kind == u"missing") {
            path = tmp.filePath(u"missing/r.csv"_s);
        } else if (kind == u"folder") {
            QVERIFY(QDir(tmp.path()).mkdir(u"r.csv"_s));
        } else if (kind == u"readonly") {
            QVERIFY(test::touch(path, "old route"));
#ifdef Q_OS_WIN
            // Windows ignores a folder's read-only mark; a read-only file is not replaced.
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
#else
            if (runningAsRoot())
                QSKIP("permissions do not stop root from writing");
            // With only read and execute bits the folder can be listed but gets no new file or
            // rename.
            QVERIFY(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
#endif
        } else if (kind == u"full") {
            // A 16 kB file system holds the old file but not a whole route.
            dir = tmp.filePath(u"small"_s);
            QVERIFY(QDir().mkpath(dir));
            // Mounting needs privileges; without them the case is skipped.
            if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=16k"_s, u"tmpfs"_s, dir}) != 0)
                QSKIP("cannot mount a small file system here");
            mounted = true;
            path = dir + u"/r.csv"_s;
            QVERIFY(test::touch(path, "old route"));
        } else if (kind == u"halfway") {
            // Here the old file is a full route, so a partial overwrite would show in the byte
            // comparison.
            QVERIFY(test::touch(path, sampleBytes()));
        }
        // The bytes and the folder listing are taken before the save, to compare with after.
        const QByteArray old = test::readAll(path);
        const QStringList namesBefore = namesIn(QFileInfo(path).absolutePath());
        Fixture f;
        if (kind == u"halfway") {
            // The writer puts 100 bytes into the file and then reports failure.
            f.ed.files().setByteWriter([](QIODevice& file, const QByteArray& bytes) {
                file.write(bytes.left(100));
                return false;
            });
        }
        const RouteDocument before = f.ed.gatherDocument();
        const QString shown = f.save(path);
        // Permissions are restored before any check, so a failing QVERIFY still lets the files be
        // read and the folder be removed.
        QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY2(shown.startsWith(u"ERROR: 保存できませんでした。"_s), qPrintable(shown));
        QCOMPARE(test::readAll(path), old);
        QCOMPARE(namesIn(QFileInfo(path).absolutePath()), namesBefore);
        QVERIFY(f.ed.gatherDocument().sameContent(before));
        QCOMPARE(f.bar(), u"0..260: 0"_s);
    }

    // The bar counts the 251 table rows while the save confirms, and shows 0 again afterwards, as
    // it does after a cancelled dialog.
    void progressBarAfterAWrittenAndACancelledSave() {
        Fixture f;
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        QCOMPARE(f.save(path), u"保存完了: 保存しました"_s);
        // While the completion message is open, the bar shows 251 of 260.
        QCOMPARE(f.ui.barAtMessage, QStringList{u"0..260: 251"_s});
        QCOMPARE(f.bar(), u"0..260: 0"_s);
        const QByteArray written = test::readAll(path);
        // An empty path cancels the dialog: no message is shown, the bar is back at 0, and the
        // file written before is unchanged.
        QCOMPARE(f.save(QString()), QString());
        QCOMPARE(f.bar(), u"0..260: 0"_s);
        QCOMPARE(test::readAll(path), written);
    }
};

// The test runs under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TestReliabilityFiles)
#include "test_reliability_files.moc"
