#pragma once

#include "editor/state/controls.h"

#include <QColor>
#include <QRect>
#include <QString>
#include <QVector>

namespace velmora {

// One control of the main window as the layout describes it. The editor creates its
// control models from this list and the window creates one widget per entry, so names,
// kinds and captions are written in one place.
struct ControlSpec {
    QString name;
    ControlKind kind;
    QString caption;
    QString parent;   // the container it stands in: "" for the window, Picture2 for the canvas, ...
    QRect geometry;   // twips in the window, pixels on the canvas and in its boxes
    QColor back;      // invalid: the widget's own colour
    QColor fore;
    QString toolTip;
    bool multiSelect = false;
};

const QVector<ControlSpec>& mainWindowLayout();

// Geometry is in twips for the window's own controls and for the canvas Picture2 (whose top is
// the canvas position in twips), in pixels for everything standing on the canvas. A control
// with an empty geometry is a spare element of an array and is not shown.
bool geometryInTwips(const ControlSpec& spec);

// A grid's rows and its header row, in layout pixels (the window draws them times its zoom).
inline constexpr int kGridRowPixels = 20;
inline constexpr int kGridHeaderPixels = kGridRowPixels + 2;

} // namespace velmora
