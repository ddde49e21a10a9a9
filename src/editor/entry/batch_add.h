#pragma once

#include "document/route_document.h"

#include <QObject>
#include <QString>

namespace velmora {

class AssetController;
class EditorState;

// Enters every image selected in one of the five image lists into its table at once: the names,
// then (for trains, tracks and stations) the measured half widths and heights, and the names
// again in the section's name list.
class BatchAdd : public QObject {
    Q_OBJECT
  public:
    BatchAdd(EditorState& editor, AssetController& assets);

    // Batch add number i: 0 oncoming trains, 1 tracks, 2 stations, 3 near and 4 far scenery.
    // The button and the double-click differ only in one message text.
    void run(int i, bool byButton);

  private:
    EditorState& ed_;
    AssetController& assets_;
};

} // namespace velmora
