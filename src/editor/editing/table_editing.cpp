/*
 * Spreadsheet-style editing of the route's grids. TableEditing keeps one Selection per grid in
 * selections_, anchored at the table's current cell, and range() turns it into a clamped
 * CellRange. The commands act on the grid in active_, which the click handlers, the range setters
 * and every write keep up to date. Cell writes go through writeBlock, which also mirrors column 1
 * into the table's name list. Row commands apply a RowMap to the document, then followRows moves
 * list items, entry rows, the oncoming pick column and current cells to match, each command inside
 * one History::Scope.
 */
#include "editor/editing/table_editing.h"

#include "editing/row_edit.h"
#include "editor/entry/box_entry.h"
#include "editor/entry/entry_controller.h"
#include "editor/history/history.h"
#include "editor/state/editor_state.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"
#include "routefile/value_rules.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// The default clipboard from the constructor: copy and paste work between each other without the
// desktop until setClipboard replaces it. setTable falls through to setText, so a copied block's
// HTML is dropped.
class OwnClipboard : public TextClipboard {
  public:
    QString text() const override { return text_; }
    void setText(const QString& text) override { text_ = text; }

  private:
    QString text_;
};

// Reads and writes the desktop clipboard; a copied block goes out as text and HTML in one
// QMimeData so other programs can take either.
class SystemClipboard : public TextClipboard {
  public:
    QString text() const override {
        // A program that offers its cells only as an HTML table is read from the table.
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Plain text wins whenever it is offered; only HTML without text is parsed, and the table
        // is turned back into tab-separated text so that paste parses a single format.
        if (data && !data->hasText() && data->hasHtml()) return toTabSeparated(fromHtmlTable(data->html()));
        return QGuiApplication::clipboard()->text();
    }
    void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    void setTable(const QString& text, const QString& html) override {
        // setMimeData hands ownership of this QMimeData to the Qt clipboard.
        auto* data = new QMimeData;
        data->setText(text);
        data->setHtml(html);
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

// The list that mirrors the names (column 1) of a table, or none.
QString nameListOf(TableKind table) {
    // Only these four tables have a mirror list; the empty string for Oncoming and RouteData tells
    // writeBlock and followRows that there is no list to update.
    switch (table) {
    case TableKind::Station: return u"List1(14)"_s;
    case TableKind::Track: return u"List1(19)"_s;
    case TableKind::NearScenery: return u"List1(29)"_s;
    case TableKind::FarScenery: return u"List1(24)"_s;
    default: return QString();
    }
}

} // namespace

std::unique_ptr<TextClipboard> systemClipboard() { return std::make_unique<SystemClipboard>(); }

TableEditing::TableEditing(EditorState& editor, History& history, EntryController& entry)
    : ed_(editor), history_(history), entry_(entry), clipboard_(std::make_unique<OwnClipboard>()) {
    // Each GridControl among the editor's controls gets its handlers here, once; a click removes
    // the grid's Selection and emits rangeChanged only when one was actually held.
    for (Control* c : ed_.controls())
        if (auto* g = qobject_cast<GridControl*>(c)) {
            // A click makes the clicked cell the whole range again.
            connect(g, &GridControl::clicked, this, [this, g] {
                active_ = g;
                if (selections_.remove(g)) emit rangeChanged(g);
                // A box out of sight or hidden by the panels never takes the keys of a click.
                ed_.keepKeysInSight(*g);
            });
            // A double-click only makes the grid active; any range it holds is kept.
            connect(g, &GridControl::doubleClicked, this, [this, g] { active_ = g; });
        }
}

TableEditing::~TableEditing() = default;

void TableEditing::setClipboard(std::unique_ptr<TextClipboard> clipboard) { clipboard_ = std::move(clipboard); }

// Oncoming grids are known by base name, their index giving the oncoming number (a negative index
// becomes 0); the rest are matched by full name, and an unmatched grid is taken as RouteData, so a
// table is always returned.
std::pair<TableKind, int> TableEditing::tableOf(const GridControl& grid) {
    if (grid.baseName() == u"MSFlexGrid1") return {TableKind::Oncoming, std::max(grid.index(), 0)};
    for (TableKind k : {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery,
                        TableKind::RouteData})
        if (tableInfo(k).gridBase == grid.name()) return {k, 0};
    return {TableKind::RouteData, 0};
}

// ---- Ranges -------------------------------------------------------------------------------------

CellRange TableEditing::range(const GridControl& grid) const {
    const Table& t = grid.table();
    // Row 0 and column 0 are headers, so data rows run 1..rows()-1; the floor of 1 keeps the
    // clamps below valid for a table holding only its header.
    const int lastRow = std::max(t.rows() - 1, 1);
    const int lastCol = std::max(t.cols() - 1, 1);
    const QPoint current(t.col(), std::clamp(t.row(), 1, lastRow));
    auto it = selections_.constFind(&grid);
    // A stored Selection counts only while its anchor still equals the current cell; once that
    // cell has moved, the entry is ignored (not removed) and the range collapses to the current
    // cell.
    const bool held = it != selections_.constEnd() && it->anchor == QPoint(t.col(), t.row());
    if (held && it->all) return {1, 1, lastRow, lastCol};
    const QPoint extent = held ? it->extent : current;
    CellRange r;
    // Example: current (col 3, row 5) and extent (col 1, row 2) give rows 2..5 and columns 1..3.
    r.top = std::clamp(std::min(current.y(), extent.y()), 1, lastRow);
    r.bottom = std::clamp(std::max(current.y(), extent.y()), 1, lastRow);
    if (current.x() == 0) {
        // The ID column stands for whole rows.
        r.left = 1;
        r.right = lastCol;
    } else {
        r.left = std::clamp(std::min(current.x(), extent.x()), 1, lastCol);
        r.right = std::clamp(std::max(current.x(), extent.x()), 1, lastCol);
    }
    return r;
}

// A target outside the table changes nothing; a target in row 0 is kept at row 1, while column 0
// is allowed and range() widens it only when the current cell is in the ID column.
void TableEditing::extendTo(GridControl& grid, int row, int col) {
    const Table& t = grid.table();
    if (!t.inRange(row, col)) return;
    selections_.insert(&grid, {QPoint(t.col(), t.row()), QPoint(col, std::max(row, 1)), false});
    active_ = &grid;
    emit rangeChanged(&grid);
}

void TableEditing::extendBy(GridControl& grid, int rows, int cols) {
    const Table& t = grid.table();
    auto it = selections_.constFind(&grid);
    const bool held = it != selections_.constEnd() && it->anchor == QPoint(t.col(), t.row()) && !it->all;
    QPoint extent = held ? it->extent : QPoint(t.col(), std::max(t.row(), 1));
    // The far corner steps from the held extent, or from the current cell when nothing valid is
    // held (an all-selection counts as not held); column 0 is reachable only from the ID column.
    extent.ry() = std::clamp(extent.y() + rows, 1, t.rows() - 1);
    extent.rx() = std::clamp(extent.x() + cols, t.col() == 0 ? 0 : 1, t.cols() - 1);
    extendTo(grid, extent.y(), extent.x());
}

void TableEditing::selectAll(GridControl& grid) {
    const Table& t = grid.table();
    // The all flag makes range() return every data cell whatever the extent, for as long as the
    // current cell does not move.
    selections_.insert(&grid, {QPoint(t.col(), t.row()), QPoint(t.cols() - 1, t.rows() - 1), true});
    active_ = &grid;
    emit rangeChanged(&grid);
}

void TableEditing::selectColumn(GridControl& grid, int col) {
    const Table& t = grid.table();
    if (col < 1 || col >= t.cols() || t.rows() < 2) return;
    // A column needs at least one data row; its row 1 becomes the current cell, and focus is only
    // set when the grid does not already have it.
    select(grid, 1, col, t.rows() - 1, col);
    if (ed_.focus() != grid.name()) ed_.setFocus(grid.name());
}

void TableEditing::select(GridControl& grid, int row1, int col1, int row2, int col2) {
    const Table& t = grid.table();
    // Both corners must lie in the table or nothing happens; the click is skipped when the first
    // corner is already current, so the current cell is not clicked again.
    if (!t.inRange(row1, col1) || !t.inRange(row2, col2)) return;
    if (t.row() != row1 || t.col() != col1) grid.click(row1, col1);
    extendTo(grid, row2, col2);
}

void TableEditing::setRange(GridControl& grid, const CellRange& r) {
    const Table& t = grid.table();
    const QPoint anchor(t.col(), t.row());
    // An unchanged range emits nothing.
    if (range(grid) == r) return;
    // The far corner from the current cell.
    const int row = t.row() == r.bottom ? r.top : r.bottom;
    const int col = t.col() == r.right ? r.left : r.right;
    selections_.insert(&grid, {anchor, QPoint(col, row), false});
    emit rangeChanged(&grid);
}

// May be null; every command returns at once when no grid is active.
GridControl* TableEditing::commandGrid() const { return active_; }

void TableEditing::refuse(const QString& message) { ed_.ui().message(message, u"ERROR"_s, MessageIcon::Exclamation); }

// ---- Copy, cut, paste, delete, fill ------------------------------------------------------------

void TableEditing::copy() {
    GridControl* g = commandGrid();
    if (!g) return;
    const CellRange r = range(*g);
    const Table& t = g->table();
    CellBlock block;
    for (int row = r.top; row <= r.bottom; ++row) {
        QStringList cells;
        for (int col = r.left; col <= r.right; ++col)
            cells.append(t.cell(row, col));
        block.append(cells);
    }
    // OwnClipboard keeps only the text form of this pair.
    clipboard_->setTable(toTabSeparated(block), toHtmlTable(block));
    ed_.ui().statusMessage(u"%1 行 × %2 列をコピーしました"_s.arg(r.rowCount()).arg(r.colCount()));
}

void TableEditing::cut() {
    GridControl* g = commandGrid();
    if (!g) return;
    // Copying comes first and outside the undo scope, since it changes no route data; the range is
    // read again and copy leaves it as it was.
    copy();
    History::Scope step(history_, u"cut"_s);
    emptyRange(*g, range(*g));
}

void TableEditing::deleteRange() {
    GridControl* g = commandGrid();
    if (!g) return;
    History::Scope step(history_, u"delete"_s);
    emptyRange(*g, range(*g));
}

// Emptying writes empty strings through writeBlock, so a cleared name column also clears the
// mirrored list items.
void TableEditing::emptyRange(GridControl& grid, const CellRange& r) {
    CellBlock block;
    for (int row = 0; row < r.rowCount(); ++row)
        block.append(QStringList(r.colCount(), QString()));
    writeBlock(grid, r, block);
}

void TableEditing::paste() {
    GridControl* g = commandGrid();
    if (!g) return;
    const CellBlock block = fromTabSeparated(clipboard_->text());
    // An empty clipboard, or one whose first parsed row has no cells, refuses without writing
    // anything.
    if (block.isEmpty() || block.first().isEmpty()) {
        refuse(u"貼り付けるデータがありません"_s);
        return;
    }
    const Table& t = g->table();
    const CellRange sel = range(*g);
    CellRange at;
    CellBlock values = block;
    const int height = int(block.size());
    // The block's width is taken from its first row.
    const int width = int(block.first().size());
    // Example: a 2 × 3 range and a clipboard holding one value gives six copies of that value.
    if (height == 1 && width == 1) {
        // One value fills the whole range.
        at = sel;
        values = CellBlock(at.rowCount(), QStringList(at.colCount(), block[0][0]));
    } else {
        at.top = sel.top;
        // A block as wide as the whole row, IDs included, would write the IDs.
        at.left = t.col() == 0 && width == t.cols() ? 0 : sel.left;
        at.bottom = at.top + height - 1;
        at.right = at.left + width - 1;
    }
    if (at.left < 1) {
        refuse(u"ID の列には貼り付けられません"_s);
        return;
    }
    // A block is never cut to fit: any part past the last data row or column refuses the whole
    // paste.
    if (at.bottom > t.rows() - 1 || at.right > t.cols() - 1) {
        refuse(u"貼り付ける範囲が表の外に出ます"_s);
        return;
    }
    const auto [kind, oncoming] = tableOf(*g);
    const RouteDocument& doc = ed_.document();
    // Each value passes the rule typing into its column passes; the first that cannot refuses the
    // whole paste. A whole number written with separators is taken as that number.
    QString given, stored;
    int conversions = 0;
    for (int row = 0; row < at.rowCount(); ++row)
        for (int col = 0; col < at.colCount(); ++col) {
            QString& text = values[row][col];
            // Empty values skip the check and are written as they are, emptying their cells.
            if (text.isEmpty()) continue;
            const CellEntry e =
                cellEntry(doc, kind, oncoming, at.top + row, at.left + col, text, CellEntryWay::Pasted);
            if (!e.text) {
                refuse(e.refusal);
                return;
            }
            // Only the first converted value is kept for the status message, while conversions
            // counts all of them; text still holds the value as given until the next line replaces
            // it.
            if (e.converted(text) && conversions++ == 0) {
                given = text;
                stored = *e.text;
            }
            text = *e.text;
        }
    // The undo step opens only after every value has passed, so a refused paste leaves no step
    // behind; the pasted area then becomes the range.
    History::Scope step(history_, u"paste"_s);
    writeBlock(*g, at, values);
    setRange(*g, at);
    if (conversions > 0)
        ed_.ui().statusMessage(conversionMessage(given, stored, conversions, CellEntryWay::Pasted));
}

void TableEditing::fillDown() {
    GridControl* g = commandGrid();
    if (!g) return;
    const CellRange r = range(*g);
    const Table& t = g->table();
    // Example: a range over rows 4..6 copies row 4 into rows 5..6; a range on row 4 alone copies
    // row 3 into row 4; a single range on row 1 has no source and does nothing.
    const int source = r.rowCount() > 1 ? r.top : r.top - 1;
    if (source < 1) return;
    const int first = r.rowCount() > 1 ? r.top + 1 : r.top;
    CellRange at{first, r.left, r.bottom, r.right};
    QStringList cells;
    for (int col = r.left; col <= r.right; ++col)
        cells.append(t.cell(source, col));
    History::Scope step(history_, u"fill down"_s);
    writeBlock(*g, at, CellBlock(at.rowCount(), cells));
}

void TableEditing::writeBlock(GridControl& grid, const CellRange& at, const CellBlock& block) {
    Table& t = grid.table();
    const auto [kind, oncoming] = tableOf(grid);
    // Every cell of the block is set between beginBatch and endBatch on the table.
    t.beginBatch();
    for (int row = 0; row < at.rowCount(); ++row)
        for (int col = 0; col < at.colCount(); ++col)
            t.setCell(at.top + row, at.left + col, block[row][col]);
    t.endBatch();
    // The name list beside the route-data boxes shows each written name, as a batch add writes it.
    const QString list = nameListOf(kind);
    // The list is touched only when column 1 was among the written columns; list item row - 1
    // holds table row row, and only differing items are set.
    if (!list.isEmpty() && at.left <= 1 && at.right >= 1) {
        ListBox& l = ed_.list(list);
        for (int row = at.top; row <= at.bottom; ++row)
            if (l.item(row - 1) != t.cell(row, 1)) l.setItem(row - 1, t.cell(row, 1));
    }
    // Any write makes its grid the active one.
    active_ = &grid;
}

// ---- Rows ---------------------------------------------------------------------------------------

void TableEditing::followRows(GridControl& grid, const RowMap& map) {
    Table& t = grid.table();
    const auto [kind, oncoming] = tableOf(grid);
    // The name list's items move with their rows.
    if (const QString list = nameListOf(kind); !list.isEmpty()) {
        ListBox& l = ed_.list(list);
        const QStringList before = l.items();
        // Items whose rows map below 1 or that are empty are dropped; the new list grows when a
        // row maps past its end. Example: moving row 2 to row 3 puts item 1 at item 2.
        QStringList after(before.size());
        for (int i = 0; i < before.size(); ++i) {
            const int to = map(i + 1);
            if (to < 1 || before[i].isEmpty()) continue;
            while (after.size() < to) after.append(QString());
            after[to - 1] = before[i];
        }
        // The list is rebuilt only when an item actually moved.
        if (after != before) {
            l.clear();
            l.addItems(after);
        }
    }
    // FillRows, BoxRows and the current cell follow the rows they name.
    auto follow = [&](int row) { return std::clamp(map.rowFollowing(row), 1, t.rows() - 1); };
    ed_.entry().remapRows(kind, oncoming, t.cols(), entry_.boxes().boxesOf(kind), follow);
    // A route-data row's section column in the oncoming tables moves with it: the oncoming pick
    // column and the oncoming grids' current cells on it follow it there.
    if (kind == TableKind::RouteData) {
        auto followSection = [&](int col) {
            // From kFirstSectionCol on, column kFirstSectionCol + n - 1 stands for route-data row
            // n. Example: if row 3 moves to row 5, column kFirstSectionCol + 2 becomes
            // kFirstSectionCol + 4; earlier columns keep their place.
            return col >= kFirstSectionCol ? kFirstSectionCol + follow(col - kFirstSectionCol + 1) - 1 : col;
        };
        int& pick = ed_.entry().oncomingPickColumn;
        pick = followSection(pick);
        for (Table& o : ed_.document().oncoming)
            if (o.row() >= 1 && o.col() >= kFirstSectionCol) o.setCurrent(o.row(), followSection(o.col()));
    }
    // Read before the current cell moves; the table reports its own current-cell moves, so
    // rangeChanged is emitted only for a whole-row current cell.
    const bool wholeRow = t.col() == 0;
    if (t.row() >= 1) t.setCurrent(follow(t.row()), t.col());
    selections_.remove(&grid);
    if (wholeRow) emit rangeChanged(&grid);
    active_ = &grid;
}

bool TableEditing::insertRow(GridControl& grid, int row, int count) {
    const Table& t = grid.table();
    // Example: with 10 rows (data 1..9), inserting 2 at row 8 is allowed and 3 at row 8 is not.
    if (row < 1 || row >= t.rows() || count < 1 || row + count > t.rows()) return false;
    const auto [kind, oncoming] = tableOf(grid);
    // Every row the insert pushes out at the bottom must be empty: tried on a copy first, so that
    // a refusal changes nothing.
    RouteDocument probe = ed_.document();
    // Before each insert the probe's last row must be empty; the insert is then applied to the
    // probe, so the next pass checks the row that would be pushed out next. The final insert needs
    // no probe.
    for (int i = 0; i < count; ++i) {
        if (!lastRowEmpty(probe, kind, oncoming)) {
            // How many of the last rows hold values, counted from the bottom on a copy.
            RouteDocument tail = ed_.document();
            // On refusal, a fresh copy counts how many of the last count rows hold values by
            // deleting its last row each pass; at least 1 is reported.
            int used = 0;
            for (int j = 0; j < count; ++j) {
                if (!lastRowEmpty(tail, kind, oncoming)) ++used;
                applyRowMap(tail, kind, oncoming, deleteMap(t.rows(), t.rows() - 1));
            }
            refuse(u"最後の行が空いていません。%1 行を挿入するには、表の最後の %1 行が空いている必要があります"
                   u"（いま %2 行に値があります）"_s.arg(count).arg(std::max(used, 1)));
            return false;
        }
        if (i + 1 < count) applyRowMap(probe, kind, oncoming, insertMap(t.rows(), row));
    }
    // Rows pushed out that the route data still names: their references would be emptied.
    const int first = std::max(row, t.rows() - count);
    if (!askRowsEmptied(kind, first, t.rows() - first,
                        u"%1 行を挿入すると表の最後の行が外に押し出され、"_s.arg(count), u"挿入"_s))
        return false;
    History::Scope step(history_, u"insert row"_s);
    // Each insert uses a fresh map at the same row, so count inserts push count rows down in turn.
    for (int i = 0; i < count; ++i) {
        const RowMap map = insertMap(t.rows(), row);
        applyRowMap(ed_.document(), kind, oncoming, map);
        followRows(grid, map);
    }
    return true;
}

bool TableEditing::askRowsEmptied(TableKind kind, int row, int count, const QString& consequence,
                                  const QString& action) {
    int references = 0;
    QPoint first(-1, -1);
    int firstRow = 0;
    // Every reference to every row is counted, but only the first one found is named in the
    // question.
    for (int r = row; r < row + count; ++r) {
        const QList<QPoint> refs = referencesTo(ed_.document(), kind, r);
        if (refs.isEmpty()) continue;
        if (references == 0) {
            first = refs.first();
            firstRow = r;
        }
        references += int(refs.size());
    }
    if (references == 0) return true;
    // The reference is a route-data cell (x column, y row), turned into a file slot so that its
    // place can be named.
    const int slot = cellSlot(TableKind::RouteData, 0, first.y(), first.x());
    const QString place = routeSlotPlace(routeFileSlots()[slot], &ed_.document());
    // Example: route-data row 5 is shown as ID 4; rows of other tables show their own row number.
    const int id = kind == TableKind::RouteData ? firstRow - 1 : firstRow;
    return ed_.ui().question(u"ID %1 は%2で使われています。%3路線データ入力の %4 か所の参照が空になります。%5しますか？"_s
                                 .arg(id)
                                 .arg(place, consequence)
                                 .arg(references)
                                 .arg(action),
                             u"VelmoraMaker"_s);
}

bool TableEditing::deleteRow(GridControl& grid, int row, int count) {
    const Table& t = grid.table();
    if (row < 1 || row >= t.rows() || count < 1 || row + count > t.rows()) return false;
    const auto [kind, oncoming] = tableOf(grid);
    // One question for all the rows, naming the first place that uses one of them.
    if (!askRowsEmptied(kind, row, count, u"%1 行を削除すると、"_s.arg(count), u"削除"_s)) return false;
    History::Scope step(history_, u"delete row"_s);
    // Deleting at the same row each time works because the next row moves up into it, so count
    // consecutive rows go.
    for (int i = 0; i < count; ++i) {
        const RowMap map = deleteMap(t.rows(), row);
        applyRowMap(ed_.document(), kind, oncoming, map);
        followRows(grid, map);
    }
    return true;
}

bool TableEditing::insertRangeRows() {
    GridControl* g = commandGrid();
    return g && insertRow(*g, range(*g).top, range(*g).rowCount());
}

bool TableEditing::deleteRangeRows() {
    GridControl* g = commandGrid();
    return g && deleteRow(*g, range(*g).top, range(*g).rowCount());
}

bool TableEditing::moveRangeRows(int delta) {
    GridControl* g = commandGrid();
    if (!g) return false;
    const CellRange r = range(*g);
    const Table& t = g->table();
    // A one-row range moves the current cell's row (at least 1), not necessarily the range's top
    // row.
    if (r.rowCount() == 1) return moveRow(*g, std::max(t.row(), 1), delta);
    if (delta == 0) return false;
    // The whole block must stay within the data rows. Example: with 10 rows, rows 8..9 moved down
    // by 1 would reach row 10 and stop at the edge.
    if (r.top + delta < 1 || r.bottom + delta >= t.rows()) return edgeReached(delta);
    const auto [kind, oncoming] = tableOf(*g);
    History::Scope step(history_, u"move row"_s);
    // One neighbour swap a row, from the end the block moves towards.
    for (int i = 0; i < r.rowCount(); ++i) {
        // Example: rows 3..5 moving down by 1 are taken in the order 5, 4, 3, so each row steps
        // into the place the block has just left.
        const int row = delta < 0 ? r.top + i : r.bottom - i;
        const RowMap map = moveMap(t.rows(), row, row + delta);
        applyRowMap(ed_.document(), kind, oncoming, map);
        followRows(*g, map);
    }
    // The range is set again on the shifted rows so that the next Alt+arrow moves the same block.
    setRange(*g, {r.top + delta, r.left, r.bottom + delta, r.right});
    return true;
}

bool TableEditing::edgeReached(int delta) {
    // The rows stay; the user learns why nothing moved.
    ed_.ui().statusMessage(delta < 0 ? u"先頭の行より上へは移動できません"_s : u"最後の行より下へは移動できません"_s);
    return false;
}

// An invalid row or a delta of zero returns false silently; only a target past the data rows gets
// the edge message.
bool TableEditing::moveRow(GridControl& grid, int row, int delta) {
    const Table& t = grid.table();
    const int to = row + delta;
    if (row < 1 || row >= t.rows() || delta == 0) return false;
    if (to < 1 || to >= t.rows()) return edgeReached(delta);
    const auto [kind, oncoming] = tableOf(grid);
    History::Scope step(history_, u"move row"_s);
    // Both values are captured before the rows move: the range counts only when the current cell
    // is outside the ID column and the range is one row on the moved row.
    const bool wasRange = t.col() >= 1 && range(grid).rowCount() == 1 && range(grid).top == row;
    const CellRange before = range(grid);
    const RowMap map = moveMap(t.rows(), row, to);
    applyRowMap(ed_.document(), kind, oncoming, map);
    followRows(grid, map);
    // A range on the moved row moves with it, so that the next Alt+arrow moves it on.
    if (wasRange && grid.table().row() == to) setRange(grid, {to, before.left, to, before.right});
    return true;
}

} // namespace velmora
