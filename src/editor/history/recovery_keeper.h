#pragma once

#include "editor/history/recovery_store.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QTimer;

namespace velmora {

class EditorState;
class History;

// Keeps the recovery file up to date while the route is modified: written at most a few seconds
// after the change that made it due, on the worker thread, or at once when the editor is about to
// end; a failed write is said once in the status bar and tried again. It also keeps the route a
// 保存しない answer throws away, and offers back at start what an editor that did not end left.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    RecoveryKeeper(EditorState& state, History& history, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // The recovery file is written at most this long after the change that made it due.
    static constexpr int kDelayMs = 5000;

    // The folder of recovery files (empty: none are written). Set before start().
    void setDataDir(const QString& dir) { dataDir_ = dir; }
    QString dataDir() const { return dataDir_; }
    // Takes the folder in use (the editor's form load): its lock is held from now on.
    void start();

    // Writes the recovery file now (the timer's work); wait: until it is on disk.
    void write(bool wait = false);
    // The editor is about to end without asking: written on this thread before this returns.
    void writeNow();
    // Where no event loop runs: writes the recovery file when its time has come.
    void poll();
    // The route the 保存しない answer throws away, kept as it is at this moment; not ok (with the
    // reason) when the copy could not be written.
    RecoveryStore::WriteOutcome keepDiscarded();
    // The route is thrown away although its copy could not be written: the recovery file is kept
    // among the discarded ones instead of being removed.
    void discardWithoutCopy();
    // The editor ends after the question: nothing is left to recover.
    void finish();

    // At start, once: a recovery file left by an editor that did not end, when the user wants it
    // back (asked here; a "no" or a broken file puts it among the discarded ones). The caller
    // applies it and then calls adopt().
    std::optional<RecoveryStore::Found> takeOffered();
    void adopt(const RecoveryStore::Found& found);

private:
    void schedule();
    void reportWrite();

    EditorState& state_;
    History& history_;
    std::unique_ptr<RecoveryStore> store_;
    QTimer* timer_ = nullptr;
    QElapsedTimer due_;
    QString dataDir_;
    bool offered_ = false;
    bool failureShown_ = false;
};

} // namespace velmora
