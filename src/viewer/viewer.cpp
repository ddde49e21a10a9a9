/*
 * Viewer keeps no layer switches, list rows or positions of its own: it reads and writes them in
 * the host's ViewerScene and control texts. main marks the first opening and calls loadStep, which
 * loads each switched-on layer through BitmapLoader and starts the ComposeCycle. Each cycle frame
 * builds a FramePlan from the current scene, composes it into back_ and emits frameReady.
 * queryUnload turns every switch off, drops the pictures and stops the cycle; buttons change only
 * switches of layers that have loaded at least once.
 */
#include "viewer/viewer.h"

#include "assets/asset_paths.h"
#include "routefile/numbers.h"
#include "viewer/bitmap_loader.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Nearest whole number, halves to the even neighbour, held within the 32-bit range so that
// far-off positions stay far off instead of wrapping.
int roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    double r = std::round(v);
    // Example: 2.5 rounds to 3 first, but its fraction is 0.5, so r becomes 2 × round(1.25) = 2;
    // -3.5 gives 2 × round(-1.75) = -4.
    if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(r);
}

// Position boxes: the number the text begins with.
int positionOf(const QString& text) {
    return roundHalfEven(numberOfText(text));
}

// Crew-car mask boxes: the whole text must be a number (blanks around it allowed); anything
// else, or a value beyond 32 bits, gives 0 so that nothing is drawn.
int wholeOfEntireText(const QString& text) {
    const std::optional<double> value = parseReal(text);
    // Magnitudes of 2147483647.5 or more are refused rather than clamped, and the negated
    // comparison also refuses NaN, for which every comparison is false.
    if (!value || !(std::fabs(*value) < 2147483647.5)) return 0;
    return roundHalfEven(*value);
}

// Rows count from 1; row 0 or a row past the list gives an empty name.
QString nameAt(const auto& names, int row) {
    return row >= 1 && row < int(names.size()) ? names[size_t(row)] : QString();
}

// An out-of-range row gives 0, and a zero width or height makes the compositor skip the layer.
int valueAt(const auto& values, int row) {
    return row >= 1 && row < int(values.size()) ? values[size_t(row)] : 0;
}

StationType stationTypeOf(const QString& text) {
    if (text == u"島外"_s) return StationType::Outer;
    if (text == u"島内"_s) return StationType::Inner;
    if (text == u"対"_s) return StationType::Facing;
    return StationType::None;
}

// Example: indexed("Text10", 3) gives "Text10(3)".
QString indexed(const QString& control, int i) {
    return control + u'(' + QString::number(i) + u')';
}

// Indexed by button number, in the order clickButton handles them.
const char16_t* const kCaptions[Viewer::kButtonCount] = {
    u"近景非表示",   u"近景再表示",   u"駅非表示",     u"駅再表示",   u"対向車非表示",
    u"対向車再表示", u"乗務車非表示", u"乗務車再表示", u"線路非表示", u"線路再表示",
    u"全非表示",     u"全再表示",     u"島外",         u"島内",       u"対向",
    u"ﾗｲﾄ非表示",    u"ﾗｲﾄ表示",      u"遠景非表示",   u"遠景再表示"};

} // namespace

Viewer::Viewer(ViewerHost& host, QObject* parent)
    : QObject(parent), host_(host), back_(Compositor::makeBackBuffer()), cycle_([this] { composeFrame(); }) {}

QString Viewer::caption() {
    return u"Viewer"_s;
}
QString Viewer::stationTypeLabel() {
    return u"駅型選択"_s;
}
QString Viewer::displayToolTip() {
    return u"メイン画面です"_s;
}
QRect Viewer::defaultGeometryTwips() {
    return QRect(915, 5040, 13680, 6375);
}

QString Viewer::buttonCaption(int index) {
    return index >= 0 && index < kButtonCount ? QString::fromUtf16(kCaptions[index]) : QString();
}

Viewer::ButtonRow Viewer::buttonRow(int index) {
    // Example: 4 is even and below 12, so Upper; 15 is odd and above 14, so also Upper; 16 is
    // Lower.
    if (index >= 12 && index <= 14) return ButtonRow::StationType;
    // Hide and show buttons alternate: 0 hide, 1 show, ... 10 hide all, 11 show all, then
    // 15 and 17 hide, 16 and 18 show.
    const bool hide = index < 12 ? index % 2 == 0 : index % 2 == 1;
    return hide ? ButtonRow::Upper : ButtonRow::Lower;
}

