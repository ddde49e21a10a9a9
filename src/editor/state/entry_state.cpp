/*
 * Keeps the per-run entry positions in hashes: fill rows under a number packed from table,
 * oncoming table and column, and box rows under the box name, with an oncoming suffix for the
 * three oncoming boxes. A missing entry reads as row 1. remapRows rewrites both kinds after rows
 * are inserted, deleted or moved. boxCell joins a box's column, which the layout gives once, with
 * its current row.
 */
#include "editor/state/entry_state.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

// Table goes in the top byte, oncoming in the next byte and column in the low 16 bits. Tables
// other than Oncoming always use oncoming 0, and Oncoming columns 9 to 44 all collapse to 9. For
// example, column 30 of oncoming table 2 gets the same key as column 9 of table 2.
quint32 EntryState::fillKey(TableKind table, int col, int oncoming) const {
    if (table == TableKind::Oncoming) {
        if (oncoming < 0) oncoming = currentOncoming;
        if (col >= 9 && col <= 44) col = 9;
    } else {
        oncoming = 0;
    }
    return (quint32(table) << 24) | (quint32(oncoming & 0xff) << 16) | quint32(col & 0xffff);
}

int EntryState::fillRow(TableKind table, int col, int oncoming) const {
    return fillRows_.value(fillKey(table, col, oncoming), 1);
}

void EntryState::setFillRow(TableKind table, int col, int row, int oncoming) {
    fillRows_.insert(fillKey(table, col, oncoming), row);
}

bool EntryState::isOncomingBox(const QString& textBox) {
    return textBox == u"Text1(16)"_s || textBox == u"Text1(17)"_s || textBox == u"Text5"_s;
}

// Only the oncoming boxes get a suffix: Text5 for oncoming 2 becomes "Text5#2", while any other
// box keys by its bare name.
QString EntryState::boxKey(const QString& textBox, int oncoming) const {
    if (!isOncomingBox(textBox)) return textBox;
    return textBox + u'#' + QString::number(oncoming < 0 ? currentOncoming : oncoming);
}

int EntryState::boxRow(const QString& textBox, int oncoming) const {
    return boxRows_.value(boxKey(textBox, oncoming), 1);
}

void EntryState::setBoxRow(const QString& textBox, int row, int oncoming) {
    boxRows_.insert(boxKey(textBox, oncoming), row);
}

void EntryState::remapRows(TableKind table, int oncoming, int cols, const QStringList& boxes,
                           const std::function<int(int)>& f) {
    // Column 0 is never remapped. After c reaches 9 in an oncoming table, c jumps to 44 and then
    // to 45, so the shared station row is mapped once, not 36 times.
    for (int c = 1; c < cols; ++c) {
        const quint32 key = fillKey(table, c, oncoming);
        // A missing entry is read as 1 and stored as f(1), so after a remap every column up to
        // cols has an explicit entry.
        fillRows_.insert(key, f(fillRows_.value(key, 1)));
        if (table == TableKind::Oncoming && c == 9) c = 44; // the station columns share one row
    }
    for (const QString& box : boxes) {
        const QString key = boxKey(box, oncoming);
        boxRows_.insert(key, f(boxRows_.value(key, 1)));
    }
}

void EntryState::reset() {
    // The boxes' columns are the layout's, not the run's.
    const auto columns = boxColumns_;
    *this = EntryState();
    boxColumns_ = columns;
}

void EntryState::setBoxColumn(const QString& textBox, TableKind table, int col) {
    boxColumns_.insert(textBox, {table, col});
}

std::optional<EntryState::BoxCell> EntryState::boxCell(const QString& textBox) const {
    const auto it = boxColumns_.constFind(textBox);
    if (it == boxColumns_.constEnd()) return std::nullopt;
    // Column 0 marks Text21, whose column follows selectedLimit: limit 3 gives 78 + 2 * 3 = 84.
    // With no limit selected the result is -1, and no cell is returned.
    const int col = it->second != 0 ? it->second : selectedLimit ? 78 + 2 * *selectedLimit : -1;
    if (col < 0) return std::nullopt;
    return BoxCell{it->first, it->first == TableKind::Oncoming ? currentOncoming : 0, boxRow(textBox), col};
}

bool EntryState::boxShowsCell(const QString& textBox, TableKind table, int oncoming, int row, int col) const {
    const std::optional<BoxCell> cell = boxCell(textBox);
    // False when the box writes no cell, when the table differs, or, for an oncoming table, when
    // the oncoming table differs.
    if (!cell || cell->table != table || (table == TableKind::Oncoming && oncoming != cell->oncoming)) return false;
    return cell->col == col && cell->row == row;
}

} // namespace velmora
