#include "editor/entry/entry_controller.h"

#include "editor/editor.h"
#include "editor/entry/batch_add.h"
#include "editor/entry/box_entry.h"
#include "editor/entry/grid_clicks.h"
#include "editor/entry/pick_list_entry.h"

namespace velmora {

EntryController::EntryController(Editor& editor)
    : boxes_(std::make_unique<BoxEntry>(editor)), grids_(std::make_unique<GridClicks>(editor, *boxes_)),
      pickLists_(std::make_unique<PickListEntry>(editor)), batchAdd_(std::make_unique<BatchAdd>(editor)) {}

EntryController::~EntryController() = default;

} // namespace velmora
