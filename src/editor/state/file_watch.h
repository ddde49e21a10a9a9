#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace velmora {

// Watches the route file in use and knows, for every file the editor read or wrote, the bytes it
// read or wrote last: the editor's own saves are no change, undo back to an earlier file takes up
// what was known of that one, and each new content another program writes is reported once, when
// the file has stopped changing (a copy that truncates first is not reported half-written).
class FileWatch : public QObject {
    Q_OBJECT
public:
    // A file is taken as settled once its time is this old.
    static constexpr int kSettleMs = 500;

    FileWatch();

    // What a file holds: the bytes themselves for a file of usual size (kept without a copy and
    // compared at once), a SHA-256 digest of larger ones or where only the digest is known.
    struct Content {
        QByteArray data;
        bool digest = false;
        bool operator==(const Content&) const = default;
    };

    // The file and the bytes the editor knows it holds; it becomes the watched one.
    void setFile(const QString& path, const QByteArray& bytes);
    // The file just read: `read` are its first bytes (a reader may stop early); when they are the
    // whole file, it is not read again.
    void setFileRead(const QString& path, const QByteArray& read);
    // The watched file becomes path, with what is known of it (or its content on disk now).
    void use(const QString& path);
    // The watched file was taken up again (undo or redo made it the file in use): it is compared
    // with what is known of it at the next look, so a change another program made meanwhile is
    // asked about as any other.
    void lookAgain();
    // The file as it is on disk now is the one the editor knows.
    void setFileAsOnDisk(const QString& path);
    // Only the digest of what the file held is known (a restored recovery file).
    void setKnownDigest(const QString& path, const QByteArray& sha256);
    // What is known of a file, if anything.
    std::optional<Content> known(const QString& path) const;
    // The SHA-256 digest of a known content (computed for kept bytes).
    static QByteArray digestOf(const Content& content);
    void clear();
    QString path() const { return path_; }
    // The file on disk holds other bytes than the editor knows (a missing or unknown file is no
    // change); without a path, the watched file.
    bool changedOnDisk(const QString& path = QString()) const;
    // Looks at the file now; the watcher's signal does the same where an event loop runs. wait:
    // a file still being written is waited for until it has settled (where no event loop runs).
    void check(bool wait = false);

signals:
    void changedExternally();

private:
    static Content contentOf(const QByteArray& bytes);
    static QString key(const QString& path);
    static Content contentOnDisk(const QString& path, bool wantDigest, bool* exists);
    void watch(const QString& path);

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
    QHash<QString, Content> known_;
    std::optional<Content> reported_; // the last other content reported, if any
    qint64 size_ = -1;
    QDateTime modified_;
    bool pending_ = false; // seen to change; compared once settled
};

} // namespace velmora
