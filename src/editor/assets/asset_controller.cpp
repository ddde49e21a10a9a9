/*
 * Fills the editor's asset combo boxes and lists with the files and folders found under the asset
 * root, and reacts when one of them is chosen. The constructor connects the combos: dropping down
 * the route or train folder combo clears the lists that depend on it, and choosing a folder
 * rescans it. Choosing a car image or a light image reads that bitmap's size into text boxes and
 * into the viewer scene, and redraws the viewer when it is open. changeRoot clears everything and
 * lists it again. Every scan first sets the top of the listings_ member to the root and passes the
 * Listing choice on as its keep argument.
 */
#include "editor/assets/asset_controller.h"

#include "assets/asset_paths.h"
#include "assets/replace.h"
#include "editor/state/editor_state.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
const QString kWav = u".wav"_s;
const QString kBmp = u".bmp"_s;
} // namespace

// A width of 7 gives "3.5" and a width of 8 gives "4".
QString ImageMeasure::halfWidthText() const {
    return width % 2 == 0 ? QString::number(width / 2) : QString::number(width / 2) + u".5"_s;
}

int ImageMeasure::halfWidthWhole() const {
    // w/2 is whole or a half: round the half to the even neighbour.
    if (width % 2 == 0)
        return width / 2;
    // A width of 5 gives 2, from 2.5; a width of 7 gives 4, from 3.5.
    const int down = width / 2;
    return down % 2 == 0 ? down : down + 1;
}

// Each of the four Combo3 boxes passes its own index, so one slot serves all of them.
AssetController::AssetController(EditorState& editor) : ed_(editor) {
    connect(&ed_.combo(u"Combo1"_s), &ComboBox::droppedDown, this, &AssetController::combo1DropDown);
    connect(&ed_.combo(u"Combo1"_s), &ComboBox::chosen, this, &AssetController::combo1Click);
    connect(&ed_.combo(u"Combo2"_s), &ComboBox::droppedDown, this, &AssetController::combo2DropDown);
    connect(&ed_.combo(u"Combo2"_s), &ComboBox::chosen, this, &AssetController::combo2Click);
    for (int i = 0; i < 4; ++i)
        connect(&ed_.combo(EditorState::element(u"Combo3"_s, i)), &ComboBox::chosen, this, [this, i] { combo3Click(i); });
    connect(&ed_.combo(u"Combo8(0)"_s), &ComboBox::chosen, this, &AssetController::combo8Click);
    connect(&ed_.combo(u"Combo9"_s), &ComboBox::chosen, this, &AssetController::combo9Click);
}

QStringList AssetController::listFiles(const QString& dir, const QString& suffix) {
    return FolderListings::read(dir, FolderListings::Kind::Files, suffix);
}

QStringList AssetController::listSubFolders(const QString& dir) {
    return FolderListings::read(dir, FolderListings::Kind::SubFolders, QString());
}

QStringList AssetController::stripAll(const QStringList& names, const QString& ext) {
    QStringList out;
    out.reserve(names.size());
    for (const QString& n : names)
        out.append(stripExtension(n, ext));
    return out;
}

// changeRoot clears these combos before calling this.
void AssetController::listAssetFolders() {
    ed_.combo(u"Combo1"_s).addItems(listSubFolders(ed_.paths().routeMaterialDir()));
    ed_.combo(u"Combo2"_s).addItems(listSubFolders(ed_.paths().trainsDir()));
}

// Clears exactly what scanRouteFolder fills: Combo8(0) and List1 elements 38, 0, 2, 5, 6 and 23.
void AssetController::clearRouteLists() {
    ed_.combo(u"Combo8(0)"_s).clear();
    for (int i : {38, 0, 2, 5, 6, 23})
        ed_.list(EditorState::element(u"List1"_s, i)).clear();
}

// Clears exactly what scanTrainFolder fills.
void AssetController::clearTrainLists() {
    ed_.list(u"List1(4)"_s).clear();
    for (int i = 0; i <= 8; ++i)
        ed_.combo(EditorState::element(u"Combo5"_s, i)).clear();
    for (int i = 0; i <= 3; ++i)
        ed_.combo(EditorState::element(u"Combo3"_s, i)).clear();
    for (int i = 0; i <= 3; ++i)
        ed_.combo(EditorState::element(u"Combo4"_s, i)).clear();
    ed_.combo(u"Combo9"_s).clear();
}

