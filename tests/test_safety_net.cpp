// The safety net under the ways it was seen to fail: one file in use whatever undo and recovery do,
// recovery files that a failed write, a second editor or a signal cannot destroy, questions one
// at a time, and the copy kept when a route is thrown away.
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "editor/files/file_session.h"
#include "editor/history/history.h"
#include "editor/history/recovery_store.h"
#include "editor/state/file_watch.h"
#include "recording_ui.h"
#include "routefile/route_file.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QSysInfo>

#include <memory>
#include <thread>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

[[maybe_unused]] QString velmoraScript() { return QStringLiteral(VELMORA_TOOLS_DIR) + u"/velmora-script"_s; }

QByteArray routeBytes(const QString& name) {
    RouteDocument doc = RouteDocument::blank();
    doc.basic[RouteName] = name;
    return writeRouteFile(doc).bytes;
}

QString routeNameIn(const QString& path) {
    const ReadResult r = readRouteFile(path);
    return r.error ? u"(unreadable)"_s : r.document.basic[RouteName];
}

QStringList recoveryFiles(const QString& dir) {
    return QDir(dir).entryList({u"recovery-*.json"_s}, QDir::Files);
}

// What one recovery or discarded file holds: its route name, or why it cannot be read.
QString routeNameInRecovery(const QString& path) {
    RouteDocument doc;
    QString file, error;
    if (!RecoveryStore::decode(test::readAll(path), &doc, &file, &error))
        return u"(broken: "_s + error + u')';
    return doc.basic[RouteName];
}

// Records every dialog in order; answers Yes/No from a queue (No when empty), and can act while a
// question is open.
class ScriptedUi : public test::RecordingUi {
public:
    QStringList asked;
    QStringList status;
    std::deque<bool> answers;
    std::function<void()> whileAsking;

    bool question(const QString& text, const QString&) override {
        asked << text;
        if (whileAsking)
            std::exchange(whileAsking, nullptr)();
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    SaveChoice askSave(const QString& text, const QString& title) override {
        return question(text, title) ? SaveChoice::Save : SaveChoice::Discard;
    }
    void statusMessage(const QString& text) override { status << text; }
};

// A writer that puts half the bytes in and fails, as a disk that fills up does.
bool writeHalfAndFail(QIODevice& f, const QByteArray& bytes) {
    f.write(bytes.left(bytes.size() / 2));
    return false;
}

// Runs a script to its end; the printed output and the error lines.
QString runScript(const QString& root, const QString& dataDir, const QString& script, int* rc = nullptr) {
    QString o, e;
    QTextStream out(&o), err(&e);
    ScriptRunner runner(root, dataDir);
    const int code = runner.run(script, out, err);
    if (rc)
        *rc = code;
    return o + e;
}


// A small tmpfs mounted at a folder for one test (Linux, where this process may mount); empty
// reason when it is mounted.
struct Tmpfs {
    QString path;
    QString skipReason;
    bool mounted = false;
    Tmpfs(const QString& at, const QString& size) : path(at) {
#ifndef Q_OS_LINUX
        skipReason = u"tmpfs is Linux's"_s;
#else
        QDir().mkpath(at);
        QProcess mount;
        mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size="_s + size, u"tmpfs"_s, at});
        mounted = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!mounted)
            skipReason = u"mounting a tmpfs is not allowed here (needs root in a mount namespace that allows it)"_s;
#endif
    }
    ~Tmpfs() {
        if (mounted)
            QProcess::execute(u"umount"_s, {path});
    }
    bool setReadOnly(bool ro) {
        return QProcess::execute(u"mount"_s, {u"-o"_s, ro ? u"remount,ro"_s : u"remount,rw"_s, path}) == 0;
    }
    // Fills the disk to its last block.
    void fill() {
        QFile filler(path + u"/filler"_s);
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    void unfill() { QFile::remove(path + u"/filler"_s); }
};

// The lines QLockFile writes for a process: its id, its program's name, this machine.
QByteArray lockLines(qint64 pid, const QString& program) {
#ifdef Q_OS_WIN
    const QByteArray host = qgetenv("COMPUTERNAME");
#else
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
#endif
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + host + '\n' + QSysInfo::machineUniqueId() +
           '\n' + QSysInfo::bootUniqueId() + '\n';
}
} // namespace

