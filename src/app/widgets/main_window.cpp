/*
 * Builds the main window around a headless Editor, which it owns together with the widget binder
 * that shows the Editor's controls, the Viewer window, the two help windows made on first use, the
 * sound backend and the file session. Editor signals for help texts, dragging and Viewer geometry
 * are routed to these widgets. The EditorUi callbacks move focus, open the help windows and end
 * the program. The Editor exists before the binder and Viewer window that read it, and formLoad
 * runs before the file session and the desktop menu bindings are set up. endProgram runs once: it
 * stops the Viewer cycle, closes every window and quits the application.
 */
#include "app/widgets/main_window.h"

#include "app/editor.h"
#include "app/widgets/grid_view.h"
#include "app/widgets/help_windows.h"
#include "app/widgets/twips.h"
#include "app/widgets/viewer_window.h"
#include "app/widgets/widget_binder.h"
#include "desktop/file_session.h"
#include "help/help_controller.h"
#include "help/help_texts.h"
#include "help/navigation_controller.h"
#include "sound/sound_backend.h"
#include "viewer/viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QMenuBar>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

MainWindow::MainWindow(const QString& assetRoot, AssetRootSource source, QWidget* parent) : QMainWindow(parent) {
    setObjectName(u"MainWindow"_s);
    setWindowTitle(u"VelmoraMaker"_s);
    // A fixed single border without a maximize button; it is opened maximized all the same.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // ui_ gets its parent widget before the Editor, which receives ui_, is built.
    ui_.setParentWidget(this);
    editor_ = std::make_unique<Editor>(ui_, assetRoot);

    auto* file = menuNamed(u"mnuFile"_s, u"ファイル"_s);
    QAction* quitAction = file->addAction(u"終了"_s);
    quitAction->setObjectName(u"mnuExit"_s);
    connect(quitAction, &QAction::triggered, this, [this] { editor_->quit(); });
    menuBar()->setToolTip(u"インストールフォルダ: %1"_s.arg(QDir::toNativeSeparators(assetRoot)));

    auto* area = new QWidget(this);
    area->setObjectName(u"Form1"_s);
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    area->setPalette(pal);
    setCentralWidget(area);
    // The binder makes the widgets for the editor's controls inside the central area; the rest is
    // finished after the first paint, in eventFilter.
    binder_ = std::make_unique<WidgetBinder>(*editor_, area);
    // The sections below the first screen of the canvas are built once the window has painted.
    area->installEventFilter(this);
    // The size is given in twips and converted to pixels.
    resize(twipsToPx(15270), twipsToPx(11010));

    viewerWindow_ = new ViewerWindow(editor_->viewerModel(), this);

    // These callbacks are set before formLoad below, so calls it makes through ui_ already reach
    // the widgets.
    ui_.onFocus = [this](const QString& name) { binder_->focus(name); };
    ui_.onHelpWindow = [this] {
        HelpTextWindow* w = helpWindow();
        w->setHelpText(editor_->helpText);
        w->show();
        w->raise();
    };
    ui_.onSimpleHelpWindow = [this] {
        HelpTextWindow* w = simpleHelpWindow();
        w->setHelpText(editor_->simpleHelpText);
        w->show();
        w->raise();
    };
    // Every quit that goes through ui_ ends in endProgram.
    ui_.onQuit = [this] { endProgram(); };
    bindHelp();
    bindNavigation();

    editor_->formLoad();
    session_ = std::make_unique<FileSession>(*editor_, source);
    bindDesktop(file, quitAction);
}

MainWindow::~MainWindow() {
    // The widgets listen to the editor's models: they go first.
    session_.reset();
    binder_.reset();
    delete centralWidget();
    // The Viewer cycle is stopped here as well, since the window can be destroyed without
    // endProgram having run.
    if (editor_)
        editor_->viewerModel().cycle().stop();
}

HelpTextWindow* MainWindow::helpWindow() const {
    if (!helpWindow_) {
        // Made on the first request and parented to this window.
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

// The window starts with the text passed here; later texts come through bindHelp's connections.
HelpTextWindow* MainWindow::makeHelpWindow(const QString& caption, QRgb background, const QString& name,
                                           const QString& text) const {
    auto* w = new HelpTextWindow(caption, background, name, const_cast<MainWindow*>(this));
    w->setHelpText(text);
    return w;
}

QWidget* MainWindow::widget(const QString& controlName) const { return binder_->widget(controlName); }
GridView* MainWindow::grid(const QString& controlName) const { return binder_->grid(controlName); }

// The window owns the backend and the Editor holds only a raw pointer, so setting a new backend
// destroys the old one after the Editor has been handed the new one.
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
        // If the binder has no Picture2 widget, the drag state is ignored.
        if (QWidget* canvas = widget(u"Picture2"_s)) {
            if (dragging)
                canvas->setCursor(Qt::CrossCursor);
            else
                canvas->unsetCursor();
        }
    });
    connect(&nav, &NavigationController::viewerGeometryRequested, this, [this](const ViewerGeometry& g) {
        // The geometry arrives in twips and is passed on unchanged.
        viewerWindow_->setGeometryTwips(g.left, g.top, g.width, g.height);
    });
}

void MainWindow::endProgram() {
    // ended_ is set before close(), so the closeEvent that close() triggers does not call the
    // editor's quit again, and a second call returns here.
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
    // On the first paint the filter removes itself and defers finish to a zero timer, so the paint
    // completes before the remaining sections are built.
    if (watched == centralWidget() && e->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (binder_)
                binder_->finish();
        });
    }
    // Closing the HelpWindow discards its text.
    if (watched == helpWindow_ && e->type() == QEvent::Close && !ended_)
        editor_->help().helpWindowClosed();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // The close is always accepted; unless endProgram started it, the editor's quit procedure
    // runs.
    e->accept();
    if (!ended_)
        editor_->quit();
}

} // namespace velmora
