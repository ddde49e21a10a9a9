/*
 * Builds the four entry helpers over one EditorState and wires the six AllClear buttons and the
 * Command6 button. GridClicks takes a reference to the BoxEntry held here, so boxes_ must be built
 * before grids_, which the member order in the header ensures. Each AllClear press clears one
 * section of the document for the current oncoming table and resets the FillRows of that section's
 * columns to row 1.
 */
#include "editor/entry/entry_controller.h"

#include "editor/entry/batch_add.h"
#include "editor/entry/box_entry.h"
#include "editor/entry/grid_clicks.h"
#include "editor/entry/pick_list_entry.h"
#include "editor/state/editor_state.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

EntryController::EntryController(EditorState& editor, AssetController& assets)
    : ed_(editor), boxes_(std::make_unique<BoxEntry>(editor)),
      grids_(std::make_unique<GridClicks>(editor, *boxes_)), pickLists_(std::make_unique<PickListEntry>(editor)),
      batchAdd_(std::make_unique<BatchAdd>(editor, assets)) {
    for (int i = 0; i < 6; ++i)
        connect(&ed_.button(EditorState::element(u"AllClear"_s, i)), &Button::clicked, this,
                [this, i] { allClearClick(i); });
    // Command6 sets viewerOpen to 1 before calling Main, the same flag ViewerHandOver::showIfOpen
    // checks before showing a layer.
    connect(&ed_.button(u"Command6"_s), &Button::clicked, this, [this] {
        ed_.viewerOpen = 1;
        ed_.callViewerMain();
    });
}

EntryController::~EntryController() = default;

void EntryController::allClearClick(int i) {
    EntryState& entry = ed_.entry();
    const int current = entry.currentOncoming;
    clearSection(ed_.document(), i, current);
    auto resetFill = [&](TableKind kind, std::initializer_list<int> cols) {
        for (int c : cols)
            entry.setFillRow(kind, c, 1);
    };
    // Case 0 resets the FillRows of every oncoming table, not only the current one; index 4 clears
    // its section but leaves all FillRows as they were.
    switch (i) {
    case 0:
        ed_.label(EditorState::element(u"Label10"_s, current)).setCaption(QString());
        for (int k = 0; k < kOncomingTables; ++k)
            for (int c : {1, 7, 8})
                entry.setFillRow(TableKind::Oncoming, c, 1, k);
        break;
    case 1:
        resetFill(TableKind::Track, {1, 4, 5, 6, 7});
        entry.setBoxRow(u"Text12"_s, 1);
        break;
    case 2: resetFill(TableKind::Station, {1, 4, 5}); break;
    case 3: resetFill(TableKind::NearScenery, {1}); break;
    case 5: resetFill(TableKind::FarScenery, {1}); break;
    default: break;
    }
}

} // namespace velmora
