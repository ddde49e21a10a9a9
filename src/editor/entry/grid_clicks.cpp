/*
 * Turns clicks on the table grids into entry state. A single click on a data cell points the
 * FillRows of that table's columns at the clicked row, so the next pick-list write starts there.
 * It also clears startRequest and then either hands a column-1 click to ViewerHandOver or points a
 * box at the row and focuses and empties it. A double-click empties cells instead; emptying the
 * name column also empties the matching name-list item and moves the FillRows one row back. The
 * route grid lets BoxEntry check values first and picks its box from the cell the check leaves
 * current.
 */
#include "editor/entry/grid_clicks.h"

#include "editor/entry/box_entry.h"
#include "editor/entry/viewer_hand_over.h"
#include "editor/state/editor_state.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// The header row and the ID column are never entry targets.
bool isDataCell(const Table& t) {
    return t.row() >= 1 && t.col() >= 1;
}

} // namespace

GridClicks::GridClicks(EditorState& editor, BoxEntry& boxes) : ed_(editor), boxes_(boxes) {
    // Each oncoming grid is connected with its own index k, so the handler knows which grid raised
    // the click.
    for (int k = 0; k < kOncomingTables; ++k) {
        GridControl& g = ed_.gridOf(TableKind::Oncoming, k);
        connect(&g, &GridControl::clicked, this, [this, k] { oncomingClick(k); });
        connect(&g, &GridControl::doubleClicked, this, [this, k] { oncomingDblClick(k); });
    }
    auto wire = [this](TableKind kind, auto click, auto dblClick) {
        GridControl& g = ed_.gridOf(kind);
        connect(&g, &GridControl::clicked, this, click);
        connect(&g, &GridControl::doubleClicked, this, dblClick);
    };
    wire(
        TableKind::Track, [this] { trackClick(); }, [this] { trackDblClick(); });
    wire(
        TableKind::Station, [this] { stationClick(); }, [this] { stationDblClick(); });
    wire(
        TableKind::NearScenery, [this] { sceneryClick(TableKind::NearScenery); },
        [this] { sceneryDblClick(TableKind::NearScenery); });
    wire(
        TableKind::FarScenery, [this] { sceneryClick(TableKind::FarScenery); },
        [this] { sceneryDblClick(TableKind::FarScenery); });
    wire(
        TableKind::RouteData, [this] { routeClick(); }, [this] { routeDblClick(); });
}

// Moves each listed column's FillRow up one row, clamped at 1: a FillRow of 4 becomes 3, and one
// of 1 stays 1.
void GridClicks::stepBack(TableKind kind, std::initializer_list<int> cols, int oncoming) {
    EntryState& e = ed_.entry();
    for (int c : cols)
        e.setFillRow(kind, c, std::max(1, e.fillRow(kind, c, oncoming) - 1), oncoming);
}

void GridClicks::emptyNameItem(const QString& list, int item) {
    ListBox& l = ed_.list(list);
    if (item >= 0 && item < l.count()) l.setItem(item, QString());
}

// Every oncoming grid acts on the current OncomingTable; the raising grid gives only the cell.
void GridClicks::oncomingClick(int grid) {
    const Table& clicked = ed_.document().oncoming[grid];
    if (!isDataCell(clicked)) return;
    const int r = clicked.row(), k = clicked.col();
    EntryState& e = ed_.entry();
    ed_.scene().startRequest = 0;
    // Every oncoming table gets setFixedCols(0), not only the one that was clicked.
    for (int i = 0; i < kOncomingTables; ++i)
        ed_.document().oncoming[i].setFixedCols(0);
    // Remembered for stopPassDblClick, which writes list 1 only when this column is 9 or more.
    e.oncomingPickColumn = k;
    // A click on row 3 makes the next write to any of these six columns land on row 3.
    for (int c : {1, 7, 8, 9, 5, 4})
        e.setFillRow(TableKind::Oncoming, c, r);
    e.setBoxRow(u"Text1(16)"_s, r);
    // Column 1 goes to the Viewer; columns 2, 3 and 6 focus and empty their box. Text1(16) already
    // got its row above, and the other two boxes get theirs here.
    switch (k) {
    case 1:
        ViewerHandOver(ed_).tableRow(TableKind::Oncoming, r);
        break;
    case 2:
        boxes_.focusAndEmpty(u"Text1(16)"_s);
        break;
    case 3:
        e.setBoxRow(u"Text1(17)"_s, r);
        boxes_.focusAndEmpty(u"Text1(17)"_s);
        break;
    case 6:
        e.setBoxRow(u"Text5"_s, r);
        boxes_.focusAndEmpty(u"Text5"_s);
        break;
    default:
        break;
    }
}

