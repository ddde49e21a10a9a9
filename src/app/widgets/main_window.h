#pragma once

#include "app/widgets/widget_ui.h"

#include <QMainWindow>
#include <memory>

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

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void bindNavigation();
    void bindHelp();
    void bindHistory();
    HelpTextWindow* makeHelpWindow(const QString& caption, QRgb background, const QString& name,
                                   const QString& text) const;

    WidgetUi ui_;
    std::unique_ptr<Editor> editor_;
    std::unique_ptr<WidgetBinder> binder_;
    std::unique_ptr<SoundBackend> sound_;
    ViewerWindow* viewerWindow_ = nullptr;
    mutable HelpTextWindow* helpWindow_ = nullptr;
    mutable HelpTextWindow* simpleHelpWindow_ = nullptr;
    bool ended_ = false;
};

} // namespace velmora
