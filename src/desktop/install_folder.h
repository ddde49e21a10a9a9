#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// What a folder lacks to be the game's install folder: the names of the folders "路線素材" and
// "列車" that it does not hold, in that order; empty for an install folder.
QStringList missingInstallParts(const QString& folder);

// Why a folder named as the install folder (--asset-root) cannot be one, for the command line:
// "no such folder" or what it lacks; empty for an install folder.
QString installFolderProblem(const QString& folder);
// The same for the window's note, in Japanese.
QString installFolderProblemNote(const QString& folder);

// Where the install folder in use came from.
enum class AssetRootSource { Option, Environment, Chosen, Game, Sample };

struct AssetRootChoice {
    QString root;
    AssetRootSource source = AssetRootSource::Sample;
};

// The install folder for this run, first found of: the command line's folder, the environment's
// (VELMORA_ASSET_ROOT), the folder chosen in the window (only while it still is an install
// folder), the game's own folder. With none, the source is Sample and root is empty: the caller
// puts the sample folder there (sampleInstallFolder()).
AssetRootChoice findAssetRoot(const QString& option, const QString& environment, const QString& chosen,
                              const QString& game);
// The same with this system's environment, settings and game folder, the sample folder included.
AssetRootChoice findAssetRoot(const QString& option);

// The folder chosen in the window, kept in the settings for later runs.
QString chosenInstallFolder();
void storeChosenInstallFolder(const QString& folder);

// The sample install folder in the user's data folder (velmora-maker/sample-install), written
// there when it is not an install folder yet; empty when it cannot be written.
QString sampleInstallFolder();

} // namespace velmora