class TestSafetyNet : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(tmp_.isValid());
        root_ = tmp_.filePath(u"root"_s);
        QVERIFY(test::writeWave(root_ + u"/路線素材/東線/bell.wav"_s));
        QVERIFY(test::writeBitmap(root_ + u"/列車/113系/day/EF81.bmp"_s, 40, 16));
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, tmp_.filePath(u"settings"_s));
    }

    void cleanup() {
        RecoveryStore::setByteWriter(nullptr);
        RecoveryStore::setDiskSync(nullptr);
    }

    // 上書き保存 writes the file the title names, after undo has changed it: undoing the second
    // load comes back to A (A's route, A's name), undoing the first one to no file at all.
    void overwriteFollowsTheFileInUseThroughUndo() {
        QTemporaryDir t;
        const QString a = t.filePath(u"A.csv"_s), b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(a, routeBytes(u"甲"_s)));
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        int rc = -1;
        QString out = runScript(root_, QString(),
                                u"open \"%1\"\nopen \"%2\"\nundo\nprint title\nprint file\nprint Text1(0)\n"
                                "set Text1(0) \"甲2\"\noverwrite\nprint modified\n"_s.arg(a, b),
                                &rc);
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY2(out.contains(u"title: \"A.csv - VelmoraMaker\"\nfile: %1\nText1(0): \"甲\"\n"_s.arg(a)),
                 qPrintable(out));
        QVERIFY2(!out.contains(u"FILE save"_s), qPrintable(out));
        QCOMPARE(routeNameIn(a), u"甲2"_s);
        QCOMPARE(routeNameIn(b), u"乙"_s);

        out = runScript(root_, QString(),
                        u"open \"%1\"\nundo\nprint title\nprint file\nprint modified\nfile cancel\noverwrite\n"_s.arg(a),
                        &rc);
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY2(out.endsWith(u"title: \"VelmoraMaker\"\nfile: (none)\nmodified: 0\nFILE save -> cancel\n"_s),
                 qPrintable(out));
        QCOMPARE(routeNameIn(a), u"甲2"_s);
    }

    // A recovered route is in use under its own file: 上書き保存 writes that one, never the route
    // named on the command line, which opens afterwards through the ordinary load and its question.
    void recoveredRouteKeepsItsOwnFile() {
        QTemporaryDir t, data;
        const QString x = t.filePath(u"X.csv"_s), b = t.filePath(u"B.csv"_s);
        const QByteArray xBytes = routeBytes(u"元"_s);
        QVERIFY(test::touch(x, xBytes));
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        const QByteArray digest = FileWatch::digestOf(FileWatch::Content{xBytes, false});
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s), RecoveryStore::encode(lost, x, digest)));

        int rc = -1;
        QString out = runScript(root_, data.path(),
                                u"answer yes\nanswer cancel\nopen \"%1\"\nprint title\noverwrite\nprint modified\n"_s.arg(b),
                                &rc);
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY2(out.startsWith(u"ASK VelmoraMaker 「X.csv」の保存されなかった変更があります（"_s), qPrintable(out));
        QVERIFY2(out.contains(u"ASK VelmoraMaker 変更を保存しますか？ -> cancel\ntitle: \"X.csv* - VelmoraMaker\"\n"
                              "MSG 保存完了 information 保存しました\nmodified: 0\n"_s),
                 qPrintable(out));
        QCOMPARE(routeNameIn(x), u"回復"_s);
        QCOMPARE(routeNameIn(b), u"乙"_s);
        QVERIFY(recoveryFiles(data.path()).isEmpty());
    }

    // Saving over a file whose bytes another program changed since this editor knew them asks
    // first, whichever way the editor came back to it: undo of a load, or a recovery.
    void savingOverAChangedFileAsksOnEveryPath() {
        QTemporaryDir t, data;
        const QString a = t.filePath(u"A.csv"_s), b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(a, routeBytes(u"甲"_s)));
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        {
            QString o, e;
            QTextStream out(&o), err(&e);
            ScriptRunner runner(root_);
            runner.start(out, err);
            for (const QString& line : {u"open \"%1\""_s.arg(a), u"open \"%1\""_s.arg(b)})
                QVERIFY2(!runner.runLine(line), qPrintable(e));
            QVERIFY(test::touch(a, routeBytes(u"他"_s))); // another program, while B is in use
            // Undo brings the reload question first (declined), saving then asks before it writes.
            for (const QString& line : {u"undo"_s, u"answer no"_s, u"answer no"_s, u"overwrite"_s})
                QVERIFY2(!runner.runLine(line), qPrintable(e));
            QVERIFY2(o.contains(u"ASK VelmoraMaker ファイルが他のプログラムで変更されました。読み込み直しますか？ -> no\n"
                                "ASK VelmoraMaker ファイルが他のプログラムで変更されています。上書きしますか？ -> no"_s),
                     qPrintable(o));
            QCOMPARE(routeNameIn(a), u"他"_s);
        }

        // The lost editor knew X as "元"; another program wrote "他" before the restart.
        const QString x = t.filePath(u"X.csv"_s);
        const QByteArray known = routeBytes(u"元"_s);
        QVERIFY(test::touch(x, routeBytes(u"他"_s)));
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s),
                            RecoveryStore::encode(lost, x, FileWatch::digestOf({known, false}))));
        int rc = -1;
        const QString out = runScript(root_, data.path(), u"answer yes\nanswer no\noverwrite\n"_s, &rc);
        QVERIFY2(rc == 0, qPrintable(out));
        QVERIFY2(out.contains(u"上書きしますか？ -> no"_s), qPrintable(out));
        QCOMPARE(routeNameIn(x), u"他"_s);
    }

    // A change on disk while a question is open joins it; a file still being written is asked
    // about once, when it has settled, and the reload reads the whole file.
    void questionsAboutTheDiskComeOneAtATime() {
        QTemporaryDir t;
        const QString path = t.filePath(u"r.csv"_s);
        QVERIFY(test::touch(path, routeBytes(u"最初"_s)));
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.formLoad();
        QVERIFY(ed.files().load(path));

        QVERIFY(test::touch(path, routeBytes(u"二度目"_s)));
        QThread::msleep(FileWatch::kSettleMs + 50);
        ui.whileAsking = [&] {
            // A second change while the first question is open.
            QVERIFY(test::touch(path, routeBytes(u"三度目"_s)));
            QThread::msleep(FileWatch::kSettleMs + 50);
            ed.checkDisk();
        };
        ui.answers = {true};
        ed.checkDisk();
        ed.checkDisk();
        QCOMPARE(ui.asked, QStringList{u"ファイルが他のプログラムで変更されました。読み込み直しますか？"_s});
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"三度目"_s);

        // A copy that truncates first and writes the rest a moment later.
        ui.asked.clear();
        ui.answers = {true};
        const QByteArray whole = routeBytes(u"写し"_s);
        QVERIFY(test::touch(path, whole.left(100)));
        std::thread rest([&] {
            QThread::msleep(250);
            QFile f(path);
            if (f.open(QIODevice::Append))
                f.write(whole.mid(100));
        });
        ed.checkDisk();
        rest.join();
        ed.checkDisk();
        QCOMPARE(ui.asked.size(), 1);
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"写し"_s);
        QVERIFY(!ed.isModified());
    }

    // A recovery write that fails part-way, or whose bytes cannot be made to reach the disk,
    // leaves the last good file whole; the failure is said once in the status bar, and the next
    // write that can succeed does.
    void aFailedRecoveryWriteKeepsTheLastGoodFile_data() {
        QTest::addColumn<bool>("syncFails");
        QTest::newRow("a write that fails half-way") << false;
        QTest::newRow("a sync to the disk that fails") << true;
    }
    void aFailedRecoveryWriteKeepsTheLastGoodFile() {
        QFETCH(bool, syncFails);
        auto breakWrites = [&](bool broken) {
            if (syncFails)
                RecoveryStore::setDiskSync(broken ? [](QFileDevice&) { return false; } : RecoveryStore::DiskSync());
            else
                RecoveryStore::setByteWriter(broken ? writeHalfAndFail : RecoveryStore::ByteWriter());
        };
        QTemporaryDir data;
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.setDataDir(data.path());
        ed.formLoad();
        ed.textBox(u"Text1(0)"_s).setText(u"良い"_s);
        ed.writeRecovery(true);
        const QStringList files = recoveryFiles(data.path());
        QCOMPARE(files.size(), 1);
        const QString file = data.filePath(files.first());
        const QByteArray good = test::readAll(file);
        QCOMPARE(routeNameInRecovery(file), u"良い"_s);

        breakWrites(true);
        for (const QString& name : {u"失敗1"_s, u"失敗2"_s}) {
            ed.textBox(u"Text1(0)"_s).setText(name);
            ed.writeRecovery(true);
            QCOMPARE(test::readAll(file), good);
        }
        ed.writeRecoveryNow();
        QCOMPARE(test::readAll(file), good);
        QCOMPARE(ui.status, QStringList{u"復元用ファイルを書き込めません: ファイルを読み書きできませんでした"_s});
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(data.path()).entryList(QDir::Files | QDir::Hidden).filter(u".json"_s).size(), 1);

        breakWrites(false);
        ed.writeRecovery(true);
        QCOMPARE(routeNameInRecovery(file), u"失敗2"_s);
        // After a good write, a new failure is said again.
        breakWrites(true);
        ed.textBox(u"Text1(0)"_s).setText(u"再び"_s);
        ed.writeRecovery(true);
        QCOMPARE(ui.status.size(), 2);
    }

    // Every recovery write (timed, at the session's end, a discarded copy) makes its bytes reach
    // the disk before the new file takes the old one's name: the sync sees the whole new content
    // flushed to the new file while the old file is still in place.
    void recoveryBytesReachTheDiskBeforeTheRename() {
        QTemporaryDir data;
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.setDataDir(data.path());
        ed.formLoad();
        QStringList seen;
        RecoveryStore::setDiskSync([&](QFileDevice& f) {
            // What the new file holds when it is synced, and what the recovery file holds then.
            const qint64 size = f.size();
            const QStringList files = recoveryFiles(data.path());
            seen << u"%1 %2"_s.arg(size > 0 && size == f.pos() ? u"whole"_s : u"short"_s,
                                   files.isEmpty() ? u"-"_s : routeNameInRecovery(data.filePath(files.first())));
            return true;
        });
        ed.textBox(u"Text1(0)"_s).setText(u"一"_s);
        ed.writeRecovery(true);
        ed.textBox(u"Text1(0)"_s).setText(u"二"_s);
        ed.writeRecoveryNow();
        ed.textBox(u"Text1(0)"_s).setText(u"三"_s);
        ui.answers = {false}; // 保存しない: the copy in "discarded"
        ed.quit();
        QCOMPARE(seen, (QStringList{u"whole -"_s, u"whole 一"_s, u"whole 二"_s}));
    }

    // A data folder on a full disk (a 64 KB tmpfs): the write fails for want of room, the good
    // file stays, the reason is the full disk.
    void aFullDiskKeepsTheLastGoodFile() {
#ifndef Q_OS_LINUX
        QSKIP("tmpfs is Linux's");
#else
        QTemporaryDir t;
        const QString mnt = t.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(mnt));
        QProcess mount;
        mount.start(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=64k"_s, u"tmpfs"_s, mnt});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP("mounting a tmpfs is not allowed here (needs root in a mount namespace that allows it)");
        auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mnt}); });
        ScriptedUi ui;
        {
            Editor ed(ui, root_);
            ed.setDataDir(mnt);
            ed.formLoad();
            ed.textBox(u"Text1(0)"_s).setText(u"良い"_s);
            ed.writeRecovery(true);
            QCOMPARE(recoveryFiles(mnt).size(), 1);
            const QString file = mnt + u'/' + recoveryFiles(mnt).first();
            const QByteArray good = test::readAll(file);
            // Fill the disk, leaving less room than the next file needs.
            QFile filler(mnt + u"/filler"_s);
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(512, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
            filler.close();
            ed.textBox(u"Text1(0)"_s).setText(u"大きな路線名"_s.repeated(40));
            ed.writeRecovery(true);
            QCOMPARE(test::readAll(file), good);
            QCOMPARE(ui.status, QStringList{u"復元用ファイルを書き込めません: ディスクの空き容量が足りません"_s});
        }
        // Room again (the next editor needs some for its lock).
        QVERIFY(QFile::remove(mnt + u"/filler"_s));
        // The next start restores the good file.
        const QString out = runScript(root_, mnt, u"answer yes\nprint Text1(0)\n"_s);
        QVERIFY2(out.endsWith(u"Text1(0): \"良い\"\n"_s), qPrintable(out));
#endif
    }

    // Broken recovery files are refused with a Japanese reason; stale locks without a file go.
    void brokenRecoveryFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << u"ファイルが空です（書き込みの途中で終わったようです）"_s;
        const QByteArray whole = RecoveryStore::encode(RouteDocument::blank(), u"/x/A.csv"_s);
        QTest::newRow("cut short") << whole.left(whole.size() / 2)
                                   << u"ファイルが途中で切れているか壊れています（%1 バイト目）"_s.arg(whole.size() / 2);
        QTest::newRow("another format") << QByteArray("{\"format\": \"something else\"}")
                                        << u"路線データとして読めません: 「format」が「velmora-route dump 1」ではありません"_s;
    }
    void brokenRecoveryFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir data;
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s), bytes));
        // A lock left by an editor that ended without its file (a process that no longer runs), on
        // this machine as QLockFile names it (Windows: the COMPUTERNAME of the environment).
