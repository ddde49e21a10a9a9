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
#include <QMutex>
#include <QSet>
#include <QSysInfo>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <vector>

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
const QString kWrittenKey = u"EditorWritten"_s;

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

RecoveryStore::DiskSync& diskSync() {
    static RecoveryStore::DiskSync s = syncToDisk;
    return s;
}

// The lock files this process holds: a lock with this process's id that is not among them was left
// by an earlier process that had the same id (ids are reused; under Wine often at once).
QMutex heldMutex;
QSet<QString>& heldLocks() {
    static QSet<QString> held;
    return held;
}
void holdLock(const QString& path) {
    QMutexLocker l(&heldMutex);
    heldLocks().insert(QFileInfo(path).absoluteFilePath());
}
void releaseLock(const QString& path) {
    QMutexLocker l(&heldMutex);
    heldLocks().remove(QFileInfo(path).absoluteFilePath());
}
bool heldHere(const QString& path) {
    QMutexLocker l(&heldMutex);
    return heldLocks().contains(QFileInfo(path).absoluteFilePath());
}

// This machine's name as QLockFile writes it into a lock.
QString thisMachine() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

// Takes a lock whose editor may have ended: one left behind is removed first.
bool tryLockJudged(QLockFile& lock, const QString& lockPath) {
    if (RecoveryStore::lockLeftBehind(lockPath))
        QFile::remove(lockPath);
    if (!lock.tryLock(0))
        return false;
    holdLock(lockPath);
    return true;
}

// When a copy was written: the time held in it, else its file's time.
QDateTime writtenTimeOf(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray head = f.read(1024);
        const QByteArray key = "\"" + kWrittenKey.toUtf8() + "\": \"";
        const qsizetype at = head.indexOf(key);
        if (at >= 0) {
            const qsizetype from = at + key.size();
            const qsizetype end = head.indexOf('"', from);
            const QDateTime t = QDateTime::fromString(QString::fromLatin1(head.mid(from, end - from)), Qt::ISODateWithMs);
            if (end > from && t.isValid())
                return t;
        }
    }
    return QFileInfo(path).lastModified();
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
void RecoveryStore::setDiskSync(DiskSync sync) { diskSync() = sync ? std::move(sync) : syncToDisk; }

bool RecoveryStore::lockLeftBehind(const QString& lockPath) {
    qint64 pid = 0;
    QString host, program;
    if (!QLockFile(lockPath).getLockInfo(&pid, &host, &program))
        return false;
    // Another machine's editor may still run: only QLockFile's age rule could judge it.
    if (!host.isEmpty() && host != thisMachine())
        return false;
    // Other ids: QLockFile judges them by the process, its machine and its program's name.
    return pid == QCoreApplication::applicationPid() && !heldHere(lockPath);
}

bool RecoveryStore::writeSafely(const QString& path, const QByteArray& bytes, QString* reason) {
    QSaveFile f(path);
    // Never straight into place, whatever the folder allows.
    f.setDirectWriteFallback(false);
    // Each result is checked: a write that fails only when flushed (a full disk) must not be
    // committed as a short file over the good one.
    const bool ok = f.open(QIODevice::WriteOnly) && byteWriter()(f, bytes) && f.flush() && diskSync()(f) &&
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
    if (dir_.isEmpty())
        return;
    id_ = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss"_s) + u'-' +
          QUuid::createUuid().toString(QUuid::Id128).left(8);
    takeFolder(&startProblem_);
}

bool RecoveryStore::takeFolder(QString* reason) {
    if (lock_)
        return true;
    const QString lockPath = lockPathOf(path());
    if (!QDir().mkpath(dir_)) {
        *reason = fileProblemText(writeProblem(lockPath, 4096));
        return false;
    }
    auto lock = std::make_unique<QLockFile>(lockPath);
    // A lock is stale only when its editor no longer runs, however old it is.
    lock->setStaleLockTime(0);
    if (!tryLockJudged(*lock, lockPath)) {
        *reason = fileProblemText(writeProblem(lockPath, 4096));
        return false;
    }
    lock_ = std::move(lock);
    reason->clear();
    return true;
}

RecoveryStore::~RecoveryStore() {
    pool_.waitForDone();
    if (lock_)
        releaseLock(lock_->fileName());
    if (found_)
        releaseLock(found_->fileName());
}

QString RecoveryStore::path() const {
    return dir_ + u'/' + kPrefix + id_ + u".json"_s;
}

