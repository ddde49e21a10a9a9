/*
 * Moves the editor's view in answer to clicks, drags, the wheel and the page keys. It scrolls the
 * tall canvas Picture2 by setting its top in twips, always through setCanvasTop, which clamps it
 * between kCanvasBottom and 0. It slides one panel of an array into view while the others are
 * parked, colours the chosen label of a row, and sets the route-data grid's fixed and left
 * columns. The constructor wires each control to its handler, and only the drag handlers share
 * state (pressY_, offset_, dragging_). Panel moves are built as step lists by slideSteps, and
 * panelsSlid is emitted after the final lefts are set.
 */
#include "editor/help/navigation_controller.h"

#include "editor/state/editor_state.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// Labels that are not chosen are grey; the chosen shortcut label turns pale blue, and a chosen box
// or oncoming label turns pale yellow.
const QColor kGrey(128, 128, 128);
const QColor kPaleBlue(192, 192, 255);
const QColor kPaleYellow(255, 255, 128);

const QString kCanvas = u"Picture2"_s;
const QString kOncomingPanels = u"Picture11"_s;
const QString kInputBoxes = u"Picture4"_s;
// Picture4 holds six panels, addressed by BoxLabel::box 0 to 5.
constexpr int kInputBoxCount = 6;
// A leftCol of this value leaves the route-data grid's left column where it is.
constexpr int kUnchanged = -1;

// The canvas top of each section shortcut: its banner stands 120 twips below the viewport's top.
constexpr int kShortcutTops[7] = {0, -10440, -19800, -25080, -30000, -38880, -47880};

// What a route-data box label selects: the box, the grid's columns and the box to focus.
struct BoxLabel {
    // Index of the Picture4 panel slid into view.
    int box;
    // Number of route-data grid columns kept fixed.
    int fixedCols;
    // First scrolled column shown, or kUnchanged to keep the current one.
    int leftCol;
    // Control given the keys; when empty, no control is readied and the keys are instead kept in
    // sight of the route-data grid.
    const char16_t* focus;
};
// Indexed by the Label2 element number 1 to 18; entry 0 is never read, since boxLabelClick rejects
// 0.
const BoxLabel kBoxLabels[19] = {
    {0, 0, kUnchanged, u""},  // no Label2(0)
    {0, 1, kUnchanged, u""},  // 基本データＢＯＸ
    {1, 9, 15, u"Text15(0)"}, // 線路データＢＯＸ
    {1, 9, 28, u"Text15(0)"}, // 特殊線路1
    {1, 9, 31, u"Text16(0)"}, // 特殊線路2
    {1, 9, 34, u"Text17(0)"}, // 特殊線路3
    {1, 9, 37, u"Text18(0)"}, // 特殊線路4
    {2, 9, 40, u"Text19(0)"}, // 近景ﾃﾞｰﾀBOX
    {2, 9, 42, u"Text19(0)"}, // 特殊近景1
    {2, 9, 46, u"Text19(2)"}, // 特殊近景2
    {2, 9, 50, u"Text19(4)"}, // 特殊近景3
    {2, 9, 54, u"Text19(6)"}, // 特殊近景4
    {3, 9, 58, u"Text4(0)"},  // 遠景ﾃﾞｰﾀBOX
    {3, 9, 60, u"Text4(0)"},  // 特殊遠景1
    {3, 9, 64, u"Text4(2)"},  // 特殊遠景2
    {3, 9, 68, u"Text4(4)"},  // 特殊遠景3
    {3, 9, 72, u"Text4(6)"},  // 特殊遠景4
    {4, 9, 76, u""},          // 発車ベルデータＢＯＸ
    {5, 9, 78, u"Text21"},    // 速度制限データＢＯＸ
};

