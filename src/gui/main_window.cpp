#include "gui/main_window.h"

#include "desktop/dialog_folder.h"
#include "editor/editor.h"
#include "editor/files/file_session.h"
#include "editor/help/help_controller.h"
#include "editor/help/navigation_controller.h"
#include "editor/history/history.h"
#include "gui/accessibility.h"
#include "gui/app_icon.h"
#include "gui/editing_widgets.h"
#include "gui/grid_view.h"
#include "gui/help_windows.h"
#include "gui/overview_widgets.h"
#include "gui/saved_differences_window.h"
#include "gui/table_model.h"
#include "gui/owned_window.h"
#include "gui/twips.h"
#include "gui/viewer_window.h"
#include "gui/widget_binder.h"
#include "help/help_texts.h"
#include "sound/sound_backend.h"
#include "viewer/viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// The content's scroll area leaves Tab's scrolling to the window, which shows the focused cell
// or control (QScrollArea would show the whole focused widget, a wide grid's middle).
class ContentScrollArea : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;

  protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

bool isUndoOrRedo(const QKeyEvent* k) {
    const QKeyCombination c = k->keyCombination();
    return c == QKeyCombination(Qt::CTRL, Qt::Key_Z) || c == QKeyCombination(Qt::CTRL, Qt::Key_Y) ||
           c == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}
} // namespace

MainWindow::MainWindow(const QString& assetRoot, AssetRootSource source, QWidget* parent, const QString& dataDir)
    : QMainWindow(parent) {
    setObjectName(u"MainWindow"_s);
    setWindowTitle(u"VelmoraMaker"_s);
    // Every window of the editor (and the taskbar, Alt+Tab) shows the editor's own icon.
    static const bool iconSet = [] {
        QApplication::setWindowIcon(editorIcon());
        return true;
    }();
    Q_UNUSED(iconSet);
    installAccessibility();
    // A fixed single border without a maximize button; it is opened maximized all the same.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    ui_.setParentWidget(this);
    editor_ = std::make_unique<Editor>(ui_, assetRoot);
    editor_->setDataDir(dataDir);

    auto* file = menuNamed(u"mnuFile"_s, u"ファイル"_s);
    QAction* quitAction = file->addAction(u"終了"_s);
    quitAction->setObjectName(u"mnuExit"_s);
    connect(quitAction, &QAction::triggered, this, [this] { editor_->quit(); });
    menuBar()->setToolTip(u"インストールフォルダ: %1"_s.arg(QDir::toNativeSeparators(assetRoot)));

    // The content stands in a scroll area: on a screen smaller than the layout (or the zoomed
    // layout) it scrolls, so that nothing is out of reach.
    scroll_ = new ContentScrollArea(this);
    scroll_->setObjectName(u"ContentScroll"_s);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // The keyboard focus goes to the controls, never to the scroll area itself.
    scroll_->setFocusPolicy(Qt::NoFocus);
    auto* area = new QWidget;
    area_ = area;
    area->setObjectName(u"Form1"_s);
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    area->setPalette(pal);
    scroll_->setPalette(pal);
    scroll_->setWidget(area);
    setCentralWidget(scroll_);
    binder_ = std::make_unique<WidgetBinder>(*editor_, area);
    // The sections below the first screen of the canvas are built once the window has painted.
    area->installEventFilter(this);
    buildViewMenu();
    applyZoom();
    resize(twipsToPx(15270), twipsToPx(11010));
    // Not larger than the screen when it is not maximized (a large scale, a small screen).
    fitOnItsScreen(this);

    viewerWindow_ = new ViewerWindow(editor_->viewerModel(), this);
    // The problems panel, the route diagram and their "表示" items.
    auto* overview = new OverviewWidgets(*this, *editor_);

    ui_.onFocus = [this](const QString& name) { binder_->focus(name); };
    ui_.onHelpWindow = [this] { showHelpTextWindow(helpWindow(), editor_->helpText); };
    ui_.onSimpleHelpWindow = [this] { showHelpTextWindow(simpleHelpWindow(), editor_->simpleHelpText); };
    ui_.onQuit = [this] { endProgram(); };
    ui_.onShowCell = [this](const QString& grid, int row, int col) { bringCellIntoView(grid, row, col); };
    ui_.onWholeInView = [this](const QString& name) { return wholeInView(binder_->widget(name)); };
    ui_.onRowInView = [this](const QString& name, int row, int col) { return rowInView(name, row, col); };
    ui_.dialogFolder = [this] {
        return dialogStartFolder(editor_->currentFile(), lastDialogFolder(), editor_->paths().root());
    };
    ui_.onFileChosen = [](const QString& path) { rememberDialogFolder(path); };
    ui_.onStatus = [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text);
    };
    bindHelp();
    bindNavigation();

    editor_->formLoad();
    bindHistory();
    // Ranges, the clipboard, rows and find: the 編集 menu after undo and redo, and the find bar.
    new EditingWidgets(*this, *editor_, overview->model());
    // "保存済みとの違い" under 表示.
    new SavedDifferencesWindow(*this, *editor_, overview->model());
    // The recovery question comes once the window is up.
    QTimer::singleShot(0, this, [this] {
        if (!ended_)
            editor_->offerRecovery();
    });
    session_ = std::make_unique<FileSession>(*editor_, editor_->files(), editor_->assets(), source);
    bindDesktop(file, quitAction);
}