#ifdef Q_OS_WIN
        const QByteArray host = qgetenv("COMPUTERNAME");
#else
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
#endif
        QVERIFY(test::touch(data.filePath(u"recovery-stale.lock"_s), "99999999\nVelmoraMaker\n" + host + "\n"));
        const QString out = runScript(root_, data.path(), u"answer yes\nprint modified\n"_s);
        QVERIFY2(out.contains(u"MSG ERROR exclamation 復元できませんでした。\\n"_s + reason + u"\nmodified: 0\n"_s),
                 qPrintable(out));
        QVERIFY(!QFileInfo::exists(data.filePath(u"recovery-stale.lock"_s)));
        QCOMPARE(QDir(data.filePath(u"discarded"_s)).entryList(QDir::Files).size(), 1);
    }

    // 保存しない keeps the route in "discarded" as it is at that moment, at a close and at a load.
    void discardedRoutesAreKeptAtTheMoment() {
        QTemporaryDir t, data;
        const QString a = t.filePath(u"A.csv"_s);
        QVERIFY(test::touch(a, routeBytes(u"甲"_s)));
        int rc = -1;
        QString out = runScript(root_, data.path(),
                                u"set Text1(0) \"読む前\"\nanswer discard\nopen \"%1\"\nset Text1(0) \"閉じる前\"\n"
                                "answer discard\nclose main\n"_s.arg(a),
                                &rc);
        QVERIFY2(rc == 0, qPrintable(out));
        QStringList kept;
        const QDir discarded(data.filePath(u"discarded"_s));
        for (const QString& f : discarded.entryList(QDir::Files, QDir::Name))
            kept << routeNameInRecovery(discarded.filePath(f));
        QCOMPARE(kept, (QStringList{u"読む前"_s, u"閉じる前"_s}));
        QVERIFY(recoveryFiles(data.path()).isEmpty());
    }

    // The recovery question comes before a route opened by path (the command line, a drop), which
    // then opens through the ordinary load, asking about the recovered route first.
    void recoveryIsAskedBeforeARouteOpensByPath() {
        QCoreApplication::setOrganizationName(u"VelmoraMakerTest"_s);
        QCoreApplication::setApplicationName(u"test_safety_net"_s);
        QTemporaryDir t, data;
        const QString b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s), RecoveryStore::encode(lost, QString())));
        ScriptedUi ui;
        ui.answers = {true, false}; // restore; then 保存しない before the load
        Editor ed(ui, root_);
        ed.setDataDir(data.path());
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        session.openFile(b);
        QCOMPARE(ui.asked.size(), 2);
        QVERIFY(ui.asked[0].startsWith(u"保存されなかった変更があります（"_s));
        QCOMPARE(ui.asked[1], u"変更を保存しますか？"_s);
        QCOMPARE(session.currentFile(), b);
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"乙"_s);
        // The recovered route was thrown away on purpose: kept among the discarded ones.
        const QDir discarded(data.filePath(u"discarded"_s));
        QCOMPARE(discarded.entryList(QDir::Files).size(), 1);
        QCOMPARE(routeNameInRecovery(discarded.filePath(discarded.entryList(QDir::Files).first())), u"回復"_s);
    }

    // A recovered copy of the very route being opened (the command line after a crash) is that
    // route with its unsaved changes: once taken back, the file is not opened over it, and no
    // question offers to throw the changes away. Declined, the file opens as it is on disk.
    void recoveredCopyOfTheRouteOpenedStays_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("taken back") << true;
        QTest::newRow("declined") << false;
    }
    void recoveredCopyOfTheRouteOpenedStays() {
        QFETCH(bool, restore);
        QCoreApplication::setOrganizationName(u"VelmoraMakerTest"_s);
        QCoreApplication::setApplicationName(u"test_safety_net"_s);
        QTemporaryDir t, data;
        const QString b = t.filePath(u"B.csv"_s);
        const QByteArray bBytes = routeBytes(u"乙"_s);
        QVERIFY(test::touch(b, bBytes));
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        const QByteArray digest = FileWatch::digestOf(FileWatch::Content{bBytes, false});
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s), RecoveryStore::encode(lost, b, digest)));
        ScriptedUi ui;
        ui.answers = {restore};
        Editor ed(ui, root_);
        ed.setDataDir(data.path());
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        // Named as a command line names it: relative to the working folder.
        const QString cwd = QDir::currentPath();
        QDir::setCurrent(t.path());
        session.openFile(u"B.csv"_s);
        QDir::setCurrent(cwd);
        QCOMPARE(ui.asked.size(), 1);
        QVERIFY2(ui.asked[0].startsWith(u"「B.csv」の保存されなかった変更があります（"_s), qPrintable(ui.asked[0]));
        QCOMPARE(QFileInfo(session.currentFile()), QFileInfo(b));
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), restore ? u"回復"_s : u"乙"_s);
        QCOMPARE(ed.isModified(), restore);
        QCOMPARE(test::readAll(b), bBytes);
    }

    // The session's end while a question is open is no answer: the recovery file the start-up
    // question was about stays and is offered again; a save question before a load keeps the
    // route (nothing opens, nothing goes into "discarded") and the recovery file holds it.
    void aQuestionCutShortByTheSessionsEndIsNoAnswer() {
        QTemporaryDir t, data;
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        const QString left = data.filePath(u"recovery-left.json"_s);
        QVERIFY(test::touch(left, RecoveryStore::encode(lost, QString())));
        const QByteArray leftBytes = test::readAll(left);
        {
            ScriptedUi ui;
            Editor ed(ui, root_);
            ed.setDataDir(data.path());
            ed.formLoad();
            // The dialog closed by the session's end returns what a closed dialog returns: No.
            ui.whileAsking = [&] { ed.endSession(); };
            ed.offerRecovery();
            QCOMPARE(ui.asked.size(), 1);
            QCOMPARE(test::readAll(left), leftBytes);
            QVERIFY(!QDir(data.filePath(u"discarded"_s)).exists());
            QVERIFY(ed.textBox(u"Text1(0)"_s).text().isEmpty());
        }
        const QString out = runScript(root_, data.path(), u"answer yes\nprint Text1(0)\n"_s);
        QVERIFY2(out.endsWith(u"Text1(0): \"回復\"\n"_s), qPrintable(out));

        QTemporaryDir data2;
        const QString b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.setDataDir(data2.path());
        ed.formLoad();
        ed.textBox(u"Text1(0)"_s).setText(u"編集中"_s);
        ui.whileAsking = [&] { ed.endSession(); };
        QVERIFY(!ed.files().load(b));
        QCOMPARE(ui.asked, QStringList{u"変更を保存しますか？"_s});
        QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"編集中"_s);
        QVERIFY(ed.isModified());
        QVERIFY(!QDir(data2.filePath(u"discarded"_s)).exists());
        QCOMPARE(recoveryFiles(data2.path()).size(), 1);
        QCOMPARE(routeNameInRecovery(data2.filePath(recoveryFiles(data2.path()).first())), u"編集中"_s);
        // No further dialog opens while the session ends.
        ed.textBox(u"Text1(0)"_s).setText(u"後"_s);
        ed.quit();
        QCOMPARE(ui.asked.size(), 1);
    }

    // A data folder that cannot be taken at start says so once in the status bar; the writes try
    // again, and once the folder allows it the lock is taken and the file written, by a timed
    // write or by the session's end (a signal).
    void recoveryThatCannotStartRetries_data() {
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("bySessionEnd");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file in the folder's place, timed write") << u"file"_s << false << u"保存先のフォルダが見つかりません"_s;
        QTest::newRow("a file in the folder's place, session end") << u"file"_s << true << u"保存先のフォルダが見つかりません"_s;
        QTest::newRow("a full disk, timed write") << u"full"_s << false << u"ディスクの空き容量が足りません"_s;
        QTest::newRow("a read-only disk, session end") << u"readonly"_s << true << u"アクセスが許可されていません"_s;
    }
    void recoveryThatCannotStartRetries() {
        QFETCH(QString, block);
        QFETCH(bool, bySessionEnd);
        QFETCH(QString, reason);
        QTemporaryDir t;
        const QString dir = t.filePath(u"data"_s);
        std::unique_ptr<Tmpfs> disk;
        if (block == u"file") {
            QVERIFY(test::touch(dir, "not a folder"));
        } else {
            disk = std::make_unique<Tmpfs>(dir, u"16k"_s);
            if (!disk->mounted)
                QSKIP(qPrintable(disk->skipReason));
            if (block == u"full")
                disk->fill();
            else
                QVERIFY(disk->setReadOnly(true));
        }
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.setDataDir(dir);
        ed.formLoad();
        const QStringList said{u"復元用ファイルを書き込めません: "_s + reason};
        QCOMPARE(ui.status, said);
        ed.textBox(u"Text1(0)"_s).setText(u"一"_s);
        ed.writeRecovery(true);
        QCOMPARE(ui.status, said); // once
        // The folder allows it again.
        if (block == u"file") {
            QVERIFY(QFile::remove(dir));
        } else if (block == u"full") {
            disk->unfill();
        } else {
            QVERIFY(disk->setReadOnly(false));
        }
        ed.textBox(u"Text1(0)"_s).setText(u"二"_s);
        if (bySessionEnd)
            ed.endSession();
        else
            ed.writeRecovery(true);
        QCOMPARE(recoveryFiles(dir).size(), 1);
        QCOMPARE(routeNameInRecovery(dir + u'/' + recoveryFiles(dir).first()), u"二"_s);
        QCOMPARE(QDir(dir).entryList({u"recovery-*.lock"_s}, QDir::Files).size(), 1);
        QCOMPARE(ui.status, said);
    }

    // 保存しない that cannot keep its copy says why and asks again: キャンセル keeps the route
    // (nothing is loaded, the recovery file stays); 保存しない throws it away, and the recovery
    // file, the last good state, goes into "discarded" instead of being removed.
    void discardWithoutItsCopyAsksAgain_data() {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("anyway");
        QTest::newRow("a write that fails half-way, キャンセル") << false << false;
        QTest::newRow("a write that fails half-way, 保存しない") << false << true;
        QTest::newRow("a full disk, キャンセル") << true << false;
        QTest::newRow("a full disk, 保存しない") << true << true;
    }
    void discardWithoutItsCopyAsksAgain() {
        QFETCH(bool, fullDisk);
        QFETCH(bool, anyway);
        QTemporaryDir t, plain;
        const QString b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        std::unique_ptr<Tmpfs> disk;
        QString dir = plain.path();
        if (fullDisk) {
            disk = std::make_unique<Tmpfs>(t.filePath(u"data"_s), u"64k"_s);
            if (!disk->mounted)
                QSKIP(qPrintable(disk->skipReason));
            dir = disk->path;
        }
        ScriptedUi ui;
        Editor ed(ui, root_);
        ed.setDataDir(dir);
        ed.formLoad();
        ed.textBox(u"Text1(0)"_s).setText(u"良い"_s);
        ed.writeRecovery(true);
        QCOMPARE(recoveryFiles(dir).size(), 1);
        const QString recovery = dir + u'/' + recoveryFiles(dir).first();
        const QByteArray good = test::readAll(recovery);
        ed.textBox(u"Text1(0)"_s).setText(u"最新"_s);
        if (fullDisk)
            disk->fill();
        else
            RecoveryStore::setByteWriter(writeHalfAndFail);
        ui.answers = {false, anyway}; // 保存しない; then the second question
        QCOMPARE(ed.files().load(b), anyway);
        QCOMPARE(ui.asked.size(), 2);
        QCOMPARE(ui.asked[1], u"保存しない変更の控えを書き込めません: %1\n控えを残さずに変更を破棄しますか？"_s.arg(
                                  fullDisk ? u"ディスクの空き容量が足りません"_s : u"ファイルを読み書きできませんでした"_s));
        const QDir discarded(dir + u"/discarded"_s);
        if (!anyway) {
            QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"最新"_s);
            QVERIFY(ed.isModified());
            QCOMPARE(test::readAll(recovery), good);
            QCOMPARE(discarded.entryList({u"*.json"_s}, QDir::Files).size(), 0);
        } else {
            ed.writeRecovery(true); // the queued removal has run
            QCOMPARE(ed.textBox(u"Text1(0)"_s).text(), u"乙"_s);
            QVERIFY(!QFileInfo::exists(recovery));
            const QStringList kept = discarded.entryList({u"*.json"_s}, QDir::Files);
            QCOMPARE(kept.size(), 1);
            QCOMPARE(test::readAll(discarded.filePath(kept.first())), good);
        }
    }

    // "discarded" keeps the ten copies written last by the time held in each (or, for a copy
    // without one, its file's time), whatever their names say, and never the one just written.
    void discardedKeepsTheTenWrittenLast_data() {
        QTest::addColumn<QString>("held"); // in the copies: "past", "future" or "none" (file time)
        QTest::newRow("names from the future, times held in the past") << u"past"_s;
        QTest::newRow("names and held times from the future") << u"future"_s;
        QTest::newRow("names from the future, no time held (file times)") << u"none"_s;
    }
    void discardedKeepsTheTenWrittenLast() {
        QFETCH(QString, held);
        QTemporaryDir data;
        const QString folder = data.filePath(u"discarded"_s);
        QVERIFY(QDir().mkpath(folder));
        // Twelve copies named from year 2999 on; the one with the greater index was written later.
        const QDateTime base = held == u"future"_s ? QDateTime(QDate(2998, 1, 1), QTime(0, 0), Qt::UTC)
                                                   : QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            // Names in the opposite order to the times held.
            const QString name = u"29991231-2359%1-000-recovery-x%2.json"_s.arg(59 - i, 2, 10, QChar(u'0')).arg(i);
            RouteDocument doc = RouteDocument::blank();
            doc.basic[RouteName] = u"古%1"_s.arg(i);
            const QDateTime written = base.addSecs(i * 60);
            QVERIFY(test::touch(folder + u'/' + name,
                                RecoveryStore::encode(doc, QString(), {}, held == u"none"_s ? QDateTime() : written)));
            if (held == u"none"_s) {
                QFile f(folder + u'/' + name);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
            }
            if (i >= 3) // the nine written last stay beside the new one
                expected << u"古%1"_s.arg(i);
        }
        const QString out = runScript(root_, data.path(), u"set Text1(0) \"今\"\nanswer discard\nclose main\n"_s);
        QStringList kept;
        for (const QString& f : QDir(folder).entryList({u"*.json"_s}, QDir::Files))
            kept << routeNameInRecovery(folder + u'/' + f);
        QVERIFY2(kept.contains(u"今"_s), qPrintable(out + kept.join(u' ')));
        kept.removeAll(u"今"_s);
        kept.sort();
        expected.sort();
        QCOMPARE(kept, expected);
    }

    // A lock left with this process's own id (ids are reused: under Wine the next editor often
    // gets the same one) was left by an earlier process: its file is offered. So is one whose id
    // now belongs to another program. A lock of a running editor is respected (the lock test).
    void leftLocksAreJudgedByIdMachineAndProgram_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("this process's own id and program") << u"own"_s;
        QTest::newRow("a running process of another program") << u"other"_s;
    }
    void leftLocksAreJudgedByIdMachineAndProgram() {
        QFETCH(QString, holder);
        QTemporaryDir data;
        RouteDocument lost = RouteDocument::blank();
        lost.basic[RouteName] = u"回復"_s;
        QVERIFY(test::touch(data.filePath(u"recovery-left.json"_s), RecoveryStore::encode(lost, QString())));
        QProcess other;
        qint64 pid = QCoreApplication::applicationPid();
        if (holder == u"other"_s) {
#ifdef Q_OS_WIN
            QSKIP("needs a long-running program of another name (sleep)");
#endif
            other.start(u"sleep"_s, {u"30"_s});
            QVERIFY(other.waitForStarted());
            pid = other.processId();
        }
        // The program's name as QLockFile writes it: the executable's own for this process, the
        // editor's for the other one (an editor that ended, whose id went to "sleep").
        const QString program = holder == u"own"_s ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                   : u"velmora-maker"_s;
        QVERIFY(test::touch(data.filePath(u"recovery-left.lock"_s), lockLines(pid, program)));
        const QString out = runScript(root_, data.path(), u"answer yes\nprint Text1(0)\n"_s);
        QVERIFY2(out.endsWith(u"Text1(0): \"回復\"\n"_s), qPrintable(out));
        other.kill();
        other.waitForFinished();
    }

    // Undo or redo that makes a file the file in use again compares it with the disk: a change
    // another program made meanwhile brings the file watch's question, and yes reloads it.
    void undoOrRedoBackToAChangedFileAsks_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("undo of a load") << u"undo"_s;
        QTest::newRow("redo of a load") << u"redo"_s;
    }
    void undoOrRedoBackToAChangedFileAsks() {
        QFETCH(QString, way);
        QTemporaryDir t;
        const QString a = t.filePath(u"A.csv"_s), b = t.filePath(u"B.csv"_s);
        QVERIFY(test::touch(a, routeBytes(u"甲"_s)));
        QVERIFY(test::touch(b, routeBytes(u"乙"_s)));
        QString o, e;
        QTextStream out(&o), err(&e);
        ScriptRunner runner(root_);
        runner.start(out, err);
        for (const QString& line : {u"open \"%1\""_s.arg(a), u"open \"%1\""_s.arg(b)})
            QVERIFY2(!runner.runLine(line), qPrintable(e));
        if (way == u"redo"_s)
            QVERIFY2(!runner.runLine(u"undo"_s), qPrintable(e)); // back to A; B is changed next
        const QString changed = way == u"undo"_s ? a : b;
        QVERIFY(test::touch(changed, routeBytes(u"他"_s))); // another program, while it is not in use
        for (const QString& line : {way, u"answer yes"_s, u"print Text1(0)"_s, u"print file"_s})
            QVERIFY2(!runner.runLine(line), qPrintable(e));
        QVERIFY2(o.contains(u"ASK VelmoraMaker ファイルが他のプログラムで変更されました。読み込み直しますか？ -> yes\n"_s),
                 qPrintable(o));
        QVERIFY2(o.endsWith(u"Text1(0): \"他\"\nfile: %1\n"_s.arg(changed)), qPrintable(o));
    }