void GridClicks::oncomingDblClick(int grid) {
    const Table& clicked = ed_.document().oncoming[grid];
    if (!isDataCell(clicked)) return;
    const int r = clicked.row(), k = clicked.col();
    // Cells are emptied in the current oncoming table, which need not be the grid that raised the
    // double-click.
    Table& t = ed_.document().oncoming[ed_.entry().currentOncoming];
    // Column 1 empties the name and both mask columns 7 and 8 together. A double-click on 7 or 8
    // alone does nothing, so masks are only emptied along with their name.
    if (k == 1) {
        for (int c : {1, 7, 8})
            t.setCell(r, c, QString());
        stepBack(TableKind::Oncoming, {1, 7, 8});
    } else if (k != 7 && k != 8) {
        t.setCell(r, k, QString());
    }
}

void GridClicks::trackClick() {
    Table& t = ed_.document().track;
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    ed_.scene().startRequest = 0;
    for (int c : {1, 4, 5, 6, 7})
        ed_.entry().setFillRow(TableKind::Track, c, r);
    ed_.entry().setBoxRow(u"Text12"_s, r);
    // Column 1 goes to the Viewer and column 3 to Text12; any other column only moves the
    // FillRows.
    if (k == 1)
        ViewerHandOver(ed_).tableRow(TableKind::Track, r);
    else if (k == 3)
        boxes_.focusAndEmpty(u"Text12"_s);
}

void GridClicks::trackDblClick() {
    Table& t = ed_.document().track;
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    // The name column also empties mask columns 4 and 5. Columns 2, 4 and 5 are never emptied on
    // their own.
    if (k == 1) {
        for (int c : {1, 4, 5})
            t.setCell(r, c, QString());
        // Grid row r is item r - 1 of the name list because row 0 is the header, so row 1 maps to
        // item 0.
        emptyNameItem(u"List1(19)"_s, r - 1);
        stepBack(TableKind::Track, {1, 4, 5});
    } else if (k == 3 || k == 6 || k == 7) {
        t.setCell(r, k, QString());
    }
}

void GridClicks::stationClick() {
    Table& t = ed_.document().station;
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    ed_.scene().startRequest = 0;
    for (int c : {1, 4, 5})
        ed_.entry().setFillRow(TableKind::Station, c, r);
    if (k == 1) {
        ViewerHandOver(ed_).tableRow(TableKind::Station, r);
    } else if (k == 2 || k == 3) {
        // Column 2 is edited through Text6 and column 3 through Text7.
        const QString box = k == 2 ? u"Text6"_s : u"Text7"_s;
        ed_.entry().setBoxRow(box, r);
        boxes_.focusAndEmpty(box);
    }
}

void GridClicks::stationDblClick() {
    Table& t = ed_.document().station;
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    if (k == 1) {
        for (int c : {1, 4, 5})
            t.setCell(r, c, QString());
        emptyNameItem(u"List1(14)"_s, r - 1);
        stepBack(TableKind::Station, {1, 4, 5});
    } else if (k == 2 || k == 3) {
        t.setCell(r, k, QString());
    }
}

void GridClicks::sceneryClick(TableKind kind) {
    Table& t = ed_.document().table(kind);
    if (!isDataCell(t)) return;
    const int r = t.row();
    ed_.scene().startRequest = 0;
    ed_.entry().setFillRow(kind, 1, r);
    // Only near scenery moves column 2's FillRow together with column 1.
    if (kind == TableKind::NearScenery) ed_.entry().setFillRow(kind, 2, r);
    if (t.col() == 1) ViewerHandOver(ed_).tableRow(kind, r);
}

void GridClicks::sceneryDblClick(TableKind kind) {
    Table& t = ed_.document().table(kind);
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    if (k == 1) {
        t.setCell(r, 1, QString());
        // Near scenery names live in List1(29), far scenery names in List1(24).
        emptyNameItem(kind == TableKind::NearScenery ? u"List1(29)"_s : u"List1(24)"_s, r - 1);
        stepBack(kind, {1});
    } else if (k == 2) {
        t.setCell(r, 2, QString());
    }
}

void GridClicks::routeClick() {
    Table& t = ed_.document().routeData;
    if (!isDataCell(t)) return;
    const int r = t.row(), k = t.col();
    EntryState& e = ed_.entry();
    e.routePickColumn = k;
    // Every route column from 1 to cols() - 1 points at the clicked row.
    for (int c = 1; c < t.cols(); ++c)
        e.setFillRow(TableKind::RouteData, c, r);
    // Runs after the FillRows are set and before the box is chosen, so the box follows whatever
    // cell the checks leave current.
    boxes_.clickChecks();
    // A check may have moved the current cell to the value that must be corrected.
    const int row = t.row(), col = t.col();
    const QString box = boxes_.routeBoxOf(col);
    if (!box.isEmpty()) {
        e.setBoxRow(box, row);
        boxes_.focusAndEmpty(box);
    } else if (col >= 78 && col <= 98) {
        boxes_.selectFromGrid(row, col);
    }
}

void GridClicks::routeDblClick() {
    Table& t = ed_.document().routeData;
    // Empties only the current cell in any data column; the FillRows stay where they are.
    if (isDataCell(t)) t.setText(QString());
}

} // namespace velmora
