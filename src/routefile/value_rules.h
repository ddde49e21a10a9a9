#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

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

// The longest text a cell takes from a paste: far above any name or value of a route (the game's
// names are a few dozen characters), low enough that a cell is measured and written at once.
inline constexpr int kMaxCellText = 4096;

// The number a person reads in a number cell's text: plain decimal (sign, digits, a point, an
// exponent) or with its thousands grouped by commas as spreadsheets show them ("1,234",
// "1,234,567.89"), blanks around it allowed; nullopt for any other text ("10:05:00", "12abc", "").
std::optional<double> shownNumber(const QString& text);
// Whether the route file stores the number a whole-number cell's text shows (the empty text, which
// is stored as 0, counts as shown; a value beyond 32 bits is the writer's own refusal).
bool storedAsShown(const QString& text);
// What a whole-number cell takes of a typed or pasted text: the text itself when the file stores
// the number it shows, the plain digits of a whole number written with separators ("1,234" ->
// "1234"), nullopt when the file would store another number ("12.5", "10:05:00", letters).
std::optional<QString> wholeCellText(const QString& text);

} // namespace velmora
