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
    // dir is created when missing; without a folder the store does nothing.
    explicit RecoveryStore(const QString& dir);
    ~RecoveryStore();

    bool active() const { return lock_ != nullptr; }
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

    // What the editor knew the route file to hold (its digest goes into the file).
    using Known = std::optional<FileWatch::Content>;
    // Writes the route on the worker thread; remove() comes after pending writes.
    void write(const RouteDocument& doc, const QString& file, const Known& known);
    // The same, on the calling thread, before it returns.
    void writeNow(const RouteDocument& doc, const QString& file, const Known& known);
    void remove();
    // The route is being thrown away on purpose: it is written into "discarded" now, as it is.
    void keepDiscarded(const RouteDocument& doc, const QString& file, const Known& known);
    // Waits until every queued write and removal is done.
    void wait();

    // The outcome of the last write not yet taken (reason: why it failed, in Japanese).
    struct WriteOutcome {
        bool ok = true;
        QString reason;
    };
    std::optional<WriteOutcome> takeOutcome();
    // Called on the worker thread after each write (the editor posts itself a look at the outcome).
    void setOnWritten(std::function<void()> f) { onWritten_ = std::move(f); }

    static constexpr int kDiscardedKept = 10;
    static QByteArray encode(const RouteDocument& doc, const QString& file, const QByteArray& fileDigest = {});
    static bool decode(const QByteArray& bytes, RouteDocument* doc, QString* file, QString* error,
                       QByteArray* fileDigest = nullptr);

    // How the bytes go into the new file: true when all were written. Tests put a writer here that
    // fails part-way, as a full disk would.
    using ByteWriter = std::function<bool(QIODevice& file, const QByteArray& bytes)>;
    static void setByteWriter(ByteWriter writer);
    // Writes bytes to path through a new file, flush, sync and rename; false with the reason when
    // any of it failed, and path is as it was.
    static bool writeSafely(const QString& path, const QByteArray& bytes, QString* reason);

private:
    void moveToDiscarded(const QString& path);
    void record(const WriteOutcome& outcome);
    QString discardedFolder() const { return dir_ + QStringLiteral("/discarded"); }
    void pruneDiscarded();

    QString dir_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> found_; // the lock of a found file until it is adopted or discarded
    QThreadPool pool_;
    QMutex mutex_;
    std::optional<WriteOutcome> outcome_;
    std::function<void()> onWritten_;
};

} // namespace velmora
