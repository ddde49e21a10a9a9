#pragma once

#include "assets/asset_paths.h"
#include "document/route_document.h"
#include "editor/state/controls.h"
#include "editor/state/editor_ui.h"
#include "editor/state/entry_state.h"
#include "editor/state/file_watch.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_scene.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace velmora {

class AssetController;
class FileController;
class EntryController;
class SoundController;
class SoundBackend;
class NavigationController;
class HelpController;
class Viewer;
class History;
class RecoveryStore;
class FileWatch;
class TableEditing;

// Every dialog the editor opens goes through here, so that it knows when one is open: a change on
// disk meanwhile waits for it (and joins the question about that file) instead of stacking a
// second one on top. It passes every call of the interface on: a call it does not override would
// stop here silently.
class QuestionGate : public EditorUi {
public:
    explicit QuestionGate(EditorUi& ui) : ui_(ui) {}
    bool isOpen() const { return depth_ > 0; }
    // The last open dialog has closed.
    std::function<void()> onClosed;

    void message(const QString& text, const QString& title, MessageIcon icon) override {
        Open o(*this);
        ui_.message(text, title, icon);
    }
    bool question(const QString& text, const QString& title) override {
        Open o(*this);
        return ui_.question(text, title);
    }
    SaveChoice askSave(const QString& text, const QString& title) override {
        Open o(*this);
        return ui_.askSave(text, title);
    }
    QString fileDialog(FileDialogMode mode, const QString& filter) override {
        Open o(*this);
        return ui_.fileDialog(mode, filter);
    }
    QString folderDialog(const QString& title) override {
        Open o(*this);
        return ui_.folderDialog(title);
    }
    void focusChanged(const QString& control) override { ui_.focusChanged(control); }
    void showHelpWindow() override { ui_.showHelpWindow(); }
    void showSimpleHelpWindow() override { ui_.showSimpleHelpWindow(); }
    void quit() override { ui_.quit(); }
    void statusMessage(const QString& text) override { ui_.statusMessage(text); }
    void showCell(const QString& grid, int row, int col) override { ui_.showCell(grid, row, col); }

private:
    struct Open {
        explicit Open(QuestionGate& g) : g_(g) { ++g_.depth_; }
        ~Open() {
            if (--g_.depth_ == 0 && g_.onClosed)
                g_.onClosed();
        }
        QuestionGate& g_;
    };
    EditorUi& ui_;
    int depth_ = 0;
};

// The main window without its widgets: it owns the controls (whose texts hold the basic
// settings), the route tables behind the grids, the entry state, the Viewer scene and the
// folder state, and wires every control event to the procedure that handles it.
class Editor : public QObject, public ViewerHost {
    Q_OBJECT
public:
    Editor(EditorUi& ui, const QString& assetRoot, QObject* parent = nullptr);
    ~Editor() override;

    // Form_Load: table set-up, the asset folder lists and the two notes.
    void formLoad();
    // "終了" and closing the main window: asks first when the route is modified.
    void quit();

    // ---- Never losing work
    // Whether the route may be thrown away now: true at once when it is not modified; otherwise
    // asks "変更を保存しますか？" — 保存 runs Save (true only when it saved), 保存しない gives true,
    // キャンセル false. Every command that replaces or ends the route calls this first.
    bool confirmDiscard();
    // The route differs from the file last loaded or saved (or was never saved).
    bool isModified() const;
    // The file in use: the one route file the title names, 上書き保存 writes, the file watch
    // watches and the recovery file names; undo and recovery change it here and nowhere else.
    // Empty before a route was loaded or saved.
    QString currentFile() const { return currentFile_; }
    void setCurrentFile(const QString& path);
    // Load and Save tell which bytes the file holds now: the file is watched from then on.
    void fileKnown(const QString& path, const QByteArray& bytes);
    // "VelmoraMaker" or "NAME.csv - VelmoraMaker", with Qt's [*] where the modified mark goes;
    // displayTitle() is the title as shown, the mark put in or left out.
    QString windowTitle() const;
    QString displayTitle() const;
    History& history() { return *history_; }
    void undo();
    void redo();
    // The folder of recovery files (empty: none are written). Set before formLoad.
    void setDataDir(const QString& dir) { dataDir_ = dir; }
    QString dataDir() const { return dataDir_; }
    // At start: a recovery file left by an editor that did not end is offered back (asked once,
    // before the first route is opened).
    void offerRecovery();
    // Writes the recovery file now (the timer's work); wait: until it is on disk.
    void writeRecovery(bool wait = false);
    // The editor is about to end without asking (a signal, the session's end, a lost display):
    // the recovery file is written on this thread before this returns.
    void writeRecoveryNow();
    // Where no event loop runs: writes the recovery file when its time has come.
    void pollRecovery();
    // The recovery file is written at most this long after the change that made it due.
    static constexpr int kRecoveryDelayMs = 5000;
    FileWatch& fileWatch() { return *fileWatch_; }
    // Looks at the watched file now (where no event loop runs, before each scripted action).
    void checkDisk();

