/*
 * Builds the entry helpers an EntryController owns, all bound to the same editor.
 */
#include "entry/entry_controller.h"

#include "app/editor.h"
#include "entry/batch_add.h"
#include "entry/box_entry.h"
#include "entry/grid_clicks.h"
#include "entry/pick_list_entry.h"

namespace velmora {

// grids_ is handed *boxes_, so boxes_ must already exist when grids_ is built.
EntryController::EntryController(Editor& editor)
    : boxes_(std::make_unique<BoxEntry>(editor)), grids_(std::make_unique<GridClicks>(editor, *boxes_)),
      pickLists_(std::make_unique<PickListEntry>(editor)), batchAdd_(std::make_unique<BatchAdd>(editor)) {}

EntryController::~EntryController() = default;

} // namespace velmora
