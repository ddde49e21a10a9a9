#include "desktop/dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kLastFolderKey = u"dialogs/lastFolder"_s;

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }
} // namespace

QString dialogStartFolder(const QString& fileInUse, const QString& lastFolder, const QString& installFolder) {
    if (!fileInUse.isEmpty()) {
        const QString folder = QFileInfo(fileInUse).absolutePath();
        if (isFolder(folder)) return folder;
    }
    if (isFolder(lastFolder)) return QDir(lastFolder).absolutePath();
    if (isFolder(installFolder)) return QDir(installFolder).absolutePath();
    return QDir::homePath();
}

QString lastDialogFolder() { return QSettings().value(kLastFolderKey).toString(); }

void rememberDialogFolder(const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    QSettings().setValue(kLastFolderKey, QFileInfo(chosenPath).absolutePath());
}

} // namespace velmora
