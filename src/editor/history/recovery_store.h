#pragma once

#include "document/route_document.h"
#include "editor/state/file_watch.h"

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class QFileDevice;
class QIODevice;

namespace velmora {

// The recovery file of one running editor: the route in the `velmora-route dump` JSON form (which
// holds any text, even one the route file refuses) with two more keys, "EditorFile", the route
// file's name, and "EditorFileSha256", the digest of what the editor knew that file to hold. Each
// editor has its own file beside a QLockFile; a file whose lock is stale was left by an editor
// that did not end.
//
// A write never harms the last good file: the bytes go into a new file, are flushed and synced
// to the disk with every result checked, and only then is the new file renamed over the old one.
// Writes run on a worker thread, one at a time and in order; writeNow() writes on the calling
// thread (the editor is about to end).
class RecoveryStore {
public:
    // How a write went (reason: why it failed, in Japanese).
    struct WriteOutcome {
        bool ok = true;
        QString reason;
    };
    // dir is created when missing and its lock taken; when either fails (no folder, no room, no
    // permission), every later write tries again first and reports why it could not. Without a
    // folder name the store does nothing.
    explicit RecoveryStore(const QString& dir);
    ~RecoveryStore();

    // The folder is in use and its lock held.
    bool active() const { return lock_ != nullptr; }
    // Why the folder could not be taken at start (empty: it was, or no folder was named).
    QString startProblem() const { return startProblem_; }
    QString dir() const { return dir_; }
    QString path() const;

    struct Found {
        QString path;
        RouteDocument document;
        QString file;
        QByteArray fileDigest; // what the route file held (SHA-256), when known
        QDateTime written;     // when the file was last written
        QString error;         // the file could not be read back: why, in Japanese
    };
    // The newest recovery file left by an editor that did not end; its lock is taken. Stale lock
    // files without a recovery file are removed on the way.
    std::optional<Found> takeAbandoned();
    // Yes: the found file becomes this editor's own recovery file.
    void adopt(const Found& found);
    // No: the found file moves into "discarded", which keeps the last kDiscardedKept files.
    void discardFound(const Found& found);
    // No answer (the session ended during the question): the found file stays where it is, its
    // lock let go, and the next start offers it again.
    void leaveFound();

    // What the editor knew the route file to hold (its digest goes into the file).
    using Known = std::optional<FileWatch::Content>;
    // Writes the route on the worker thread; remove() comes after pending writes.
    void write(const RouteDocument& doc, const QString& file, const Known& known);
    // The same, on the calling thread, before it returns.
    void writeNow(const RouteDocument& doc, const QString& file, const Known& known);
    void remove();
    // The route is being thrown away on purpose: it is written into "discarded" now, as it is.
    // Not ok (with the reason) when the copy could not be written.
    WriteOutcome keepDiscarded(const RouteDocument& doc, const QString& file, const Known& known);
    // The route is thrown away although no copy of it could be written: the recovery file, the
    // last good state, moves into "discarded" (a rename, which needs no room) instead of going.
    void moveOwnToDiscarded();
    // Waits until every queued write and removal is done.
    void wait();

    // The outcome of the last write not yet taken.
    std::optional<WriteOutcome> takeOutcome();
    // Called on the worker thread after each write (the editor posts itself a look at the outcome).
    void setOnWritten(std::function<void()> f) { onWritten_ = std::move(f); }

    static constexpr int kDiscardedKept = 10;
    // A lock file at path was left by a process that no longer holds it: judged by its process id,
    // machine and program name together; one holding this process's own id that this process
    // does not hold was left by an earlier process that had the same id.
    static bool lockLeftBehind(const QString& lockPath);
    // written: when the copy is written (held in it for the pruning of "discarded").
    static QByteArray encode(const RouteDocument& doc, const QString& file, const QByteArray& fileDigest = {},
                             const QDateTime& written = {});
    static bool decode(const QByteArray& bytes, RouteDocument* doc, QString* file, QString* error,
                       QByteArray* fileDigest = nullptr);

    // How the bytes go into the new file: true when all were written. Tests put a writer here that
    // fails part-way, as a full disk would.
    using ByteWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    static void setByteWriter(ByteWriter writer);
    // How the new file's bytes are made to reach the disk before the rename (fsync; _commit on
    // Windows): true when they did. Tests put one here that watches or fails.
    using DiskSync = std::function<bool(QFileDevice& file)>;
    static void setDiskSync(DiskSync sync);
    // Writes bytes to path through a new file, flush, sync and rename; false with the reason when
    // any of it failed, and path is as it was.
    static bool writeSafely(const QString& path, const QByteArray& bytes, QString* reason);

private:
    void moveToDiscarded(const QString& path);
    void record(const WriteOutcome& outcome);
    QString discardedFolder() const { return dir_ + QStringLiteral("/discarded"); }
    // Keeps the kDiscardedKept copies written last by their own time, and always `kept`.
    void pruneDiscarded(const QString& kept);
    // Makes the folder and takes the lock; false with the reason when it cannot.
    bool takeFolder(QString* reason);

    QString dir_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> found_; // the lock of a found file until it is adopted or discarded
    QThreadPool pool_;
    QMutex mutex_;
    std::optional<WriteOutcome> outcome_;
    std::function<void()> onWritten_;
    QString startProblem_;
};

} // namespace velmora
