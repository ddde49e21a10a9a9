#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// Listings of the install folder's folders, kept so that a load can refill the pick lists without
// reading the same folders again. A listing is given back only while it cannot differ from a fresh
// one:
//   - the folder is watched, and any change the system reports for it or for a folder on its path
//     up to the install folder drops its listings;
//   - a change not reported yet is caught by the folder's own times: its modification time and its
//     status-change time must be those it had when it was listed (adding, removing or renaming an
//     entry changes the first, moving or replacing the folder itself the second), and a folder
//     whose times were less than two seconds old when it was listed is not kept at all, because a
//     change within the same tick of a coarse clock would leave them unchanged;
//   - a folder with a symbolic link in it is not kept: its target can change without the folder.
// Anything else (a folder that does not exist, a watch the system refuses) is simply listed afresh.
class FolderListings : public QObject {
    Q_OBJECT
  public:
    enum class Kind { Files, SubFolders };

    explicit FolderListings(QObject* parent = nullptr);

    // The clock that tells how old a folder's times are (UTC); tests move it on.
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    // The highest folder watched above a listed one (the install folder); without one, every folder
    // up to the root of the file system.
    void setTop(const QString& top);

    // Names of the ordinary files of a folder (with a suffix, only those ending in it in any letter
    // case), or of its sub-folders, in the order the system lists them. With keep, a kept listing is
    // given back when it is still good; otherwise the folder is read, and the listing is kept when
    // it may be.
    QStringList list(const QString& dir, Kind kind, const QString& suffix, bool keep);

    // How many listings are kept, and how many listings of existing folders were read from the disk.
    int keptCount() const { return int(kept_.size()); }
    int reads() const { return reads_; }

    // A listing is kept only when its folder's times were at least this old when it was read: times
    // closer to that moment may hide a change made in the same tick of the file system's clock (two
    // seconds on the coarsest ones). Every cache of folder listings keeps to it.
    static constexpr qint64 kSettledMs = 2000;

    // Reads a folder as a fresh scan does; symLinks tells whether an entry was a symbolic link.
    static QStringList read(const QString& dir, Kind kind, const QString& suffix, bool* symLinks = nullptr);

  private:
    struct Stamp {
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        QStringList paths; // the folder and the folders above it, all watched
        Stamp stamp;
        QStringList names;
    };
    static bool stampOf(const QString& dir, Stamp& stamp);
    void forget(const QString& key);
    void dropUnder(const QString& path);

    QFileSystemWatcher watcher_;
    QHash<QString, Kept> kept_;      // by folder, kind and suffix
    QHash<QString, int> watchUsers_; // watched path -> number of kept listings that need it
    int reads_ = 0;
    Clock clock_;
    QString top_;
};

} // namespace velmora
