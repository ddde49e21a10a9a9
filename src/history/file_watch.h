#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <optional>

namespace velmora {

// Watches the route file last loaded or saved. It knows the bytes the editor read or wrote, so the
// editor's own saves are no change, and reports each new content another program wrote once.
class FileWatch : public QObject {
    Q_OBJECT
public:
    FileWatch();

    // The file and the bytes the editor knows it holds.
    void setFile(const QString& path, const QByteArray& bytes);
    // The file as it is on disk now is the one the editor knows.
    void setFileAsOnDisk(const QString& path);
    // The file just read: `read` are its first bytes (a reader may stop early); when they are the
    // whole file, it is not read again.
    void setFileRead(const QString& path, const QByteArray& read);
    void clear();
    QString path() const { return path_; }
    // The file on disk holds other bytes than the editor knows (a missing file is no change).
    bool changedOnDisk() const;
    // Looks at the file now; the watcher's signal does the same where an event loop runs.
    void check();

signals:
    void changedExternally();

private:
    // What a file holds: the bytes themselves for a file of usual size (kept without a copy and
    // compared at once, no digest to compute), a digest of larger ones.
    struct Content {
        QByteArray data;
        bool digest = false;
        bool operator==(const Content&) const = default;
    };
    static Content contentOf(const QByteArray& bytes);
    Content contentOnDisk(bool* exists) const;
    void watch(const QString& path, const Content& content);

    QFileSystemWatcher watcher_;
    QString path_;
    Content known_;
    std::optional<Content> reported_; // the last other content reported, if any
    qint64 size_ = -1;
    QDateTime modified_;
};

} // namespace velmora
