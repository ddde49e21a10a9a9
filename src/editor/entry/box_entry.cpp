#include "editor/entry/box_entry.h"

#include "editor/entry/viewer_hand_over.h"
#include "editor/state/editor_state.h"
#include "routefile/numbers.h"
#include "routefile/value_rules.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

constexpr int kRouteLastRow = 36;
constexpr int kFirstStartCol = 78;
const QColor kMarked(255, 255, 128);
const QColor kUnmarked(128, 128, 128);

int startCol(int limit) {
    return kFirstStartCol + 2 * limit;
}

} // namespace

QStringList BoxEntry::boxesOf(TableKind table) const {
    QStringList names;
    for (const Box& b : boxes_)
        if (b.table == table) names.append(b.name);
    return names;
}

BoxEntry::BoxEntry(EditorState& editor) : ed_(editor) {
    using R = Box::Reset;
    const auto el = &EditorState::element;
    boxes_ = {
        {el(u"Text1"_s, 16), TableKind::Oncoming, 2, false, 0, false, R::None},
        {el(u"Text1"_s, 17), TableKind::Oncoming, 3, false, 0, false, R::None},
        {u"Text5"_s, TableKind::Oncoming, 6, true, 0, false, R::None},
        {u"Text12"_s, TableKind::Track, 3, false, 0, false, R::None},
        {u"Text6"_s, TableKind::Station, 2, false, 0, false, R::None},
        {u"Text7"_s, TableKind::Station, 3, false, 0, false, R::None},
        {u"Text8"_s, TableKind::RouteData, 7, false, 0, false, R::None},
        {u"Text9"_s, TableKind::RouteData, 8, false, 0, false, R::None},
        {u"Text21"_s, TableKind::RouteData, 0, true, 0, true, R::Zero},
    };
    for (int i = 0; i < 4; ++i) {
        const int left = i < 2 ? 15 : 22;
        boxes_.append(
            {el(u"Text13"_s, i), TableKind::RouteData, 16 + 3 * i, false, left, true, R::ZeroThenEmpty});
        boxes_.append({el(u"Text14"_s, i), TableKind::RouteData, 18 + 3 * i, false, left, false, R::None});
    }
    const QString tracks[] = {u"Text15"_s, u"Text16"_s, u"Text17"_s, u"Text18"_s};
    for (int s = 0; s < 4; ++s)
        for (int j = 0; j < 2; ++j)
            boxes_.append(
                {el(tracks[s], j), TableKind::RouteData, 29 + 3 * s + j, false, 28 + 3 * s, true, R::Empty});
    for (int j = 0; j < 8; ++j) {
        const int section = j / 2;
        boxes_.append({el(u"Text19"_s, j), TableKind::RouteData, 44 + 4 * section + j % 2, false,
                       42 + 4 * section, true, R::Empty});
        boxes_.append({el(u"Text4"_s, j), TableKind::RouteData, 62 + 4 * section + j % 2, false,
                       60 + 4 * section, true, R::Empty});
    }

    for (const Box& b : boxes_)
        ed_.entry().setBoxColumn(b.name, b.table, b.col);
    for (int i = 0; i < int(boxes_.size()); ++i)
        connect(&ed_.textBox(boxes_[i].name), &TextBox::textChanged, this, [this, i] { changed(boxes_[i]); });
    // Every Text1 box, basic settings included, asks the Viewer to start its compose cycle.
    for (Control* c : ed_.controls())
        if (c->baseName() == u"Text1" && c->index() != 16 && c->index() != 17)
            connect(static_cast<TextBox*>(c), &TextBox::textChanged, this,
                    [this] { ed_.scene().startRequest = 1; });
    for (int i = 0; i < 4; ++i)
        for (const QString& base : {u"Text10"_s, u"Text11"_s})
            connect(&ed_.textBox(el(base, i)), &TextBox::textChanged, this,
                    [this, i] { ViewerHandOver(ed_).crewPosition(i); });
    for (int i = 0; i <= 10; ++i) {
        Label& l = ed_.label(el(u"Label6"_s, i));
        l.setBackColor(kUnmarked);
        connect(&l, &Label::clicked, this, [this, i] { labelClick(i); });
    }
}

QString BoxEntry::routeBoxOf(int col) const {
    for (const Box& box : boxes_)
        if (box.table == TableKind::RouteData && box.col > 0 && box.col == col) return box.name;
    return {};
}