// What a column label inside the route-data boxes selects; it moves no box.
struct ColumnLabel {
    const char16_t* label;
    int fixedCols;
    int leftCol;
    const char16_t* focus;
};
// Searched linearly by full label name; the constructor wires every entry to a click, and
// isColumnLabel answers from this same list.
const ColumnLabel kColumnLabels[] = {
    {u"Label1(46)", 1, kUnchanged, u"Text8"},
    {u"Label1(48)", 1, kUnchanged, u"Text9"},
    {u"Label1(47)", 1, kUnchanged, u""},
    {u"Label1(49)", 1, kUnchanged, u""},
    {u"Label1(50)", 1, kUnchanged, u""},
    {u"Label1(51)", 1, kUnchanged, u""},
    {u"Label1(52)", 1, kUnchanged, u""},
    {u"Label4(2)", 1, kUnchanged, u""},
    {u"Label4(5)", 1, kUnchanged, u""},
    {u"Label4(6)", 1, kUnchanged, u""},
    {u"Label4(0)", 9, 15, u"Text13(0)"},
    {u"Label4(1)", 9, 15, u"Text13(0)"},
    {u"Label1(53)", 9, 15, u"Text13(0)"},
    {u"Label1(59)", 9, 15, u"Text13(1)"},
    {u"Label1(60)", 9, 15, u""},
    {u"Label1(67)", 9, 15, u""},
    {u"Label1(66)", 9, 15, u"Text14(0)"},
    {u"Label1(68)", 9, 15, u"Text14(1)"},
    {u"Label1(64)", 9, 22, u"Text13(2)"},
    {u"Label1(65)", 9, 22, u"Text13(3)"},
    {u"Label1(85)", 9, 22, u""},
    {u"Label1(87)", 9, 22, u""},
    {u"Label1(86)", 9, 22, u"Text14(2)"},
    {u"Label1(88)", 9, 22, u"Text14(3)"},
    {u"Label1(70)", 9, 28, u"Text15(0)"},
    {u"Label1(69)", 9, 28, u"Text15(1)"},
    {u"Label1(72)", 9, 31, u"Text16(0)"},
    {u"Label1(71)", 9, 31, u"Text16(1)"},
    {u"Label1(74)", 9, 34, u"Text17(0)"},
    {u"Label1(73)", 9, 34, u"Text17(1)"},
    {u"Label1(76)", 9, 37, u"Text18(0)"},
    {u"Label1(75)", 9, 37, u"Text18(1)"},
    {u"Label4(13)", 9, 40, u""},
    {u"Label4(14)", 9, 40, u""},
    {u"Label1(77)", 9, 42, u"Text19(0)"},
    {u"Label1(78)", 9, 42, u"Text19(1)"},
    {u"Label1(80)", 9, 46, u"Text19(2)"},
    {u"Label1(79)", 9, 46, u"Text19(3)"},
    {u"Label1(82)", 9, 50, u"Text19(4)"},
    {u"Label1(81)", 9, 50, u"Text19(5)"},
    {u"Label1(84)", 9, 54, u"Text19(6)"},
    {u"Label1(83)", 9, 54, u"Text19(7)"},
    {u"Label4(3)", 9, 58, u""},
    {u"Label4(4)", 9, 58, u""},
    {u"Label1(90)", 9, 60, u"Text4(0)"},
    {u"Label1(91)", 9, 60, u"Text4(1)"},
    {u"Label1(92)", 9, 64, u"Text4(2)"},
    {u"Label1(93)", 9, 64, u"Text4(3)"},
    {u"Label1(94)", 9, 68, u"Text4(4)"},
    {u"Label1(95)", 9, 68, u"Text4(5)"},
    {u"Label1(96)", 9, 72, u"Text4(6)"},
    {u"Label1(97)", 9, 72, u"Text4(7)"},
    {u"Label4(23)", 9, 76, u""},
    {u"Label4(24)", 9, 78, u""},
    {u"Label4(25)", 9, 78, u""},
};

} // namespace

