#include "desktop/dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kLastFolderKey = u"dialogs/lastFolder"_s;

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// Whether a file can be made in the folder, tried rather than read from its rights: on Windows the
// access lists of "Program Files" say no to a user without administrator rights, and the folder's
// attributes do not show it.
bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(QDir(folder).filePath(u"velmora-probe-XXXXXX"_s));
    return probe.open();
}
} // namespace

QString dialogStartFolder(const QString& fileInUse, const QString& lastFolder, const QString& installFolder) {
    if (!fileInUse.isEmpty()) {
        const QString folder = QFileInfo(fileInUse).absolutePath();
        if (isFolder(folder)) return folder;
    }
    if (isFolder(lastFolder)) return QDir(lastFolder).absolutePath();
    if (isFolder(installFolder) && canWriteIn(installFolder)) return QDir(installFolder).absolutePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents)) return documents;
    return QDir::homePath();
}

QString lastDialogFolder() { return QSettings().value(kLastFolderKey).toString(); }

void rememberDialogFolder(const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    QSettings().setValue(kLastFolderKey, QFileInfo(chosenPath).absolutePath());
}

} // namespace velmora
