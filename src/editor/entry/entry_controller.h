#pragma once

#include <QObject>
#include <memory>

namespace velmora {

class BatchAdd;
class BoxEntry;
class Editor;
class GridClicks;
class PickListEntry;

// Data entry: pick lists, batch add, cell clicks, text boxes and their range checks.
class EntryController : public QObject {
    Q_OBJECT
  public:
    explicit EntryController(Editor& editor);
    ~EntryController() override;

    PickListEntry& pickLists() { return *pickLists_; }
    BatchAdd& batchAdd() { return *batchAdd_; }
    BoxEntry& boxes() { return *boxes_; }

  private:
    std::unique_ptr<BoxEntry> boxes_;
    std::unique_ptr<GridClicks> grids_;
    std::unique_ptr<PickListEntry> pickLists_;
    std::unique_ptr<BatchAdd> batchAdd_;
};

} // namespace velmora