void MainWindow::bindHistory() {
    auto* edit = menuNamed(u"mnuEdit"_s, u"編集"_s);
    QAction* undo = edit->addAction(u"元に戻す"_s);
    undo->setObjectName(u"mnuUndo"_s);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = edit->addAction(u"やり直し"_s);
    redo->setObjectName(u"mnuRedo"_s);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, [this] { editor_->undo(); });
    connect(redo, &QAction::triggered, this, [this] { editor_->redo(); });
    QUndoStack& stack = editor_->history().stack();
    undo->setEnabled(stack.canUndo());
    redo->setEnabled(stack.canRedo());
    connect(&stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The boxes' own undo would fight the editor's: the keys go to the menu.
    qApp->installEventFilter(this);

    auto showTitle = [this] {
        setWindowTitle(editor_->windowTitle());
        setWindowModified(editor_->isModified());
    };
    connect(editor_.get(), &Editor::titleChanged, this, showTitle);
    showTitle();
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    // The widgets listen to the editor's models: they go first.
    session_.reset();
    binder_.reset();
    delete centralWidget();
    area_ = nullptr;
    if (editor_) editor_->viewerModel().cycle().stop();
}

void MainWindow::showHelpTextWindow(HelpTextWindow* w, const QString& text) {
    w->setHelpText(text);
    // The first time, beside the content (the canvas's viewport); later where the user left it.
    if (!w->property("placed").toBool()) {
        w->setProperty("placed", true);
        // Before its first showing the window manager's frame is not known: room for a
        // generous one is kept, so that the frame stays on the screen too.
        const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        w->move(besideContent(widget(u"Picture1"_s), w->size() + QSize(16, 16 + title)));
    }
    fitOnItsScreen(w, this);
    w->show();
    w->raise();
}

QMenu* MainWindow::menuNamed(const QString& objectName, const QString& title) {
    return findOrCreateMenu(menuBar(), objectName, title);
}

void MainWindow::buildViewMenu() {
    QMenu* view = menuNamed(u"mnuView"_s, u"表示"_s);
    QAction* in = view->addAction(u"拡大"_s);
    in->setObjectName(u"mnuZoomIn"_s);
    in->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
                      QKeySequence(Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Plus)});
    QAction* out = view->addAction(u"縮小"_s);
    out->setObjectName(u"mnuZoomOut"_s);
    out->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus),
                       QKeySequence(Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_Minus)});
    QAction* normal = view->addAction(u"標準のサイズ"_s);
    normal->setObjectName(u"mnuZoomNormal"_s);
    normal->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::KeyboardModifiers(Qt::ControlModifier | Qt::KeypadModifier) | Qt::Key_0)});
    connect(in, &QAction::triggered, &zoom_, &ZoomLevel::zoomIn);
    connect(out, &QAction::triggered, &zoom_, &ZoomLevel::zoomOut);
    connect(normal, &QAction::triggered, &zoom_, &ZoomLevel::reset);
    const auto enable = [this, in, out, normal] {
        in->setEnabled(zoom_.canZoomIn());
        out->setEnabled(zoom_.canZoomOut());
        normal->setEnabled(zoom_.percent() != ZoomLevel::kNormal);
    };
    enable();
    connect(&zoom_, &ZoomLevel::changed, this, [this, enable] {
        enable();
        applyZoom();
    });
}

