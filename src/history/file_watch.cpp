/*
 * Detects when another program changes the watched route file. The editor's own read or write sets
 * the known content through setFile, setFileAsOnDisk or setFileRead. The QFileSystemWatcher
 * signal, or a direct call, runs check. check skips the read while the size and time are
 * unchanged, then reads the file and emits changedExternally when the content differs from both
 * the known one and the last one reported.
 */
#include "history/file_watch.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace velmora {

namespace {
// Contents up to this size are kept as they are; a route file is about 63 KB.
constexpr qint64 kKeptBytes = 4 * 1024 * 1024;
} // namespace

// The defaulted == compares the digest flag too, so kept bytes never equal a digest. A file of
// exactly 4 194 304 bytes is kept; one byte more and it is hashed.
FileWatch::Content FileWatch::contentOf(const QByteArray& bytes) {
    if (bytes.size() <= kKeptBytes)
        return {bytes, false};
    return {QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), true};
}

FileWatch::FileWatch() {
    // The changed path is not used: only path_ is ever watched.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
}

void FileWatch::setFile(const QString& path, const QByteArray& bytes) { watch(path, contentOf(bytes)); }

void FileWatch::setFileAsOnDisk(const QString& path) {
    // path_ is set before reading because contentOnDisk reads path_. The old path is dropped here
    // because watch would then find path_ already equal to path and not remove it.
    if (!path_.isEmpty() && path_ != path)
        watcher_.removePath(path_);
    path_ = path;
    bool exists = false;
    watch(path, contentOnDisk(&exists));
}

void FileWatch::setFileRead(const QString& path, const QByteArray& read) {
    // Equal sizes mean the read bytes are the whole file, e.g. 63 KB read from a 63 KB file. A
    // shorter read makes the content be read from disk.
    if (QFileInfo(path).size() == read.size())
        setFile(path, read);
    else
        setFileAsOnDisk(path);
}

void FileWatch::watch(const QString& path, const Content& content) {
    if (!path_.isEmpty() && path_ != path)
        watcher_.removePath(path_);
    path_ = path;
    known_ = content;
    reported_.reset();
    const QFileInfo info(path);
    // Size and time are the cheap test that check makes before reading the file.
    size_ = info.size();
    modified_ = info.lastModified();
    if (!watcher_.files().contains(path))
        watcher_.addPath(path);
}

void FileWatch::clear() {
    if (!path_.isEmpty())
        watcher_.removePath(path_);
    path_.clear();
    known_ = {};
    reported_.reset();
}

FileWatch::Content FileWatch::contentOnDisk(bool* exists) const {
    QFile f(path_);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return {{}, true}; // equal to no content read from a file, an empty one included
    if (f.size() <= kKeptBytes) {
        const QByteArray bytes = f.readAll();
        // The file may grow between the size test and the read; it is then hashed from the start,
        // as contentOf would hash the same bytes.
        if (bytes.size() <= kKeptBytes)
            return {bytes, false};
        f.seek(0);
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return {h.result(), true};
}

bool FileWatch::changedOnDisk() const {
    if (path_.isEmpty())
        return false;
    bool exists = false;
    const Content content = contentOnDisk(&exists);
    return exists && content != known_;
}

void FileWatch::check() {
    if (path_.isEmpty())
        return;
    // A program that saves by renaming a new file over the old one ends the watch: take it up again.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_))
        watcher_.addPath(path_);
    const QFileInfo info(path_);
    // size_ and modified_ change only in watch, so once another content was reported, every later
    // event reads the file.
    if (!info.exists() || (info.size() == size_ && info.lastModified() == modified_ && !reported_))
        return;
    bool exists = false;
    const Content content = contentOnDisk(&exists);
    // Example: another program writes once and the watcher fires twice; the second read equals
    // reported_ and emits nothing.
    if (!exists || content == known_ || content == reported_)
        return;
    reported_ = content;
    emit changedExternally();
}

} // namespace velmora
