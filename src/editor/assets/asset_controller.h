#pragma once

#include "assets/folder_listings.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora {

class EditorState;

// Half the width and the height of a bitmap, as the mask cells and boxes show them.
struct ImageMeasure {
    int width = 0;
    int height = 0;
    QString halfWidthText() const; // 37.5, 32
    QString heightText() const { return QString::number(height); }
    // The half width made whole, a half going to the even neighbour.
    int halfWidthWhole() const;
};

// The asset library: lists the install folder's route and train folders, scans the chosen
// folders into the pick lists and measures bitmaps.
class AssetController : public QObject {
    Q_OBJECT
public:
    explicit AssetController(EditorState& editor);

    void listAssetFolders();
    void clearRouteLists();
    void clearTrainLists();
    // A load may take the listings kept since the last scan of the same folders (FolderListings
    // keeps them only while they cannot differ from a fresh scan); choosing a folder always reads it.
    enum class Listing { Fresh, MayKeep };
    void scanRouteFolder(Listing listing = Listing::Fresh);
    // Returns the day-folder flag.
    bool scanTrainFolder(Listing listing = Listing::Fresh);
    FolderListings& listings() { return listings_; }
    // Another install folder: the folder combos and the pick lists are filled again from it for
    // the route and train folders in use. The texts of the combo boxes stay, since they are
    // values of the route; nothing is asked and no day-folder message is shown.
    void changeRoot(const QString& root);

    // Reads only the bitmap's header. Without a readable bitmap it tells the user
    // (when asked to) and returns nothing.
    std::optional<ImageMeasure> measureImage(const QString& path, bool reportFailure = true);
    // MeasureImage(dir + name + ".bmp"); a name that is not one plain name is never opened
    // and counts as an unreadable file.
    std::optional<ImageMeasure> measureAsset(const QString& dir, const QString& name, bool reportFailure = true);

    // Names of the ordinary files of a folder, in the order the system lists them; with a suffix
    // (".wav"), only the names ending in it in any letter case.
    static QStringList listFiles(const QString& dir, const QString& suffix = {});
    static QStringList listSubFolders(const QString& dir);
    static QStringList stripAll(const QStringList& names, const QString& ext);

signals:
    // changeRoot has put another install folder in place.
    void rootChanged();

private:
    void combo1DropDown();
    void combo1Click();
    void combo2DropDown();
    void combo2Click();
    void combo3Click(int i);
    void combo8Click();
    void combo9Click();

    EditorState& ed_;
    FolderListings listings_;
};

} // namespace velmora
