/*
 * Turns the texts of cells and boxes into the values the route file stores, and builds the
 * Japanese sentences used to refuse or report them. wholeNumber and numberForm read a text's
 * leading number by the shared number rules, while shownNumber reads the number a person sees,
 * thousands separators included. storedAsShown and wholeCellText compare those two readings to
 * decide whether a whole-number cell takes a text as it is, takes it as plain digits, or refuses
 * it. cellEntry runs the length limit, then the whole-column conversion, then the writer's own
 * cellValueProblem, so the first refusal met is the one reported.
 */
#include "routefile/value_rules.h"

#include "routefile/numbers.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Joins the two sentences of the distance, order and gradient messages, so each message box shows
// them on two lines.
const QString kBreak = u"\r\n"_s;

} // namespace

QString countText(qint64 count) {
    QLocale c = QLocale::c();
    c.setNumberOptions({}); // the C locale omits the group separator unless told
    return c.toString(count);
}

QString distanceMessage(double sectionLength) {
    const QString l = formatReal(sectionLength);
    return u"駅間距離数値"_s + l + u"mを超えています"_s + kBreak + l + u"m以内で入力してください"_s;
}

// The difference is taken in 64 bits: with later = 2147483647 and earlier = -2147483648 a 32-bit
// subtraction would overflow. label - 1 names the caption of the earlier limit.
QString orderMessage(int row, int label, qint32 earlier, qint32 later) {
    return u"ID"_s + QString::number(row) + u"の制限開始距離数値"_s + QString::number(label) + u" - "_s +
           u"制限開始距離数値"_s + QString::number(label - 1) + u" = "_s +
           QString::number(qint64(later) - qint64(earlier)) + u"です"_s + kBreak + u"制限開始距離数値"_s +
           QString::number(label) + u"は"_s + QString::number(earlier) + u"以上で入力してください"_s;
}

QString gradientMessage(int row, qint32 distance1, qint32 distance2) {
    return u"ID"_s + QString::number(row) + u"の勾配距離2"_s + u" - "_s + u"勾配距離1"_s + u" = "_s +
           QString::number(qint64(distance2) - qint64(distance1)) + u"です"_s + kBreak + u"勾配距離2"_s +
           u"は"_s + QString::number(distance1) + u"以上で入力してください"_s;
}

// A text wholeValue cannot give is mapped to the nearest 32-bit bound, e.g. a text reading 3e9
// gives 2147483647. A NaN reading gives 0, since only NaN fails d != d.
qint32 wholeNumber(const QString& text) {
    if (const auto v = wholeValue(text)) return *v;
    // Beyond 32 bits: the nearest value that fits, so comparisons keep their sense.
    const double d = numberOfText(text);
    if (d != d) return 0;
    return d < 0 ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint32>::max();
}

QString numberForm(const QString& text) {
    return formatReal(numberOfText(text));
}