#ifdef Q_OS_UNIX
    // A real editor ended by SIGTERM a second after an edit (before any timed write) writes its
    // recovery file first; the next start restores the edit.
    void sigtermWritesTheRecoveryFile() {
        QTemporaryDir data;
        QProcess p;
        p.start(velmoraScript(), {u"--asset-root"_s, root_, u"--data-dir"_s, data.path(), u"-"_s});
        QVERIFY(p.waitForStarted());
        p.write("set Text1(0) \"終わる前\"\nprint modified\n");
        QByteArray seen;
        while (!seen.contains("modified: 1\n")) {
            QVERIFY2(p.waitForReadyRead(20000), seen.constData());
            seen += p.readAllStandardOutput();
        }
        QThread::msleep(1000);
        QVERIFY(recoveryFiles(data.path()).isEmpty()); // no timed write yet
        p.terminate();
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + 15);
        QCOMPARE(recoveryFiles(data.path()).size(), 1);
        const QString out = runScript(root_, data.path(), u"answer yes\nprint Text1(0)\nprint modified\n"_s);
        QVERIFY2(out.endsWith(u"Text1(0): \"終わる前\"\nmodified: 1\n"_s), qPrintable(out));
    }

    // The recovery file is written within a few seconds of a change without any command; a second
    // editor on the same data folder leaves it alone while its editor runs (the lock), and takes
    // it once that editor was killed. (A runner that waits for its next line, as the first one
    // here does, is the Unix build's.)
    void theLockKeepsASecondEditorAway() {
        QTemporaryDir data;
        QProcess first;
        first.start(velmoraScript(), {u"--asset-root"_s, root_, u"--data-dir"_s, data.path(), u"-"_s});
        QVERIFY(first.waitForStarted());
        first.write("set Text1(0) \"一つ目\"\nprint modified\n");
        QByteArray seen;
        while (!seen.contains("modified: 1\n")) {
            QVERIFY2(first.waitForReadyRead(20000), seen.constData());
            seen += first.readAllStandardOutput();
        }
        // Written at most 5 seconds after the change, as the editor promises (the number itself,
        // not the code's constant), with 1.5 s for a busy machine to schedule the worker.
        QElapsedTimer sinceChange;
        sinceChange.start();
        QTRY_COMPARE_WITH_TIMEOUT(recoveryFiles(data.path()).size(), 1, 20000);
        QVERIFY2(sinceChange.elapsed() <= 5000 + 1500, qPrintable(u"written after %1 ms"_s.arg(sinceChange.elapsed())));
        QTRY_COMPARE(routeNameInRecovery(data.filePath(recoveryFiles(data.path()).first())), u"一つ目"_s);

        // No answer is queued: a question would end the second run with an error.
        int rc = -1;
        QString out = runScript(root_, data.path(), u"print modified\n"_s, &rc);
        QCOMPARE(out, u"modified: 0\n"_s);
        QCOMPARE(rc, 0);

        first.kill();
        QVERIFY(first.waitForFinished());
        out = runScript(root_, data.path(), u"answer yes\nprint Text1(0)\n"_s, &rc);
        QVERIFY2(out.endsWith(u"Text1(0): \"一つ目\"\n"_s), qPrintable(out));
    }
