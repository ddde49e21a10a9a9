#include "editing/row_edit.h"

#include "routefile/numbers.h"
#include "routefile/route_check.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// A cell the file keeps nothing of: empty, or 0 in a number column.
bool blank(TableKind table, int col, const QString& text) {
    if (text.isEmpty()) return true;
    if (columnKind(table, col) != ColumnKind::Whole) return false;
    for (QChar c : text)
        if (c != u'0') return false;
    return true;
}

// The row a "No" value names, when it names one of rows 1..last of its table.
std::optional<int> namedRow(const QString& text, int last) {
    const std::optional<qint32> v = wholeValue(text);
    if (!v || *v < 1 || *v > last) return std::nullopt;
    return *v;
}

} // namespace

bool rowsEditable(TableKind) {
    // Every table of the route has rows of its own: oncoming trains, images and sections.
    return true;
}

int RowMap::rowFollowing(int row) const {
    if (row < 1 || row >= to.size()) return row;
    if (to[row] >= 0) return to[row];
    return std::min(row, int(to.size()) - 1);
}

RowMap insertMap(int rows, int at) {
    RowMap m;
    m.to.resize(rows);
    for (int r = 0; r < rows; ++r)
        m.to[r] = r < at ? r : (r + 1 < rows ? r + 1 : -1);
    return m;
}

RowMap deleteMap(int rows, int at) {
    RowMap m;
    m.to.resize(rows);
    for (int r = 0; r < rows; ++r)
        m.to[r] = r < at ? r : (r == at ? -1 : r - 1);
    return m;
}

RowMap moveMap(int rows, int from, int to) {
    RowMap m;
    m.to.resize(rows);
    for (int r = 0; r < rows; ++r)
        m.to[r] = r == from ? to : (r == to ? from : r);
    return m;
}

bool lastRowEmpty(const RouteDocument& doc, TableKind table, int oncoming) {
    const Table& t = doc.table(table, oncoming);
    const int last = t.rows() - 1;
    for (int c = 1; c < t.cols(); ++c)
        if (!blank(table, c, t.cell(last, c))) return false;
    if (table == TableKind::RouteData) {
        const int col = kFirstSectionCol + last - 1;
        for (const Table& o : doc.oncoming)
            for (int r = 1; r < o.rows() && col < o.cols(); ++r)
                if (!o.cell(r, col).isEmpty()) return false;
    }
    return true;
}

QList<QPoint> referencesTo(const RouteDocument& doc, TableKind table, int row) {
    QList<QPoint> refs;
    if (table == TableKind::RouteData || table == TableKind::Oncoming) return refs;
    const Table& route = doc.routeData;
    const int last = doc.table(table).rows() - 1;
    for (int r = 1; r < route.rows(); ++r)
        for (int c = 1; c < route.cols(); ++c)
            if (referredTable(c) == table && namedRow(route.cell(r, c), last) == row) refs.append(QPoint(c, r));
    return refs;
}

void applyRowMap(RouteDocument& doc, TableKind table, int oncoming, const RowMap& map) {
    Table& t = doc.table(table, oncoming);
    const int rows = t.rows();
    // The cells of each row as they were, then every row written once.
    QVector<QStringList> before(rows);
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < t.cols(); ++c)
            before[r].append(t.cell(r, c));
    QVector<int> from(rows, -1);
    for (int r = 1; r < rows; ++r)
        if (map(r) >= 1) from[map(r)] = r;
    // A row that comes in empty holds what an empty row of a new route holds (0 in the number
    // columns), so that it looks like the other empty rows.
    const RouteDocument blank = RouteDocument::blank();
    const Table& empty = blank.table(table, oncoming);
    t.beginBatch();
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < t.cols(); ++c)
            t.setCell(r, c, from[r] >= 1 ? before[from[r]][c - 1] : empty.cell(r, c));
    t.endBatch();

    if (table == TableKind::RouteData) {
        // Section column 8 + r of every oncoming table belongs to route-data row r, its header too.
        for (Table& o : doc.oncoming) {
            QVector<QStringList> cols(rows);
            for (int r = 1; r < rows; ++r)
                for (int orow = 0; orow < o.rows(); ++orow)
                    cols[r].append(o.cell(orow, kFirstSectionCol + r - 1));
            o.beginBatch();
            for (int r = 1; r < rows && kFirstSectionCol + r - 1 < o.cols(); ++r)
                for (int orow = 0; orow < o.rows(); ++orow) {
                    const QString header = columnHeader(TableKind::Oncoming, kFirstSectionCol + r - 1);
                    o.setCell(orow, kFirstSectionCol + r - 1,
                              from[r] >= 1 ? cols[from[r]][orow]
                                           : (orow == 0 ? header : blank.oncoming[0].cell(orow, kFirstSectionCol + r - 1)));
                }
            o.endBatch();
        }
        return;
    }
    if (table == TableKind::Oncoming) return;
    Table& route = doc.routeData;
    route.beginBatch();
    for (int r = 1; r < route.rows(); ++r)
        for (int c = 1; c < route.cols(); ++c) {
            if (referredTable(c) != table) continue;
            const std::optional<int> named = namedRow(route.cell(r, c), rows - 1);
            if (!named || map(*named) == *named) continue;
            route.setCell(r, c, map(*named) < 1 ? QString() : QString::number(map(*named)));
        }
    route.endBatch();
}

} // namespace velmora
