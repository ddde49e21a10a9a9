#pragma once

#include "assets/asset_paths.h"
#include "document/route_document.h"
#include "editor/state/controls.h"
#include "editor/state/editor_ui.h"
#include "editor/state/entry_state.h"
#include "editor/state/file_watch.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_scene.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace velmora {

class Viewer;

// Every dialog the editor opens goes through here, so that it knows when one is open: a change on
// disk meanwhile waits for it (and joins the question about that file) instead of stacking a
// second one on top. It passes every call of the interface on: a call it does not override would
// stop here silently.
//
// When the session ends (a signal, a logout, a lost display), a dialog that is open is closed
// without an answer: whatever it returns then, the gate gives the answer that changes nothing
// (No, キャンセル, no file), and no new dialog opens. A caller whose No would throw something away
// asks sessionEnding() first.
class QuestionGate : public EditorUi {
public:
    explicit QuestionGate(EditorUi& ui) : ui_(ui) {}
    bool isOpen() const { return depth_ > 0; }
    // The last open dialog has closed.
    std::function<void()> onClosed;
    // The session is ending: from now on every dialog is answered with "nothing".
    void endSession() { ending_ = true; }
    bool sessionEnding() const { return ending_; }

    void message(const QString& text, const QString& title, MessageIcon icon) override {
        if (ending_)
            return;
        Open o(*this);
        ui_.message(text, title, icon);
    }
    bool question(const QString& text, const QString& title) override {
        if (ending_)
            return false;
        Open o(*this);
        const bool yes = ui_.question(text, title);
        return yes && !ending_;
    }
    SaveChoice askSave(const QString& text, const QString& title) override {
        if (ending_)
            return SaveChoice::Cancel;
        Open o(*this);
        const SaveChoice c = ui_.askSave(text, title);
        return ending_ ? SaveChoice::Cancel : c;
    }
    bool discardAnyway(const QString& text, const QString& title) override {
        if (ending_)
            return false;
        Open o(*this);
        const bool yes = ui_.discardAnyway(text, title);
        return yes && !ending_;
    }
    QString fileDialog(FileDialogMode mode, const QString& filter) override {
        if (ending_)
            return {};
        Open o(*this);
        QString path = ui_.fileDialog(mode, filter);
        return ending_ ? QString() : path;
    }
    QString folderDialog(const QString& title) override {
        if (ending_)
            return {};
        Open o(*this);
        QString folder = ui_.folderDialog(title);
        return ending_ ? QString() : folder;
    }
    void focusChanged(const QString& control) override { ui_.focusChanged(control); }
    void showHelpWindow() override { ui_.showHelpWindow(); }
    void showSimpleHelpWindow() override { ui_.showSimpleHelpWindow(); }
    void quit() override { ui_.quit(); }
    void statusMessage(const QString& text) override { ui_.statusMessage(text); }
    void showCell(const QString& grid, int row, int col) override { ui_.showCell(grid, row, col); }
    std::optional<bool> wholeInView(const QString& control) override { return ui_.wholeInView(control); }
    std::optional<bool> rowInView(const QString& grid, int row, int col) override { return ui_.rowInView(grid, row, col); }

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
    bool ending_ = false;
};

// The main window without its widgets and without its behaviour: the controls (whose texts hold
// the basic settings), the route tables behind the grids, the entry state, the folders, the
// Viewer's scene and model, the keyboard focus, the file in use with its title, and the one way
// to a person (the question gate). Every controller works on this and on nothing above it; the
// procedures that act on it live in the controllers.
class EditorState : public QObject, public ViewerHost {
    Q_OBJECT
public:
    EditorState(EditorUi& ui, const QString& assetRoot, QObject* parent = nullptr);
    ~EditorState() override;

    EditorUi& ui() { return ui_; }
    QuestionGate& questionGate() { return ui_; }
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
    // The start values of the tables, the entry state, the panels and the fixed combos.
    void setUpControls();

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
    // After a jump to the current cell of grid: the keys stay with the cell's own input box only
    // when that box shows that cell and is whole in view; otherwise the grid takes them, so that
    // what the user types never goes to a place out of sight.
    void keepKeysInSight(const GridControl& grid);
    // The user moves the keys to a box (Tab, a box's or a column's label, a panel's label): a box
    // that writes a cell makes that cell its grid's current cell, which the window brings into
    // view with the box, so that the row typed into is the row the grid shows; then the rule
    // above decides. False when the grid took the keys (the box is not whole in view).
    bool keysToBox(const QString& box);
    // A jump in progress: the clicks it makes leave the keys where they put them, the jump
    // decides once its place has been brought into view.
    bool inJump() const { return jumpDepth_ > 0; }
    struct JumpScope {
        explicit JumpScope(EditorState& e) : e_(e) { ++e_.jumpDepth_; }
        ~JumpScope() { --e_.jumpDepth_; }
        EditorState& e_;
    };
    // Whether a control stands whole in view: the window's views are asked; without them (the
    // script runner) the layout with the canvas position and the panels' places answers.
    bool wholeInView(const QString& control);

    // Texts of the two help windows.
    QString helpText;
    QString simpleHelpText;

    // The file in use: the one route file the title names, 上書き保存 writes, the file watch
    // watches and the recovery file names; undo and recovery change it here and nowhere else.
    // Empty before a route was loaded or saved.
    QString currentFile() const { return currentFile_; }
    void setCurrentFile(const QString& path);
    // Load and Save tell which bytes the file holds now: the file is watched from then on.
    void fileKnown(const QString& path, const QByteArray& bytes);
    // What this editor last knew the file in use to hold (none before there is a file).
    std::optional<FileWatch::Content> knownOfFileInUse() const;
    FileWatch& fileWatch() { return *fileWatch_; }
    // "VelmoraMaker" or "NAME.csv - VelmoraMaker", with Qt's [*] where the modified mark goes.
    QString windowTitle() const;

signals:
    void titleChanged();
    void modifiedChanged(bool modified);
    void fileInUseChanged();

private:
    template <typename T> T& typed(const QString& name) const;
    void createControls();

    QuestionGate ui_;
    RouteDocument doc_;
    EntryState entry_;
    AssetPaths paths_;
    ViewerScene scene_;
    ViewerPort* viewer_ = nullptr;
    QString focus_;
    int jumpDepth_ = 0;
    QHash<QString, Control*> controls_;
    QList<Control*> order_;
    std::unique_ptr<Viewer> viewerModel_;
    std::unique_ptr<FileWatch> fileWatch_;
    QString currentFile_;
};

} // namespace velmora