void MainWindow::applyZoom() {
    binder_->setZoom(zoom_.factor());
    area_->setMinimumSize(binder_->extent());
}

HelpTextWindow* MainWindow::helpWindow() const {
    if (!helpWindow_) {
        helpWindow_ = makeHelpWindow(kHelpWindowCaption.toString(), kHelpWindowBackground, u"HelpWindow"_s,
                                     editor_->helpText);
        // Closing it discards the editor's help text.
        helpWindow_->installEventFilter(const_cast<MainWindow*>(this));
    }
    return helpWindow_;
}

HelpTextWindow* MainWindow::simpleHelpWindow() const {
    if (!simpleHelpWindow_)
        simpleHelpWindow_ = makeHelpWindow(kSimpleHelpCaption.toString(), kSimpleHelpBackground,
                                           u"SimpleHelpWindow"_s, editor_->simpleHelpText);
    return simpleHelpWindow_;
}

HelpTextWindow* MainWindow::makeHelpWindow(const QString& caption, QRgb background, const QString& name,
                                           const QString& text) const {
    auto* w = new HelpTextWindow(caption, background, name, const_cast<MainWindow*>(this));
    w->setHelpText(text);
    return w;
}

QWidget* MainWindow::widget(const QString& controlName) const { return binder_->widget(controlName); }
GridView* MainWindow::grid(const QString& controlName) const { return binder_->grid(controlName); }

void MainWindow::setSoundBackend(std::unique_ptr<SoundBackend> backend) {
    sound_ = std::move(backend);
    editor_->setSoundBackend(sound_.get());
}

void MainWindow::bindHelp() {
    // A window not made yet takes the editor's text when it is made.
    HelpController& help = editor_->help();
    connect(&help, &HelpController::helpTextWritten, this, [this](const QString& text) {
        if (helpWindow_)
            helpWindow_->setHelpText(text);
    });
    connect(&help, &HelpController::simpleHelpTextWritten, this, [this](const QString& text) {
        if (simpleHelpWindow_)
            simpleHelpWindow_->setHelpText(text);
    });
}

void MainWindow::bindNavigation() {
    NavigationController& nav = editor_->navigation();
    connect(&nav, &NavigationController::dragChanged, this, [this](bool dragging) {
        if (QWidget* canvas = widget(u"Picture2"_s)) {
            if (dragging)
                canvas->setCursor(Qt::CrossCursor);
            else
                canvas->unsetCursor();
        }
    });
    // A section shortcut puts the canvas at the section; its title then also shows in the content
    // area (a small screen or a zoom scrolls it).
    for (int k = 0; k < 7; ++k)
        connect(&editor_->button(Editor::element(u"Command7"_s, k)), &Button::clicked, this, [this, k] {
            bringIntoView(widget(Editor::element(u"Label8"_s, k)));
            // The title's reveal may scroll the place holding the keys out of the content area
            // (a large zoom): the pressed button, always in view, takes them then.
            QWidget* f = focusWidget();
            if (!f) return;
            bool seen = wholeInView(f);
            if (auto* g = qobject_cast<GridView*>(f->parentWidget())) {
                // A grid: its current cell, where its keys act.
                const Table& t = g->control().table();
                QTableView* v = g->viewOf(t.col());
                const QRect cell = v && t.row() >= 1 ? v->visualRect(g->model()->index(t.row() - 1, t.col())) : QRect();
                seen = !cell.isEmpty() && visibleRect(v->viewport()).contains(cell);
            }
            if (!seen) editor_->setFocus(Editor::element(u"Command7"_s, k));
        });
    connect(&nav, &NavigationController::viewerGeometryRequested, this, [this](const ViewerGeometry& g) {
        viewerWindow_->setGeometryTwips(g.left, g.top, g.width, g.height);
    });
}

