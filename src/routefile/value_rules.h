#pragma once

#include <QString>
#include <QtGlobal>

namespace velmora {

// The value rules that typing into the editor and the route check share: the texts a value out of
// its range is refused with, and how a typed number is read and written.

// "駅間距離数値" L "mを超えています" CR LF L "m以内で入力してください".
QString distanceMessage(double sectionLength);
// Starts of two neighbouring speed limits out of order; row is the grid row, label the later limit's
// caption number, earlier and later their starts.
QString orderMessage(int row, int label, qint32 earlier, qint32 later);
// Gradient distance 2 below gradient distance 1 in a grid row.
QString gradientMessage(int row, qint32 distance1, qint32 distance2);

// The whole value of a cell or box by the usual rule (0 without a leading number), held to 32 bits.
qint32 wholeNumber(const QString& text);
// What a box of the "number" kind writes: its leading number in plain decimal, no trailing zeros.
QString numberForm(const QString& text);

} // namespace velmora