// A reference into the host's scene, so assigning through it changes the switch the host keeps.
// Far falls through to the return after the switch.
int& Viewer::layerSwitch(Layer layer) {
    ViewerScene& s = host_.scene();
    switch (layer) {
    case Layer::Station:
        return s.stationShown;
    case Layer::Crew:
        return s.crewShown;
    case Layer::Near:
        return s.nearShown;
    case Layer::Track:
        return s.trackShown;
    case Layer::Oncoming:
        return s.oncomingShown;
    case Layer::Light:
        return s.lightShown;
    case Layer::Far:
        break;
    }
    return s.farShown;
}

void Viewer::main() {
    viewerClosed_ = false;
    // startRequest is set only on the first opening; later openings keep whatever value the scene
    // holds.
    if (!firstOpened_) {
        host_.scene().startRequest = 1;
        firstOpened_ = true;
    }
    loadStep();
}

void Viewer::loadStep() {
    if (!viewerClosed_) {
        shown_ = true;
        emit showRequested();
    }
    // A back_ of any other size, such as a null one, is replaced by a fresh white buffer.
    if (back_.size() != QSize(Compositor::kWidth, Compositor::kHeight)) back_ = Compositor::makeBackBuffer();
    for (Layer layer : {Layer::Far, Layer::Near, Layer::Light, Layer::Station, Layer::Oncoming, Layer::Crew,
                        Layer::Track}) {
        // Only a switch holding exactly 1 loads its layer; other values leave the previous picture
        // in layers_.
        if (layerSwitch(layer) == 1) loadLayer(layer);
    }
    // The cycle runs only while the window is open: a closed Viewer shows nothing, and its
    // frames would only keep the program awake.
    if (host_.scene().startRequest == 1 && !viewerClosed_) cycle_.start();
}

QString Viewer::layerPath(Layer layer) const {
    const ViewerScene& s = host_.scene();
    const AssetPaths paths(host_.assetRoot());
    // Every route layer comes from the folder of the route named in Combo1, read anew on each
    // call.
    const QString route = paths.routeDir(host_.controlText(u"Combo1"_s));
    const QString bmp = u".bmp"_s;
    switch (layer) {
    case Layer::Far:
        return AssetPaths::file(AssetPaths::join(route, AssetPaths::dayFar()), nameAt(s.farNames, s.farRow),
                                bmp);
    case Layer::Near:
        return AssetPaths::file(AssetPaths::join(route, AssetPaths::dayNear()),
                                nameAt(s.nearNames, s.nearRow), bmp);
    case Layer::Light:
        return AssetPaths::file(paths.trainsDir(), host_.controlText(u"Combo9"_s), bmp);
    case Layer::Station:
        return AssetPaths::file(AssetPaths::join(route, AssetPaths::dayStation()),
                                nameAt(s.stationNames, s.stationRow), bmp);
    case Layer::Oncoming:
        return AssetPaths::file(AssetPaths::join(route, AssetPaths::dayOncoming()),
                                nameAt(s.oncomingNames, s.oncomingRow), bmp);
    case Layer::Crew:
        // The crew car is the file named in Combo3(3) inside the day folder of the train named in
        // Combo2.
        return AssetPaths::file(AssetPaths::join(paths.trainDir(host_.controlText(u"Combo2"_s)), u"day"_s),
                                host_.controlText(u"Combo3(3)"_s), bmp);
    case Layer::Track:
        return AssetPaths::file(AssetPaths::join(route, AssetPaths::dayTrack()),
                                nameAt(s.trackNames, s.trackRow), bmp);
    }
    return {};
}

void Viewer::loadLayer(Layer layer) {
    // Read again on every load: the user may have replaced the file since.
    QImage image = BitmapLoader::load(layerPath(layer));
    // The mark is never cleared here: a later failed load stores a null picture, which compose
    // skips, while the switch buttons keep working.
    if (!image.isNull()) loaded_[index(layer)] = true;
    layers_[index(layer)] = std::move(image);
}

void Viewer::queryUnload() {
    viewerClosed_ = true;
    ViewerScene& s = host_.scene();
    s.farShown = 0;
    s.nearShown = 0;
    s.lightShown = 0;
    s.stationShown = 0;
    s.crewShown = 0;
    s.oncomingShown = 0;
    s.trackShown = 0;
    host_.setViewerOpen(0);
    shown_ = false;
    cycle_.stop();
    // The layer pictures go with the window; the loaded marks stay.
    for (QImage& image : layers_)
        image = QImage();
    emit unloaded();
}