void MainWindow::endProgram() {
    if (ended_)
        return;
    ended_ = true;
    editor_->viewerModel().cycle().stop();
    viewerWindow_->closeQuietly();
    if (helpWindow_)
        helpWindow_->close();
    if (simpleHelpWindow_)
        simpleHelpWindow_->close();
    close();
    QCoreApplication::quit();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (filterDrop(watched, e))
        return true;
    // A widget moved, resized or shown may bring a grid into view (the canvas or the content
    // scrolled, a panel opened, a zoom): its views are made before the repaint this asks for.
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) GridView::buildSoon();
    // The keyboard focus moved by Tab, a grid's keys or the editor itself (a label, a jump): the
    // control comes into view. A click needs nothing: the user sees what was clicked.
    if (e->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this && isVisible() &&
            (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason ||
             reason == Qt::ShortcutFocusReason))
            bringFocusIntoView(w);
    }
    if (e->type() == QEvent::ShortcutOverride && isUndoOrRedo(static_cast<QKeyEvent*>(e))) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->window() == this)
            return true; // not accepted: the shortcut of the 編集 menu runs
    }
    // Ctrl with the wheel zooms the whole window, wherever the pointer stands in it; no control
    // scrolls or changes its choice under it.
    if (e->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(e);
        auto* w = qobject_cast<QWidget*>(watched);
        if (wheel->modifiers() == Qt::ControlModifier && w && w->window() == this) {
            zoom_.wheel(wheel->angleDelta().y());
            return true;
        }
    }
    if (watched == area_ && area_ && e->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (binder_) {
                binder_->finish();
                area_->setMinimumSize(binder_->extent());
            }
        });
    }
    // Closing the HelpWindow discards its text.
    if (watched == helpWindow_ && e->type() == QEvent::Close && !ended_)
        editor_->help().helpWindowClosed();
    return QMainWindow::eventFilter(watched, e);
}

bool MainWindow::event(QEvent* e) {
    // Shown: the grids of the first screen get their views before the first paint (the window
    // and its layout have their size now; its paint comes later, from the window system).
    if (e->type() == QEvent::Show) GridView::buildGridsInView(this);
    return QMainWindow::event(e);
}

bool MainWindow::inViewSideways(QWidget* w) const {
    QWidget* viewport = binder_->widget(u"Picture1"_s);
    if (!viewport || !viewport->isAncestorOf(w)) return true;
    const int left = w->mapTo(viewport, QPoint(0, 0)).x();
    return left < viewport->width() && left + w->width() > 0;
}

bool MainWindow::focusNextPrevChild(bool next) {
    QWidget* focus = QApplication::focusWidget();
    if (!binder_ || !focus || focus->window() != this)
        return QMainWindow::focusNextPrevChild(next);
    QList<QWidget*> chain = binder_->focusChain();
    // The widgets outside the layout (the 問題 list) come after the canvas, before the round
    // starts again at the command bar.
    for (const QPointer<QWidget>& w : extraTabStops_)
        if (w) chain.append(w);
    qsizetype at = -1;
    // A grid is listed for its views: the focus on the grid's frame itself is not in the chain.
    for (QWidget* w = focus; w && at < 0; w = w->parentWidget())
        if (w != focus || !qobject_cast<GridView*>(w))
            at = chain.indexOf(w);
    if (at < 0)
        return QMainWindow::focusNextPrevChild(next);
    // Round the reading order from the focused control; a control of a parked panel is out of reach.
    for (qsizetype step = 1; step < chain.size(); ++step) {
        QWidget* w = chain[(at + (next ? step : chain.size() - step)) % chain.size()];
        if (!w->isEnabled() || !w->isVisibleTo(this))
            continue;
        // A grid takes the focus in its scrolling part (made now if the grid has not been seen).
        if (auto* g = qobject_cast<GridView*>(w))
            w = g->scrollView();
        if (!inViewSideways(w))
            continue;
        // The focus brings the control into view (the window's focus watch).
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // A box that writes a cell takes the keys with that cell as its grid's current cell, both
        // in view (the rule of the jumps); where the box cannot stay whole in view with it, Tab
        // passes over the box and its grid's current cell stays where it was.
        if (const auto cell = editor_->entry().boxCell(w->objectName())) {
            Table& t = editor_->gridOf(cell->table, cell->oncoming).table();
            const QPoint was(t.col(), t.row());
            if (!editor_->keysToBox(w->objectName())) {
                t.setCurrent(was.y(), was.x());
                continue;
            }
        }
        return true;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The session is ending: the recovery file is written, nothing is asked.
    if (editor_->questionGate().sessionEnding()) {
        e->accept();
        return;
    }
    // Closing asks about a modified route first; キャンセル keeps the window open.
    if (!ended_)
        editor_->quit();
    if (ended_)
        e->accept();
    else
        e->ignore();
}

} // namespace velmora
