#include "assets/folder_listings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
QString keyOf(const QString& dir, FolderListings::Kind kind, const QString& suffix) {
    return dir + (kind == FolderListings::Kind::Files ? u"|f|"_s : u"|d|"_s) + suffix;
}

// The folder and the folders above it up to top: a rename anywhere on the path is reported by the
// folder that held the renamed entry.
QStringList pathAndAncestors(const QString& dir, const QString& top) {
    QStringList paths;
    QString p = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    while (!p.isEmpty() && !paths.contains(p)) {
        paths.append(p);
        if (p == top) break;
        QDir d(p);
        if (!d.cdUp()) break;
        p = d.absolutePath();
    }
    return paths;
}
} // namespace

FolderListings::FolderListings(QObject* parent) : QObject(parent), clock_(&QDateTime::currentDateTimeUtc) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderListings::dropUnder);
}

void FolderListings::setTop(const QString& top) {
    top_ = top.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(top).absoluteFilePath());
}

QStringList FolderListings::read(const QString& dir, Kind kind, const QString& suffix, bool* symLinks) {
    QStringList names;
    if (symLinks) *symLinks = false;
    if (dir.isEmpty()) return names;
    // Ordinary files only: no hidden or system files, no folders; unsorted, as the system lists them.
    // The suffix is compared directly: a name filter would compile a regular expression per listing.
    QDirIterator it(dir, (kind == Kind::Files ? QDir::Files : QDir::Dirs) | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (symLinks && it.fileInfo().isSymLink()) *symLinks = true;
        QString name = it.fileName();
        if (suffix.isEmpty() || name.endsWith(suffix, Qt::CaseInsensitive)) names.append(std::move(name));
    }
    return names;
}

bool FolderListings::stampOf(const QString& dir, Stamp& stamp) {
    const QFileInfo info(dir);
    if (!info.isDir() || info.isSymLink()) return false;
    stamp.modified = info.lastModified();
    stamp.changed = info.metadataChangeTime();
    return stamp.modified.isValid() && stamp.changed.isValid();
}

QStringList FolderListings::list(const QString& dir, Kind kind, const QString& suffix, bool keep) {
    if (dir.isEmpty()) return {};
    const QString key = keyOf(dir, kind, suffix);
    Stamp now;
    const bool stamped = stampOf(dir, now);
    if (keep && stamped) {
        const auto found = kept_.constFind(key);
        if (found != kept_.cend() && found->stamp == now) return found->names;
    }
    // Read afresh; whatever was kept for it is replaced.
    forget(key);
    if (!stamped) return read(dir, kind, suffix); // a missing folder (nothing to keep) or a linked one
    const QDateTime listedAt = clock_();
    bool symLinks = false;
    QStringList names = read(dir, kind, suffix, &symLinks);
    ++reads_;
    Stamp after;
    const bool settled = stampOf(dir, after) && after == now &&
                         now.modified.msecsTo(listedAt) >= kSettledMs &&
                         now.changed.msecsTo(listedAt) >= kSettledMs;
    if (!settled || symLinks) return names;
    const QStringList paths = pathAndAncestors(dir, top_);
    QStringList toWatch;
    for (const QString& p : paths)
        if (!watchUsers_.contains(p)) toWatch.append(p);
    if (!toWatch.isEmpty()) {
        const QStringList refused = watcher_.addPaths(toWatch);
        if (!refused.isEmpty()) {
            // Without a watch on the whole path the listing cannot be kept.
            for (const QString& p : toWatch)
                if (!refused.contains(p)) watcher_.removePath(p);
            return names;
        }
    }
    for (const QString& p : paths)
        ++watchUsers_[p];
    kept_.insert(key, Kept{paths, now, names});
    return names;
}

void FolderListings::forget(const QString& key) {
    const auto found = kept_.constFind(key);
    if (found == kept_.cend()) return;
    for (const QString& p : found->paths) {
        if (--watchUsers_[p] <= 0) {
            watchUsers_.remove(p);
            watcher_.removePath(p);
        }
    }
    kept_.erase(found);
}

void FolderListings::dropUnder(const QString& path) {
    const QString changed = QDir::cleanPath(path);
    QStringList drop;
    for (auto it = kept_.cbegin(); it != kept_.cend(); ++it)
        if (it->paths.contains(changed)) drop.append(it.key());
    for (const QString& key : drop)
        forget(key);
}

} // namespace velmora
