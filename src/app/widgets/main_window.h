#pragma once

#include "app/widgets/widget_ui.h"
#include "zoom/zoom_level.h"

#include <QMainWindow>
#include <memory>

class QMenu;
class QScrollArea;

namespace velmora {

class Editor;
class GridView;
class HelpTextWindow;
class SoundBackend;
class ViewerWindow;
class WidgetBinder;

// The editor's main window: caption "VelmoraMaker", menu "ファイル" with "終了", and every
// control of the window layout as a widget bound to the headless editor. It owns the Viewer
// window and the two help windows. Closing it or "終了" ends the program at once.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Creates the editor over assetRoot and runs its start (table set-up, folder lists, notes).
    // dataDir is the folder of recovery files; without one none are written or offered.
    explicit MainWindow(const QString& assetRoot, QWidget* parent = nullptr, const QString& dataDir = QString());
    ~MainWindow() override;

    Editor& editor() const { return *editor_; }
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
    // The menu of that object name, made with its title where the menu bar's order puts it
    // (ファイル, 編集, 表示, ヘルプ) when it does not exist yet.
    QMenu* menuNamed(const QString& objectName, const QString& title);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Tab and Shift+Tab: the next control in reading order that stands in view sideways (the
    // parked panels are skipped), and the canvas moves to show it.
    bool focusNextPrevChild(bool next) override;

private:
    // Whether a widget stands within the viewport's width (or outside the canvas altogether).
    bool inViewSideways(QWidget* w) const;
    // Moves the canvas so that the widget (on it) is in view.
    void bringIntoView(QWidget* w);
    void bindNavigation();
    void bindHelp();
    void buildViewMenu();
    void applyZoom();
    void showHelpTextWindow(HelpTextWindow* w, const QString& text);
    void bindHistory();
    HelpTextWindow* makeHelpWindow(const QString& caption, QRgb background, const QString& name,
                                   const QString& text) const;

    WidgetUi ui_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<WidgetBinder> binder_;
    std::unique_ptr<SoundBackend> sound_;
    ViewerWindow* viewerWindow_ = nullptr;
    QWidget* area_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ZoomLevel zoom_;
    mutable HelpTextWindow* helpWindow_ = nullptr;
    mutable HelpTextWindow* simpleHelpWindow_ = nullptr;
    bool ended_ = false;
};

} // namespace velmora
