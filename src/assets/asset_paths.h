#pragma once

#include <QString>

namespace velmora {

// True when a name taken from a file or a typed combo box may become one part of a path:
// not empty, no separator of either kind, not "." or "..", no drive colon, no control character,
// no dot or blank at the end and no Windows device name (CON, NUL, COM1, "LPT1.bmp", ...), on every
// system alike. Everything else counts as missing, so nothing outside the install folder is ever
// reached.
bool isPlainName(const QString& name);

// The install folder layout: AssetRoot with its route-material and train folders.
// Every path it returns uses the system's separator; empty means "does not exist".
class AssetPaths {
public:
    AssetPaths() = default;
    explicit AssetPaths(const QString& assetRoot) : root_(assetRoot) {}

    const QString& root() const { return root_; }
    void setRoot(const QString& root) { root_ = root; }

    QString routeMaterialDir() const; // AssetRoot\路線素材
    QString trainsDir() const;        // AssetRoot\列車
    // R and T of the layout; empty when the folder name is not a plain name.
    QString routeDir(const QString& routeFolder) const;
    QString trainDir(const QString& trainFolder) const;
    // dir (its sub-folders each a fixed or checked name) + name + ext; empty when dir is empty or
    // name + ext is not one plain name.
    static QString file(const QString& dir, const QString& name, const QString& ext);
    static QString join(const QString& dir, const QString& sub);

    // The route's day image folders, by list: 対向車, 線路, 駅, 近景背景, 遠景背景.
    static QString dayOncoming();
    static QString dayTrack();
    static QString dayStation();
    static QString dayNear();
    static QString dayFar();

    // AssetRoot for this system: the option, VELMORA_ASSET_ROOT, then the Windows
    // compatibility layer's drive, as README describes.
    static QString defaultRoot(const QString& option = {});
    // The game's own folder when it exists: "Program Files/Velmora4" on the current drive on
    // Windows, in the Wine prefix ($WINEPREFIX, then ~/.wine) elsewhere; empty when there is none.
    static QString installedGameFolder();

    // The game's folder "Program Files/Velmora4" at the root of the drive that holds dir: "C:/Users/a"
    // gives "C:/Program Files/Velmora4", a network share "//server/share/dir" gives
    // "//server/share/Program Files/Velmora4", a path without drive the folder at "/". Either
    // separator is taken; the result has Qt's "/" (QDir::toNativeSeparators makes it native).
    static QString gameFolderOnDriveOf(const QString& dir);

private:
    QString root_;
};

} // namespace velmora
