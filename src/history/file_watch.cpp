#include "history/file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace velmora {

FileWatch::FileWatch() {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
}

void FileWatch::setFile(const QString& path, const QByteArray& bytes) {
    watch(path, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

void FileWatch::setFileAsOnDisk(const QString& path) {
    if (!path_.isEmpty() && path_ != path)
        watcher_.removePath(path_);
    path_ = path;
    bool exists = false;
    watch(path, hashOnDisk(&exists));
}

void FileWatch::watch(const QString& path, const QByteArray& hash) {
    if (!path_.isEmpty() && path_ != path)
        watcher_.removePath(path_);
    path_ = path;
    known_ = hash;
    reported_.clear();
    const QFileInfo info(path);
    size_ = info.size();
    modified_ = info.lastModified();
    if (!watcher_.files().contains(path))
        watcher_.addPath(path);
}

void FileWatch::clear() {
    if (!path_.isEmpty())
        watcher_.removePath(path_);
    path_.clear();
    known_.clear();
    reported_.clear();
}

QByteArray FileWatch::hashOnDisk(bool* exists) const {
    QFile f(path_);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

bool FileWatch::changedOnDisk() const {
    if (path_.isEmpty())
        return false;
    bool exists = false;
    const QByteArray h = hashOnDisk(&exists);
    return exists && h != known_;
}

void FileWatch::check() {
    if (path_.isEmpty())
        return;
    // A program that saves by renaming a new file over the old one ends the watch: take it up again.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
    const QFileInfo info(path_);
    if (!info.exists() || (info.size() == size_ && info.lastModified() == modified_ && reported_.isEmpty()))
        return;
    bool exists = false;
    const QByteArray h = hashOnDisk(&exists);
    if (!exists || h == known_ || h == reported_)
        return;
    reported_ = h;
    emit changedExternally();
}

} // namespace velmora