// The route folder's .wav names, without extension, go to both Combo8(0) and List1(38).
void AssetController::scanRouteFolder(Listing listing) {
    const bool keep = listing == Listing::MayKeep;
    listings_.setTop(ed_.paths().root());
    auto files = [&](const QString& dir) { return listings_.list(dir, FolderListings::Kind::Files, {}, keep); };
    const QString r = ed_.routeDir();
    const QStringList sounds = stripAll(files(r), kWav);
    ed_.combo(u"Combo8(0)"_s).addItems(sounds);
    ed_.list(u"List1(38)"_s).addItems(sounds);
    const QString subs[] = {AssetPaths::dayOncoming(), AssetPaths::dayTrack(), AssetPaths::dayStation(),
                            AssetPaths::dayNear(), AssetPaths::dayFar()};
    // lists[i] pairs with subs[i]: the oncoming subfolder fills List1(0), the track subfolder
    // List1(2), and so on.
    const int lists[] = {0, 2, 5, 6, 23};
    for (int i = 0; i < 5; ++i) {
        // With no route folder, no subfolder is joined onto an empty path.
        const QString dir = r.isEmpty() ? QString() : AssetPaths::join(r, subs[i]);
        ed_.list(EditorState::element(u"List1"_s, lists[i])).addItems(stripAll(files(dir), kBmp));
    }
}

bool AssetController::scanTrainFolder(Listing listing) {
    const bool keep = listing == Listing::MayKeep;
    listings_.setTop(ed_.paths().root());
    auto files = [&](const QString& dir, const QString& suffix = {}) {
        return listings_.list(dir, FolderListings::Kind::Files, suffix, keep);
    };
    const QString t = ed_.trainDir();
    const QStringList sounds = stripAll(files(t), kWav);
    ed_.list(u"List1(4)"_s).addItems(sounds);
    for (int i = 0; i <= 8; ++i)
        ed_.combo(EditorState::element(u"Combo5"_s, i)).addItems(sounds);

    QStringList cars;
    // Names ending in '開' are left out of the car list.
    for (const QString& n : stripAll(files(t.isEmpty() ? QString() : AssetPaths::join(t, u"day"_s)), kBmp))
        if (!n.endsWith(u'開'))
            cars.append(n);
    for (int i = 0; i <= 3; ++i)
        ed_.combo(EditorState::element(u"Combo3"_s, i)).addItems(cars);

    // Shared sounds and light images come from the trains folder itself, not from the chosen
    // train.
    const QString root = ed_.paths().trainsDir();
    const QStringList shared = stripAll(files(root, kWav), kWav);
    for (int i = 0; i <= 3; ++i)
        ed_.combo(EditorState::element(u"Combo4"_s, i)).addItems(shared);
    ed_.combo(u"Combo9"_s).addItems(stripAll(files(root, kBmp), kBmp));

    // True when the train folder has a subfolder named exactly "day"; combo2Click warns when it
    // does not.
    return listings_.list(t, FolderListings::Kind::SubFolders, {}, keep).contains(u"day"_s, Qt::CaseSensitive);
}

void AssetController::changeRoot(const QString& root) {
    // The root is set first, so the listings and scans below read the new root.
    ed_.paths().setRoot(root);
    QList<ComboBox*> combos = {&ed_.combo(u"Combo1"_s), &ed_.combo(u"Combo2"_s), &ed_.combo(u"Combo8(0)"_s),
                               &ed_.combo(u"Combo9"_s)};
    for (int i = 0; i <= 8; ++i)
        combos.append(&ed_.combo(EditorState::element(u"Combo5"_s, i)));
    for (int i = 0; i <= 3; ++i) {
        combos.append(&ed_.combo(EditorState::element(u"Combo3"_s, i)));
        combos.append(&ed_.combo(EditorState::element(u"Combo4"_s, i)));
    }
    for (ComboBox* c : combos)
        c->clearItems();
    for (int i : {38, 0, 2, 5, 6, 23, 4})
        ed_.list(EditorState::element(u"List1"_s, i)).clear();
    listAssetFolders();
    // Only folders that are already chosen are scanned again; rootChanged is emitted after the
    // lists are refilled.
    if (!ed_.routeFolder.isEmpty())
        scanRouteFolder();
    if (!ed_.trainFolder.isEmpty())
        scanTrainFolder();
    emit rootChanged();
}