#endif

#ifdef VELMORA_MAKER
    // Without --data-dir the window keeps its recovery files in the user's data folder, as
    // QStandardPaths names it for the editor.
    void theWindowUsesTheUsersDataFolder() {
#ifndef Q_OS_UNIX
        QSKIP("the data folder is moved here through HOME and XDG_DATA_HOME, which only a Unix build reads");
#endif
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home.path());
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"share"_s));
        env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // The folder as QStandardPaths gives it for an application "VelmoraMaker" of
        // "VelmoraMaker", read here independently of the editor.
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"share"_s)));
        const QString oldApp = QCoreApplication::applicationName(), oldOrg = QCoreApplication::organizationName();
        QCoreApplication::setApplicationName(u"VelmoraMaker"_s);
        QCoreApplication::setOrganizationName(u"VelmoraMaker"_s);
        const QString expected = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCoreApplication::setApplicationName(oldApp);
        QCoreApplication::setOrganizationName(oldOrg);
        qputenv("XDG_DATA_HOME", savedData);

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_MAKER), {u"--asset-root"_s, root_});
        QVERIFY(p.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(expected).entryList({u"recovery-*.lock"_s}, QDir::Files).isEmpty(), 30000);
        p.terminate();
        QVERIFY(p.waitForFinished(20000));
        // Nowhere else under the home folder.
        QStringList elsewhere;
        QDirIterator it(home.path(), {u"recovery-*"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (QFileInfo(f).absolutePath() != QDir(expected).absolutePath())
                elsewhere << f;
        }
        QCOMPARE(elsewhere, QStringList());
    }
#endif

  private:
    QTemporaryDir tmp_;
    QString root_;
};

QTEST_GUILESS_MAIN(TestSafetyNet)
#include "test_safety_net.moc"
