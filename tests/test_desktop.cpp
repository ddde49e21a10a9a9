// The editor as a desktop application, headless: the route file in use and "上書き保存", the
// recent list, dropped files, the install folder chosen in the window and the order in which
// the install folder is looked up.
#include "desktop/install_folder.h"
#include "desktop/licences.h"
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "recording_ui.h"
#include "routefile/route_file.h"
#include "sample/sample_install.h"
#include "testsupport.h"
#include "velmora_version.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Counts the file dialogs and answers the folder dialog.
class Ui : public test::RecordingUi {
public:
    // Every fileDialog call is counted, including those answered with an empty name, so a test can
    // tell whether a save went through a dialog at all.
    int dialogs = 0;
    // Returned by every folderDialog call; it stays empty unless a test sets it.
    QString folder;
    QString fileDialog(FileDialogMode mode, const QString& filter) override {
        ++dialogs;
        return RecordingUi::fileDialog(mode, filter);
    }
    QString folderDialog(const QString&) override { return folder; }
};

} // namespace

// Each test builds its own Ui, Editor and FileSession on root_, the sample install written once in
// initTestCase. init clears the settings before every test so the recent list and the chosen
// folder cannot carry over from one test to the next.
class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The settings of this test live in its own temporary folder.
        QVERIFY(settingsDir_.isValid());
        // The default-constructed QSettings objects used below and by the session share this INI
        // file under settingsDir_.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir_.path());
        // The sample folder goes into the user's data folder: a temporary one here.
        qputenv("XDG_DATA_HOME", QFile::encodeName(settingsDir_.filePath(u"data"_s)));
        // root_ lives in dir_, a second temporary folder, apart from the settings and the user's
        // data folder.
        root_ = dir_.filePath(u"install"_s);
        // writeSampleInstall must return an empty string; any other text fails the case and is
        // shown in the comparison.
        QCOMPARE(writeSampleInstall(root_), QString());
        route_ = QDir(root_).filePath(u"サンプル路線.csv"_s);
    }
    // Runs before every test function.
    void init() { QSettings().clear(); }

    void overwriteSaveWritesTheFileInUseWithoutADialog() {
        Ui ui;
        Editor ed(ui, root_);
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        QTemporaryDir tmp;
        const QString first = tmp.filePath(u"a.csv"_s);

        // No file in use yet: as "保存", through the dialog.
        ui.files.push_back(first);
        // The queued path answers the one dialog, and that file becomes the one in use.
        session.save();
        QCOMPARE(ui.dialogs, 1);
        QCOMPARE(session.currentFile(), first);
        QVERIFY(QFileInfo(first).isFile());

        // Now straight to that file.
        ed.textBox(u"Text1(0)"_s).setText(u"上書き線"_s);
        session.save();
        // The dialog count stays at 1, showing that the second save went straight to the file in
        // use.
        QCOMPARE(ui.dialogs, 1);
        // Reading the file back shows the edited route name reached the same file.
        QCOMPARE(readRouteFile(first).document.basic[RouteName], u"上書き線"_s);
        QCOMPARE(ui.messages.last(), u"保存完了: 保存しました"_s);

        // "名前を付けて保存…" always asks, and the new file is the one in use.
        const QString second = tmp.filePath(u"b.csv"_s);
        ui.files.push_back(second);
        session.saveAs();
        QCOMPARE(ui.dialogs, 2);
        QCOMPARE(session.currentFile(), second);

        // A cancelled dialog keeps the file in use.
        session.saveAs();
        // The queue is empty here, so the dialog returns an empty name, which the session treats
        // as a cancel.
        QCOMPARE(session.currentFile(), second);
    }

    void recentListOrderLimitAndMissingEntry() {
        Ui ui;
        Editor ed(ui, root_);
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        QTemporaryDir tmp;
        QStringList saved;
        // Ten "save as" calls to ten distinct files, with a list that keeps eight: the expected
        // list runs from r9 down to r2.
        for (int i = 0; i < 10; ++i) {
            saved << tmp.filePath(u"r%1.csv"_s.arg(i));
            ui.files.push_back(saved.last());
            session.saveAs();
        }
        // The last eight, the newest first.
        QStringList expected;
        for (int i = 9; i >= 2; --i)
            expected << saved[i];
        QCOMPARE(session.recentFiles(), expected);

        // Opening one moves it to the front, once.
        session.openRecent(saved[4]);
        // Opening from the list also makes the file the one in use.
        QCOMPARE(session.currentFile(), saved[4]);
        QCOMPARE(session.recentFiles().first(), saved[4]);
        QCOMPARE(session.recentFiles().size(), 8);
        // The entry is moved, not added again, so the size stays at 8 and the path appears once.
        QCOMPARE(session.recentFiles().count(saved[4]), 1);

        // The list outlives the window: another session reads the same list.
        FileSession later(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        // A second session built on the same editor reads the list from settings and gets the same
        // order.
        QCOMPARE(later.recentFiles(), session.recentFiles());

        // A file that has gone is said so and taken off; nothing is loaded.
        ui.messages.clear();
        // The file is deleted from disk while it is still on the list.
        QVERIFY(QFile::remove(saved[7]));
        session.openRecent(saved[7]);
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages[0].startsWith(u"ERROR: ファイルが見つかりません。"_s));
        QVERIFY(ui.messages[0].contains(QDir::toNativeSeparators(saved[7])));
        QVERIFY(!session.recentFiles().contains(saved[7]));
        // Eight entries minus the vanished one leaves 7; the file in use is still saved[4].
        QCOMPARE(session.recentFiles().size(), 7);
        QCOMPARE(session.currentFile(), saved[4]);

        // The settings file takes the list shortly after, with no need for the session to end.
        QTRY_COMPARE(QSettings().value(u"recentFiles"_s).toStringList(), session.recentFiles());
    }

    void openingByPathLoadsAsReadDoes() {
        Ui ui;
        Editor ed(ui, root_);
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        // A relative name is taken from the folder the editor was started in.
        const QString cwd = QDir::currentPath();
        // The current folder is changed so the relative name resolves in root_.
        QVERIFY(QDir::setCurrent(root_));
        session.openFile(u"サンプル路線.csv"_s);
        // The current folder is restored before any comparison, so a failing check cannot leave
        // later tests in root_.
        QDir::setCurrent(cwd);
        QCOMPARE(ui.dialogs, 0);
        QCOMPARE(ui.messages, QStringList());
        QCOMPARE(ed.basicText(RouteName), u"サンプル線"_s);
        QCOMPARE(ed.list(u"List1(5)"_s).items(), QStringList{u"島式ホーム"_s});
        // Both the file in use and the recent entry are stored as the cleaned absolute path, not
        // as the relative name that was given.
        QCOMPARE(session.currentFile(), QDir::cleanPath(route_));
        QCOMPARE(session.recentFiles(), QStringList{QDir::cleanPath(route_)});
    }

    // Names are relative to the test's temporary folder; an empty name becomes an empty path. An
    // empty message means the drop must load.
    void droppedFiles_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("message");
        QTest::newRow("a route file") << QStringList{u"r.csv"_s} << QString();
        QTest::newRow("a route file in capitals") << QStringList{u"R.CSV"_s} << QString();
        QTest::newRow("another kind of file") << QStringList{u"notes.txt"_s} << u"開けるのは路線データ"_s;
        QTest::newRow("a folder named like a route") << QStringList{u"dir.csv"_s} << u"開けるのは路線データ"_s;
        QTest::newRow("not a local file") << QStringList{QString()} << u"開けるのは路線データ"_s;
        QTest::newRow("two route files") << QStringList{u"r.csv"_s, u"R.CSV"_s} << u"開けるファイルは一度に1つです。"_s;
    }

    void droppedFiles() {
        QFETCH(QStringList, names);
        QFETCH(QString, message);
        Ui ui;
        Editor ed(ui, root_);
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Option);
        QTemporaryDir tmp;
        QVERIFY(QFile::copy(route_, tmp.filePath(u"r.csv"_s)));
        // Where letter case does not tell files apart (Windows), both names are the one file.
        if (!QFileInfo::exists(tmp.filePath(u"R.CSV"_s)))
            QVERIFY(QFile::copy(route_, tmp.filePath(u"R.CSV"_s)));
        QVERIFY(test::touch(tmp.filePath(u"notes.txt"_s), "a,b\n"));
        // A folder with a route file's extension, which must be refused like any file that is not
        // a route.
        QVERIFY(QDir(tmp.path()).mkdir(u"dir.csv"_s));
        QStringList paths;
        for (const QString& n : names)
            paths << (n.isEmpty() ? QString() : tmp.filePath(n));

        // The whole dropped list is passed at once, so two route files can be refused together.
        session.openDropped(paths);
        if (message.isEmpty()) {
            QCOMPARE(ui.messages, QStringList());
            // On success the dropped path itself becomes the file in use.
            QCOMPARE(session.currentFile(), paths.first());
            QCOMPARE(ed.basicText(RouteName), u"サンプル線"_s);
        } else {
            QCOMPARE(ui.messages.size(), 1);
            QVERIFY2(ui.messages[0].startsWith(u"ERROR: "_s + message), qPrintable(ui.messages[0]));
            // On failure nothing is loaded: no file is in use and the route name is still empty.
            QCOMPARE(session.currentFile(), QString());
            QCOMPARE(ed.basicText(RouteName), QString());
        }
        // A drop never opens a dialog, whether it succeeds or not.
        QCOMPARE(ui.dialogs, 0);
    }

    // missing is the text put into the error message; an empty value means the folder is accepted.
    // The "neither" row creates only an unrelated folder.
    void installFolderCheck_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("missing");
        QTest::newRow("both folders") << QStringList{u"路線素材"_s, u"列車"_s} << QString();
        QTest::newRow("no route material") << QStringList{u"列車"_s} << u"「路線素材」"_s;
        QTest::newRow("no trains") << QStringList{u"路線素材"_s} << u"「列車」"_s;
        QTest::newRow("neither") << QStringList{u"其の他"_s} << u"「路線素材」と「列車」"_s;
    }

    void installFolderCheck() {
        QFETCH(QStringList, folders);
        QFETCH(QString, missing);
        Ui ui;
        Editor ed(ui, root_);
        ed.formLoad();
        // With the Sample source the sample note is shown at first; a good choice must clear it.
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Sample);
        // The route folder in use, to be scanned again in the new folder.
        ComboBox& combo1 = ed.combo(u"Combo1"_s);
        combo1.dropDown();
        // A route folder is chosen first, so the test can check it is scanned again in the new
        // install.
        combo1.choose(combo1.items().indexOf(u"サンプル線"_s));
        QTemporaryDir tmp;
        for (const QString& f : folders)
            QVERIFY(QDir(tmp.path()).mkpath(f));
        if (folders.contains(u"路線素材"_s)) {
            // 東線 shows that the drop-down was refilled. The new station image under サンプル線 replaces
            // 島式ホーム in List1(5).
            QVERIFY(QDir(tmp.path()).mkpath(u"路線素材/東線"_s));
            QVERIFY(test::touch(tmp.filePath(u"路線素材/サンプル線/day/駅/高架駅.bmp"_s)));
        }
        // Counts installFolderChanged: once after a good choice, not at all after a refused one.
        QSignalSpy changed(&session, &FileSession::installFolderChanged);

        // The answer the folder dialog will give.
        ui.folder = tmp.path();
        session.chooseInstallFolder();
        if (missing.isEmpty()) {
            QCOMPARE(ui.messages, QStringList());
            // The new root and the stored choice are both in native separators.
            QCOMPARE(ed.paths().root(), QDir::toNativeSeparators(tmp.path()));
            QCOMPARE(chosenInstallFolder(), QDir::toNativeSeparators(tmp.path()));
            QVERIFY(!session.sampleNoteShown());
            QCOMPARE(changed.size(), 1);
            // Filled again from the new folder; the chosen folder stays in the box.
            QVERIFY(combo1.items().contains(u"東線"_s));
            QCOMPARE(combo1.text(), u"サンプル線"_s);
            QCOMPARE(ed.list(u"List1(5)"_s).items(), QStringList{u"高架駅"_s});
        } else {
            QCOMPARE(ui.messages.size(), 1);
            QCOMPARE(ui.messages[0], u"ERROR: インストールフォルダではありません。%1フォルダがありません。\n%2"_s.arg(
                                         missing, QDir::toNativeSeparators(tmp.path())));
            // Nothing changed.
            QCOMPARE(ed.paths().root(), root_);
            // No choice was stored, since init cleared the settings before this test.
            QCOMPARE(chosenInstallFolder(), QString());
            QVERIFY(session.sampleNoteShown());
            QCOMPARE(changed.size(), 0);
            // The station list keeps the original install's entry, so no rescan took place.
            QCOMPARE(ed.list(u"List1(5)"_s).items(), QStringList{u"島式ホーム"_s});
        }
    }

    // GOOD is replaced by root_ inside the test. /o, /e and /g are returned even though they do
    // not exist, while a chosen folder that is not there (/gone) is passed over for the game
    // folder.
    void assetRootLookupOrder_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("source");
        const QString good = u"GOOD"_s; // stands for root_: a real install folder
        QTest::newRow("the command line first") << u"/o"_s << u"/e"_s << good << u"/g"_s << u"/o"_s
                                                << int(AssetRootSource::Option);
        QTest::newRow("then the environment") << QString() << u"/e"_s << good << u"/g"_s << u"/e"_s
                                              << int(AssetRootSource::Environment);
        QTest::newRow("then the folder chosen") << QString() << QString() << good << u"/g"_s << good
                                                << int(AssetRootSource::Chosen);
        QTest::newRow("a chosen folder that has gone") << QString() << QString() << u"/gone"_s << u"/g"_s
                                                       << u"/g"_s << int(AssetRootSource::Game);
        QTest::newRow("none: the sample") << QString() << QString() << QString() << QString() << QString()
                                          << int(AssetRootSource::Sample);
    }

    void assetRootLookupOrder() {
        QFETCH(QString, option);
        QFETCH(QString, environment);
        QFETCH(QString, chosen);
        QFETCH(QString, game);
        QFETCH(QString, root);
        QFETCH(int, source);
        // Turns the GOOD marker into the real install folder; every other value passes through
        // unchanged.
        auto real = [&](const QString& s) { return s == u"GOOD"_s ? root_ : s; };
        const AssetRootChoice c = findAssetRoot(option, environment, real(chosen), game);
        // The result may carry native separators, so it is normalised before it is compared.
        QCOMPARE(QDir::fromNativeSeparators(c.root), real(root));
        QCOMPARE(int(c.source), source);
    }

    void sampleFolderIsWrittenOnceAndAboutNamesIt() {
#ifndef Q_OS_UNIX
        // Skipped elsewhere because XDG_DATA_HOME only redirects the user's data folder on Unix.
        QSKIP("the user's data folder is set for the test through XDG_DATA_HOME");
#endif
        const QString sample = sampleInstallFolder();
        QVERIFY(!sample.isEmpty());
        QVERIFY(missingInstallParts(sample).isEmpty());
        QVERIFY(QFileInfo(QDir(sample).filePath(u"サンプル路線.csv"_s)).isFile());
        // A second call gives the same path, so the sample folder is written once and then reused.
        QCOMPARE(sampleInstallFolder(), sample);

        Ui ui;
        Editor ed(ui, sample);
        ed.formLoad();
        FileSession session(ed, ed.files(), ed.assets(), AssetRootSource::Sample);
        session.about();
        QCOMPARE(ui.messages.size(), 1);
        const QString& text = ui.messages[0];
        QVERIFY2(text.startsWith(u"バージョン情報: VelmoraMaker "_s + QStringLiteral(VELMORA_VERSION)), qPrintable(text));
        QVERIFY(text.contains(u"Qt "_s + QString::fromLatin1(qVersion())));
        QVERIFY(text.contains(velmora::licenceNotice(QString::fromLatin1(qVersion()), QStringLiteral(VELMORA_BUNDLED_FONT))));
        // Because the source is Sample, the install folder is followed by （サンプル）.
        QVERIFY(text.contains(sample + u"（サンプル）"_s));
        QVERIFY(text.contains(velmora::qtNotice(QString::fromLatin1(qVersion()))));
    }

    // Qt's notice names Qt's copyright, its licence and where the LGPL-3.0 and GPL-3.0 texts are,
    // and those files are there to be read.
    void qtNoticeNamesTheLicenceTexts() {
        // A fixed version string keeps the expected text independent of the Qt in use.
        const QString text = velmora::qtNotice(u"6.4.2"_s);
        for (const QString& part : {u"Qt 6.4.2"_s, u"The Qt Company"_s, u"LGPL-3.0"_s, u"GPL-3.0"_s})
            QVERIFY2(text.contains(part), qPrintable(part));
        const QStringList files = velmora::licenceTextFiles();
        // Exactly two licence text files, each of which must be named in the notice.
        QCOMPARE(files.size(), 2);
        for (const QString& f : files) {
            QVERIFY2(text.contains(f), qPrintable(f));
#ifndef Q_OS_WIN
            // Existence is not checked on Windows.
            QVERIFY2(QFileInfo(f).isFile(), qPrintable(f));
#endif
        }
    }

    // The licences named in "バージョン情報": the editor's own as LICENSE states it, Qt's always, the
    // font's only where a package bundles it.
    void licenceNotice_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("system font") << QString() << QStringList{u"Qt 6.4.2: LGPL-3.0"_s}
                                     << QStringList{u"Font"_s, u"フォント"_s, u"未定"_s};
        QTest::newRow("bundled font") << u"Noto Sans CJK JP"_s
                                      << QStringList{u"Qt 6.4.2: LGPL-3.0"_s,
                                                     u"\nNoto Sans CJK JP フォント: SIL Open Font License 1.1"_s}
                                      << QStringList{u"未定"_s};
    }
    void licenceNotice() {
        QFETCH(QString, font);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const QString text = velmora::licenceNotice(u"6.4.2"_s, font);
        // LICENSE is two folders above VELMORA_TEST_DATA.
        QFile license(QDir::cleanPath(QStringLiteral(VELMORA_TEST_DATA "/../../LICENSE")));
        QVERIFY(license.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(license.readAll()).split(u'\n');
        QCOMPARE(lines.value(0), u"MIT License"_s);
        // The notice must begin with its header followed by the third line of LICENSE (index 2)
        // and a newline.
        QVERIFY2(text.startsWith(u"ライセンス: MIT ライセンス\n"_s + lines.value(2) + u'\n'), qPrintable(text));
        for (const QString& p : present)
            QVERIFY2(text.contains(p), qPrintable(p));
        for (const QString& a : absent)
            QVERIFY2(!text.contains(a), qPrintable(a));
    }

private:
    // Holds the INI settings and the data folder given through XDG_DATA_HOME.
    QTemporaryDir settingsDir_;
    QTemporaryDir dir_;
    // The sample install written once for all tests; route_ is its サンプル路線.csv.
    QString root_;
    QString route_;
};

// Runs the tests with a core application object only, so no window system is needed.
QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
