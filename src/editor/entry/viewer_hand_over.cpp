/*
 * Copies one table row into the Viewer scene's layer for its table kind: the row index, the name,
 * and, for oncoming, track and station, the two mask sizes read from that row's mask columns.
 * layerOf maps each kind to pointers and spans into ViewerScene. Route data has no layer, so every
 * call for it returns without effect. showIfOpen marks the layer shown and calls the Viewer's Main
 * only when viewerOpen is 1 and the current row has a name.
 */
#include "editor/entry/viewer_hand_over.h"

#include "editor/state/editor_state.h"
#include "routefile/value_rules.h"

#include <span>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// One layer of the scene as the hand-over writes it; masks are empty for the scenery layers.
struct Layer {
    int* row;
    int* shown;
    std::span<QString> names;
    std::span<int> maskW;
    std::span<int> maskH;
    // Mask width and height column numbers; 0 marks a layer without masks.
    int maskColW = 0;
    int maskColH = 0;
};

Layer layerOf(ViewerScene& s, TableKind kind) {
    switch (kind) {
    case TableKind::Oncoming:
        return {&s.oncomingRow, &s.oncomingShown, s.oncomingNames, s.oncomingMaskW, s.oncomingMaskH, 7, 8};
    case TableKind::Track:
        return {&s.trackRow, &s.trackShown, s.trackNames, s.trackMaskW, s.trackMaskH, 4, 5};
    case TableKind::Station:
        return {&s.stationRow, &s.stationShown, s.stationNames, s.stationMaskW, s.stationMaskH, 4, 5};
    case TableKind::NearScenery:
        return {&s.nearRow, &s.nearShown, s.nearNames, {}, {}};
    case TableKind::FarScenery:
        return {&s.farRow, &s.farShown, s.farNames, {}, {}};
    case TableKind::RouteData:
        break;
    }
    return {nullptr, nullptr, {}, {}, {}};
}

} // namespace

void ViewerHandOver::write(TableKind kind, int row, const QString& name, bool fillEmptyMasks) {
    Layer layer = layerOf(ed_.scene(), kind);
    // Accepted rows run from 1 to names.size() - 1, so index 0 of the scene arrays is never
    // written; route data stops here through its null row pointer.
    if (!layer.row || row < 1 || row >= int(layer.names.size())) return;
    Table& t = ed_.document().table(kind, ed_.entry().currentOncoming);
    *layer.row = row;
    layer.names[row] = name;
    if (layer.maskColW > 0) {
        if (fillEmptyMasks) {
            for (int col : {layer.maskColW, layer.maskColH})
                if (t.cell(row, col).isEmpty()) t.setCell(row, col, u"0"_s);
        }
        layer.maskW[row] = wholeNumber(t.cell(row, layer.maskColW));
        layer.maskH[row] = wholeNumber(t.cell(row, layer.maskColH));
    }
}

void ViewerHandOver::tableRow(TableKind kind, int row) {
    Table& t = ed_.document().table(kind, ed_.entry().currentOncoming);
    write(kind, row, t.cell(row, 1), true);
    t.setCurrent(row, 1);
    showIfOpen(kind);
}

void ViewerHandOver::namedRow(TableKind kind, int row, const QString& name) {
    write(kind, row, name, false);
}

void ViewerHandOver::showIfOpen(TableKind kind) {
    Layer layer = layerOf(ed_.scene(), kind);
    if (!layer.row || ed_.viewerOpen != 1) return;
    const int row = *layer.row;
    if (row < 1 || row >= int(layer.names.size()) || layer.names[row].isEmpty()) return;
    *layer.shown = 1;
    ed_.callViewerMain();
}

void ViewerHandOver::crewPosition(int vehicle) {
    ed_.scene().crewPosRow = vehicle;
    // Any grid or pick-list click sets startRequest back to 0.
    ed_.scene().startRequest = 1;
    ed_.callViewerIndexLoad();
}

} // namespace velmora
