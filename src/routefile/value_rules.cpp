#include "routefile/value_rules.h"

#include "routefile/numbers.h"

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

} // namespace velmora
