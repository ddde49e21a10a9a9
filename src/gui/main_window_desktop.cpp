// The main window as a desktop application: the file menu's items, the recent files, the ヘルプ
// menu, dropping a route file and the note shown while the sample folder is in use. What each
// does is FileSession's; here it is only bound to menus and widgets.
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "gui/main_window.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

void MainWindow::bindDesktop(QMenu* file, QAction* quitAction) {
    FileSession& session = *session_;
    auto item = [&](const QString& name, const QString& text, const QKeySequence& keys, auto slot) {
        auto* a = new QAction(text, file);
        a->setObjectName(name);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        file->insertAction(quitAction, a);
        return a;
    };
    item(u"mnuOpen"_s, u"開く…"_s, QKeySequence(u"Ctrl+O"_s), [this] { session_->open(); });
    item(u"mnuSave"_s, u"上書き保存"_s, QKeySequence(u"Ctrl+S"_s), [this] { session_->save(); });
    item(u"mnuSaveAs"_s, u"名前を付けて保存…"_s, QKeySequence(u"Ctrl+Shift+S"_s), [this] { session_->saveAs(); });
    file->insertSeparator(quitAction);
    recentMenu_ = new QMenu(u"最近使ったファイル"_s, file);
    recentMenu_->setObjectName(u"mnuRecent"_s);
    file->insertMenu(quitAction, recentMenu_);
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    connect(&session, &FileSession::recentFilesChanged, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    file->insertSeparator(quitAction);
    item(u"mnuInstallFolder"_s, FileSession::chooseFolderCaption(), QKeySequence(),
         [this] { session_->chooseInstallFolder(); });
    file->insertSeparator(quitAction);

    QMenu* help = menuNamed(u"mnuHelp"_s, u"ヘルプ"_s);
    QAction* about = help->addAction(u"バージョン情報"_s);
    about->setObjectName(u"mnuAbout"_s);
    connect(about, &QAction::triggered, this, [this] { ui_.about(session_->aboutText()); });

    setAcceptDrops(true);

    // The note stands on the canvas beside the first section's title, under the command bar,
    // and scrolls away with the canvas.
    auto* note = new QFrame(centralWidget()->findChild<QWidget*>(u"Picture2"_s));
    note->setObjectName(u"InstallFolderNote"_s);
    note->setFrameShape(QFrame::Box);
    note->setAutoFillBackground(true);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, QColor(255, 248, 200));
    pal.setColor(QPalette::WindowText, QColor(40, 40, 40));
    note->setPalette(pal);
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(8, 2, 4, 2);
    auto* text = new QLabel(FileSession::sampleNote(), note);
    text->setObjectName(u"InstallFolderNoteText"_s);
    auto* choose = new QPushButton(FileSession::chooseFolderCaption(), note);
    choose->setObjectName(u"InstallFolderNoteButton"_s);
    layout->addWidget(text);
    layout->addWidget(choose);
    connect(choose, &QPushButton::clicked, this, [this] { session_->chooseInstallFolder(); });
    note->adjustSize();
    note->move(160, 4);
    installNote_ = note;
    connect(&session, &FileSession::installFolderChanged, this, [this] {
        // A folder chosen in the window ends what the note said about the one asked for.
        installProblem_.clear();
        updateInstallFolderNote();
    });
    updateInstallFolderNote();
}

void MainWindow::setInstallFolderProblem(const QString& text) {
    installProblem_ = text;
    updateInstallFolderNote();
}

void MainWindow::updateInstallFolderNote() {
    QString note = session_->sampleNoteShown() ? FileSession::sampleNote() : QString();
    if (!installProblem_.isEmpty())
        // Two lines: the note stands beside the section's title and must not run off the canvas.
        note = installProblem_ + u'\n' + (note.isEmpty() ? u"インストールフォルダ「%1」を使っています。"_s.arg(
                                                       QDir::toNativeSeparators(editor_->paths().root()))
                                                 : note);
    if (auto* label = installNote_->findChild<QLabel*>(u"InstallFolderNoteText"_s); label && label->text() != note) {
        label->setText(note);
        installNote_->adjustSize();
    }
    installNote_->setVisible(!note.isEmpty());
    installNote_->raise();
    menuBar()->setToolTip(u"インストールフォルダ: %1"_s.arg(QDir::toNativeSeparators(editor_->paths().root())));
}

void MainWindow::fillRecentMenu() {
    // The action that asked for the change may be the one running: it goes once it has ended.
    for (QAction* a : recentMenu_->actions()) {
        recentMenu_->removeAction(a);
        a->deleteLater();
    }
    const QStringList files = session_->recentFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // A number to pick it by key; an & in a path is not a mnemonic.
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(u'&', u"&&"_s);
        QAction* a = recentMenu_->addAction(u"&%1 %2"_s.arg(i + 1).arg(shown));
        a->setObjectName(u"mnuRecent%1"_s.arg(i + 1));
        a->setData(path);
        connect(a, &QAction::triggered, this, [this, path] { session_->openRecent(path); });
    }
    if (files.isEmpty())
        recentMenu_->addAction(u"（なし）"_s)->setEnabled(false);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

bool MainWindow::filterDrop(QObject* watched, QEvent* e) {
    const QEvent::Type t = e->type();
    if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == this || w->window() != this)
        return false;
    auto* drop = static_cast<QDropEvent*>(e);
    if (!drop->mimeData()->hasUrls())
        return false; // text dropped on a box goes in as before
    if (t == QEvent::Drop)
        dropEvent(drop);
    else
        drop->acceptProposedAction();
    return true;
}

void MainWindow::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasUrls())
        return;
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls())
        paths << (url.isLocalFile() ? url.toLocalFile() : QString());
    e->acceptProposedAction();
    // Opened once the drop has ended, so that no drag waits on the load's messages.
    QTimer::singleShot(0, this, [this, paths] { session_->openDropped(paths); });
}

} // namespace velmora
