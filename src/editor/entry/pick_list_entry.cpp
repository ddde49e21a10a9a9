/*
 * Fills the fixed pick lists once and wires the clicks of every pick list except the image lists.
 * A double-click goes through writeColumn, which writes the list's selected items down one column
 * of a table, starting at that column's FillRow and advancing it, so successive picks stack down
 * the column. The target column is either fixed per list or taken from the column last clicked in
 * a grid (oncomingPickColumn, routePickColumn). A single click cancels a pending Viewer start,
 * checks an hour, or links a number list to its name list and hands the named row to the Viewer.
 */
#include "editor/entry/pick_list_entry.h"

#include "editor/entry/viewer_hand_over.h"
#include "editor/state/editor_state.h"
#include "routefile/numbers.h"

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Last route-data row that writeColumn may fill.
constexpr int kRouteLastRow = 36;

// Name of element i of the List1 control array.
QString list1(int i) {
    return EditorState::element(u"List1"_s, i);
}

// Zero-padded numbers from `from` to `to` inclusive: twoDigits(1, 3) gives 01, 02, 03, and a
// three-digit number stays as it is.
QStringList twoDigits(int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i).rightJustified(2, u'0');
    return out;
}

// A number list of the route-data boxes, the name list beside it and the table both show.
struct NumberList {
    int list;
    int nameList;
    TableKind table;
};

// Number lists 13, 18, 28 and 22 pair with name lists 14, 19, 29 and 24; numberListClick finds its
// entry here by list index.
constexpr NumberList kNumberLists[] = {
    {13, 14, TableKind::Station},
    {18, 19, TableKind::Track},
    {28, 29, TableKind::NearScenery},
    {22, 24, TableKind::FarScenery},
};

// The five image lists belong to the batch add, not to the pick lists.
bool isImageList(int i) {
    return i == 0 || i == 2 || i == 5 || i == 6 || i == 23;
}

} // namespace

PickListEntry::PickListEntry(EditorState& editor) : ed_(editor) {
    fillFixedLists();
    for (Control* c : ed_.controls()) {
        if (c->baseName() != u"List1" || isImageList(c->index())) continue;
        // Any click in a pick list withdraws a pending start of the Viewer's cycle.
        connect(static_cast<ListBox*>(c), &ListBox::clicked, this, [this] { ed_.scene().startRequest = 0; });
    }
    auto onDbl = [this](int list, auto handler) {
        connect(&ed_.list(list1(list)), &ListBox::doubleClicked, this, handler);
    };
    // Builds a handler that writes the list into column col of the current oncoming table, down to
    // row 10 at most.
    auto onCurrentOncoming = [this](int list, int col) {
        return [this, list, col] { writeColumn(ed_.list(list1(list)), TableKind::Oncoming, col, 10); };
    };
    onDbl(1, [this] { stopPassDblClick(); });
    onDbl(40, onCurrentOncoming(40, 4));
    onDbl(41, onCurrentOncoming(41, 5));
    onDbl(3, [this] { writeColumn(ed_.list(list1(3)), TableKind::Track, 7, 15); });
    onDbl(7, [this] { writeColumn(ed_.list(list1(7)), TableKind::NearScenery, 2, 50); });
    onDbl(4, [this] { writeColumn(ed_.list(list1(4)), TableKind::Track, 6, 15); });
    onDbl(10, [this] { timeDblClick(); });
    connect(&ed_.list(list1(10)), &ListBox::clicked, this, [this] { timeClick(); });
    // routeList ties a list to one fixed route-data column. The calls with a third argument also
    // fix 9 columns and scroll the grid so that leftCol is the first column beside them.
    routeList(8, 9);
    routeList(13, 10);
    routeList(9, 11);
    routeList(15, 12);
    routeList(16, 13);
    routeList(17, 14);
    routeList(20, 17, 16);
    routeList(21, 20, 16);
    routeList(11, 23, 22);
    routeList(12, 26, 22);
    // The number lists of tracks and scenery write into the column last clicked in the route data.
    for (int list : {18, 28, 22})
        onDbl(list, [this, list] {
            writeColumn(ed_.list(list1(list)), TableKind::RouteData, ed_.entry().routePickColumn,
                        kRouteLastRow);
        });
    onDbl(39, [this] { speedLimitDblClick(); });
    onDbl(38, [this] { bellDblClick(); });
    for (const NumberList& n : kNumberLists)
        connect(&ed_.list(list1(n.list)), &ListBox::clicked, this,
                [this, list = n.list] { numberListClick(list); });
}