std::optional<ImageMeasure> AssetController::measureImage(const QString& path, bool reportFailure) {
    if (!path.isEmpty()) {
        // The size is read from the bitmap's header.
        QImageReader reader(path, "bmp");
        QSize size = reader.size();
        // A bitmap whose rows are stored top-down has a negative height in its header.
        if (size.width() > 0 && size.height() < 0)
            size.setHeight(-size.height());
        // An unreadable file, or an empty path, gives no measure, and a message only when
        // reportFailure is set.
        if (size.isValid() && size.width() > 0 && size.height() > 0)
            return ImageMeasure{size.width(), size.height()};
    }
    if (reportFailure)
        ed_.ui().message(u"画像ファイルを開けません"_s + u'\n' + QDir::toNativeSeparators(path), u"ERROR"_s,
                         MessageIcon::Exclamation);
    return std::nullopt;
}

std::optional<ImageMeasure> AssetController::measureAsset(const QString& dir, const QString& name,
                                                         bool reportFailure) {
    const QString path = AssetPaths::file(dir, name, kBmp);
    // When AssetPaths::file gives an empty path, the message names dir/name.bmp as built here.
    if (!path.isEmpty())
        return measureImage(path, reportFailure);
    if (reportFailure)
        ed_.ui().message(u"画像ファイルを開けません"_s + u'\n' + QDir::toNativeSeparators(dir + u'/' + name + kBmp),
                         u"ERROR"_s, MessageIcon::Exclamation);
    return std::nullopt;
}

// The route lists are emptied when the list drops down and refilled by combo1Click once a folder
// is chosen.
void AssetController::combo1DropDown() { clearRouteLists(); }

void AssetController::combo1Click() {
    ed_.routeFolder = ed_.combo(u"Combo1"_s).text();
    scanRouteFolder();
}

void AssetController::combo2DropDown() {
    clearTrainLists();
    ViewerScene& s = ed_.scene();
    // Every layer of the viewer scene is hidden while the train changes.
    s.farShown = s.nearShown = s.stationShown = s.oncomingShown = s.crewShown = s.trackShown = 0;
}

void AssetController::combo2Click() {
    ed_.trainFolder = ed_.combo(u"Combo2"_s).text();
    if (!scanTrainFolder())
        ed_.ui().message(u"dayフォルダを作成してください"_s, u"ERROR"_s, MessageIcon::Exclamation);
}

void AssetController::combo3Click(int i) {
    const QString name = ed_.combo(EditorState::element(u"Combo3"_s, i)).text();
    const QString t = ed_.trainDir();
    // The car image is read from the train's day folder; its half width goes to Text2(i) and its
    // height to Text3(i).
    const auto m = measureAsset(t.isEmpty() ? QString() : AssetPaths::join(t, u"day"_s), name);
    if (!m)
        return;
    ed_.textBox(EditorState::element(u"Text2"_s, i)).setText(m->halfWidthText());
    ed_.textBox(EditorState::element(u"Text3"_s, i)).setText(m->heightText());
    // The scene shows crew row i; the viewer redraws only when viewerOpen is 1.
    ed_.scene().crewMaskRow = i;
    ed_.scene().crewShown = 1;
    if (ed_.viewerOpen == 1)
        ed_.callViewerMain();
}

void AssetController::combo8Click() {
    const int k = ed_.entry().currentOncoming;
    // The chosen sound's name becomes the caption of the Label10 element of the current oncoming
    // entry.
    ed_.label(EditorState::element(u"Label10"_s, k)).setCaption(ed_.combo(u"Combo8(0)"_s).text());
}

void AssetController::combo9Click() {
    const QString name = ed_.combo(u"Combo9"_s).text();
    const QString root = ed_.paths().trainsDir();
    const auto m = measureAsset(root, name);
    if (!m)
        return;
    // The light's half width is stored as a whole number: an image 7 pixels wide gives 4.
    ed_.scene().lightHalfWidth = m->halfWidthWhole();
    ed_.scene().lightShown = 1;
    if (ed_.viewerOpen == 1)
        ed_.callViewerMain();
}

} // namespace velmora
