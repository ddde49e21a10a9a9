#pragma once

#include <QIcon>

namespace velmora {

// The editor's icon, drawn from the SVG that `cmake --install` puts beside the programs
// (share/icons/hicolor/scalable/apps/velmora-maker.svg), else from the desktop's icon theme,
// else from the copy built into the program (a build tree that was never installed).
QIcon editorIcon();

} // namespace velmora