// Only the lists with fixed choices are filled here, and their items are written into the tables
// as text, exactly as listed.
void PickListEntry::fillFixedLists() {
    auto fill = [this](int list, const QStringList& items) { ed_.list(list1(list)).addItems(items); };
    fill(1, {u"停車"_s, u"通過"_s, u"追越"_s, u"退避"_s, u"電留前"_s, u"電留中"_s, u"電留後"_s});
    fill(40, {u"過密"_s, u"普通"_s, u"寡少"_s});
    fill(41, {u"極多"_s, u"多"_s, u"普通"_s, u"少"_s, u"極少"_s});
    fill(3, {u"Ｆ"_s});
    fill(7, {u"Ｔ"_s});
    fill(10, twoDigits(0, 59));
    fill(8, {u"停車"_s, u"通過"_s});
    fill(13, twoDigits(1, 10));
    fill(9, {u"対向"_s, u"島内"_s, u"島外"_s});
    for (int list : {15, 16})
        fill(list, {u"有"_s, u"無"_s});
    fill(17, {u"開"_s, u"閉"_s});
    fill(18, twoDigits(1, 15));
    for (int list : {20, 21, 11, 12})
        fill(list, {u"high"_s, u"low"_s});
    fill(28, twoDigits(1, 50));
    fill(22, twoDigits(1, 50));
    fill(39, {u"00"_s,  u"01"_s,  u"02"_s,  u"03"_s,  u"04"_s,  u"25"_s,  u"30"_s,  u"35"_s,  u"40"_s,
              u"45"_s,  u"55"_s,  u"60"_s,  u"65"_s,  u"70"_s,  u"75"_s,  u"80"_s,  u"85"_s,  u"90"_s,
              u"95"_s,  u"100"_s, u"105"_s, u"110"_s, u"115"_s, u"120"_s, u"130"_s, u"140"_s, u"150"_s,
              u"160"_s, u"170"_s, u"180"_s, u"190"_s, u"200"_s, u"210"_s, u"220"_s, u"230"_s, u"240"_s,
              u"250"_s, u"260"_s, u"270"_s, u"280"_s, u"290"_s, u"300"_s, u"351"_s, u"352"_s, u"401"_s,
              u"402"_s, u"451"_s, u"452"_s, u"501"_s, u"502"_s, u"551"_s, u"552"_s, u"601"_s, u"602"_s});
}

void PickListEntry::writeColumn(ListBox& list, TableKind kind, int col, int lastRow) {
    EntryState& e = ed_.entry();
    Table& t = ed_.document().table(kind, e.currentOncoming);
    // Never the ID column: a column number below 1 is no target.
    if (col < 1 || col >= t.cols()) return;
    // The text goes to the current cell, so the column is set once here and the row is set per
    // item before each setText.
    t.setCol(col);
    // FillRow is read afresh for each item. With FillRow 9, lastRow 10 and three items selected,
    // rows 9 and 10 are written, FillRow ends at 11, and the third item is dropped.
    for (int i : list.selection()) {
        const int row = e.fillRow(kind, col);
        if (row > lastRow) return;
        t.setRow(row);
        t.setText(list.item(i));
        e.setFillRow(kind, col, row + 1);
    }
}

void PickListEntry::routeList(int list, int col, int leftCol) {
    connect(&ed_.list(list1(list)), &ListBox::doubleClicked, this, [this, list, col, leftCol] {
        // The default leftCol of 0 leaves the grid's fixed columns and scroll as they are.
        if (leftCol > 0) {
            ed_.document().routeData.setFixedCols(9);
            ed_.document().routeData.setLeftCol(leftCol);
        }
        writeColumn(ed_.list(list1(list)), TableKind::RouteData, col, kRouteLastRow);
    });
}

void PickListEntry::stopPassDblClick() {
    const int col = ed_.entry().oncomingPickColumn;
    // Only oncoming columns 9 and up take list 1's items; a pick column below 9 makes the
    // double-click do nothing.
    if (col >= 9) writeColumn(ed_.list(list1(1)), TableKind::Oncoming, col, 10);
}

void PickListEntry::timeClick() {
    const int col = ed_.document().routeData.col();
    ListBox& list = ed_.list(list1(10));
    // The check applies only while route column 1 or 4 is current: list text above 23 shows an
    // error message.
    if ((col == 1 || col == 4) && numberOfText(list.text()) > 23)
        ed_.ui().message(u"時間は０時から２３時の間で入力してください"_s, u"ERROR"_s, MessageIcon::Critical);
}

