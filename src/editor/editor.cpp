/*
 * Assembles the editor on its state: the history and the recovery keeper first, then the
 * controllers, each handed only the peers it uses. Most public operations are forwarded to
 * whichever of these owns the work. The history attaches before the first controller and again
 * after the last, so its handlers bracket theirs. formLoad fills the controls inside one history
 * step, then empties the undo stack and marks the saved point, and only then starts the recovery
 * keeper.
 */
#include "editor/editor.h"

#include "editor/assets/asset_controller.h"
#include "editor/editing/table_editing.h"
#include "editor/entry/entry_controller.h"
#include "editor/files/file_controller.h"
#include "editor/help/help_controller.h"
#include "editor/help/navigation_controller.h"
#include "editor/history/history.h"
#include "editor/history/recovery_keeper.h"
#include "editor/sound/sound_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

Editor::Editor(EditorUi& ui, const QString& assetRoot, QObject* parent) : EditorState(ui, assetRoot, parent) {
    // The history sees each control event before any handler and after all of them.
    history_ = std::make_unique<History>(*this);
    history_->attachFirst();
    recovery_ = std::make_unique<RecoveryKeeper>(*this, *history_);
    // Construction order is the order in which handlers of a shared event run.
    assets_ = std::make_unique<AssetController>(*this);
    files_ = std::make_unique<FileController>(*this, *history_, *assets_, *recovery_);
    entryController_ = std::make_unique<EntryController>(*this, *assets_);
    sound_ = std::make_unique<SoundController>(*this, *files_);
    navigation_ = std::make_unique<NavigationController>(*this);
    help_ = std::make_unique<HelpController>(*this);
    editing_ = std::make_unique<TableEditing>(*this, *history_, *entryController_);
    // Called only after every controller is built, so the history's closing handler runs after all
    // of theirs.
    history_->attachLast();

    // A change of the modified state also changes the shown title, since displayTitle puts in or
    // leaves out the mark.
    connect(history_.get(), &History::modifiedChanged, this, [this](bool modified) {
        emit modifiedChanged(modified);
        emit titleChanged();
    });
}

Editor::~Editor() = default;

void Editor::formLoad() {
    // The start values are no change of the route.
    history_->begin();
    setUpControls();
    assets_->listAssetFolders();
    label(u"Label9"_s).setCaption(
        u"※乗務車両及びライト画像をViewerで確認する場合は,Viewerを起動後、再度コンボボックス内の各ファイルをクリックしてください"_s);
    label(u"Label12"_s).setCaption(u"※ATC動作音2及びATC動作音3は必ず設定してください(HelpWindow参照)"_s);
    history_->end();
    // Clearing the stack and setting the saved point leave nothing to undo and the route
    // unmodified after the start values are filled in.
    history_->stack().clear();
    history_->setSaved();
    recovery_->start();
}

void Editor::quit() {
    // A refused discard leaves the recovery keeper running and the window open.
    if (!confirmDiscard())
        return;
    recovery_->finish();
    ui().quit();
}

bool Editor::confirmDiscard() { return files_->confirmDiscard(); }
bool Editor::isModified() const { return history_->isModified(); }

QString Editor::displayTitle() const {
    QString t = windowTitle();
    // Every "[*]" becomes "*" when modified and is removed otherwise: "Route [*]" shows as "Route
    // *" or "Route ".
    t.replace(u"[*]"_s, isModified() ? u"*"_s : QString());
    return t;
}

void Editor::undo() { history_->undo(); }
void Editor::redo() { history_->redo(); }

void Editor::setDataDir(const QString& dir) { recovery_->setDataDir(dir); }
QString Editor::dataDir() const { return recovery_->dataDir(); }
void Editor::offerRecovery() { files_->offerRecovery(); }
void Editor::writeRecovery(bool wait) { recovery_->write(wait); }
void Editor::writeRecoveryNow() { recovery_->writeNow(); }
void Editor::endSession() {
    // Open questions are ended before the recovery write.
    questionGate().endSession();
    recovery_->writeNow();
}
void Editor::pollRecovery() { recovery_->poll(); }
void Editor::checkDisk() { files_->checkDisk(); }

void Editor::setSoundBackend(SoundBackend* backend) { sound_->setBackend(backend); }

} // namespace velmora
