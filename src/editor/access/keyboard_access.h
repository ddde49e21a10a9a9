#pragma once

#include "editor/state/window_layout.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

namespace velmora {

// Reaching the main window without a pointer and naming its controls for screen readers,
// worked out from the window layout alone.

// Labels that act on a click and so must be reachable with Tab and clicked with Enter or
// Space: the oncoming-table labels, the route-data box labels, the column labels of the
// route-data boxes and the speed-limit number labels.
bool isKeyboardLabel(const QString& name);

// The controls that Tab visits, in reading order: the command bar and the shortcut column first,
// then the canvas section after section. Within a section (and within each box on it) the
// controls stand in bands of overlapping height; a band is read from left to right, each column
// of it from top to bottom, so a column of labels beside a box is read before the box.
QStringList focusOrder(const QVector<ControlSpec>& layout);

// What a screen reader calls a control: for a text box, combo box or list the caption of the
// label that names it (the nearest caption to its left in the same row or above it in the same
// column, in the same container); for a grid its table's name; empty when nothing names it.
// A caption that would name several controls is told apart by the control's row, the control a
// button stands beside, or the section: no two controls of one kind share a name.
QString accessibleName(const QVector<ControlSpec>& layout, const QString& control);
// The names of every text box, combo box, list and grid of the layout, and of the buttons whose
// caption repeats, by control name.
QHash<QString, QString> accessibleNames(const QVector<ControlSpec>& layout);

} // namespace velmora