void PickListEntry::timeDblClick() {
    EntryState& e = ed_.entry();
    ListBox& list = ed_.list(list1(10));
    // Hours go only into route columns up to 6 through routePickColumn; a later column gets a
    // warning and nothing is written.
    if (e.routePickColumn > 6)
        ed_.ui().message(u"選択項目を確認してください"_s, u"ERROR"_s, MessageIcon::Exclamation);
    else
        writeColumn(list, TableKind::RouteData, e.routePickColumn, kRouteLastRow);

    const int col = ed_.document().routeData.col();
    // The reminder follows only for route columns 1 and 4 and only while timeReminder is set;
    // answering yes below clears it, so later writes skip it.
    if ((col != 1 && col != 4) || !e.timeReminder) return;
    // Runs in the evening and at night need the image sets of those hours.
    const double h = numberOfText(list.text());
    QString folder;
    // An hour of 17 gives evening, 21 or 1 gives night, and 10 returns without a message.
    if (h > 15 && h < 19)
        folder = u"evening"_s;
    else if ((h >= 19 && h <= 23) || (h >= 0 && h <= 2))
        folder = u"night"_s;
    else
        return;
    ed_.ui().message(u"列車フォルダ内にnightフォルダ及び路線素材フォルダ内に"_s + folder +
                         u"フォルダを作成してください"_s,
                     u"ERROR"_s, MessageIcon::Exclamation);
    if (ed_.ui().question(u"今後警告が出ないようにしますか？"_s, u"警告設定"_s)) e.timeReminder = false;
}

void PickListEntry::speedLimitDblClick() {
    const Table& route = ed_.document().routeData;
    const auto limit = ed_.entry().selectedLimit;
    // Nothing is written when the current route column is 98 or beyond, or when no limit is
    // selected.
    if (route.col() >= 98 || !limit) return;
    // Limit n maps to column 79 + 2n: limit 0 gives 79, limit 3 gives 85 and limit 9 gives 97. Any
    // limit outside 0..9 falls outside 79..97 and is dropped.
    const int col = 78 + 2 * *limit + 1;
    if (col >= 79 && col <= 97) writeColumn(ed_.list(list1(39)), TableKind::RouteData, col, kRouteLastRow);
}

void PickListEntry::bellDblClick() {
    Table& route = ed_.document().routeData;
    // The grid is scrolled to column 76 first, but the list is written only if the current cell
    // already sits in column 76 or 77.
    route.setFixedCols(9);
    route.setLeftCol(76);
    const int col = route.col();
    if (col == 76 || col == 77) writeColumn(ed_.list(list1(38)), TableKind::RouteData, col, kRouteLastRow);
}

void PickListEntry::numberListClick(int listIndex) {
    const NumberList* n = nullptr;
    // The last match wins; an index missing from kNumberLists returns at once.
    for (const NumberList& candidate : kNumberLists)
        if (candidate.list == listIndex) n = &candidate;
    if (!n) return;
    EntryState& e = ed_.entry();
    // There is one hint flag for stations, one for tracks, and one shared by both scenery tables,
    // so the Viewer hint shows once per group.
    bool& hint = n->table == TableKind::Station ? e.stationHintShown
                 : n->table == TableKind::Track ? e.trackHintShown
                                                : e.sceneryHintShown;
    if (!hint) {
        ed_.ui().message(u"Viewerで画像の確認ができます"_s, u"画像確認"_s, MessageIcon::Exclamation);
        hint = true;
    }
    ListBox& numbers = ed_.list(list1(n->list));
    ListBox& names = ed_.list(list1(n->nameList));
    const int p = numbers.listIndex();
    // A name is handed over only when the name list's first item and the item at the clicked
    // position are both non-empty. That name is then selected alone, and its row comes from the
    // number text: "05" gives row 5, and text that is not a whole number gives row 0, which write
    // rejects.
    if (names.count() > 0 && !names.item(0).isEmpty() && !names.item(p).isEmpty()) {
        names.selectOnly(p);
        const int id = wholeValue(numbers.item(p)).value_or(0);
        ViewerHandOver(ed_).namedRow(n->table, id, names.item(p));
    }
    // Runs even when no name was handed over, and then shows whatever row the layer already holds.
    ViewerHandOver(ed_).showIfOpen(n->table);
}

} // namespace velmora
