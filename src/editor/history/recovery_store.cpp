#include "editor/history/recovery_store.h"

#include "routefile/file_problem.h"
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
#include <QThread>
#include <QUuid>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kPrefix = u"recovery-"_s;
const QString kFileKey = u"EditorFile"_s;
const QString kDigestKey = u"EditorFileSha256"_s;

QString lockPathOf(const QString& json) {
    return json.chopped(5) + u".lock"_s;
}

bool writeAll(QIODevice& file, const QByteArray& bytes) { return file.write(bytes) == bytes.size(); }

RecoveryStore::ByteWriter& byteWriter() {
    static RecoveryStore::ByteWriter w = writeAll;
    return w;
}

// The bytes reach the disk before the new file takes the old one's name.
bool syncToDisk(QFileDevice& f) {
#ifdef Q_OS_WIN
    return _commit(f.handle()) == 0;
#else
    return ::fsync(f.handle()) == 0;
#endif
}

QByteArray digestOf(const RecoveryStore::Known& known) {
    return known ? FileWatch::digestOf(*known) : QByteArray();
}

QString jsonText(const QString& s) {
    QByteArray t = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(t.mid(1, t.size() - 2));
}
} // namespace

void RecoveryStore::setByteWriter(ByteWriter writer) { byteWriter() = writer ? std::move(writer) : writeAll; }

bool RecoveryStore::writeSafely(const QString& path, const QByteArray& bytes, QString* reason) {
    QSaveFile f(path);
    // Never straight into place, whatever the folder allows.
    f.setDirectWriteFallback(false);
    // Each result is checked: a write that fails only when flushed (a full disk) must not be
    // committed as a short file over the good one.
    const bool ok = f.open(QIODevice::WriteOnly) && byteWriter()(f, bytes) && f.flush() && syncToDisk(f) &&
                    f.commit();
    if (!ok) {
        f.cancelWriting();
        if (reason)
            *reason = fileProblemText(writeProblem(path, bytes.size()));
    }
    return ok;
}

RecoveryStore::RecoveryStore(const QString& dir) : dir_(dir) {
    // One worker: writes and removals happen in the order they were asked for.
    pool_.setMaxThreadCount(1);
    if (dir_.isEmpty() || !QDir().mkpath(dir_))
        return;
    id_ = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss"_s) + u'-' +
          QUuid::createUuid().toString(QUuid::Id128).left(8);
    auto lock = std::make_unique<QLockFile>(lockPathOf(path()));
    // A lock is stale only when its editor no longer runs, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        lock_ = std::move(lock);
}

RecoveryStore::~RecoveryStore() {
    pool_.waitForDone();
}

QString RecoveryStore::path() const {
    return dir_ + u'/' + kPrefix + id_ + u".json"_s;
}

QByteArray RecoveryStore::encode(const RouteDocument& doc, const QString& file, const QByteArray& fileDigest) {
    QByteArray dump = dumpRoute(doc);
    // The file name goes in as the first key after the format line.
    const qsizetype firstLine = dump.indexOf('\n', dump.indexOf('\n') + 1);
    QByteArray keys = "  \"" + kFileKey.toUtf8() + "\": " + jsonText(file).toUtf8() + ",\n";
    if (!fileDigest.isEmpty())
        keys += "  \"" + kDigestKey.toUtf8() + "\": \"" + fileDigest.toHex() + "\",\n";
    dump.insert(firstLine + 1, keys);
    return dump;
}

bool RecoveryStore::decode(const QByteArray& bytes, RouteDocument* doc, QString* file, QString* error,
                           QByteArray* fileDigest) {
    if (bytes.trimmed().isEmpty()) {
        *error = u"ファイルが空です（書き込みの途中で終わったようです）"_s;
        return false;
    }
    QJsonParseError parseError;
    QJsonDocument d = QJsonDocument::fromJson(bytes, &parseError);
    if (!d.isObject()) {
        *error = u"ファイルが途中で切れているか壊れています（%1 バイト目）"_s.arg(parseError.offset);
        return false;
    }
    QJsonObject root = d.object();
    *file = root.take(kFileKey).toString();
    const QByteArray digest = QByteArray::fromHex(root.take(kDigestKey).toString().toLatin1());
    if (fileDigest)
        *fileDigest = digest;
    const UndumpResult r = undumpRoute(QJsonDocument(root).toJson());
    if (!r.error.isEmpty()) {
        *error = u"路線データとして読めません: "_s + r.error;
        return false;
    }
    *doc = r.document;
    return true;
}