namespace {
// Nine digits at most, no sign, no leading zero: the file stores exactly these digits.
bool plainDigits(const QString& text) {
    // Ten digits are refused even when they fit: "1234567890" goes through the fuller checks
    // below. "007" is refused, and "0" is taken.
    const qsizetype n = text.size();
    if (n == 0 || n > 9 || (text[0] == u'0' && n > 1)) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

std::optional<double> shownNumber(const QString& text) {
    // Either 1 to 3 digits followed by comma groups of exactly three, or ungrouped digits
    // (possibly none), then an optional fraction and exponent; "1,23" fails here.
    static const QRegularExpression number(
        uR"(^[+-]?(?:\d{1,3}(?:,\d{3})+|\d*)(?:\.\d*)?(?:[eE][+-]?\d+)?$)"_s);
    const QString t = text.trimmed();
    if (t.isEmpty() || !number.match(t).hasMatch()) return std::nullopt;
    QString plain = t;
    plain.remove(u',');
    const qsizetype mantissaEnd = plain.indexOf(QRegularExpression(u"[eE]"_s));
    // The pattern lets a mantissa without any digit through, such as "." or ".e5"; this test
    // refuses them.
    if (!plain.left(mantissaEnd < 0 ? plain.size() : mantissaEnd).contains(QRegularExpression(u"\\d"_s)))
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A text wholeValue cannot give counts as shown, because that case is the writer's own refusal and
// is reported by cellValueProblem instead.
bool storedAsShown(const QString& text) {
    if (text.isEmpty() || plainDigits(text)) return true;
    const std::optional<qint32> stored = wholeValue(text);
    if (!stored) return true;
    const std::optional<double> shown = shownNumber(text);
    return shown && *shown == double(*stored);
}

// Example: "1,234" is not stored as shown, shownNumber reads 1234, which is whole and within 32
// bits, so the cell takes "1234". For "12.5" the fraction check refuses it.
std::optional<QString> wholeCellText(const QString& text) {
    if (storedAsShown(text)) return text;
    const std::optional<double> shown = shownNumber(text);
    if (!shown || *shown != std::trunc(*shown) || *shown < std::numeric_limits<qint32>::min() ||
        *shown > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return QString::number(qint64(*shown));
}

namespace {
// A typed text that is not taken leaves the cell as it was; the sentence says what it still holds.
QString cellKept(const QString& cell) {
    return cell.isEmpty() ? u"セルは空のままです"_s : u"セルは「%1」のままです"_s.arg(cell);
}
} // namespace

// Refusals of typed text end with the sentence about what the cell still holds; refusals of pasted
// text leave it out.
CellEntry cellEntry(const RouteDocument& doc, TableKind kind, int oncoming, int row, int col, const QString& text,
                    CellEntryWay way) {
    const bool typed = way == CellEntryWay::Typed;
    const int slot = cellSlot(kind, oncoming, row, col);
    // Named only for a refusal: most texts are taken, a paste takes thousands at once.
    const auto place = [&] { return routeSlotPlace(routeFileSlots()[slot], &doc); };
    const auto kept = [&] { return cellKept(doc.table(kind, oncoming).cell(row, col)); };
    CellEntry e;
    // The length comes first, so an overlong paste is never parsed or measured by the writer.
    if (text.size() > kMaxCellText) {
        e.refusal = u"%1に%2文字列が長すぎます（%3 文字）。1 つのセルには %4 文字まで入れられます"_s.arg(
            place(), typed ? u"入力する"_s : u"貼り付ける"_s, countText(text.size()), countText(kMaxCellText));
        if (typed) e.refusal += u"。"_s + kept();
        return e;
    }
    QString taken = text;
    if (columnKind(kind, col) == ColumnKind::Whole) {
        const std::optional<QString> whole = wholeCellText(text);
        if (!whole) {
            // The refusal names the number wholeNumber would make of the text, so the user sees
            // what the file would hold instead.
            const QString stored = QString::number(wholeNumber(text));
            e.refusal = typed ? u"%1に「%2」は入力できません。この列は整数だけを保存します（ルートファイルには %3 "
                                u"として保存されてしまいます）。"_s.arg(place(), text, stored) +
                                    kept()
                              : u"%1に「%2」は貼り付けられません。この列は整数だけを保存します（ルートファイルには %3 "
                                u"として保存されてしまいます）"_s.arg(place(), text, stored);
            return e;
        }
        taken = *whole;
    }
    // The writer judges the converted text, so "1,234" is checked as "1234".
    if (const auto problem = cellValueProblem(doc, slot, taken)) {
        e.refusal = typed ? problem->message + u"。"_s + kept() : problem->message;
        return e;
    }
    e.text = taken;
    return e;
}

// With count 3 the sentence names the first conversion and adds "ほか 2 個" for the others.
QString conversionMessage(const QString& given, const QString& stored, int count, CellEntryWay way) {
    const QString done = way == CellEntryWay::Typed ? u"入力しました"_s : u"貼り付けました"_s;
    const QString first = u"「%1」を %2 として"_s.arg(given, stored) + done;
    return count <= 1 ? first : first + u"（ほか %1 個の数値も桁区切りを除きました）"_s.arg(count - 1);
}

} // namespace velmora
