#pragma once

#include "viewer/viewer_scene.h"

#include <QString>

namespace velmora {

// What the Viewer needs from the main window: the texts of the boxes and combos it reads,
// the install folder, the shared scene record and the ViewerOpen flag it clears on closing.
class ViewerHost {
  public:
    virtual ~ViewerHost() = default;

    // The current text of a control of the main window, by name and index as in
    // "Text6", "Text7" (station X, Y), "Text5" (oncoming Y), "Text12" (track Y),
    // "Text1(4)", "Text1(12)" (light X, Y), "Text10(i)", "Text11(i)" (crew car X, Y),
    // "Text2(i)", "Text3(i)" (crew car mask width, height) for i = 0..3, "Combo1" (route
    // folder), "Combo2" (train folder), "Combo3(3)" (crew car image), "Combo9" (light image).
    // An unknown name gives an empty text.
    virtual QString controlText(const QString& controlName) const = 0;
    // AssetRoot: the game's install folder.
    virtual QString assetRoot() const = 0;
    virtual ViewerScene& scene() = 0;
    virtual void setViewerOpen(int open) = 0;
};

} // namespace velmora
