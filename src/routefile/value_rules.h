#pragma once

#include "document/route_document.h"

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
// A count as the messages write it, its thousands grouped: "4,096", "10,000,000".
QString countText(qint64 count);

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

// The ways a text reaches a table cell: they differ in the words of a refusal, never in the rule.
enum class CellEntryWay { Typed, Pasted };

// What a table cell takes of a typed or pasted text, one rule for every way in: a text longer than
// kMaxCellText is refused; a whole-number column takes wholeCellText (a number as the file stores
// it, a whole number with thousands separators as its plain digits) and refuses any other text; a
// text the writer cannot hold (a quote, a number beyond 32 bits) is refused with the writer's words.
struct CellEntry {
    std::optional<QString> text; // what the cell stores; nullopt when refused
    QString refusal;             // one Japanese sentence naming the cell and the text
    // Whether the cell stores other characters than were given ("1,234" -> "1234").
    bool converted(const QString& given) const { return text && *text != given; }
};
CellEntry cellEntry(const RouteDocument& doc, TableKind kind, int oncoming, int row, int col, const QString& text,
                    CellEntryWay way);
// The status-bar sentence of conversions: "「1,234」を 1234 として貼り付けました" (one), with the
// count of the others when there are more.
QString conversionMessage(const QString& given, const QString& stored, int count, CellEntryWay way);

} // namespace velmora
