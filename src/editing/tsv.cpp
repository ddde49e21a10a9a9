#include "editing/tsv.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

bool needsQuotes(const QString& cell) {
    for (QChar c : cell)
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'"') return true;
    return false;
}

} // namespace

QString toTabSeparated(const CellBlock& block) {
    QString out;
    for (const QStringList& row : block) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0) out += u'\t';
            const QString& cell = row[c];
            if (needsQuotes(cell)) {
                QString quoted = cell;
                quoted.replace(u"\""_s, u"\"\""_s);
                out += u'"' + quoted + u'"';
            } else {
                out += cell;
            }
        }
        out += u"\r\n"_s;
    }
    return out;
}

CellBlock fromTabSeparated(const QString& text) {
    CellBlock block;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QStringList row;
    auto isLineEnd = [&](qsizetype k) { return k < n && (text[k] == u'\n' || text[k] == u'\r'); };
    // Past one line end (CR LF counts as one).
    auto skipLineEnd = [&](qsizetype k) { return text[k] == u'\r' && k + 1 < n && text[k + 1] == u'\n' ? k + 2 : k + 1; };
    while (i < n) {
        QString cell;
        qsizetype end = i; // where the cell's text ends: a tab, a line end or the end
        bool quoted = false;
        if (text[i] == u'"') {
            // A quoted cell counts only when its closing quote stands right before a tab, a line end
            // or the end; otherwise the cell is taken as it stands ("5" inch stays as typed).
            QString inner;
            qsizetype k = i + 1;
            while (k < n) {
                if (text[k] == u'"') {
                    if (k + 1 < n && text[k + 1] == u'"') {
                        inner += u'"';
                        k += 2;
                        continue;
                    }
                    break;
                }
                inner += text[k++];
            }
            if (k < n && (k + 1 == n || text[k + 1] == u'\t' || isLineEnd(k + 1))) {
                cell = inner;
                end = k + 1;
                quoted = true;
            }
        }
        if (!quoted) {
            while (end < n && text[end] != u'\t' && !isLineEnd(end))
                ++end;
            cell = text.mid(i, end - i);
        }
        row.append(cell);
        if (end >= n) {
            i = n;
            break;
        }
        if (text[end] == u'\t') {
            i = end + 1;
            if (i == n) row.append(QString()); // a last tab ends in an empty cell
            continue;
        }
        i = skipLineEnd(end);
        block.append(row);
        row.clear();
    }
    if (!row.isEmpty()) block.append(row);
    qsizetype width = 0;
    for (const QStringList& r : block)
        width = std::max(width, r.size());
    for (QStringList& r : block)
        while (r.size() < width)
            r.append(QString());
    return block;
}

QString toHtmlTable(const CellBlock& block) {
    QString html = u"<html><head><meta charset=\"utf-8\"></head><body><table>"_s;
    for (const QStringList& row : block) {
        html += u"<tr>"_s;
        for (const QString& cell : row)
            html += u"<td>"_s + cell.toHtmlEscaped().replace(u'\n', u"<br>"_s) +
                    u"</td>"_s;
        html += u"</tr>"_s;
    }
    return html + u"</table></body></html>"_s;
}

} // namespace velmora
