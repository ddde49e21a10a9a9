#include "editor/state/file_watch.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace velmora {

namespace {
// Contents up to this size are kept as they are; a route file is about 63 KB.
constexpr qint64 kKeptBytes = 4 * 1024 * 1024;

// How long ago the file was last written, in milliseconds (a time in the future counts as old:
// a clock that differs never holds the question back for good).
qint64 ageMs(const QFileInfo& info) {
    const qint64 age = info.lastModified().msecsTo(QDateTime::currentDateTime());
    return age < -2000 ? FileWatch::kSettleMs : age;
}
} // namespace

FileWatch::Content FileWatch::contentOf(const QByteArray& bytes) {
    if (bytes.size() <= kKeptBytes)
        return {bytes, false};
    return {QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), true};
}

QByteArray FileWatch::digestOf(const Content& content) {
    return content.digest ? content.data : QCryptographicHash::hash(content.data, QCryptographicHash::Sha256);
}

QString FileWatch::key(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

FileWatch::FileWatch() {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, [this] { check(); });
}

void FileWatch::setFile(const QString& path, const QByteArray& bytes) {
    known_.insert(key(path), contentOf(bytes));
    watch(path);
}

void FileWatch::setFileRead(const QString& path, const QByteArray& read) {
    if (QFileInfo(path).size() == read.size())
        setFile(path, read);
    else
        setFileAsOnDisk(path);
}

void FileWatch::use(const QString& path) {
    if (path.isEmpty()) {
        clear();
        return;
    }
    if (!known_.contains(key(path))) {
        setFileAsOnDisk(path);
        return;
    }
    // Just taken up by the load or save that made it the file in use: watched already.
    if (path == path_)
        return;
    watch(path);
}

void FileWatch::lookAgain() {
    if (path_.isEmpty())
        return;
    pending_ = true;
    // Where an event loop runs; elsewhere the next check(true) looks.
    settle_.start(0);
}

void FileWatch::setFileAsOnDisk(const QString& path) {
    bool exists = false;
    known_.insert(key(path), contentOnDisk(path, false, &exists));
    watch(path);
}

void FileWatch::setKnownDigest(const QString& path, const QByteArray& sha256) {
    known_.insert(key(path), Content{sha256, true});
    if (key(path) == key(path_))
        watch(path);
}

std::optional<FileWatch::Content> FileWatch::known(const QString& path) const {
    auto it = known_.constFind(key(path));
    if (it == known_.cend())
        return std::nullopt;
    return *it;
}

void FileWatch::watch(const QString& path) {
    if (!path_.isEmpty() && path_ != path)
        watcher_.removePath(path_);
    path_ = path;
    reported_.reset();
    pending_ = false;
    settle_.stop();
    const QFileInfo info(path);
    size_ = info.size();
    modified_ = info.lastModified();
    if (!watcher_.files().contains(path) && info.exists())
        watcher_.addPath(path);
}

void FileWatch::clear() {
    if (!path_.isEmpty())
        watcher_.removePath(path_);
    path_.clear();
    reported_.reset();
    pending_ = false;
    settle_.stop();
}

FileWatch::Content FileWatch::contentOnDisk(const QString& path, bool wantDigest, bool* exists) {
    QFile f(path);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {{}, true}; // equal to no content read from a file, an empty one included
    if (!wantDigest && f.size() <= kKeptBytes) {
        const QByteArray bytes = f.readAll();
        if (bytes.size() <= kKeptBytes)
            return {bytes, false};
        f.seek(0);
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return {h.result(), true};
}

bool FileWatch::changedOnDisk(const QString& path) const {
    const QString p = path.isEmpty() ? path_ : path;
    if (p.isEmpty())
        return false;
    const std::optional<Content> k = known(p);
    if (!k)
        return false;
    bool exists = false;
    const Content content = contentOnDisk(p, k->digest, &exists);
    return exists && content != *k;
}

void FileWatch::check(bool wait) {
    if (path_.isEmpty())
        return;
    // A program that saves by renaming a new file over the old one ends the watch: take it up again.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
    for (;;) {
        const QFileInfo info(path_);
        if (!info.exists())
            return;
        if (info.size() != size_ || info.lastModified() != modified_) {
            size_ = info.size();
            modified_ = info.lastModified();
            pending_ = true;
        }
        if (!pending_)
            return;
        // Still being written: asked about once it has settled.
        const qint64 age = ageMs(info);
        if (age >= kSettleMs)
            break;
        if (!wait) {
            settle_.start(int(kSettleMs - age) + 20);
            return;
        }
        QThread::msleep(quint64(kSettleMs - age) + 20);
    }
    pending_ = false;
    const Content k = known(path_).value_or(Content{});
    bool exists = false;
    const Content content = contentOnDisk(path_, k.digest, &exists);
    if (!exists || content == k || content == reported_)
        return;
    reported_ = content;
    emit changedExternally();
}

} // namespace velmora
