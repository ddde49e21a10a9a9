#pragma once

#include <QObject>
#include <memory>

namespace velmora {

class AssetController;
class BatchAdd;
class BoxEntry;
class EditorState;
class GridClicks;
class PickListEntry;

// Data entry: pick lists, batch add, cell clicks, text boxes and their range checks, "All Clear"
// and the button that opens the Viewer.
class EntryController : public QObject {
    Q_OBJECT
  public:
    EntryController(EditorState& editor, AssetController& assets);
    ~EntryController() override;

    PickListEntry& pickLists() { return *pickLists_; }
    BatchAdd& batchAdd() { return *batchAdd_; }
    BoxEntry& boxes() { return *boxes_; }

    // AllClear(i).
    void allClearClick(int i);

  private:
    EditorState& ed_;
    std::unique_ptr<BoxEntry> boxes_;
    std::unique_ptr<GridClicks> grids_;
    std::unique_ptr<PickListEntry> pickLists_;
    std::unique_ptr<BatchAdd> batchAdd_;
};

} // namespace velmora
