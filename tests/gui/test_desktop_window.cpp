// The window as a desktop application: a route named on the command line, the file and help
// menus, "上書き保存" and the recent files through the menu, dropped files and the note with its
// chooser while the sample folder is in use.
#include "gui_fixture.h"

#include "desktop/install_folder.h"
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "gui/main_window.h"
#include "routefile/route_file.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSettings>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

// Each test gets a fresh MainWindow on the sample install folder, with user settings redirected to
// a temporary folder.
class DesktopWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Settings are written as INI files under a private temporary directory, so the recent-file
    // list and other stored values never touch the user's real configuration.
    void initTestCase() {
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        root_ = test::makeSampleInstall(dir_);
        QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
        route_ = QDir(root_).filePath(u"サンプル路線.csv"_s);
    }
    // Clearing the settings before each test means no test sees recent files or other state left
    // behind by an earlier one.
    void init() {
        QSettings().clear();
        win_ = std::make_unique<MainWindow>(root_);
        win_->resize(1280, 900);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    }
    void cleanup() { win_.reset(); }

    // Only the first row copies a real route. The missing file is never created. The third row
    // writes a CSV that holds no route.
    void commandLineOpen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a route") << u"r.csv"_s << QByteArray() << true;
        QTest::newRow("a missing file") << u"missing.csv"_s << QByteArray() << false;
        QTest::newRow("a file that is not a route") << u"notes.csv"_s << QByteArray("a,b,c\r\n") << false;
    }

    void commandLineOpen() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(file);
        if (opens)
            QVERIFY(QFile::copy(route_, path));
        else if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
        }
        // The answerer has to exist before openFile, because the load's message box is modal and
        // would otherwise block the test.
        test::DialogAnswerer answers;
        win_->session().openFile(path);
        const Editor& ed = win_->editor();
        if (opens) {
            QCOMPARE(answers.seen, QStringList());
            QCOMPARE(ed.basicText(RouteName), u"サンプル線"_s);
            QCOMPARE(win_->session().currentFile(), path);
        } else {
            // The load's own message, and the editor as it started.
            QCOMPARE(answers.seen.size(), 1);
            // The message names the file with native separators, so the expected prefix is built
            // the same way.
            QVERIFY2(answers.seen[0].startsWith(u"ERROR: 読み込めませんでした。\n"_s + QDir::toNativeSeparators(path)),
                     qPrintable(answers.seen[0]));
            QCOMPARE(ed.basicText(RouteName), QString());
            QCOMPARE(ed.basicText(RouteFolder), QString());
            QCOMPARE(win_->session().currentFile(), QString());
        }
    }

    // Separators appear as "-", submenus by their menu's object name and plain actions by their
    // own object name, so the expected list checks both order and identity.
    void menusInTheirOrder() {
        auto names = [this](const QList<QAction*>& actions) {
            QStringList out;
            for (QAction* a : actions)
                out << (a->isSeparator() ? u"-"_s : a->menu() ? a->menu()->objectName() : a->objectName());
            return out;
        };
        QMenu* file = win_->findChild<QMenu*>(u"mnuFile"_s);
        QVERIFY(file);
        QCOMPARE(names(file->actions()), (QStringList{u"mnuOpen"_s, u"mnuSave"_s, u"mnuSaveAs"_s, u"-"_s,
                                                      u"mnuRecent"_s, u"-"_s, u"mnuInstallFolder"_s, u"-"_s,
                                                      u"mnuExit"_s}));
        auto action = [this](const QString& name) { return win_->findChild<QAction*>(name); };
        QCOMPARE(action(u"mnuOpen"_s)->text(), u"開く…"_s);
        QCOMPARE(action(u"mnuOpen"_s)->shortcut(), QKeySequence(u"Ctrl+O"_s));
        QCOMPARE(action(u"mnuSave"_s)->text(), u"上書き保存"_s);
        QCOMPARE(action(u"mnuSave"_s)->shortcut(), QKeySequence(u"Ctrl+S"_s));
        QCOMPARE(action(u"mnuSaveAs"_s)->text(), u"名前を付けて保存…"_s);
        QCOMPARE(action(u"mnuSaveAs"_s)->shortcut(), QKeySequence(u"Ctrl+Shift+S"_s));
        QCOMPARE(action(u"mnuInstallFolder"_s)->text(), u"インストールフォルダを選択…"_s);
        QCOMPARE(action(u"mnuExit"_s)->text(), u"終了"_s);
        QCOMPARE(win_->findChild<QMenu*>(u"mnuRecent"_s)->title(), u"最近使ったファイル"_s);
        QCOMPARE(action(u"mnuAbout"_s)->text(), u"バージョン情報"_s);

        // Menus made later by name take their places: ファイル, 編集, 表示, ヘルプ.
        win_->menuNamed(u"mnuView"_s, u"表示"_s);
        win_->menuNamed(u"mnuEdit"_s, u"編集"_s);
        QCOMPARE(win_->menuNamed(u"mnuFile"_s, u"x"_s), file);
        QStringList titles;
        for (QAction* a : win_->menuBar()->actions())
            titles << a->text();
        QCOMPARE(titles, (QStringList{u"ファイル(&F)"_s, u"編集(&E)"_s, u"表示(&V)"_s, u"ヘルプ(&H)"_s}));

        test::DialogAnswerer answers;
        action(u"mnuAbout"_s)->trigger();
        QCOMPARE(answers.seen.size(), 1);
        // The about box must offer a button for the Qt information as well as the version text.
        QVERIFY(answers.seen[0].startsWith(u"バージョン情報: VelmoraMaker "_s));
        QVERIFY2(answers.buttons[0].contains(u"Qt について"_s), qPrintable(answers.buttons[0].join(u", "_s)));
    }

    // The first save has no file yet and asks for a name. The second writes to the same path
    // without asking again, which the unchanged dialog count confirms.
    void overwriteSaveAndRecentFilesThroughTheMenu() {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"saved.csv"_s);
        int dialogs = 0;
        win_->ui().answerFileDialog = [&](FileDialogMode) {
            ++dialogs;
            return path;
        };
        test::DialogAnswerer answers;
        QAction* save = win_->findChild<QAction*>(u"mnuSave"_s);
        save->trigger();
        QCOMPARE(dialogs, 1);
        // The changed box has to reach the saved file's route name, which proves the second save
        // really wrote the file.
        win_->editor().textBox(u"Text1(0)"_s).setText(u"二度目"_s);
        save->trigger();
        QCOMPARE(dialogs, 1);
        QCOMPARE(readRouteFile(path).document.basic[RouteName], u"二度目"_s);
        QCOMPARE(answers.seen, (QStringList{u"保存完了: 保存しました"_s, u"保存完了: 保存しました"_s}));

        // The recent list names it; once the file has gone, choosing it says so and drops it.
        QMenu* recent = win_->findChild<QMenu*>(u"mnuRecent"_s);
        // The first recent entry carries the full path in its data, and that path is what a click
        // opens.
        QAction* first = win_->findChild<QAction*>(u"mnuRecent1"_s);
        QVERIFY(first);
        QCOMPARE(first->data().toString(), path);
        // With the file removed, choosing the entry gives an error and leaves the menu with only
        // its disabled placeholder.
        QVERIFY(QFile::remove(path));
        first->trigger();
        QCOMPARE(answers.seen.size(), 3);
        QVERIFY(answers.seen[2].startsWith(u"ERROR: ファイルが見つかりません。"_s));
        // Queued events get to run before the rebuilt menu is inspected.
        QCoreApplication::processEvents();
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(recent->actions()[0]->text(), u"（なし）"_s);
        QVERIFY(!recent->actions()[0]->isEnabled());
    }

    // Both drops are accepted at the event level. The .txt file is refused later with a message
    // and leaves the editor empty, while the .csv file opens without adding any message.
    void droppedFiles() {
        QTemporaryDir tmp;
        const QString csv = tmp.filePath(u"dropped.csv"_s);
        const QString txt = tmp.filePath(u"dropped.txt"_s);
        QVERIFY(QFile::copy(route_, csv));
        QVERIFY(QFile::copy(route_, txt));
        test::DialogAnswerer answers;
        auto drop = [this](const QString& path) {
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(path)});
            const QPoint at = win_->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(win_.get(), &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(win_.get(), &dropped);
            QVERIFY(dropped.isAccepted());
        };
        drop(txt);
        // QTRY_COMPARE polls, because the handling of a drop may happen after sendEvent returns.
        QTRY_COMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].startsWith(u"ERROR: 開けるのは路線データのファイル（.csv）だけです。"_s));
        QCOMPARE(win_->editor().basicText(RouteName), QString());
        drop(csv);
        QTRY_COMPARE(win_->editor().basicText(RouteName), u"サンプル線"_s);
        QCOMPARE(win_->session().currentFile(), csv);
        QCOMPARE(answers.seen.size(), 1);
    }

    // A route file dropped on a text box or a combo opens, as on the window; the box does not
    // take the file's address as text. Text dropped on a box still goes in.
    void filesDroppedOnBoxesOpen_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("text box") << u"Text1(1)"_s;
        QTest::newRow("combo") << u"Combo6(0)"_s;
    }
    // A combo's line edit is the widget that actually receives the drop, so events are sent to it
    // instead of the combo itself.
    void filesDroppedOnBoxesOpen() {
        QFETCH(QString, control);
        QTemporaryDir tmp;
        const QString csv = tmp.filePath(u"dropped.csv"_s);
        QVERIFY(QFile::copy(route_, csv));
        QWidget* w = win_->widget(control);
        QVERIFY(w);
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
            w = combo->lineEdit();
        auto drop = [&](QMimeData& mime) {
            const QPoint at = w->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &move);
            QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &dropped);
            return dropped.isAccepted();
        };
        // The data carries the file both as a URL and as its text form, so a box that took the
        // text would show the file's address.
        QMimeData file;
        file.setUrls({QUrl::fromLocalFile(csv)});
        file.setText(QUrl::fromLocalFile(csv).toString());
        QVERIFY(drop(file));
        QTRY_COMPARE(win_->session().currentFile(), csv);
        QCOMPARE(win_->editor().basicText(RouteName), u"サンプル線"_s);
        // The box must not have taken in the dropped file's name.
        QVERIFY(!win_->editor().controlText(control).contains(u"dropped"_s));
        // Only text boxes are checked again with a drop of plain text.
        if (control.startsWith(u"Text"_s)) {
            QMimeData text;
            text.setText(u"落とした字"_s);
            drop(text);
            QTRY_VERIFY(win_->editor().controlText(control).contains(u"落とした字"_s));
        }
    }

    // A window started on the sample folder shows the note together with its chooser button.
    void sampleNoteAndTheFolderChooser() {
        win_ = std::make_unique<MainWindow>(root_, AssetRootSource::Sample);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        QWidget* note = win_->findChild<QWidget*>(u"InstallFolderNote"_s);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(win_->findChild<QLabel*>(u"InstallFolderNoteText"_s)->text(), FileSession::sampleNote());
        auto* choose = win_->findChild<QPushButton*>(u"InstallFolderNoteButton"_s);
        QCOMPARE(choose->text(), u"インストールフォルダを選択…"_s);

        // The chosen folder has the route material folder but no 列車 folder. It is refused with a
        // message, the note stays and Combo1 gains nothing.
        QTemporaryDir other;
        QVERIFY(QDir(other.path()).mkpath(u"路線素材/東線"_s));
        QString answer = other.path();
        win_->ui().answerFolderDialog = [&] { return answer; };
        test::DialogAnswerer answers;
        // Not an install folder yet: said so, nothing changed.
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen[0].contains(u"「列車」フォルダがありません。"_s));
        QVERIFY(note->isVisible());
        QVERIFY(!win_->editor().combo(u"Combo1"_s).items().contains(u"東線"_s));

        // Once 列車 exists, choosing through the menu succeeds silently: the message count stays at
        // one, the note hides, Combo1 lists the folder's route and the menu bar tooltip names the
        // folder.
        QVERIFY(QDir(other.path()).mkpath(u"列車"_s));
        win_->findChild<QAction*>(u"mnuInstallFolder"_s)->trigger();
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(!note->isVisible());
        QCOMPARE(win_->editor().combo(u"Combo1"_s).items(), QStringList{u"東線"_s});
        QVERIFY(win_->menuBar()->toolTip().contains(QDir::toNativeSeparators(other.path())));
    }

    void mistypedInstallFolderNote_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("rest");
        QTest::newRow("the next folder in the lookup")
            << int(AssetRootSource::Chosen) << u"インストールフォルダ「%1」を使っています。"_s;
        QTest::newRow("the sample folder") << int(AssetRootSource::Sample) << FileSession::sampleNote();
    }

    void mistypedInstallFolderNote() {
        // A --asset-root that is no install folder is not used; the note under the command bar
        // says so until a folder is chosen.
        QFETCH(int, source);
        QFETCH(QString, rest);
        QTemporaryDir tmp;
        const QString asked = tmp.filePath(u"Velmora4"_s);
        // The problem text is taken while the folder is still missing, so the note shows that
        // first wording even after the folder is created below.
        const QString problem = installFolderProblemNote(asked);
        QCOMPARE(problem, u"--asset-root のフォルダ「%1」はありません。"_s.arg(QDir::toNativeSeparators(asked)));
        QVERIFY(QDir().mkpath(asked + u"/列車"_s));
        QCOMPARE(installFolderProblemNote(asked),
                 u"--asset-root のフォルダ「%1」には「路線素材」がありません。"_s.arg(QDir::toNativeSeparators(asked)));
        win_ = std::make_unique<MainWindow>(root_, AssetRootSource(source));
        win_->resize(1280, 900);
        win_->setInstallFolderProblem(problem);
        win_->show();
        QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
        QWidget* note = win_->findChild<QWidget*>(u"InstallFolderNote"_s);
        QVERIFY(note->isVisible());
        // The note shows the problem, a line break, and then the row's text, with %1 filled in
        // with the root in native form.
        QCOMPARE(win_->findChild<QLabel*>(u"InstallFolderNoteText"_s)->text(),
                 problem + u'\n' + (rest.contains(u"%1"_s) ? rest.arg(QDir::toNativeSeparators(root_)) : rest));
        // Whole on the canvas, its button beside the text.
        QVERIFY(note->width() >= note->sizeHint().width());
        QVERIFY(note->mapTo(win_.get(), QPoint(note->width(), 0)).x() <= win_->width());
        // With both folders present, choosing the asked folder is accepted and the note
        // disappears.
        QVERIFY(QDir().mkpath(asked + u"/路線素材"_s));
        win_->ui().answerFolderDialog = [&] { return asked; };
        win_->findChild<QAction*>(u"mnuInstallFolder"_s)->trigger();
        QVERIFY(!note->isVisible());
    }

    // The platform is forced to one with no display variables, so a run that tried to open a
    // window would fail or exit abnormally instead of printing and returning 0.
    void commandLineWithoutADisplay() {
        // --help and --version need no display: a platform that is not there is never asked for.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        for (const QString& option : {u"--help"_s, u"--version"_s}) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(VELMORA_MAKER), {option});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
            const QString out = QString::fromUtf8(p.readAllStandardOutput());
            QVERIFY2(out.contains(option == u"--help"_s ? u"--asset-root"_s : u"VelmoraMaker"_s), qPrintable(out));
        }
    }

private:
    // Members are destroyed in reverse order, so the window goes first, before the sample folder
    // and the settings folder are removed.
    QTemporaryDir settings_;
    QTemporaryDir dir_;
    QString root_;
    QString route_;
    std::unique_ptr<MainWindow> win_;
};

// QTEST_MAIN builds the QApplication and runs every private slot in declaration order, with init
// and cleanup around each test.
QTEST_MAIN(DesktopWindowTest)
#include "test_desktop_window.moc"
