#include "routefile/value_rules.h"

#include "routefile/numbers.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

const QString kBreak = u"\r\n"_s;

} // namespace

QString distanceMessage(double sectionLength) {
    const QString l = formatReal(sectionLength);
    return u"駅間距離数値"_s + l + u"mを超えています"_s + kBreak + l + u"m以内で入力してください"_s;
}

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
    const qsizetype n = text.size();
    if (n == 0 || n > 9 || (text[0] == u'0' && n > 1)) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}
} // namespace

std::optional<double> shownNumber(const QString& text) {
    static const QRegularExpression number(
        uR"(^[+-]?(?:\d{1,3}(?:,\d{3})+|\d*)(?:\.\d*)?(?:[eE][+-]?\d+)?$)"_s);
    const QString t = text.trimmed();
    if (t.isEmpty() || !number.match(t).hasMatch()) return std::nullopt;
    QString plain = t;
    plain.remove(u',');
    const qsizetype mantissaEnd = plain.indexOf(QRegularExpression(u"[eE]"_s));
    if (!plain.left(mantissaEnd < 0 ? plain.size() : mantissaEnd).contains(QRegularExpression(u"\\d"_s)))
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool storedAsShown(const QString& text) {
    if (text.isEmpty() || plainDigits(text)) return true;
    const std::optional<qint32> stored = wholeValue(text);
    if (!stored) return true;
    const std::optional<double> shown = shownNumber(text);
    return shown && *shown == double(*stored);
}

std::optional<QString> wholeCellText(const QString& text) {
    if (storedAsShown(text)) return text;
    const std::optional<double> shown = shownNumber(text);
    if (!shown || *shown != std::trunc(*shown) || *shown < std::numeric_limits<qint32>::min() ||
        *shown > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return QString::number(qint64(*shown));
}

} // namespace velmora
