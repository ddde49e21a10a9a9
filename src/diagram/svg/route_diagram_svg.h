#pragma once

// The SVG form of the route diagram, through Qt Svg's QSvgGenerator. Kept out of the core library
// so that only the programs that write SVG link Qt Svg; each installs it at start.

#include "diagram/route_diagram.h"

namespace velmora {

bool writeRouteDiagramSvg(const RouteDiagram& diagram, const QString& path, const QSize& size,
                          QString* error);

// Makes writeRouteDiagram() write .svg files through writeRouteDiagramSvg().
void installRouteDiagramSvg();

} // namespace velmora