    EditorUi& ui() { return ui_; }
    bool questionOpen() const { return ui_.isOpen(); }

    // Controls by name, as the window and the script runner reach them.
    Control* control(const QString& name) const { return controls_.value(name); }
    const QList<Control*>& controls() const { return order_; }
    TextBox& textBox(const QString& name) const;
    ListBox& list(const QString& name) const;
    ComboBox& combo(const QString& name) const;
    Label& label(const QString& name) const;
    Button& button(const QString& name) const;
    GridControl& grid(const QString& name) const;
    Picture& picture(const QString& name) const;
    ProgressBar& progressBar() const;
    // Element i of a control array: textBox(u"Text13"_s, 2) is Text13(2).
    static QString element(const QString& base, int index);

    // The grid of a table; oncoming is the element of MSFlexGrid1.
    GridControl& gridOf(TableKind kind, int oncoming = 0) const;
    // The route tables; they are the storage of the grids.
    RouteDocument& document() { return doc_; }
    const RouteDocument& document() const { return doc_; }
    // The text of the control that holds a basic setting, and writing it (change reactions run).
    QString basicText(int field) const;
    void setBasicText(int field, const QString& text);
    // The whole route as Save gathers it: the tables, the control texts, the running sounds.
    RouteDocument gatherDocument() const;

    EntryState& entry() { return entry_; }
    const EntryState& entry() const { return entry_; }

    // Folder state and the install folder.
    AssetPaths& paths() { return paths_; }
    const AssetPaths& paths() const { return paths_; }
    QString routeFolder;
    QString trainFolder;
    QString routeDir() const { return paths_.routeDir(routeFolder); }
    QString trainDir() const { return paths_.trainDir(trainFolder); }

    // The scene shared with the Viewer, ViewerOpen, and the calls into the Viewer.
    ViewerScene& scene() override { return scene_; }
    const ViewerScene& scene() const { return scene_; }
    int viewerOpen = 0;
    // The Viewer window's model, owned here; the calls go through viewer(), which is the model
    // itself unless a recorder (the script runner) stands in between.
    Viewer& viewerModel() { return *viewerModel_; }
    void setViewer(ViewerPort* viewer) { viewer_ = viewer; }
    ViewerPort* viewer() const { return viewer_; }
    // ViewerHost
    QString controlText(const QString& controlName) const override;
    QString assetRoot() const override { return paths_.root(); }
    void setViewerOpen(int open) override { viewerOpen = open; }
    void callViewerMain();
    void callViewerIndexLoad();

    // The keyboard focus, by control name.
    const QString& focus() const { return focus_; }
    void setFocus(const QString& control);

    // Texts of the two help windows.
    QString helpText;
    QString simpleHelpText;

    AssetController& assets() { return *assets_; }
    FileController& files() { return *files_; }
    EntryController& entryController() { return *entryController_; }
    SoundController& sound() { return *sound_; }
    NavigationController& navigation() { return *navigation_; }
    HelpController& help() { return *help_; }
    // Spreadsheet editing of the tables: ranges, clipboard, rows.
    TableEditing& editing() { return *editing_; }
    // The backend the sound preview plays through; the window installs a real one.
    void setSoundBackend(SoundBackend* backend);

    // AllClear(i).
    void allClearClick(int i);

signals:
    void titleChanged();
    void modifiedChanged(bool modified);
    void fileInUseChanged();

private:
    void diskChanged();
    void routeChanged();
    void reportRecoveryWrite();
    std::optional<FileWatch::Content> knownOfFileInUse() const;

    template <typename T> T& typed(const QString& name) const;
    void createControls();
    void setUpControls();

    QuestionGate ui_;
    RouteDocument doc_;
    EntryState entry_;
    AssetPaths paths_;
    ViewerScene scene_;
    ViewerPort* viewer_ = nullptr;
    QString focus_;
    QHash<QString, Control*> controls_;
    QList<Control*> order_;
    std::unique_ptr<Viewer> viewerModel_;
    std::unique_ptr<AssetController> assets_;
    std::unique_ptr<FileController> files_;
    std::unique_ptr<EntryController> entryController_;
    std::unique_ptr<SoundController> sound_;
    std::unique_ptr<NavigationController> navigation_;
    std::unique_ptr<HelpController> help_;
    std::unique_ptr<TableEditing> editing_;
    std::unique_ptr<History> history_;
    std::unique_ptr<RecoveryStore> recovery_;
    std::unique_ptr<FileWatch> fileWatch_;
    QTimer* recoveryTimer_ = nullptr;
    QElapsedTimer recoveryDue_;
    QString currentFile_;
    QString dataDir_;
    bool diskChangePending_ = false;
    bool recoveryOffered_ = false;
    bool recoveryFailureShown_ = false;
};

} // namespace velmora
