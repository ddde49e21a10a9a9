// Save and Load through the headless editor, checked on the bytes written.
#include "document/route_document.h"
#include "routefile/file_problem.h"
#include "routefile/route_file.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <QProcess>
#include <QScopeGuard>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Reports whether the process runs with effective user id 0 on Unix; on other systems it is always
// false, so the root-only branches below never run there.
bool isRoot() {
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

class TestEditorFiles : public QObject {
    Q_OBJECT
private slots:
    // Saves right after the runner starts, before any edit, and expects exactly the bytes that
    // writeRouteFile produces for RouteDocument::blank(), so the start-up document and the blank
    // document must serialize identically.
    void saveAfterStartUpIsTheBlankRoute() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        int rc = -1;
        // The file command names the target path and Command2 is the save button, as the load and
        // save rows further down also show; rc receives the runner's exit code.
        ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\n"_s.arg(path), &rc);
        QCOMPARE(rc, 0);
        // The expected bytes come from the writer itself rather than a fixed literal, so a change
        // of file format does not break this test, but a start-up state that differs from blank
        // still does.
        const WriteResult blank = writeRouteFile(RouteDocument::blank());
        QVERIFY(!blank.error);
        QCOMPARE(test::readAll(path), blank.bytes);
    }

    // Each row puts into one field a value that the route writer cannot encode, so the save must
    // fail.
    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("messageStart");
        QTest::newRow("a text the file cannot hold")
            << u"set Text1(0) \"caf\u00e9\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
        // A whole value beyond 32 bits can no longer be typed into a cell (the box refuses it).
        QTest::newRow("a real beyond a double")
            << u"set Text1(4) \"1e999\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
        QTest::newRow("a handle that is not a number")
            << u"set Combo6(1) \"x\"\n"_s << u"MSG ERROR exclamation 保存できませんでした。"_s;
    }

    void failedSaveKeepsTheOldFile() {
        QFETCH(QString, script);
        QFETCH(QString, messageStart);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"r.csv"_s);
        // A file with known content already stands at the target; after the failed save it must
        // still hold exactly those bytes.
        QVERIFY(test::touch(path, "old content"));
        int rc = -1;
        const QString out = ScriptRunner::runToString(
            tmp.path(), script + u"file \"%1\"\nclick Command2\nprint progress\n"_s.arg(path),
            &rc);
        QCOMPARE(rc, 0);
        QVERIFY2(out.contains(messageStart), qPrintable(out));
        // After the failure the progress bar must be back at value 0, with its range left at 0 to
        // 260.
        QVERIFY2(out.contains(u"progress: min=0 max=260 value=0"_s), qPrintable(out));
        QCOMPARE(test::readAll(path), QByteArray("old content"));
        // QDir::Hidden is included so that a leftover dot-file from an unfinished write is counted
        // too; r.csv must be the only file in the folder.
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"r.csv"_s});
    }

    // Two targets that cannot be opened for writing: a path under a folder that does not exist,
    // and a path that names the folder the test body creates.
    void unwritablePlaces_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("a folder that does not exist") << u"missing/r.csv"_s;
        QTest::newRow("a path that is a folder") << u"adir.csv"_s;
    }

    void unwritablePlaces() {
        QFETCH(QString, relative);
        QTemporaryDir tmp;
        // adir.csv is created for every row, so the second row finds a folder at its save path;
        // the first row does not use it.
        QDir(tmp.path()).mkdir(u"adir.csv"_s);
        const QString path = tmp.filePath(relative);
        const QString out =
            ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\nprint progress\n"_s.arg(path));
        QVERIFY2(out.contains(u"MSG ERROR exclamation 保存できませんでした。"_s), qPrintable(out));
        QVERIFY2(!out.contains(u"保存しました"_s), qPrintable(out));
        // The reset progress line must be the very last output, so nothing may be printed after
        // the failure is reported.
        QVERIFY2(out.endsWith(u"progress: min=0 max=260 value=0\n"_s), qPrintable(out));
        // The save must neither remove nor replace a folder that stands at the target path.
        QVERIFY(QFileInfo(tmp.filePath(u"adir.csv"_s)).isDir());
    }

    // The reason of a failed save or load is one Japanese line from a short table, the path is named
    // once, and nothing of the system's own text is shown.
    void fileErrorsGiveAJapaneseReason_data() {
        // action picks load (Command1) or save (Command2); place names the situation the test body
        // builds; reason is the expected last line of the error message.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("reason");
        QTest::newRow("load: not found") << u"load"_s << u"missing"_s << u"ファイルが見つかりません"_s;
        QTest::newRow("load: a folder") << u"load"_s << u"folder"_s << u"ファイルではなくフォルダです"_s;
        QTest::newRow("load: no permission")
            << u"load"_s << u"unreadable"_s << u"アクセスが許可されていません"_s;
        QTest::newRow("load: a named pipe") << u"load"_s << u"pipe"_s << u"ファイルではありません"_s;
        QTest::newRow("save: folder not found")
            << u"save"_s << u"missing"_s << u"保存先のフォルダが見つかりません"_s;
        QTest::newRow("save: a folder") << u"save"_s << u"folder"_s << u"ファイルではなくフォルダです"_s;
        QTest::newRow("save: no permission")
            << u"save"_s << u"readonly"_s << u"アクセスが許可されていません"_s;
        QTest::newRow("save: disk full") << u"save"_s << u"full"_s << u"ディスクの空き容量が足りません"_s;
        QTest::newRow("save: held open by another program")
            << u"save"_s << u"held"_s
            << u"ほかのプログラムがこのファイルを使っています。そのプログラムで閉じてから保存してください"_s;
        QTest::newRow("save: a name too long") << u"save"_s << u"long"_s << u"ファイル名かフォルダ名が長すぎます"_s;
    }

    // Builds the situation named by place, runs one load or save against it, and looks for one
    // output line made of the fixed first line, the native path and the reason. Rows whose
    // situation this system or user cannot build are skipped.
    void fileErrorsGiveAJapaneseReason() {
        QFETCH(QString, action);
        QFETCH(QString, place);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        QString path = tmp.filePath(u"r.csv"_s);
        QString mountPoint;
#ifdef Q_OS_WIN
        HANDLE held = INVALID_HANDLE_VALUE;
        // On Windows, the handle opened for the held row is closed when the test ends, whatever
        // the outcome.
        auto release = qScopeGuard([&] {
            if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        });
#endif
        // Runs on every exit, QSKIP and failed checks included: it gives the owner read and write
        // on path again so QTemporaryDir can delete it, and it unmounts the small file system if
        // one was mounted.
        auto unmount = qScopeGuard([&] {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            if (!mountPoint.isEmpty()) QProcess::execute(u"umount"_s, {mountPoint});
        });
        // A small file system of its own: read-only, or too small for a whole route.
        [[maybe_unused]] auto mountSmall = [&](const QString& options) {
            // Mounts a tmpfs at tmp/small with the given options. Only when the mount succeeds
            // does it move path into it and record mountPoint for the cleanup guard; mounting
            // usually needs privileges, so callers skip the row when it returns false.
            const QString dir = tmp.filePath(u"small"_s);
            if (!QDir().mkpath(dir) ||
                QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, options, u"tmpfs"_s, dir}) != 0)
                return false;
            mountPoint = dir;
            path = dir + u"/r.csv"_s;
            return true;
        };
        // A save gets a path inside the missing folder "none"; a load gets a missing file in a
        // folder that exists.
        if (place == u"missing") {
            path = tmp.filePath(u"none/r.csv"_s);
            if (action == u"load") path = tmp.filePath(u"none.csv"_s);
        } else if (place == u"folder") {
            // A folder named r.csv stands at the target path.
            QVERIFY(QDir(tmp.path()).mkdir(u"r.csv"_s));
        } else if (place == u"unreadable") {
            if (isRoot()) QSKIP("permissions do not stop root from reading");
#ifdef Q_OS_WIN
            QSKIP("Windows grants reading by access lists that QFile::setPermissions does not change");
#endif
            QVERIFY(test::touch(path, "x"));
            // Only write permission is left for the owner, so opening the file for reading is
            // refused.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (place == u"pipe") {
#ifdef Q_OS_UNIX
            // A FIFO at the target path, which is neither a regular file nor a folder.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("no named pipes here");
#endif
        } else if (place == u"readonly") {
#ifdef Q_OS_WIN
            // Windows ignores a folder's read-only mark; a read-only file is not replaced.
            QVERIFY(test::touch(path, "x"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
#else
            // Root is not stopped by folder permissions, so it gets a read-only tmpfs instead.
            // Other users get the temporary folder with its write bit removed, and that bit is
            // given back right after the run.
            if (isRoot()) {
                if (!mountSmall(u"ro,size=16k"_s)) QSKIP("cannot mount a read-only file system here");
            } else {
                QVERIFY(QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            }
#endif
        } else if (place == u"full") {
#ifdef Q_OS_WIN
            // A drive of its own that the caller made small (scripts/windows/test under Wine).
            const QString small = qEnvironmentVariable("VELMORA_TEST_SMALL_DRIVE");
            if (small.isEmpty()) QSKIP("no small drive named by VELMORA_TEST_SMALL_DRIVE");
            path = QDir(small).filePath(u"r.csv"_s);
            // Any r.csv left on the small drive from an earlier run is removed, so the save meets
            // the full drive rather than an existing file.
            QFile::remove(path);
#else
            // A 16k tmpfs, too small to hold the route file.
            if (!mountSmall(u"size=16k"_s)) QSKIP("cannot mount a small file system here");
#endif
        } else if (place == u"held") {
#ifdef Q_OS_WIN
            // As a spreadsheet program holds a file it shows: others may read it, nobody may write.
            QVERIFY(test::touch(path, "x"));
            // Opened with read sharing only, so any other attempt to open the file for writing
            // fails while this handle stays open.
            held = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), GENERIC_READ,
                               FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            QVERIFY(held != INVALID_HANDLE_VALUE);
#else
            QSKIP("only Windows keeps a save from replacing a file another program holds open");
#endif
        } else if (place == u"long") {
            // 300 characters plus ".csv" is longer than a single name may be on common file
            // systems.
            path = tmp.filePath(QString(300, u'線') + u".csv"_s);
        }
        const QString out = ScriptRunner::runToString(
            tmp.path(),
            u"file \"%1\"\nclick %2\n"_s.arg(path, action == u"load" ? u"Command1"_s : u"Command2"_s));
        // Write permission on the temporary folder is restored as soon as the run ends and before
        // any check, so a failing check cannot leave the folder impossible to delete.
        QFile::setPermissions(tmp.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString first = action == u"load" ? u"読み込めませんでした。"_s : u"保存できませんでした。"_s;
        // The runner prints the message's line breaks as a backslash followed by n, so the three
        // parts are joined that way. The path appears in native separators, as the message shows
        // it.
        const QString expected =
            u"MSG ERROR exclamation %1\\n%2\\n%3"_s.arg(first, QDir::toNativeSeparators(path), reason);
        // The whole line must match exactly, so any extra system text in the message makes the row
        // fail.
        QVERIFY2(out.split(u'\n').contains(expected), qPrintable(out + u"\nexpected: "_s + expected));
        // A save onto a held file must not have replaced it: its content is still "x".
        if (place == u"held") QCOMPARE(test::readAll(path), QByteArray("x"));
    }

    // The Windows error codes a save can meet, each to its reason (the same table on every system).
    void windowsErrorCodesGiveTheirReason_data() {
        // code is a raw Windows error number; problem is the FileProblem it must map to. Several
        // codes share one problem, and codes with no entry of their own, zero included, give
        // FileProblem::Other.
        QTest::addColumn<quint32>("code");
        QTest::addColumn<FileProblem>("problem");
        QTest::newRow("ERROR_SHARING_VIOLATION") << 32u << FileProblem::InUse;
        QTest::newRow("ERROR_LOCK_VIOLATION") << 33u << FileProblem::InUse;
        QTest::newRow("ERROR_USER_MAPPED_FILE") << 1224u << FileProblem::InUse;
        QTest::newRow("ERROR_ACCESS_DENIED") << 5u << FileProblem::NoPermission;
        QTest::newRow("ERROR_WRITE_PROTECT") << 19u << FileProblem::NoPermission;
        QTest::newRow("ERROR_FILENAME_EXCED_RANGE") << 206u << FileProblem::PathTooLong;
        QTest::newRow("ERROR_DISK_FULL") << 112u << FileProblem::DiskFull;
        QTest::newRow("ERROR_HANDLE_DISK_FULL") << 39u << FileProblem::DiskFull;
        QTest::newRow("ERROR_PATH_NOT_FOUND") << 3u << FileProblem::FolderNotFound;
        QTest::newRow("ERROR_INVALID_FUNCTION: no reason of its own") << 1u << FileProblem::Other;
        QTest::newRow("0: no error") << 0u << FileProblem::Other;
    }

    // Calls the mapping directly, so the table is checked on every system, not only on Windows.
    void windowsErrorCodesGiveTheirReason() {
        QFETCH(quint32, code);
        QFETCH(FileProblem, problem);
        QCOMPARE(problemOfWindowsError(code), problem);
    }

    // A name typed without any suffix is saved with ".csv"; a name with a suffix of its own as typed.
    void savedNameGetsCsvOnlyWithoutSuffix_data() {
        // typed is the name handed to the file command, relative to the temporary folder; saved is
        // where the file must appear.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << u"route1"_s << u"route1.csv"_s;
        QTest::newRow("Japanese name") << u"東海道線"_s << u"東海道線.csv"_s;
        QTest::newRow("already .csv") << u"route1.csv"_s << u"route1.csv"_s;
        QTest::newRow("upper-case .CSV") << u"route1.CSV"_s << u"route1.CSV"_s;
        QTest::newRow("another suffix") << u"route1.txt"_s << u"route1.txt"_s;
        // The dot in the folder name a.b must not count as a suffix, so ".csv" is still added to
        // route1.
        QTest::newRow("dot only in the folder name") << u"a.b/route1"_s << u"a.b/route1.csv"_s;
    }

    // After the save reports success, the file at saved holds the blank route's bytes; when a
    // suffix was added, nothing may exist under the typed name.
    void savedNameGetsCsvOnlyWithoutSuffix() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir tmp;
        // The a.b folder is needed by the last row and is made for every row.
        QVERIFY(QDir(tmp.path()).mkdir(u"a.b"_s));
        const QString out = ScriptRunner::runToString(
            tmp.path(), u"file \"%1\"\nclick Command2\n"_s.arg(tmp.filePath(typed)));
        QVERIFY2(out.contains(u"保存しました"_s), qPrintable(out));
        QCOMPARE(test::readAll(tmp.filePath(saved)), writeRouteFile(RouteDocument::blank()).bytes);
        if (saved != typed) QVERIFY(!QFileInfo::exists(tmp.filePath(typed)));
    }

    // Saving onto a FIFO must report the save error and leave the FIFO in place, with no regular
    // file put at that path.
    void aSpecialFileIsNeverReplaced() {
#ifdef Q_OS_UNIX
        QTemporaryDir tmp;
        const QString fifo = tmp.filePath(u"pipe.csv"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString out = ScriptRunner::runToString(tmp.path(), u"file \"%1\"\nclick Command2\n"_s.arg(fifo));
        QVERIFY2(out.contains(u"MSG ERROR exclamation 保存できませんでした。"_s), qPrintable(out));
        QVERIFY(!QFileInfo(fifo).isFile());
#else
        QSKIP("no named pipes here");
#endif
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication rather than a GUI application, so the editor runs
// headless.
QTEST_GUILESS_MAIN(TestEditorFiles)
#include "test_editor_files.moc"