void BoxEntry::setByEditor(const QString& box, const QString& text) {
    const bool was = std::exchange(editorChange_, true);
    ed_.textBox(box).setText(text);
    editorChange_ = was;
}

void BoxEntry::focusAndEmpty(const QString& box) {
    ed_.setFocus(box);
    setByEditor(box, QString());
}

void BoxEntry::changed(const Box& box) {
    const QString text = ed_.textBox(box.name).text();
    if (box.name.startsWith(u"Text1("_s) || box.name == u"Text5")
        ed_.scene().startRequest = 1;
    else if ((box.name == u"Text6" || box.name == u"Text7" || box.name == u"Text12") && !text.isEmpty())
        ed_.scene().startRequest = 1;
    if (box.leftCol > 0) {
        Table& route = ed_.document().routeData;
        route.setFixedCols(9);
        route.setLeftCol(box.leftCol);
    }
    if (box.col == 0) {
        text21Changed(box);
        return;
    }
    QString shown = text;
    if (!text.isEmpty()) {
        const QString written = boxValue(box, text);
        const std::optional<QString> taken = cellText(box, box.col, written);
        if (!taken) return; // nothing written, so nothing to check or record
        if (*taken != written) {
            showTaken(box, text, *taken); // writes the cell through the box's own change
            shown = *taken;
        } else {
            const int oncoming = ed_.entry().currentOncoming;
            ed_.document().table(box.table, oncoming).setCell(ed_.entry().boxRow(box.name), box.col, written);
        }
    }
    if (box.distance) distanceCheck(box, shown);
    if (box.name == u"Text13(1)") recordGradient();
}

QString BoxEntry::boxValue(const Box& box, const QString& text) {
    // A number box writes the number its text begins with ("12abc" writes 12, "abc" 0), but a whole
    // number written with thousands separators ("1,234") goes whole to the cell's rule, which takes it.
    if (!box.number || (text.contains(u',') && shownNumber(text))) return text;
    return numberForm(text);
}

std::optional<QString> BoxEntry::cellText(const Box& box, int col, const QString& text) {
    const CellEntry e = cellEntry(ed_.document(), box.table, ed_.entry().currentOncoming,
                                  ed_.entry().boxRow(box.name), col, text, CellEntryWay::Typed);
    // The text stays in the box, where the user may still be typing ("1," on the way to "1,234").
    if (!e.text) ed_.ui().statusMessage(e.refusal);
    return e.text;
}

void BoxEntry::showTaken(const Box& box, const QString& typed, const QString& taken) {
    // Box and cell show the number the file stores, and the status bar says the conversion once.
    setByEditor(box.name, taken);
    ed_.ui().statusMessage(conversionMessage(typed, taken, 1, CellEntryWay::Typed));
}

double BoxEntry::sectionLengthBelow(int row) const {
    // The last row has no row below it: its section has length 0.
    if (row + 1 > kRouteLastRow) return 0;
    return numberOfText(ed_.document().routeData.cell(row + 1, 8));
}

void BoxEntry::distanceCheck(const Box& box, const QString& text) {
    EntryState& e = ed_.entry();
    e.sectionLength = sectionLengthBelow(e.boxRow(box.name));
    // The editor's own resets are never checked again: with a negative section length they would
    // be rejected in turn without end.
    if (editorChange_ || !(e.sectionLength < numberOfText(text))) return;
    ed_.ui().message(distanceMessage(e.sectionLength), u"ERROR"_s, MessageIcon::Exclamation);
    switch (box.reset) {
    case Box::Reset::ZeroThenEmpty:
        setByEditor(box.name, u"0"_s);
        setByEditor(box.name, QString());
        break;
    case Box::Reset::Zero:
        setByEditor(box.name, u"0"_s);
        break;
    case Box::Reset::Empty:
        setByEditor(box.name, QString());
        break;
    case Box::Reset::None:
        break;
    }
}

void BoxEntry::recordGradient() {
    const Table& route = ed_.document().routeData;
    const int row = ed_.entry().boxRow(u"Text13(1)"_s);
    ed_.entry().recordedGradient = {wholeNumber(route.cell(row, 16)), wholeNumber(route.cell(row, 19))};
}

