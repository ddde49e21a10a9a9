/*
 * Keeps one recovery file per running editor in a folder, each named by its start time and a short
 * random id and held by a lock file beside it. Writes and removals queue on a one-thread pool so
 * they run in the order asked; adopt and discardOwn, which touch files on the calling thread, wait
 * for that queue first. takeAbandoned holds another editor's lock in found_ until adopt makes that
 * file this store's own or discardFound moves it away. encode and decode add and take out the
 * file-name key around the route dump.
 */
#include "history/recovery_store.h"

#include "routefile/route_dump.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kPrefix = u"recovery-"_s;
const QString kFileKey = u"EditorFile"_s;

QString lockPathOf(const QString& json) {
    // Swaps the five-character ".json" ending for ".lock": "recovery-X.json" gives
    // "recovery-X.lock".
    return json.chopped(5) + u".lock"_s;
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    // Without the fallback, a folder where no temporary file can be made fails the write instead
    // of writing straight over the last good file.
    f.setDirectWriteFallback(false);
    // Only a complete write is committed; an uncommitted QSaveFile drops its temporary file and
    // leaves the old file as it was.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
        f.commit();
}
} // namespace

RecoveryStore::RecoveryStore(const QString& dir) : dir_(dir) {
    // One worker: writes and removals happen in the order they were asked for.
    pool_.setMaxThreadCount(1);
    // Without a folder lock_ stays null, so active() is false and takeAbandoned, write, remove and
    // discardOwn do nothing.
    if (dir_.isEmpty() || !QDir().mkpath(dir_))
        return;
    // The UUID part keeps two editors started in the same second apart.
    id_ = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss"_s) + u'-' +
          QUuid::createUuid().toString(QUuid::Id128).left(8);
    auto lock = std::make_unique<QLockFile>(lockPathOf(path()));
    // A lock is stale only when its editor no longer runs, however old it is.
    lock->setStaleLockTime(0);
    // tryLock(0) does not wait: when the lock cannot be had, the store stays inactive.
    if (lock->tryLock(0))
        lock_ = std::move(lock);
}

RecoveryStore::~RecoveryStore() {
    // Queued writes and removals finish before the pool and the locks go.
    pool_.waitForDone();
}

QString RecoveryStore::path() const {
    return dir_ + u'/' + kPrefix + id_ + u".json"_s;
}

QByteArray RecoveryStore::encode(const RouteDocument& doc, const QString& file) {
    // firstLine is the index of the second line feed, so the new key becomes the dump's third
    // line.
    QByteArray dump = dumpRoute(doc);
    // The file name goes in as the first key after the format line.
    const qsizetype firstLine = dump.indexOf('\n', dump.indexOf('\n') + 1);
    QByteArray name = QJsonDocument(QJsonArray{file}).toJson(QJsonDocument::Compact);
    // A one-element compact array such as ["a\"b"] loses its brackets, leaving the name as a
    // quoted, escaped JSON string.
    name = name.mid(1, name.size() - 2);
    dump.insert(firstLine + 1, "  \"" + kFileKey.toUtf8() + "\": " + name + ",\n");
    return dump;
}

bool RecoveryStore::decode(const QByteArray& bytes, RouteDocument* doc, QString* file, QString* error) {
    QJsonParseError parseError;
    QJsonDocument d = QJsonDocument::fromJson(bytes, &parseError);
    if (!d.isObject()) {
        *error = parseError.errorString();
        return false;
    }
    // take() removes the key so undumpRoute sees only the dump's own keys; a missing key gives an
    // empty name.
    QJsonObject root = d.object();
    *file = root.take(kFileKey).toString();
    const UndumpResult r = undumpRoute(QJsonDocument(root).toJson());
    if (!r.error.isEmpty()) {
        *error = r.error;
        return false;
    }
    *doc = r.document;
    return true;
}

std::optional<RecoveryStore::Found> RecoveryStore::takeAbandoned() {
    if (!active())
        return std::nullopt;
    // The loop returns the first file, newest first, whose lock it gets, even one that cannot be
    // read back.
    const QFileInfoList files =
        QDir(dir_).entryInfoList({kPrefix + u"*.json"_s}, QDir::Files, QDir::Time); // newest first
    for (const QFileInfo& info : files) {
        const QString p = info.absoluteFilePath();
        if (QFileInfo(p) == QFileInfo(path()))
            continue;
        auto lock = std::make_unique<QLockFile>(lockPathOf(p));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue; // its editor still runs
        Found found;
        found.path = p;
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly) || !decode(f.readAll(), &found.document, &found.file, &found.error))
            found.error = found.error.isEmpty() ? f.errorString() : found.error;
        // The lock stays held in found_ until adopt or discardFound.
        found_ = std::move(lock);
        return found;
    }
    return std::nullopt;
}

void RecoveryStore::adopt(const Found& found) {
    // Queued writes captured the old path; they must end before the old lock is released.
    pool_.waitForDone();
    // The found file and its lock become this editor's own.
    lock_->unlock();
    lock_ = std::move(found_);
    // completeBaseName of "recovery-X.json" is "recovery-X"; dropping the prefix leaves "X", so
    // path() now names the found file.
    id_ = QFileInfo(found.path).completeBaseName().mid(kPrefix.size());
}

void RecoveryStore::discardFound(const Found& found) {
    moveToDiscarded(found.path);
    if (found_)
        found_->unlock();
    found_.reset();
}

void RecoveryStore::moveToDiscarded(const QString& p) {
    if (!QFileInfo::exists(p))
        return;
    const QString folder = dir_ + u"/discarded"_s;
    QDir().mkpath(folder);
    // The UTC stamp with milliseconds makes the names sort by discard time.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss-zzz"_s);
    QString target = folder + u'/' + stamp + u'-' + QFileInfo(p).fileName();
    // When the move fails the file is removed all the same.
    if (!QFile::rename(p, target))
        QFile::remove(p);
    // The names begin with the time they were discarded: the oldest sort first.
    QStringList kept = QDir(folder).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    // With 12 files and a limit of 10, the first two names, the oldest, are removed.
    while (kept.size() > kDiscardedKept)
        QFile::remove(folder + u'/' + kept.takeFirst());
}

// path() is read when the write is queued, so the write lands at the file named at that moment.
void RecoveryStore::write(const RouteDocument& doc, const QString& file) {
    if (!active())
        return;
    // The document is a shared copy: the editor goes on writing its own while this one is dumped.
    pool_.start([doc, file, p = path()] { writeAtomically(p, encode(doc, file)); });
}

void RecoveryStore::remove() {
    if (!active())
        return;
    // One worker runs it after every write queued before it, so none of those can re-create the
    // file afterwards.
    pool_.start([p = path()] { QFile::remove(p); });
}

void RecoveryStore::discardOwn() {
    if (!active())
        return;
    // Pending writes land before the move, so the discarded copy holds the last route queued.
    pool_.waitForDone();
    moveToDiscarded(path());
}

void RecoveryStore::wait() {
    pool_.waitForDone();
}

} // namespace velmora