QByteArray RecoveryStore::encode(const RouteDocument& doc, const QString& file, const QByteArray& fileDigest,
                                 const QDateTime& written) {
    QByteArray dump = dumpRoute(doc);
    // The time and the file name go in as the first keys after the format line, where the
    // pruning of the discarded copies reads the time without reading the whole file.
    const qsizetype firstLine = dump.indexOf('\n', dump.indexOf('\n') + 1);
    QByteArray keys;
    if (written.isValid())
        keys += "  \"" + kWrittenKey.toUtf8() + "\": \"" +
                written.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\",\n";
    keys += "  \"" + kFileKey.toUtf8() + "\": " + jsonText(file).toUtf8() + ",\n";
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
    root.remove(kWrittenKey);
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
        if (tryLockJudged(stale, info.absoluteFilePath())) {
            stale.unlock(); // removes it
            releaseLock(info.absoluteFilePath());
        }
    }
    const QFileInfoList files =
        QDir(dir_).entryInfoList({kPrefix + u"*.json"_s}, QDir::Files, QDir::Time); // newest first
    for (const QFileInfo& info : files) {
        const QString p = info.absoluteFilePath();
        if (info.fileName() == QFileInfo(path()).fileName())
            continue;
        auto lock = std::make_unique<QLockFile>(lockPathOf(p));
        lock->setStaleLockTime(0);
        if (!tryLockJudged(*lock, lockPathOf(p))) continue; // its editor still runs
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
    if (lock_) {
        lock_->unlock();
        releaseLock(lock_->fileName());
    }
    lock_ = std::move(found_);
    id_ = QFileInfo(found.path).completeBaseName().mid(kPrefix.size());
}

void RecoveryStore::discardFound(const Found& found) {
    moveToDiscarded(found.path);
    leaveFound();
}

void RecoveryStore::leaveFound() {
    if (found_) {
        found_->unlock();
        releaseLock(found_->fileName());
    }
    found_.reset();
}

void RecoveryStore::pruneDiscarded(const QString& kept) {
    // By the time each copy was written (held in it), never by its name: a name can carry any time
    // (a clock that ran ahead, a copy from another machine). The one just written always stays.
    const QString folder = discardedFolder();
    struct Copy {
        QString path;
        QDateTime written;
    };
    std::vector<Copy> copies;
    for (const QFileInfo& info : QDir(folder).entryInfoList({u"*.json"_s}, QDir::Files))
        if (info.absoluteFilePath() != QFileInfo(kept).absoluteFilePath())
            copies.push_back({info.absoluteFilePath(), writtenTimeOf(info.absoluteFilePath())});
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.written > b.written; });
    for (size_t i = kDiscardedKept - 1; i < copies.size(); ++i)
        QFile::remove(copies[i].path);
}

void RecoveryStore::moveToDiscarded(const QString& p) {
    if (!QFileInfo::exists(p))
        return;
    const QString folder = discardedFolder();
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss-zzz"_s);
    QString target = folder + u'/' + stamp + u'-' + QFileInfo(p).fileName();
    // A file that cannot be moved stays where it is (and is offered again): never removed.
    if (!QFile::rename(p, target))
        return;
    pruneDiscarded(target);
}

void RecoveryStore::moveOwnToDiscarded() {
    if (!active())
        return;
    pool_.waitForDone();
    moveToDiscarded(path());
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
    if (dir_.isEmpty())
        return;
    // A folder that could not be taken before is tried again with each write.
    QString reason;
    if (!takeFolder(&reason)) {
        record({false, reason});
        return;
    }
    // The document is a shared copy: the editor goes on writing its own while this one is dumped
    // (and the digest is taken there too).
    pool_.start([this, doc, file, known, p = path()] {
        WriteOutcome o;
        o.ok = writeSafely(p, encode(doc, file, digestOf(known), QDateTime::currentDateTimeUtc()), &o.reason);
        record(o);
    });
}

void RecoveryStore::writeNow(const RouteDocument& doc, const QString& file, const Known& known) {
    if (dir_.isEmpty())
        return;
    pool_.waitForDone();
    // The last chance: a folder that could not be taken before is tried once more.
    WriteOutcome o;
    if (takeFolder(&o.reason))
        o.ok = writeSafely(path(), encode(doc, file, digestOf(known), QDateTime::currentDateTimeUtc()), &o.reason);
    else
        o.ok = false;
    record(o);
}

void RecoveryStore::remove() {
    if (!active())
        return;
    pool_.start([p = path()] { QFile::remove(p); });
}

RecoveryStore::WriteOutcome RecoveryStore::keepDiscarded(const RouteDocument& doc, const QString& file,
                                                        const Known& known) {
    if (dir_.isEmpty())
        return {};
    pool_.waitForDone();
    const QString folder = discardedFolder();
    const QByteArray bytes = encode(doc, file, digestOf(known), QDateTime::currentDateTimeUtc());
    if (!QDir().mkpath(folder))
        return {false, fileProblemText(writeProblem(folder + u"/copy.json"_s, bytes.size()))};
    // The names begin with the time: two in one millisecond would not keep their order.
    QString target;
    do {
        if (!target.isEmpty())
            QThread::msleep(1);
        target = folder + u'/' + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-hhmmss-zzz"_s) + u'-' +
                 kPrefix + id_ + u".json"_s;
    } while (QFileInfo::exists(target));
    WriteOutcome o;
    o.ok = writeSafely(target, bytes, &o.reason);
    if (o.ok)
        pruneDiscarded(target);
    return o;
}

void RecoveryStore::wait() {
    pool_.waitForDone();
}

} // namespace velmora