std::optional<RecoveryStore::Found> RecoveryStore::takeAbandoned() {
    if (!active())
        return std::nullopt;
    // Locks left without their file (an editor ended between the two) are removed when stale.
    for (const QFileInfo& info : QDir(dir_).entryInfoList({kPrefix + u"*.lock"_s}, QDir::Files)) {
        const QString json = info.absoluteFilePath().chopped(5) + u".json"_s;
        // By name: QFileInfo compares files that do not exist as it likes.
        if (QFileInfo::exists(json) || QFileInfo(json).fileName() == QFileInfo(path()).fileName())
            continue;
        QLockFile stale(info.absoluteFilePath());
        stale.setStaleLockTime(0);
        if (stale.tryLock(0))
            stale.unlock(); // removes it
    }
    const QFileInfoList files =
        QDir(dir_).entryInfoList({kPrefix + u"*.json"_s}, QDir::Files, QDir::Time); // newest first
    for (const QFileInfo& info : files) {
        const QString p = info.absoluteFilePath();
        if (info.fileName() == QFileInfo(path()).fileName())
            continue;
        auto lock = std::make_unique<QLockFile>(lockPathOf(p));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) continue; // its editor still runs
        Found found;
        found.path = p;
        found.written = info.lastModified();
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            found.error = fileProblemText(readProblem(p));
        else
            decode(f.readAll(), &found.document, &found.file, &found.error, &found.fileDigest);
        found_ = std::move(lock);
        return found;
    }
    return std::nullopt;
}

void RecoveryStore::adopt(const Found& found) {
    pool_.waitForDone();
    // The found file and its lock become this editor's own.
    lock_->unlock();
    lock_ = std::move(found_);
    id_ = QFileInfo(found.path).completeBaseName().mid(kPrefix.size());
}

void RecoveryStore::discardFound(const Found& found) {
    moveToDiscarded(found.path);
    if (found_)
        found_->unlock();
    found_.reset();
}

void RecoveryStore::pruneDiscarded() {
    // The names begin with the time they were discarded: the oldest sort first.
    const QString folder = discardedFolder();
    QStringList kept = QDir(folder).entryList({u"*.json"_s}, QDir::Files, QDir::Name);
    while (kept.size() > kDiscardedKept)
        QFile::remove(folder + u'/' + kept.takeFirst());
}

void RecoveryStore::moveToDiscarded(const QString& p) {
    if (!QFileInfo::exists(p))
        return;
    const QString folder = discardedFolder();
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss-zzz"_s);
    QString target = folder + u'/' + stamp + u'-' + QFileInfo(p).fileName();
    if (!QFile::rename(p, target))
        QFile::remove(p);
    pruneDiscarded();
}

void RecoveryStore::record(const WriteOutcome& outcome) {
    {
        QMutexLocker lock(&mutex_);
        outcome_ = outcome;
    }
    if (onWritten_)
        onWritten_();
}

std::optional<RecoveryStore::WriteOutcome> RecoveryStore::takeOutcome() {
    QMutexLocker lock(&mutex_);
    return std::exchange(outcome_, std::nullopt);
}

void RecoveryStore::write(const RouteDocument& doc, const QString& file, const Known& known) {
    if (!active())
        return;
    // The document is a shared copy: the editor goes on writing its own while this one is dumped
    // (and the digest is taken there too).
    pool_.start([this, doc, file, known, p = path()] {
        WriteOutcome o;
        o.ok = writeSafely(p, encode(doc, file, digestOf(known)), &o.reason);
        record(o);
    });
}

void RecoveryStore::writeNow(const RouteDocument& doc, const QString& file, const Known& known) {
    if (!active())
        return;
    pool_.waitForDone();
    WriteOutcome o;
    o.ok = writeSafely(path(), encode(doc, file, digestOf(known)), &o.reason);
    record(o);
}

void RecoveryStore::remove() {
    if (!active())
        return;
    pool_.start([p = path()] { QFile::remove(p); });
}

void RecoveryStore::keepDiscarded(const RouteDocument& doc, const QString& file, const Known& known) {
    if (dir_.isEmpty())
        return;
    pool_.waitForDone();
    const QString folder = discardedFolder();
    QDir().mkpath(folder);
    // The names begin with the time: two in one millisecond would not keep their order.
    QString target;
    do {
        if (!target.isEmpty())
            QThread::msleep(1);
        target = folder + u'/' + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss-zzz"_s) + u'-' +
                 kPrefix + id_ + u".json"_s;
    } while (QFileInfo::exists(target));
    writeSafely(target, encode(doc, file, digestOf(known)), nullptr);
    pruneDiscarded();
}

void RecoveryStore::wait() {
    pool_.waitForDone();
}

} // namespace velmora
