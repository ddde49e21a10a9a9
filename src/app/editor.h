#pragma once

#include "app/controls.h"
#include "app/editor_ui.h"
#include "assets/asset_paths.h"
#include "document/route_document.h"
#include "entry/entry_state.h"
#include "viewer/viewer_host.h"
#include "viewer/viewer_scene.h"

#include <QHash>
#include <QObject>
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
    // "終了" and closing the main window.
    void quit();

    EditorUi& ui() { return ui_; }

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
    // The backend the sound preview plays through; the window installs a real one.
    void setSoundBackend(SoundBackend* backend);

    // AllClear(i).
    void allClearClick(int i);

private:
    template <typename T> T& typed(const QString& name) const;
    void createControls();
    void setUpControls();

    EditorUi& ui_;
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
};

} // namespace velmora
