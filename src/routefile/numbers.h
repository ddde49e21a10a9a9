#pragma once

// The text/number conversions of the editor.
// Every value of the RouteDocument is text; these functions are the only way texts become numbers
// and numbers become texts again. They are pure, locale-independent and exact (decimal texts are
// converted with correct rounding), and cheap enough to run on every keystroke.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmora {

// NumberOfText: the number at the start of a text, 0 when there is none.
// Blanks (U+0020), tabs and line feeds anywhere in the text are skipped; then an optional sign,
// the digits 0-9 with at most one decimal point, and an optional exponent (E or e, an optional sign,
// digits) are read as far as they go. Examples: "120" 120, "1.5" 1.5, "12abc" 12, "1 2" 12,
// "120km" 120, ".5" 0.5, "1e3" 1000, "" 0, "abc" 0, "１２" 0 (full-width digits are not digits).
// A value beyond the range of a double gives +-infinity, one too small for it 0; zero is always +0.
double numberOfText(const QString& text);

// The whole value of a text: numberOfText rounded to the nearest whole number, a half going to the
// even neighbour (92.5 -> 92, 93.5 -> 94, -2.5 -> -2). nullopt when the result lies outside the
// signed 32-bit range (or the number is infinite).
std::optional<qint32> wholeValue(const QString& text);

// The text a whole-number cell shows after a save and a load: the decimal digits of wholeValue
// ("01" -> "1", "abc" -> "0", "92.5" -> "92"); the empty string when wholeValue is nullopt.
QString wholeText(const QString& text);

// A real number as the route file stores it and as Load puts it into a box: the shortest decimal
// digits that read back as exactly the same double, in plain decimal notation with a point,
// a "-" when negative, a 0 before the point when |value| < 1, no trailing zeros after the point and
// no point when the value is whole: 0, 120, 1.5, -2.25, 0.001, 1.65.
// Very large and very small values are also written in plain decimal notation, never with an
// exponent, so that every reader of the file (the game included) sees ordinary digits: 1e20 is
// "100000000000000000000" and 1e-7 is "0.0000001" (at most about 330 characters for the extreme
// doubles). Negative zero is "0". A NaN or an infinity has no form: the result is the empty string.
QString formatReal(double value);

// A text that must be a number as a whole: blanks (spaces, tabs) around it are allowed, then an
// optional sign, digits with at most one decimal point (a leading 0 or none: ".5", "0.5", "5."),
// and an optional exponent (E or e, optional sign, digits). nullopt for anything else (the empty
// text, "1 2", "12abc", "0x10") and for a value that is not finite as a double.
// This is how the reader takes the real fields of the BasicSettings.
std::optional<double> parseReal(const QString& text);

// The Handle value: every full-width character (U+FF01-U+FF5E, and the ideographic
// space U+3000) replaced by its narrow form, then parseReal. "０" -> 0, "２" -> 2, " 1 " -> 1;
// nullopt for the empty text and for any text that is not a number as a whole.
std::optional<double> handleValue(const QString& text);

// The narrow form of a text: U+FF01-U+FF5E become U+0021-U+007E and U+3000 becomes a blank.
QString narrowText(const QString& text);

} // namespace velmora
