/*
 * Decides which folder serves as the install folder for a run, and explains why a named folder is
 * not one: in English for the command line, in Japanese for the window. A folder qualifies when it
 * holds both the route-material and the train sub-folders; missingInstallParts is that test, and
 * the other functions build on it. findAssetRoot tries a fixed order of sources, and only its
 * system-reading overload falls back to the sample folder, which is written into the user's data
 * folder the first time it is needed.
 */
#include "desktop/install_folder.h"

#include "assets/asset_paths.h"
#include "sample/sample_install.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kChosenKey = u"installFolder"_s;
}

QStringList missingInstallParts(const QString& folder) {
    QStringList missing;
    // An empty folder reports both parts missing rather than letting QDir resolve the names
    // against the current directory.
    for (const QString& part : {u"路線素材"_s, u"列車"_s})
        if (folder.isEmpty() || !QFileInfo(QDir(folder).filePath(part)).isDir())
            missing << part;
    return missing;
}

QString installFolderProblem(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return u"the install folder %1 does not exist"_s.arg(QDir::toNativeSeparators(folder));
    const QStringList missing = missingInstallParts(folder);
    if (missing.isEmpty()) return {};
    // With both parts missing, the list joins into "路線素材" nor "列車", each quoted, so one sentence
    // names everything lacking.
    return u"%1 is not an install folder: it has no folder %2"_s.arg(QDir::toNativeSeparators(folder),
                                                                    u"\"%1\""_s.arg(missing.join(u"\" nor \""_s)));
}

QString installFolderProblemNote(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return u"--asset-root のフォルダ「%1」はありません。"_s.arg(QDir::toNativeSeparators(folder));
    const QStringList missing = missingInstallParts(folder);
    if (missing.isEmpty()) return {};
    QStringList quoted;
    for (const QString& m : missing)
        quoted << u'「' + m + u'」';
    return u"--asset-root のフォルダ「%1」には%2がありません。"_s.arg(QDir::toNativeSeparators(folder),
                                                                  quoted.join(u"と"_s));
}

AssetRootChoice findAssetRoot(const QString& option, const QString& environment, const QString& chosen,
                              const QString& game) {
    // A folder named on the command line or in the environment is taken as given: the user
    // asked for it. A folder chosen in an earlier run may have gone since (a removed drive).
    if (!option.isEmpty())
        return {QDir::toNativeSeparators(option), AssetRootSource::Option};
    if (!environment.isEmpty())
        return {QDir::toNativeSeparators(environment), AssetRootSource::Environment};
    // Unlike the option and the environment, a remembered folder is checked first, so one that has
    // lost its parts falls through to the game folder.
    if (!chosen.isEmpty() && missingInstallParts(chosen).isEmpty())
        return {QDir::toNativeSeparators(chosen), AssetRootSource::Chosen};
    if (!game.isEmpty())
        return {QDir::toNativeSeparators(game), AssetRootSource::Game};
    return {QString(), AssetRootSource::Sample};
}

AssetRootChoice findAssetRoot(const QString& option) {
    AssetRootChoice c = findAssetRoot(option, qEnvironmentVariable("VELMORA_ASSET_ROOT"), chosenInstallFolder(),
                                      AssetPaths::installedGameFolder());
    // Only this overload creates the sample folder; the four-argument one writes nothing to disk.
    // The root stays empty when the sample cannot be made.
    if (c.source == AssetRootSource::Sample)
        c.root = QDir::toNativeSeparators(sampleInstallFolder());
    return c;
}

QString chosenInstallFolder() { return QSettings().value(kChosenKey).toString(); }

void storeChosenInstallFolder(const QString& folder) { QSettings().setValue(kChosenKey, folder); }

QString sampleInstallFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    const QString folder = QDir(data).filePath(u"velmora-maker/sample-install"_s);
    if (missingInstallParts(folder).isEmpty())
        return folder;
    // The folder is given back only when writeSampleInstall returns an empty string; any other
    // result leaves the root empty.
    return writeSampleInstall(folder).isEmpty() ? folder : QString();
}

} // namespace velmora
