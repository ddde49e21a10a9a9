#pragma once

#include "desktop/install_folder.h"
#include "gui/content_reveal.h"
#include "gui/widget_ui.h"
#include "zoom/zoom_level.h"

#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <memory>

class QMenu;
class QScrollArea;

namespace velmora {

class Editor;
class FileSession;
class GridView;
class HelpTextWindow;
class SoundBackend;
class ViewerWindow;
class WidgetBinder;

// The editor's main window: caption "VelmoraMaker", menu "ファイル" with "終了", and every
// control of the window layout as a widget bound to the headless editor. It owns the Viewer
// window and the two help windows. Closing it or "終了" ends the program at once.
class MainWindow : public QMainWindow, public ContentReveal {
    Q_OBJECT
public:
    // Creates the editor over assetRoot and runs its start (table set-up, folder lists, notes).
    // Creates the editor over assetRoot and runs its start (table set-up, folder lists, notes).
    // source says where the folder came from: the sample folder gets a note with a way to choose.
    // dataDir is the folder of recovery files; without one none are written or offered.
    explicit MainWindow(const QString& assetRoot, AssetRootSource source = AssetRootSource::Option,
                        QWidget* parent = nullptr, const QString& dataDir = QString());
    ~MainWindow() override;

    Editor& editor() const { return *editor_; }
    // The route file in use, the recent files, the install folder: the file menu's model.
    FileSession& session() const { return *session_; }
    // The menu of that object name (mnuFile, mnuEdit, mnuView, mnuHelp), made with its title
    // when missing and put in its place in that order.
    QMenu* menuNamed(const QString& objectName, const QString& title);
    WidgetUi& ui() { return ui_; }
    QWidget* widget(const QString& controlName) const;
    GridView* grid(const QString& controlName) const;
    ViewerWindow* viewerWindow() const { return viewerWindow_; }
    // The help windows are made the first time they are needed, showing the editor's texts.
    HelpTextWindow* helpWindow() const;
    HelpTextWindow* simpleHelpWindow() const;
    // The sound backend the preview plays through (the window keeps ownership).
    void setSoundBackend(std::unique_ptr<SoundBackend> backend);
    // Ends the program: every window closes, nothing is asked (the editor has asked before).
    void endProgram();
    bool ended() const { return ended_; }
    // How large the content is drawn (menu "表示"); the program keeps it between runs.
    ZoomLevel& zoom() { return zoom_; }
    // The scrolling area around the content, for screens smaller than the layout.
    QScrollArea* contentScroll() const { return scroll_; }
    // Says why the install folder asked for is not the one in use (a mistyped --asset-root) in the
    // note under the command bar, until another folder is chosen.
    void setInstallFolderProblem(const QString& text);

    // Brings a place of the window to the user, the one path of every jump: the canvas moves as
    // little as it must (its core works in layout pixels, the place is taken back to them from
    // the zoom), the content area scrolls to it, the window is raised and active, and a window
    // of the editor that covers the place steps aside. rect is in target's coordinates.
    void bringIntoView(QWidget* target, const QRect& rect = QRect()) override;
    // A cell of a grid (its control name, table row and column): the grid's views scroll to it,
    // then as above. A find or a jump to a value calls this.
    void bringCellIntoView(const QString& grid, int row, int col);
    // The place of the content that the user sees: the part of the canvas viewport or of the
    // window's content inside the scrolling area, in target's coordinates.
    QRect visibleRect(QWidget* target) const;
    // Whether a widget is shown whole: visible, and neither covered by the window's own widgets
    // nor scrolled or slid out of the scrolling area and the canvas viewport.
    bool wholeInView(QWidget* target) const;
    // The row of a grid's cell seen now: the cell or its row's frozen ID cell, each asked of the
    // view that draws it.
    bool rowInView(const QString& grid, int row, int col) const;
    // A widget outside the layout (the 問題 list) that Tab reaches after the canvas.
    void addTabStop(QWidget* w);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    // Files dragged over any widget of the window (a text box or combo would take their
    // addresses as text) are the window's drop.
    bool filterDrop(QObject* watched, QEvent* e);
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;
    // Tab and Shift+Tab: the next control in reading order that stands in view sideways (the
    // parked panels are skipped), and the canvas moves to show it.
    bool focusNextPrevChild(bool next) override;

private:
    // Whether a widget stands within the viewport's width (or outside the canvas altogether).
    bool inViewSideways(QWidget* w) const;
    // The windows of the editor that cover a place on the screen step aside.
    void uncover(const QRect& global);
    // A focused widget into view: a grid's current cell, else the whole widget.
    void bringFocusIntoView(QWidget* w);
    void bindNavigation();
    void bindHelp();
    void buildViewMenu();
    void applyZoom();
    void showHelpTextWindow(HelpTextWindow* w, const QString& text);
    void bindHistory();
    // The file menu's items before "終了", the ヘルプ menu, dropping and the install-folder note.
    void bindDesktop(QMenu* fileMenu, QAction* quitAction);
    void fillRecentMenu();
    void updateInstallFolderNote();
    HelpTextWindow* makeHelpWindow(const QString& caption, QRgb background, const QString& name,
                                   const QString& text) const;

    WidgetUi ui_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<WidgetBinder> binder_;
    std::unique_ptr<FileSession> session_;
    QMenu* recentMenu_ = nullptr;
    QWidget* installNote_ = nullptr;
    QString installProblem_;
    std::unique_ptr<SoundBackend> sound_;
    ViewerWindow* viewerWindow_ = nullptr;
    QWidget* area_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ZoomLevel zoom_;
    mutable HelpTextWindow* helpWindow_ = nullptr;
    mutable HelpTextWindow* simpleHelpWindow_ = nullptr;
    bool ended_ = false;
    QList<QPointer<QWidget>> extraTabStops_;
};

} // namespace velmora
