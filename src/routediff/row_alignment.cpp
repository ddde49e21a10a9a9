#include "routediff/row_alignment.h"

#include "routefile/numbers.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

const std::array<TableUnit, kTableUnits>& tableUnits() {
    static const std::array<TableUnit, kTableUnits> units = [] {
        std::array<TableUnit, kTableUnits> u{};
        u[0] = {TableKind::Track, 0};
        u[1] = {TableKind::Station, 0};
        u[2] = {TableKind::NearScenery, 0};
        u[3] = {TableKind::FarScenery, 0};
        u[4] = {TableKind::RouteData, 0};
        for (int k = 0; k < kOncomingTables; ++k)
            u[5 + k] = {TableKind::Oncoming, k};
        return u;
    }();
    return units;
}

QString fileCellValue(TableKind kind, int col, const QString& text) {
    if (columnKind(kind, col) != ColumnKind::Whole) return text;
    // Most number cells already hold their whole value's digits ("0", "1350"): no conversion.
    if (text.isEmpty()) return u"0"_s;
    if (text.size() <= 9 && (text.size() == 1 || text.front() != u'0')) {
        bool digits = true;
        for (QChar c : text)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits) return text;
    }
    const QString whole = wholeText(text);
    // A number beyond 32 bits has no file value (the writer refuses it): it stays itself.
    return whole.isEmpty() ? u"!"_s + text : whole;
}

const QString& slotText(const RouteDocument& doc, int slot) {
    static const QString none;
    const RouteFileSlot& s = routeFileSlots().at(slot);
    switch (s.kind) {
    case RouteSlotKind::Basic: return doc.basic[s.basicField];
    case RouteSlotKind::RunningSound: return doc.runningSound[s.oncoming];
    case RouteSlotKind::Cell: return doc.table(s.table, s.oncoming).cell(s.row, s.col);
    case RouteSlotKind::Banner: break;
    }
    return none;
}

void setSlotText(RouteDocument& doc, int slot, const QString& text) {
    const RouteFileSlot& s = routeFileSlots().at(slot);
    switch (s.kind) {
    case RouteSlotKind::Basic: doc.basic[s.basicField] = text; break;
    case RouteSlotKind::RunningSound: doc.runningSound[s.oncoming] = text; break;
    case RouteSlotKind::Cell: doc.table(s.table, s.oncoming).setCell(s.row, s.col, text); break;
    case RouteSlotKind::Banner: break;
    }
}

QString fileSlotValue(const RouteDocument& doc, int slot) {
    const RouteFileSlot& s = routeFileSlots().at(slot);
    const QString& text = slotText(doc, slot);
    switch (s.type) {
    case RouteFieldType::Text: return text;
    case RouteFieldType::Whole: return fileCellValue(s.table, s.col, text);
    case RouteFieldType::Real: return formatReal(numberOfText(text));
    case RouteFieldType::Handle: {
        const std::optional<double> v = handleValue(text);
        return v ? formatReal(*v) : u"!"_s + text;
    }
    }
    return text;
}

bool rowIsEmpty(const Table& t, TableKind kind, int row) {
    for (int c = 1; c < t.cols(); ++c) {
        const QString& text = t.cell(row, c);
        if (text.isEmpty()) continue;
        if (columnKind(kind, c) != ColumnKind::Whole || fileCellValue(kind, c, text) != u"0"_s) return false;
    }
    return true;
}

