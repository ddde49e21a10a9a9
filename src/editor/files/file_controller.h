#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QIODevice;

namespace velmora {

class EditorState;
class History;
class AssetController;
class RecoveryKeeper;
struct RouteDocument;

// The path a route is saved under: a name typed without any suffix gets ".csv", so that the game and
// the open dialog's filter see the file; a name with a suffix of its own is used as typed.
QString withRouteSuffix(const QString& path);

// Save and Load of the main window: the file dialog, the progress bar, the messages,
// and applying a route that was read whole into the editor's controls and grids; the question
// before a route is thrown away, the route an editor that did not end left behind, and the file in
// use changed by another program.
class FileController : public QObject {
    Q_OBJECT
public:
    FileController(EditorState& state, History& history, AssetController& assets, RecoveryKeeper& recovery);

    // "保存" and "読み込み". A given path stands in for the file dialog's answer: the editor's
    // other ways of saving and opening (上書き保存, the recent list, a dropped file, the command
    // line) run these same procedures. Save is true when the route was written (false: cancelled,
    // refused or failed); load is true when a route was applied.
    bool save(const QString& givenPath = QString());
    bool load(const QString& givenPath = QString());
    // "上書き保存": to the file in use without a dialog; with the dialog when there is none.
    bool saveOver();
    // Steps 4 to 9 of a load, from a document read whole; public for the tools and tests.
    void apply(const RouteDocument& read);

    // Whether the route may be thrown away now: true at once when it is not modified; otherwise
    // asks "変更を保存しますか？" — 保存 runs Save (true only when it saved), 保存しない gives true,
    // キャンセル false. Every command that replaces or ends the route calls this first.
    bool confirmDiscard();
    // At start: a recovery file left by an editor that did not end is offered back (asked once,
    // before the first route is opened); a yes restores it, modified and in use under its own file.
    // Offers back the route an editor that did not end left; true when the author took it back.
    bool offerRecovery();
    // Looks at the watched file now (where no event loop runs, before each scripted action).
    void checkDisk();

    // How a save puts its bytes into the temporary file it opened: true when all were written.
    // Tests put a writer here that fails half-way, as a full disk would.
    using ByteWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    void setByteWriter(ByteWriter writer) { writeBytes_ = std::move(writer); }

signals:
    // A route was read from or written to this file (its path as the procedure used it).
    void loaded(const QString& path);
    void saved(const QString& path);
    // A file could not be read as a route (the message has been shown).
    void loadRefused(const QString& path);
    // A route was applied to the controls and grids (a load, a recovery, a tool's apply).
    void applied();

private:
    // The file in use changed on disk: asked about once no action or dialog is open.
    void diskChanged();

    EditorState& ed_;
    History& history_;
    AssetController& assets_;
    RecoveryKeeper& recovery_;
    ByteWriter writeBytes_;
    bool diskChangePending_ = false;
};

} // namespace velmora
