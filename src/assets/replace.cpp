#include "assets/replace.h"

namespace velmora {

std::optional<QString> tryReplace(const QString& PsExpression, const QString& PsFind,
                                  const QString& PsReplaceWith, qint32 PlStart, qint32 PlCount,
                                  qint32 PlCompare) {
    // Step 1.
    if (PlStart <= 0) return std::nullopt;
    const qsizetype L = PsExpression.size();
    const qsizetype F = PsFind.size();
    const qsizetype N = PsReplaceWith.size();
    // Step 2.
    if (L == 0 || L < PlStart) return QString();
    // Step 3: the equality test is exact whatever PlCompare says.
    if (F == 0 || PlCount == 0 || PsReplaceWith == PsFind) return PsExpression;
    // The comparison mode is checked by the substring search, that is from here on.
    Qt::CaseSensitivity cs;
    switch (PlCompare) {
    case -1:
    case 0:
        cs = Qt::CaseSensitive;
        break;
    case 1:
        cs = Qt::CaseInsensitive;
        break;
    default:
        return std::nullopt;
    }
    // Step 4.
    qint64 count = PlCount == -1 ? 2147483647 : PlCount;
    const qsizetype D = N - F;
    // One buffer, allocated once and filled with spaces (Performance constraints).
    const qsizetype capacity = D <= 0 ? L : (L / F + 1) * D + L;
    QString buffer(capacity, QChar(u' '));
    QChar* out = buffer.data();
    const QChar* in = PsExpression.constData();
    const QChar* with = PsReplaceWith.constData();
    // 1-based positions, as the parameters count; out[pos - 1] is position pos.
    auto copy = [&](qsizetype from, qsizetype to, qsizetype dest) { // characters from..to of PsExpression
        for (qsizetype k = from; k <= to; ++k)
            out[dest + (k - from) - 1] = in[k - 1];
    };
    copy(1, PlStart - 1, 1);
    qint64 i = 0;
    qsizetype s = PlStart;
    for (;;) {
        const qsizetype found = PsExpression.indexOf(PsFind, s - 1, cs);
        if (found < 0) break;
        const qsizetype p = found + 1;
        copy(s, p - 1, s + D * i);
        for (qsizetype k = 0; k < N; ++k)
            out[p + D * i + k - 1] = with[k];
        ++i;
        s = p + F;
        if (i >= count) break;
    }
    if (s <= L) copy(s, L, s + D * i);
    buffer.truncate(L + D * i);
    return buffer;
}

QString Replace(const QString& PsExpression, const QString& PsFind, const QString& PsReplaceWith,
                qint32 PlStart, qint32 PlCount, qint32 PlCompare, qint32* PlError) {
    auto result = tryReplace(PsExpression, PsFind, PsReplaceWith, PlStart, PlCount, PlCompare);
    if (PlError) *PlError = result ? 0 : kReplaceInvalidArgument;
    return result ? *result : QString();
}

QString stripExtension(const QString& name, const QString& ext) {
    return Replace(name, ext, QString(), 1, -1, -1);
}

} // namespace velmora