namespace {

using Key = QStringList;

Key rowKey(const Table& t, TableKind kind, int row) {
    Key k;
    k.reserve(t.cols() - 1);
    for (int c = 1; c < t.cols(); ++c)
        k.append(fileCellValue(kind, c, t.cell(row, c)));
    return k;
}

// How alike two rows are: the columns where both hold the same value that is not blank.
int likeness(const Key& a, const Key& b) {
    int n = 0;
    for (qsizetype c = 0; c < a.size(); ++c)
        if (a[c] == b[c] && !a[c].isEmpty() && a[c] != u"0"_s) ++n;
    return n;
}

// Aligns the rows 1..N of two tables of the same shape. Rows that hold something are aligned first
// (their longest common run, then rows moved, then the rows left between two matched ones paired by
// likeness or, failing that, by place); empty rows follow the rows around them, so that an insert or
// a delete shifts them as the row commands do.
RowAlignment alignTable(const Table& a, const Table& b, TableKind kind) {
    const int rows = a.rows();
    RowAlignment out;
    out.map.to.fill(-1, rows);
    if (rows > 0) out.map.to[0] = 0;
    QVector<Key> ka(rows), kb(rows);
    QList<int> na, nb; // rows holding something
    for (int r = 1; r < rows; ++r) {
        ka[r] = rowKey(a, kind, r);
        kb[r] = rowKey(b, kind, r);
        if (!rowIsEmpty(a, kind, r)) na.append(r);
        if (!rowIsEmpty(b, kind, r)) nb.append(r);
    }
    const int n = int(na.size()), m = int(nb.size());
    QVector<QVector<quint8>> dp(n + 1, QVector<quint8>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            dp[i][j] = ka[na[i]] == kb[nb[j]] ? quint8(dp[i + 1][j + 1] + 1) : std::max(dp[i + 1][j], dp[i][j + 1]);
    QVector<int> fromB(rows, -1); // row of B -> row of A
    QList<QPair<int, int>> anchors; // indexes into na, nb
    for (int i = 0, j = 0; i < n && j < m;) {
        if (ka[na[i]] == kb[nb[j]]) {
            out.map.to[na[i]] = nb[j];
            fromB[nb[j]] = na[i];
            anchors.append({i, j});
            ++i, ++j;
        } else if (dp[i + 1][j] >= dp[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // A row that left its run and stands elsewhere unchanged: moved.
    QList<int> moved;
    for (int i : na) {
        if (out.map.to[i] >= 0) continue;
        for (int j : nb)
            if (fromB[j] < 0 && ka[i] == kb[j]) {
                out.map.to[i] = j;
                fromB[j] = i;
                moved.append(i);
                break;
            }
    }
    // Between two matched rows: the rows left on each side, paired in order by likeness (the most
    // alike cells in all), then the rest where they stand at the same place.
    anchors.append({n, m});
    int prevA = -1, prevB = -1;
    for (const auto& [ai, bj] : anchors) {
        QList<int> ga, gb;
        for (int i = prevA + 1; i < ai; ++i)
            if (out.map.to[na[i]] < 0) ga.append(na[i]);
        for (int j = prevB + 1; j < bj; ++j)
            if (fromB[nb[j]] < 0) gb.append(nb[j]);
        prevA = ai;
        prevB = bj;
        if (ga.isEmpty() || gb.isEmpty()) continue;
        const int p = int(ga.size()), q = int(gb.size());
        QVector<QVector<int>> best(p + 1, QVector<int>(q + 1, 0));
        for (int x = p - 1; x >= 0; --x)
            for (int y = q - 1; y >= 0; --y) {
                const int l = likeness(ka[ga[x]], kb[gb[y]]);
                best[x][y] = std::max({best[x + 1][y], best[x][y + 1], l > 0 ? best[x + 1][y + 1] + l : 0});
            }
        for (int x = 0, y = 0; x < p && y < q;) {
            const int l = likeness(ka[ga[x]], kb[gb[y]]);
            if (l > 0 && best[x][y] == best[x + 1][y + 1] + l) {
                out.map.to[ga[x]] = gb[y];
                fromB[gb[y]] = ga[x];
                ++x, ++y;
            } else if (best[x + 1][y] >= best[x][y + 1]) {
                ++x;
            } else {
                ++y;
            }
        }
        for (int r : ga)
            if (out.map.to[r] < 0 && gb.contains(r) && fromB[r] < 0) {
                out.map.to[r] = r;
                fromB[r] = r;
            }
    }
    for (int i : na)
        if (out.map.to[i] != i) out.changed = true;
    if (!out.changed) {
        for (int r = 0; r < rows; ++r)
            out.map.to[r] = r;
        return out;
    }
    out.moved = moved;
    for (int i : na)
        if (out.map.to[i] < 0) out.deleted.append(i);
    for (int j : nb)
        if (fromB[j] < 0) out.inserted.append(j);
    // Empty rows keep their distance to the row holding something above them (not a moved one), else
    // to the one below; where that place is taken or beyond the table they are gone, as a row an
    // insert pushes off the end is.
    auto anchorOf = [&](int r, int step) {
        for (int x = r + step; x >= 1 && x < rows; x += step)
            if (!ka[x].isEmpty() && na.contains(x) && out.map.to[x] >= 1 && !moved.contains(x)) return x;
        return -1;
    };
    for (int r = 1; r < rows; ++r) {
        if (na.contains(r)) continue;
        int target = -1;
        if (const int up = anchorOf(r, -1); up >= 1)
            target = out.map.to[up] + (r - up);
        else if (const int down = anchorOf(r, +1); down >= 1)
            target = out.map.to[down] - (down - r);
        else
            target = r;
        if (target >= 1 && target < rows && fromB[target] < 0 && !nb.contains(target)) {
            out.map.to[r] = target;
            fromB[target] = r;
        }
    }
    return out;
}

} // namespace

RouteAlignment alignRoutes(const RouteDocument& a, const RouteDocument& b) {
    RouteAlignment out;
    out.mapped = a;
    for (int u = 0; u < kTableUnits; ++u) {
        const TableUnit& unit = tableUnits()[u];
        RowAlignment& al = out.tables[u];
        al = alignTable(out.mapped.table(unit.kind, unit.oncoming), b.table(unit.kind, unit.oncoming), unit.kind);
        if (al.changed) applyRowMap(out.mapped, unit.kind, unit.oncoming, al.map);
    }
    return out;
}

int referenceCount(const RouteDocument& doc, TableKind table, int row) {
    return int(referencesTo(doc, table, row).size());
}

QString rowPlace(TableKind kind, int oncoming, int row) {
    const int id = kind == TableKind::RouteData ? row - 1 : row;
    const QString section =
        kind == TableKind::Oncoming ? u"対向併走車「%1」"_s.arg(oncomingCaption(oncoming)) : routeSectionName(kind);
    const QString gap = section.endsWith(u'）') || section.endsWith(u'」') ? QString() : u" "_s;
    return u"%1%2ID %3"_s.arg(section, gap, QString::number(id));
}

QString valuePlace(int slot, const RouteDocument* doc) {
    const RouteFileSlot& s = routeFileSlots().at(slot);
    QString place = routeSlotPlace(s, doc);
    // The file's messages say "… の「駅名」"; a line of differences names the value directly.
    if (s.kind == RouteSlotKind::Basic || s.kind == RouteSlotKind::Cell) {
        const qsizetype at = place.lastIndexOf(u"の「"_s);
        if (at >= 0) place.remove(at > 0 && place.at(at - 1) == u' ' ? at - 1 : at, at > 0 && place.at(at - 1) == u' ' ? 2 : 1);
    }
    return place;
}

} // namespace velmora