// Wires seven shortcut buttons, the canvas's pointer, wheel and page-key events, four controls for
// each oncoming table, eighteen box labels, every column label, and two each of the page and
// viewer-size buttons.
NavigationController::NavigationController(EditorState& editor) : ed_(editor) {
    for (int k = 0; k < 7; ++k)
        connect(&ed_.button(EditorState::element(u"Command7"_s, k)), &Button::clicked, this,
                [this, k] { shortcutClick(k); });
    Picture& canvas = ed_.picture(kCanvas);
    connect(&canvas, &Picture::pressed, this, [this](double y) { canvasPress(y); });
    connect(&canvas, &Picture::moved, this, [this](double y) { canvasMove(y); });
    connect(&canvas, &Picture::released, this, [this] { canvasRelease(); });
    connect(&canvas, &Picture::wheelTurned, this, [this](int delta) { canvasWheel(delta); });
    connect(&canvas, &Picture::pageKeyPressed, this, [this](int pages) { canvasPage(pages); });
    for (int k = 0; k < kOncomingTables; ++k) {
        connect(&ed_.label(EditorState::element(u"Label5"_s, k)), &Label::clicked, this,
                [this, k] { oncomingLabelClick(k); });
        // The title label inside a panel only readies the line-name box.
        connect(&ed_.label(EditorState::element(u"Label5"_s, 12 + k)), &Label::clicked, this, [this] {
            // These are the same last steps as oncomingLabelClick, but the current table is not
            // switched and no panel slides.
            ed_.keysToBox(u"Text1(16)"_s);
            ed_.textBox(u"Text1(16)"_s).setText(QString());
        });
        connect(&ed_.grid(EditorState::element(u"MSFlexGrid1"_s, k)), &GridControl::scrolled, this,
                [this] { oncomingGridScroll(); });
        connect(&ed_.label(EditorState::element(u"Label10"_s, k)), &Label::doubleClicked, this,
                [this] { runningSoundDblClick(); });
    }
    // Label2(1) to Label2(18) match kBoxLabels entries 1 to 18.
    for (int j = 1; j <= 18; ++j)
        connect(&ed_.label(EditorState::element(u"Label2"_s, j)), &Label::clicked, this,
                [this, j] { boxLabelClick(j); });
    for (const ColumnLabel& c : kColumnLabels) {
        const QString name = QString::fromUtf16(c.label);
        connect(&ed_.label(name), &Label::clicked, this, [this, name] { columnLabelClick(name); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(&ed_.button(EditorState::element(u"Command10"_s, i)), &Button::clicked, this,
                [this, i] { pageClick(i); });
        connect(&ed_.button(EditorState::element(u"Command13"_s, i)), &Button::clicked, this,
                [this, i] { viewerSizeClick(i); });
    }
}

int NavigationController::canvasTop() const {
    return ed_.picture(kCanvas).top();
}

// Every canvas move passes through here, so the top stays within kCanvasBottom to 0 whatever the
// caller computed.
void NavigationController::setCanvasTop(int twips) {
    ed_.picture(kCanvas).setTop(std::clamp(twips, kCanvasBottom, 0));
}

// Example: k = 2 sets the top to -19800 and colours Label8(2) pale blue, while Label8(0),
// Label8(1) and Label8(3) to Label8(6) go grey.
void NavigationController::shortcutClick(int k) {
    if (k < 0 || k >= 7) return;
    setCanvasTop(kShortcutTops[k]);
    highlight(u"Label8"_s, 0, 6, k, kPaleBlue);
    // The keys follow the eyes: a box left out of view (or not showing its grid's current cell)
    // gives them to the section's grid; the basic settings have no grid, the button keeps them.
    if (ed_.inJump()) return;
    // Reached only outside a jump (ed_.inJump()); during a jump, only the top and the colours
    // change.
    if (const GridControl* grid = sectionGrid(k))
        ed_.keepKeysInSight(*grid);
    else if (!ed_.wholeInView(ed_.focus()))
        ed_.setFocus(EditorState::element(u"Command7"_s, k));
    // The pressed button took the keys in the window: the control chosen here takes them back.
    ed_.setFocus(ed_.focus());
}

// Section 0, the basic settings, has no grid. Section 1's grid is the oncoming table chosen last
// by oncomingLabelClick.
const GridControl* NavigationController::sectionGrid(int k) const {
    switch (k) {
    case 1: return &ed_.gridOf(TableKind::Oncoming, ed_.entry().currentOncoming);
    case 2: return &ed_.gridOf(TableKind::Track);
    case 3: return &ed_.gridOf(TableKind::Station);
    case 4: return &ed_.gridOf(TableKind::NearScenery);
    case 5: return &ed_.gridOf(TableKind::FarScenery);
    case 6: return &ed_.gridOf(TableKind::RouteData);
    default: return nullptr;
    }
}

void NavigationController::canvasPress(double y) {
    pressY_ = float(y);
    // A second press during a drag only moves the press point; dragChanged(true) fires once per
    // drag.
    if (!dragging_) {
        dragging_ = true;
        emit dragChanged(true);
    }
}

void NavigationController::canvasMove(double y) {
    if (!dragging_) return;
    // The pointer's distance from the press point, in pixels, is added as that many twips.
    offset_ = float(y) - pressY_;
    // Because pressY_ stays fixed for the whole drag, each move adds the whole distance from the
    // press point again. For example, two moves at 10 pixels below the press point add 10 twips to
    // the top each time.
    const double top = std::nearbyint(double(canvasTop()) + double(offset_));
    // Clamping in double first keeps the conversion to int in range before setCanvasTop clamps
    // again.
    setCanvasTop(int(std::clamp(top, double(kCanvasBottom), 0.0)));
}

void NavigationController::canvasRelease() {
    if (dragging_) {
        dragging_ = false;
        emit dragChanged(false);
    }
}

// An angleDelta equal to kWheelNotch moves the top by kWheelStep twips. The result is false when
// the clamp left the top where it was, that is, when the canvas is already at its end in that
// direction.
bool NavigationController::canvasWheel(int angleDelta) {
    // Turning the wheel away from the user brings the upper sections back (the top grows).
    const int before = canvasTop();
    const double twips = double(angleDelta) * kWheelStep / kWheelNotch;
    setCanvasTop(int(std::clamp(std::nearbyint(before + twips), double(kCanvasBottom), 0.0)));
    return canvasTop() != before;
}

// Each positive page lowers the top by kPageStep twips, moving further down the canvas; negative
// pages go back up. The result is true only when the top actually moved.
bool NavigationController::canvasPage(int pages) {
    const int before = canvasTop();
    setCanvasTop(int(std::clamp(double(before) - double(pages) * kPageStep, double(kCanvasBottom), 0.0)));
    return canvasTop() != before;
}

// Steps are produced only when panel k is parked (its left equals kParked); otherwise the list is
// empty, so a panel already shown is left alone. Panels before k move first, then k, then those
// after, one unit per step: the others rightwards up to kParked, and k leftwards down to shown.
// Example: lefts {kParked-2, kParked}, k = 1, shown = kParked-2 gives (0, kParked-1), (0,
// kParked), (1, kParked-1), (1, kParked-2).
QList<PanelStep> NavigationController::slideSteps(const QList<int>& lefts, int k, int shown) {
    QList<PanelStep> steps;
    if (k < 0 || k >= lefts.size() || lefts[k] != kParked) return steps;
    auto park = [&](int i) {
        for (int x = lefts[i]; x < kParked;)
            steps.append({i, ++x});
    };
    for (int i = 0; i < k; ++i)
        park(i);
    for (int x = lefts[k]; x > shown;)
        steps.append({k, --x});
    for (int i = k + 1; i < lefts.size(); ++i)
        park(i);
    return steps;
}

void NavigationController::showPanel(const QString& panelArray, int count, int k, int shown) {
    QList<int> lefts;
    for (int i = 0; i < count; ++i)
        lefts << ed_.picture(EditorState::element(panelArray, i)).left();
    // Reads each panel's current left from the window, so repeated clicks build on where the
    // panels actually stand.
    const QList<PanelStep> steps = slideSteps(lefts, k, shown);
    if (steps.isEmpty()) return;
    // The end of each panel's way is its last step; the window may draw the way afterwards.
    for (const PanelStep& s : steps)
        lefts[s.panel] = s.left;
    for (int i = 0; i < count; ++i)
        ed_.picture(EditorState::element(panelArray, i)).setLeft(lefts[i]);
    emit panelsSlid(panelArray, steps);
}

// Both ends are included; a chosen index outside from..to leaves every label in the range grey.
void NavigationController::highlight(const QString& array, int from, int to, int chosen,
                                     const QColor& colour) {
    for (int i = from; i <= to; ++i)
        ed_.label(EditorState::element(array, i)).setBackColor(i == chosen ? colour : kGrey);
}

void NavigationController::setRouteColumns(int fixedCols, int leftCol) {
    Table& t = ed_.gridOf(TableKind::RouteData).table();
    t.setFixedCols(fixedCols);
    // With kUnchanged, only the number of fixed columns changes.
    if (leftCol != kUnchanged) t.setLeftCol(leftCol);
}

void NavigationController::oncomingLabelClick(int k) {
    if (k < 0 || k >= kOncomingTables) return;
    // The current oncoming table is also what sectionGrid and runningSoundDblClick follow.
    ed_.entry().currentOncoming = k;
    showPanel(kOncomingPanels, kOncomingTables, k, kOncomingShown);
    ed_.keysToBox(u"Text1(16)"_s);
    ed_.textBox(u"Text1(16)"_s).setText(QString());
    highlight(u"Label5"_s, 0, kOncomingTables - 1, k, kPaleYellow);
}

void NavigationController::boxLabelClick(int j) {
    if (j < 1 || j > 18) return;
    // Example: j = 9 (特殊近景2) slides panel 2 into view, fixes 9 columns, scrolls to column 46 and
    // gives the keys to Text19(2).
    const BoxLabel& b = kBoxLabels[j];
    showPanel(kInputBoxes, kInputBoxCount, b.box, kInputShown);
    setRouteColumns(b.fixedCols, b.leftCol);
    // A label that readies no box may have slid away the one holding the keys.
    if (*b.focus) ed_.keysToBox(QString::fromUtf16(b.focus));
    else if (!ed_.inJump()) ed_.keepKeysInSight(ed_.gridOf(TableKind::RouteData));
    highlight(u"Label2"_s, 1, 18, j, kPaleYellow);
}

void NavigationController::columnLabelClick(const QString& label) {
    for (const ColumnLabel& c : kColumnLabels) {
        // An unknown name matches no entry and changes nothing; an entry with an empty focus sets
        // the columns but moves no keys.
        if (label != QStringView(c.label)) continue;
        setRouteColumns(c.fixedCols, c.leftCol);
        if (*c.focus) ed_.keysToBox(QString::fromUtf16(c.focus));
        return;
    }
}

void NavigationController::pageClick(int i) {
    // Button 0 goes to row 1; any other value goes to row 35.
    ed_.gridOf(TableKind::RouteData).table().setTopRow(i == 0 ? 1 : 35);
}

void NavigationController::oncomingGridScroll() {
    // ID and train name stay at the left of all nine while the station columns scroll.
    for (int k = 0; k < kOncomingTables; ++k)
        ed_.gridOf(TableKind::Oncoming, k).table().setFixedCols(2);
}

bool NavigationController::isColumnLabel(const QString& name) {
    return std::any_of(std::begin(kColumnLabels), std::end(kColumnLabels),
                       [&](const ColumnLabel& c) { return name == QStringView(c.label); });
}

// top, bottom and viewportHeight are canvas pixels, while the canvas top is in twips, 15 to a
// pixel. A span above the view, or one too tall to fit with its margins, is shown from its top
// less 8. A span below the view is shown with its bottom plus 8 at the view's foot. Example:
// canvas top -3000 (200 pixels) with span 150..180 gives a new top of 142 and a canvas top of
// -2130.
void NavigationController::bringIntoView(int top, int bottom, int viewportHeight) {
    constexpr int kMargin = 8;
    constexpr int kTwipsPerPixel = 15;
    const int shownTop = -canvasTop() / kTwipsPerPixel;
    int newTop = shownTop;
    if (top - kMargin < shownTop || bottom - top + 2 * kMargin > viewportHeight)
        newTop = top - kMargin;
    else if (bottom + kMargin > shownTop + viewportHeight)
        newTop = bottom + kMargin - viewportHeight;
    if (newTop != shownTop) setCanvasTop(-newTop * kTwipsPerPixel);
}

ViewerGeometry NavigationController::viewerGeometry(int size) {
    // Size 0 gives the first geometry and any other value the second; the four numbers are passed
    // on unchanged as ViewerGeometry.
    return size == 0 ? ViewerGeometry{10000, 1200, 5200, 5730} : ViewerGeometry{855, 4590, 13800, 6900};
}

void NavigationController::viewerSizeClick(int size) {
    // Only an open Viewer is sized; these buttons never open it.
    if (ed_.viewerOpen == 1) emit viewerGeometryRequested(viewerGeometry(size));
}

void NavigationController::runningSoundDblClick() {
    // Clears the caption of the current oncoming table's Label10, whichever Label10 element was
    // double-clicked.
    ed_.label(EditorState::element(u"Label10"_s, ed_.entry().currentOncoming)).setCaption(QString());
}

} // namespace velmora
