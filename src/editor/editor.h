#pragma once

#include "editor/history/recovery_keeper.h"
#include "editor/state/editor_state.h"

#include <memory>

namespace velmora {

class AssetController;
class FileController;
class EntryController;
class SoundController;
class SoundBackend;
class NavigationController;
class HelpController;
class History;
class TableEditing;

// The editor put together: its state (the base, which every controller works on) with the history,
// the recovery file and the controllers built on it in their order. It holds no state a controller
// needs; a controller is handed the state and the few peers it uses, never this object.
class Editor : public EditorState {
    Q_OBJECT
public:
    Editor(EditorUi& ui, const QString& assetRoot, QObject* parent = nullptr);
    ~Editor() override;

    // Form_Load: table set-up, the asset folder lists and the two notes.
    void formLoad();
    // "終了" and closing the main window: asks first when the route is modified.
    void quit();

    // ---- Never losing work
    // Whether the route may be thrown away now (FileController::confirmDiscard).
    bool confirmDiscard();
    // The route differs from the file last loaded or saved (or was never saved).
    bool isModified() const;
    // The title as shown: the modified mark put in or left out.
    QString displayTitle() const;
    History& history() { return *history_; }
    void undo();
    void redo();
    // The folder of recovery files (empty: none are written). Set before formLoad.
    void setDataDir(const QString& dir);
    QString dataDir() const;
    // At start: a recovery file left by an editor that did not end is offered back (asked once,
    // before the first route is opened).
    void offerRecovery();
    // Writes the recovery file now (the timer's work); wait: until it is on disk.
    void writeRecovery(bool wait = false);
    // The editor is about to end without asking (a signal, the session's end, a lost display):
    // the recovery file is written on this thread before this returns.
    void writeRecoveryNow();
    // The session ends the editor (a signal, a logout, a lost display): every open question is
    // left without an answer, no new one opens, and the recovery file is written before this
    // returns. The caller then ends the program.
    void endSession();
    // Where no event loop runs: writes the recovery file when its time has come.
    void pollRecovery();
    // The recovery file is written at most this long after the change that made it due.
    static constexpr int kRecoveryDelayMs = RecoveryKeeper::kDelayMs;
    // Looks at the watched file now (where no event loop runs, before each scripted action).
    void checkDisk();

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

private:
    std::unique_ptr<History> history_;
    std::unique_ptr<RecoveryKeeper> recovery_;
    std::unique_ptr<AssetController> assets_;
    std::unique_ptr<FileController> files_;
    std::unique_ptr<EntryController> entryController_;
    std::unique_ptr<SoundController> sound_;
    std::unique_ptr<NavigationController> navigation_;
    std::unique_ptr<HelpController> help_;
    std::unique_ptr<TableEditing> editing_;
};

} // namespace velmora