void Viewer::setIfLoaded(Layer layer, int value) {
    // A click for a layer that has never loaded does nothing, so no switch turns on for a picture
    // that cannot be drawn.
    if (isLoaded(layer)) layerSwitch(layer) = value;
}

void Viewer::clickButton(int index) {
    static constexpr Layer kAll[] = {Layer::Far,      Layer::Near, Layer::Station,
                                     Layer::Oncoming, Layer::Crew, Layer::Track};
    ViewerScene& s = host_.scene();
    switch (index) {
    case 0:
    case 1:
        // index minus the pair's first number gives 0 for the hide button and 1 for the show
        // button.
        return setIfLoaded(Layer::Near, index - 0);
    case 2:
    case 3:
        return setIfLoaded(Layer::Station, index - 2);
    case 4:
    case 5:
        return setIfLoaded(Layer::Oncoming, index - 4);
    case 6:
    case 7:
        return setIfLoaded(Layer::Crew, index - 6);
    case 8:
    case 9:
        return setIfLoaded(Layer::Track, index - 8);
    case 10:
    case 11:
        for (Layer layer : kAll)
            setIfLoaded(layer, index - 10);
        return;
    case 12:
        // The type is stored as text in the scene and mapped to StationType only in framePlan;
        // button 14 stores "対".
        s.stationType = u"島外"_s;
        return;
    case 13:
        s.stationType = u"島内"_s;
        return;
    case 14:
        s.stationType = u"対"_s;
        return;
    case 15:
    case 16:
        return setIfLoaded(Layer::Light, index - 15);
    case 17:
    case 18:
        return setIfLoaded(Layer::Far, index - 17);
    default:
        return;
    }
}

FramePlan Viewer::framePlan() const {
    const ViewerScene& s = host_.scene();
    auto text = [this](const QString& name) { return host_.controlText(name); };
    FramePlan plan;
    // The plan points into layers_, so it must be used before a load or unload replaces those
    // images; composeFrame uses it at once.
    plan.far = &layers_[index(Layer::Far)];
    plan.farShown = s.farShown == 1;
    plan.near = &layers_[index(Layer::Near)];
    plan.nearShown = s.nearShown == 1;

    plan.station = {&layers_[index(Layer::Station)],       s.stationShown == 1,
                    positionOf(text(u"Text6"_s)),          positionOf(text(u"Text7"_s)),
                    valueAt(s.stationMaskW, s.stationRow), valueAt(s.stationMaskH, s.stationRow)};
    plan.oncoming = {&layers_[index(Layer::Oncoming)],
                     s.oncomingShown == 1,
                     0,
                     positionOf(text(u"Text5"_s)),
                     valueAt(s.oncomingMaskW, s.oncomingRow),
                     valueAt(s.oncomingMaskH, s.oncomingRow)};
    plan.crew = {&layers_[index(Layer::Crew)],
                 s.crewShown == 1,
                 positionOf(text(indexed(u"Text10"_s, s.crewPosRow))),
                 positionOf(text(indexed(u"Text11"_s, s.crewPosRow))),
                 wholeOfEntireText(text(indexed(u"Text2"_s, s.crewMaskRow))),
                 wholeOfEntireText(text(indexed(u"Text3"_s, s.crewMaskRow)))};
    plan.track = {&layers_[index(Layer::Track)],
                  s.trackShown == 1,
                  0,
                  positionOf(text(u"Text12"_s)),
                  valueAt(s.trackMaskW, s.trackRow),
                  valueAt(s.trackMaskH, s.trackRow)};
    plan.light = {&layers_[index(Layer::Light)],    s.lightShown == 1, positionOf(text(u"Text1(4)"_s)),
                  positionOf(text(u"Text1(12)"_s)), s.lightHalfWidth,  100};
    plan.stationType = stationTypeOf(s.stationType);
    return plan;
}

void Viewer::composeFrame() {
    // The plan is built anew for each frame, so edited position and mask boxes show on the next
    // frame without reloading; a changed file needs loadLayer.
    Compositor::compose(back_, framePlan());
    emit frameReady(back_);
}

} // namespace velmora
