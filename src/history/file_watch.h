#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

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
    void clear();
    QString path() const { return path_; }
    // The file on disk holds other bytes than the editor knows (a missing file is no change).
    bool changedOnDisk() const;
    // Looks at the file now; the watcher's signal does the same where an event loop runs.
    void check();

signals:
    void changedExternally();

private:
    QByteArray hashOnDisk(bool* exists) const;
    void watch(const QString& path, const QByteArray& hash);

    QFileSystemWatcher watcher_;
    QString path_;
    QByteArray known_;
    QByteArray reported_;
    qint64 size_ = -1;
    QDateTime modified_;
};

} // namespace velmora
