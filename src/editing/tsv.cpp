/*
 * Converts a block of cells to and from the two forms spreadsheets put on the clipboard:
 * tab-separated text and an HTML table. Writing quotes only the cells that need it. Reading
 * tab-separated text walks the text once, first trying each cell as a quoted cell and otherwise
 * taking it as it stands, then pads the rows to a rectangle. Reading HTML cuts out the table, its
 * rows and its cells with regular expressions and gives each cell's markup to cellText. The
 * regular expressions are compiled once and kept in statics; nothing else is kept between calls.
 */
#include "editing/tsv.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Without quotes, a tab or line break in a cell would split it into further cells or rows on
// reading, and a leading quote could be taken as quoting: raw "a" would read back as a.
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
                // Quotes are doubled inside the quoted form: 5"x is written as "5""x".
                quoted.replace(u"\""_s, u"\"\""_s);
                out += u'"' + quoted + u'"';
            } else {
                out += cell;
            }
        }
        // The last row is ended too, so an empty block gives an empty text.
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
            // The loop stops at the first quote that is not doubled, or at the end when the quote
            // is never closed (k == n).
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
            // For "a""b"<tab>c the closing quote is followed by the tab, so the cell is a"b. For
            // "5" inch the closing quote is followed by a space, so the whole cell is read raw up
            // to the next tab or line end.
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
        // The text ends inside this row, and the row is appended after the loop.
        if (end >= n) {
            i = n;
            break;
        }
        if (text[end] == u'\t') {
            i = end + 1;
            // "a<tab>" gives the row [a, ""]; without this the loop would stop with i == n and
            // lose the empty cell.
            if (i == n) row.append(QString()); // a last tab ends in an empty cell
            continue;
        }
        // An empty line gives a row of one empty cell ("a\n\nb" gives three rows). A line end at
        // the very end leaves row empty, so no extra row is added.
        i = skipLineEnd(end);
        block.append(row);
        row.clear();
    }
    // A text without a final line end leaves its last row here.
    if (!row.isEmpty()) block.append(row);
    // Rows of 3 and 1 cells: the short row gets two empty cells.
    qsizetype width = 0;
    for (const QStringList& r : block)
        width = std::max(width, r.size());
    for (QStringList& r : block)
        while (r.size() < width)
            r.append(QString());
    return block;
}

// Escaping first and then turning line breaks into <br> lets fromHtmlTable read the breaks back as
// line breaks.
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

namespace {

// The text of a cell's markup: tags dropped (<br> a line break), runs of blanks one space and
// none at either end, as a browser shows it, then the character references decoded.
QString cellText(QString inner) {
    static const QRegularExpression lineBreak(u"<br\\s*/?>"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    static const QRegularExpression blanks(u"[ \\t\\r\\n]+"_s);
    // Each break becomes a \x01 marker, so that the blank collapsing, which treats \n as a blank,
    // does not turn it into a space.
    inner.replace(lineBreak, u"\x01"_s);
    inner.remove(tag);
    inner.replace(u"&nbsp;"_s, u" "_s);
    inner.replace(blanks, u" "_s);
    inner = inner.trimmed();
    // The marker takes a single space next to it: "x<br> y" gives "x\ny".
    inner.replace(u"\x01 "_s, u"\n"_s).replace(u" \x01"_s, u"\n"_s).replace(u'\x01', u'\n');
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const qsizetype end = inner[i] == u'&' ? inner.indexOf(u';', i) : -1;
        // An & without a ';' within ten characters is copied as text.
        if (end < 0 || end - i > 10) {
            out += inner[i];
            continue;
        }
        const QString name = inner.mid(i + 1, end - i - 1);
        char32_t code = 0;
        bool ok = true;
        // Numeric references are decoded as well: both &#65; and &#x41; give A.
        if (name.startsWith(u"#x"_s, Qt::CaseInsensitive)) code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#')) code = name.mid(1).toUInt(&ok, 10);
        else if (name == u"amp") code = u'&';
        else if (name == u"lt") code = u'<';
        else if (name == u"gt") code = u'>';
        else if (name == u"quot") code = u'"';
        else if (name == u"apos") code = u'\'';
        else ok = false;
        // Unknown names such as &copy;, code 0 and values past U+10FFFF keep only the '&' here.
        // The rest of the reference is then copied character by character.
        if (!ok || code == 0 || code > 0x10FFFF) {
            out += inner[i]; // not a reference this reader knows: kept as written
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        // Skips to the ';'; the loop's ++i then steps past it.
        i = end;
    }
    return out;
}

} // namespace

CellBlock fromHtmlTable(const QString& html) {
    // Only the first table is read, up to the first closing tag.
    static const QRegularExpression table(u"<table\\b.*?</table\\s*>"_s,
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A row runs up to the next <tr>, so rows without a </tr> are still split.
    static const QRegularExpression row(u"<tr\\b.*?(?=<tr\\b|</table\\s*>|$)"_s,
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A cell likewise runs up to the next cell or </tr>, so the capture may end with the cell's
    // own closing tag, which cellEnd strips.
    static const QRegularExpression cell(u"<t[dh]\\b[^>]*>(.*?)(?=<t[dh]\\b|</tr\\s*>|$)"_s,
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellEnd(u"</t[dh]\\s*>\\s*$"_s, QRegularExpression::CaseInsensitiveOption);
    CellBlock block;
    const QRegularExpressionMatch t = table.match(html);
    // Text without a table gives an empty block.
    if (!t.hasMatch()) return block;
    const QString body = t.captured(0);
    qsizetype width = 0;
    for (auto r = row.globalMatch(body); r.hasNext();) {
        const QString rowText = r.next().captured(0);
        QStringList cells;
        for (auto c = cell.globalMatch(rowText); c.hasNext();) {
            QString inner = c.next().captured(1);
            inner.remove(cellEnd);
            cells.append(cellText(inner));
        }
        width = std::max(width, cells.size());
        block.append(cells);
    }
    for (QStringList& r : block)
        while (r.size() < width)
            r.append(QString());
    return block;
}

} // namespace velmora