void BoxEntry::text21Changed(const Box& box) {
    EntryState& e = ed_.entry();
    const QString text = ed_.textBox(u"Text21"_s).text();
    const int row = e.boxRow(u"Text21"_s);
    QString shown = text;
    bool taken = true;
    if (!text.isEmpty() && e.selectedLimit) {
        const QString written = boxValue(box, text);
        const std::optional<QString> cell = cellText(box, startCol(*e.selectedLimit), written);
        taken = cell.has_value();
        if (cell && *cell != written) {
            showTaken(box, text, *cell);
            shown = *cell;
        } else if (cell) {
            ed_.document().routeData.setCell(row, startCol(*e.selectedLimit), written);
        }
    }
    if (taken) distanceCheck(box, shown);
    recordStarts();
    if (e.selectedLimit) ed_.document().routeData.setCurrent(row, startCol(*e.selectedLimit));
}

// Taken from the table whenever the selected limit, its row or Text21 changes, so the order checks
// always judge the selected limit's own pair as the table holds it: starts recorded for another
// limit or row would make a click report a pair the user is not on and overwrite an in-order start.
void BoxEntry::recordStarts() {
    EntryState& e = ed_.entry();
    if (!e.selectedLimit) return;
    const Table& route = ed_.document().routeData;
    const int row = e.boxRow(u"Text21"_s);
    const int k = *e.selectedLimit;
    auto start = [&](int limit) { return limit < 0 ? 0 : wholeNumber(route.cell(row, startCol(limit))); };
    e.recordedStarts = {start(k - 2), start(k - 1), start(k)};
}

void BoxEntry::markLabel(int i) {
    for (int j = 0; j <= 10; ++j)
        ed_.label(EditorState::element(u"Label6"_s, j)).setBackColor(j == i ? kMarked : kUnmarked);
}

void BoxEntry::selectLimit(int i) {
    ed_.entry().selectedLimit = i;
    Table& route = ed_.document().routeData;
    route.setFixedCols(9);
    route.setLeftCol(i <= 3 ? 78 : i <= 7 ? 86 : 94);
    route.setCol(startCol(i));
    focusAndEmpty(u"Text21"_s);
    recordStarts();
}

void BoxEntry::labelClick(int i) {
    selectLimit(i);
    const EntryState::Starts s = ed_.entry().recordedStarts;
    if (i >= 2 && s.previous < s.twoBack) {
        // The limit before the clicked one starts too early: back to it. The message names the row
        // the starts were taken from.
        selectLimit(i - 1);
        markLabel(i - 1);
        ed_.ui().message(orderMessage(ed_.entry().boxRow(u"Text21"_s), i, s.twoBack, s.previous), u"ERROR"_s,
                         MessageIcon::Exclamation);
        return;
    }
    markLabel(i);
}

void BoxEntry::selectFromGrid(int row, int col) {
    const int limit = (col - kFirstStartCol) / 2;
    ed_.entry().selectedLimit = limit;
    ed_.document().routeData.setFixedCols(9);
    markLabel(limit);
    ed_.entry().setBoxRow(u"Text21"_s, row);
    focusAndEmpty(u"Text21"_s);
    recordStarts();
}

void BoxEntry::clickChecks() {
    EntryState& e = ed_.entry();
    Table& route = ed_.document().routeData;
    const EntryState::Starts s = e.recordedStarts;
    if (e.selectedLimit && s.previous != 0 && e.sectionLength != 0 && e.sectionLength != s.previous &&
        s.current < s.previous) {
        const int limit = *e.selectedLimit;
        ed_.ui().message(orderMessage(e.boxRow(u"Text21"_s), limit + 1, s.previous, s.current), u"ERROR"_s,
                         MessageIcon::Exclamation);
        setByEditor(u"Text21"_s, u"0"_s);
        setByEditor(u"Text21"_s, QString());
        route.setCol(startCol(limit));
    }
    const EntryState::Gradient g = e.recordedGradient;
    if (g.distance2 < g.distance1) {
        ed_.ui().message(gradientMessage(e.boxRow(u"Text13(1)"_s), g.distance1, g.distance2), u"ERROR"_s,
                         MessageIcon::Exclamation);
        setByEditor(u"Text13(1)"_s, u"0"_s);
        setByEditor(u"Text13(1)"_s, QString());
        // Back to the distance that must be corrected, so the dispatch keeps the box on its row.
        route.setCurrent(e.boxRow(u"Text13(1)"_s), 19);
        ed_.setFocus(u"Text13(1)"_s);
    }
}

} // namespace velmora
