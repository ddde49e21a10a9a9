#pragma once

#include "document/route_document.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QThreadPool>
#include <memory>
#include <optional>

namespace velmora {

// The recovery file of one running editor: the route in the `velmora-route dump` JSON form (which
// holds any text, even one the route file refuses) with one more key, "EditorFile", the route
// file's name. Each editor has its own file beside a QLockFile; a file whose lock is stale was left
// by an editor that did not end. Writes go through QSaveFile on a worker thread, one at a time and
// in order, so the user never waits for them and a crash mid-write leaves the last good file.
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
        QString error; // the file could not be read back
    };
    // The newest recovery file left by an editor that did not end; its lock is taken.
    std::optional<Found> takeAbandoned();
    // Yes: the found file becomes this editor's own recovery file.
    void adopt(const Found& found);
    // No: the found file moves into "discarded", which keeps the last kDiscardedKept files.
    void discardFound(const Found& found);

    // Writes the route on the worker thread; remove() and discardOwn() come after pending writes.
    void write(const RouteDocument& doc, const QString& file);
    void remove();
    // The route was discarded on purpose: the file is kept in "discarded" all the same.
    void discardOwn();
    // Waits until every queued write and removal is done.
    void wait();

    static constexpr int kDiscardedKept = 10;
    static QByteArray encode(const RouteDocument& doc, const QString& file);
    static bool decode(const QByteArray& bytes, RouteDocument* doc, QString* file, QString* error);

private:
    void moveToDiscarded(const QString& path);

    QString dir_;
    QString id_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLockFile> found_; // the lock of a found file until it is adopted or discarded
    QThreadPool pool_;
};

} // namespace velmora
