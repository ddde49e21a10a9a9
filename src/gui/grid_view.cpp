#include "gui/grid_view.h"

#include "document/table.h"
#include "editor/editing/table_editing.h"
#include "editor/state/controls.h"
#include "editor/state/window_layout.h"
#include "gui/content_reveal.h"
#include "gui/table_model.h"
#include "gui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QtMath>
#include <QGridLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
constexpr int kRowHeight = kGridRowPixels;

// Sets a flag for the lifetime of a scope.
class Guard {
public:
    explicit Guard(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Guard() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};
// A header row of fixed height. Qt would measure the text of every section to find its
// height hint, again after each change of the table; the grid's header row never grows.
class FixedHeightHeader : public QHeaderView {
public:
    explicit FixedHeightHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    QSize sizeHint() const override { return {length(), height_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
    void setRowHeight(int h) {
        height_ = h;
        setFixedHeight(h);
    }
    // The width the section needs for its caption, the style's margins included.
    int captionWidth(int logicalIndex) const {
        const QString caption = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        return qMax(sectionSizeFromContents(logicalIndex).width(),
                    qCeil(QFontMetricsF(font()).horizontalAdvance(caption)) + 2 * margin);
    }

  private:
    int height_ = kGridHeaderPixels;
};
} // namespace

namespace {
// The grids whose views are not made yet.
QList<GridView*>& unbuiltGrids() {
    static QList<GridView*> grids;
    return grids;
}
} // namespace

bool GridTableView::showsCell(const QModelIndex& cell) const {
    return cell.isValid() && isVisible() && !isColumnHidden(cell.column());
}

void GridTableView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Past QTableView's own, which raises a focus event for the cell in every view that shares
    // the selection, focused or not, shown or hidden.
    QAbstractItemView::currentChanged(current, previous);
    if (QApplication::focusWidget() == this) announceCurrent();
}

void GridTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    // Told once for the grid (by the view that takes the keys, both share the selection), each
    // from the view that draws the cell, numbered as that view's reader sees it.
    if (!QAccessible::isActive() || focusProxy()) return;
    const std::pair<const QItemSelection*, QAccessible::Event> changes[] = {{&selected, QAccessible::SelectionAdd},
                                                                            {&deselected, QAccessible::SelectionRemove}};
    for (const auto& [selection, type] : changes) {
        const QModelIndex cell = selection->indexes().value(0);
        GridTableView* view = showsCell(cell) ? this : partner_ && partner_->showsCell(cell) ? partner_ : nullptr;
        QAccessibleInterface* table = view ? QAccessible::queryAccessibleInterface(view) : nullptr;
        QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
        QAccessibleInterface* item = cells ? cells->cellAt(cell.row(), view->shownIndexOf(cell.column())) : nullptr;
        if (!item) continue;
        QAccessibleEvent event(view, type);
        event.setChild(table->indexOfChild(item));
        QAccessible::updateAccessibility(&event);
    }
}

int GridTableView::shownIndexOf(int col) const {
    if (!model() || col < 0 || col >= model()->columnCount() || isColumnHidden(col)) return -1;
    int shown = 0;
    for (int c = 0; c < col; ++c)
        if (!isColumnHidden(c)) ++shown;
    return shown;
}

int GridTableView::columnAtShown(int shown) const {
    if (!model() || shown < 0) return -1;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c) && shown-- == 0) return c;
    return -1;
}

int GridTableView::shownColumnCount() const {
    if (!model()) return 0;
    int n = 0;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) ++n;
    return n;
}

void GridTableView::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // After the focus event of the table itself (raised when this returns): the reader says the
    // table's name, then the cell.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)
        QMetaObject::invokeMethod(
            this, [this] { if (QApplication::focusWidget() == this) announceCurrent(); }, Qt::QueuedConnection);
}

void GridTableView::announceCurrent() {
    if (!QAccessible::isActive()) return;
    const QModelIndex cell = currentIndex();
    // One event, from whichever of the two views draws the cell (a frozen column's cell is drawn
    // by the frozen view, whose keys go to its partner).
    GridTableView* view = showsCell(cell) ? this : partner_ && partner_->showsCell(cell) ? partner_ : nullptr;
    if (!view) return;
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface* item = cells ? cells->cellAt(cell.row(), view->shownIndexOf(cell.column())) : nullptr;
    if (!item) return;
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(table->indexOfChild(item));
    QAccessible::updateAccessibility(&event);
}

GridView::GridView(GridControl& control, QWidget* parent)
    : QFrame(parent), control_(control), model_(new TableModel(control.table(), this)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
    needed_.fill(-1, model_->columnCount());
    connect(
        model_, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex& a, const QModelIndex& b) { markColumnsToMeasure(a.column(), b.column()); });
    connect(model_, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation, int a, int b) { markColumnsToMeasure(a, b); });
    connect(model_, &TableModel::currentCellMoved, this, [this](int row, int col) {
        if (isBuilt()) showCurrentCell(row, col);
    });
    connect(model_, &TableModel::viewStateChanged, this, &GridView::applyViewState);
    applyViewState();
    unbuiltGrids().append(this);
}

GridView::~GridView() { unbuiltGrids().removeOne(this); }

void GridView::build() {
    if (isBuilt()) return;
    unbuiltGrids().removeOne(this);
    frozen_ = makeView();
    main_ = makeView();
    frozen_->setSelectionModel(main_->selectionModel());
    frozen_->setPartner(main_);
    main_->setPartner(frozen_);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFocusProxy(main_);
    // The frozen part has no scroll bar of its own: a blank strip as high as the scrolling
    // part's bar keeps the rows of both parts level, and the grid reads as one grid.
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozenFiller_ = new QWidget(this);
    frozenFiller_->setFixedHeight(main_->horizontalScrollBar()->sizeHint().height());
    auto* layout = static_cast<QGridLayout*>(this->layout());
    layout->addWidget(frozen_, 0, 0);
    layout->addWidget(frozenFiller_, 1, 0);
    layout->addWidget(main_, 0, 1, 2, 1);
    // What a screen reader says for the grid is said for its views.
    if (!accessibleName().isEmpty()) {
        main_->setAccessibleName(accessibleName());
        frozen_->setAccessibleName(accessibleName());
    }

    // Both parts scroll up and down together.
    connect(main_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(), &QScrollBar::setValue);
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, main_->verticalScrollBar(), &QScrollBar::setValue);
    connect(main_->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridView::userScrolled);
    connect(main_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridView::userScrolled);

    for (GridTableView* v : {frozen_, main_}) {
        connect(v, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& i) { control_.click(i.row() + 1, i.column()); });
        connect(v, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& i) { control_.secondClick(i.row() + 1, i.column()); });
        // A click on a column's header selects the column, as in a spreadsheet.
        connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
            if (!editing_ || col < 1) return;
            editing_->selectColumn(control_, col);
            main_->setFocus(Qt::MouseFocusReason);
        });
    }
    // A grid already on screen shows its new views at once (the layout would show them only in
    // the next pass of the event loop), laid out in its present size.
    main_->show();
    applyViewState();
    showCurrentCell(control_.table().row(), control_.table().col());
    layout->activate();
    applyScroll();
    if (widenFrom_ >= 0) {
        const int w = widthToShowAllColumns(widenFrom_);
        if (w != width()) resize(w, height());
    }
}

void GridView::buildGridsInView(const QWidget* window) {
    QList<GridView*>& grids = unbuiltGrids();
    for (qsizetype i = 0; i < grids.size();) {
        GridView* g = grids[i];
        if ((!window || g->window() == window) && g->isVisible() && !g->visibleRegion().isEmpty())
            g->build(); // removes it from the list
        else
            ++i;
    }
}

void GridView::buildSoon() {
    static bool pending = false;
    if (pending || unbuiltGrids().isEmpty()) return;
    pending = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            pending = false;
            buildGridsInView(nullptr);
            // With a reader listening, the other grids are made too, one a pass of the event loop
            // (the user's keys come between), so that a reader walking the window is answered
            // without making any.
            if (QAccessible::isActive()) {
                const QList<GridView*>& grids = unbuiltGrids();
                const auto next = std::find_if(grids.begin(), grids.end(), [](GridView* g) { return g->isVisible(); });
                if (next != grids.end()) {
                    (*next)->build();
                    buildSoon();
                }
            }
        },
        Qt::QueuedConnection);
}

void GridView::paintEvent(QPaintEvent* e) {
    // Painted before its views were made (brought into view by the window system alone): they
    // are made in the next pass, never while painting, and the grid is painted again with them.
    if (!isBuilt()) buildSoon();
    QFrame::paintEvent(e);
}

GridTableView* GridView::makeView() {
    auto* v = new GridTableView(this);
    v->setHorizontalHeader(new FixedHeightHeader(v));
    v->setModel(model_);
    v->setFrameStyle(QFrame::NoFrame);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(qRound(kRowHeight * zoom_));
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setHighlightSections(false);
    // A header of its own is not clickable by default: a click on a column's header selects the
    // column (the handler below), as in a spreadsheet.
    v->horizontalHeader()->setSectionsClickable(true);
    v->horizontalHeader()->setMinimumSectionSize(1);
    static_cast<FixedHeightHeader*>(v->horizontalHeader())->setRowHeight(qRound(kGridHeaderPixels * zoom_));
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    // Reading or writing a cell by program moves the current cell but never scrolls.
    v->setAutoScroll(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The scrolling part keeps its horizontal bar, so that its height never changes.
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control; the other keys are the grid's own.
    v->setTabKeyNavigation(false);
    v->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    return v;
}

void GridView::applyViewState() {
    if (applying_)
        return;
    Guard guard(applying_);
    // Every column marked is measured now: a pass already queued for them has nothing left to do
    // (a load applies each grid at once, and its queued pass would lay the columns out again).
    fitPending_ = false;
    Table& t = control_.table();
    const int fixed = t.fixedCols();
    // A view that was not scrolled sideways stays unscrolled when the frozen part changes (also
    // while the grid has no views yet: they show the table as it is when they are made).
    if (lastFixed_ >= 0 && fixed != lastFixed_ && lastLeft_ == lastFixed_ && t.leftCol() == lastLeft_)
        t.setLeftCol(fixed);
    lastFixed_ = fixed;
    lastLeft_ = t.leftCol();
    if (!isBuilt())
        return;
    int frozenWidth = 0;
    for (int c = 0; c < t.cols(); ++c) {
        const int w = columnWidth(c);
        frozen_->setColumnHidden(c, c >= fixed);
        main_->setColumnHidden(c, c < fixed);
        frozen_->horizontalHeader()->resizeSection(c, w);
        main_->horizontalHeader()->resizeSection(c, w);
        if (c < fixed)
            frozenWidth += w;
    }
    frozen_->setVisible(fixed > 0);
    frozenFiller_->setVisible(fixed > 0);
    frozen_->setFixedWidth(frozenWidth);
    frozenFiller_->setFixedWidth(frozenWidth);
    applyScroll();
}

int GridView::textWidthNeeded(const QString& text) {
    build();
    return textWidthNeeded(text, QFontMetricsF(main_->font()), textMargin());
}

int GridView::textMargin() const {
    // The item delegate keeps a focus-frame margin and one pixel at each side.
    return main_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, main_) + 1;
}

// A column never grows beyond what this many characters need: wider than any screen, and a huge
// text (a pasted file) is measured no further than a cell can draw.
constexpr qsizetype kMeasuredChars = 400;

int GridView::textWidthNeeded(const QString& text, const QFontMetricsF& metrics, int margin) {
    if (text.isEmpty()) return 0;
    // Qt elides a text whose fractional width exceeds the room by any part of a pixel; the grid
    // line takes one more pixel of the section.
    return qCeil(metrics.horizontalAdvance(text.left(kMeasuredChars))) + 2 * margin + 1;
}

int GridView::columnWidth(int c) {
    const Table& t = control_.table();
    const int layout = qMax(1, qRound(t.colWidth(c) * zoom_ / kTwipsPerPixel));
    if (t.colWidth(c) <= 0) return layout; // a column the layout hides stays hidden
    if (c >= needed_.size()) needed_.resize(c + 1, -1);
    if (needed_[c] < 0) {
        auto* header = static_cast<FixedHeightHeader*>(main_->horizontalHeader());
        int need = 0;
        if (const QString& caption = t.cell(0, c); !caption.isEmpty()) {
            if (captionFont_ != header->font()) {
                captionWidths_.clear();
                captionFont_ = header->font();
            }
            auto it = captionWidths_.constFind(caption);
            if (it == captionWidths_.constEnd()) {
                if (captionWidths_.size() > 5000) captionWidths_.clear();
                it = captionWidths_.insert(caption, header->captionWidth(c));
            }
            need = *it;
        }
        // Shaping a text is costly, and a load or a zoom measures every cell of every grid again.
        // Each distinct text gets an upper bound first: the advances of its characters (each
        // character measured once per font) plus a pixel each for kerning, which never widens a
        // text by more. The texts are then taken widest bound first, and only those whose bound
        // exceeds the width found so far are shaped: a column needs a handful of shapings instead
        // of one per cell. A text with surrogates or marks is always shaped.
        const QFontMetricsF metrics(main_->font());
        const int margin = textMargin();
        if (advancesFont_ != main_->font()) {
            advances_.clear();
            widths_.clear();
            advancesFont_ = main_->font();
        }
        QHash<QString, double> bounds;
        for (int r = 1; r < t.rows(); ++r) {
            const QString& text = t.cell(r, c);
            if (text.isEmpty() || bounds.contains(text)) continue;
            double bound = 2 * margin + 1;
            for (QChar ch : QStringView(text).left(kMeasuredChars)) {
                if (ch.isSurrogate() || ch.isMark()) {
                    bound = -1;
                    break;
                }
                auto it = advances_.constFind(ch.unicode());
                if (it == advances_.constEnd()) it = advances_.insert(ch.unicode(), metrics.horizontalAdvance(ch));
                bound += *it + 1;
            }
            bounds.insert(text, bound < 0 ? std::numeric_limits<double>::max() : bound);
        }
        QList<std::pair<double, QString>> byBound;
        byBound.reserve(bounds.size());
        for (auto it = bounds.cbegin(); it != bounds.cend(); ++it)
            byBound.append({it.value(), it.key()});
        std::sort(byBound.begin(), byBound.end(),
                  [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [bound, text] : byBound) {
            if (bound <= qMax(layout, need)) break; // every text after it is bounded lower
            // A text shaped once keeps its width while the font stays (a reload, an undo).
            auto it = widths_.constFind(text);
            if (it == widths_.constEnd()) {
                if (widths_.size() > 50000) widths_.clear();
                it = widths_.insert(text, textWidthNeeded(text, metrics, margin));
            }
            need = qMax(need, *it);
        }
        needed_[c] = need;
    }
    return qMax(layout, needed_[c]);
}

void GridView::markColumnsToMeasure(int first, int last) {
    bool any = false;
    for (int c = qMax(0, first); c <= last && c < needed_.size(); ++c) {
        any = any || needed_[c] >= 0;
        needed_[c] = -1;
    }
    // A batch of cells (a load, a save's gathering) is measured once, after it; a grid without
    // views is measured when they are made.
    if (!any || fitPending_ || !isBuilt()) return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fitPending_) applyViewState();
        },
        Qt::QueuedConnection);
}

void GridView::setZoom(double f) {
    if (f == zoom_) return;
    zoom_ = f;
    needed_.fill(-1);
    if (!isBuilt()) return;
    for (GridTableView* v : {frozen_, main_}) {
        v->verticalHeader()->setDefaultSectionSize(qRound(kRowHeight * f));
        static_cast<FixedHeightHeader*>(v->horizontalHeader())->setRowHeight(qRound(kGridHeaderPixels * f));
    }
    needed_.fill(-1);
    applyViewState();
}

int GridView::widthToShowAllColumns(int layoutWidth) const {
    const Table& t = control_.table();
    int layoutColumns = 0;
    for (int c = 0; c < t.cols(); ++c)
        layoutColumns += qRound(t.colWidth(c) * zoom_ / kTwipsPerPixel);
    const int frame = 2 * frameWidth();
    // Only a grid whose columns were meant to be seen side by side grows.
    if (layoutColumns > layoutWidth - frame) return layoutWidth;
    if (!isBuilt()) {
        // Measured when the views are made: the grid is not seen before.
        widenFrom_ = layoutWidth;
        return layoutWidth;
    }
    widenFrom_ = -1;
    int shownColumns = 0;
    for (int c = 0; c < t.cols(); ++c)
        // Each view keeps the size of the columns it hides at 0.
        shownColumns +=
            qMax(main_->horizontalHeader()->sectionSize(c), frozen_->horizontalHeader()->sectionSize(c));
    const int bar = main_->verticalScrollBar()->sizeHint().width();
    return qMax(layoutWidth, shownColumns + bar + frame);
}

void GridView::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // Measured once the change is complete: a zoom sets the window's font and then each
        // grid's zoom, which measures at once; a font alone is taken in the next pass.
        needed_.fill(-1);
        if (!fitPending_ && isBuilt()) {
            fitPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (fitPending_) applyViewState();
                },
                Qt::QueuedConnection);
        }
    }
}

void GridView::applyScroll() {
    if (!isBuilt()) return;
    Guard guard(applying_);
    const Table& t = control_.table();
    main_->refreshGeometry();
    frozen_->refreshGeometry();
    main_->horizontalScrollBar()->setValue(main_->horizontalHeader()->sectionPosition(t.leftCol()));
    main_->verticalScrollBar()->setValue(t.topRow() - 1);
    frozen_->verticalScrollBar()->setValue(main_->verticalScrollBar()->value());
}

void GridView::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    if (!isBuilt()) buildSoon();
    applyScroll();
}

void GridView::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    applyScroll();
}

void GridView::showCurrentCell(int row, int col) {
    QItemSelectionModel* sel = main_->selectionModel();
    const QModelIndex cell = row < 1 ? QModelIndex() : model_->index(row - 1, col);
    // The table reports its current cell after every batch; the selection is only touched when
    // the cell actually moved.
    QItemSelection wanted = cell.isValid() ? QItemSelection(cell, cell) : QItemSelection();
    if (editing_ && cell.isValid()) {
        const CellRange r = editing_->range(control_);
        wanted = QItemSelection(model_->index(r.top - 1, r.left), model_->index(r.bottom - 1, r.right));
        if (row >= 1 && col == 0) wanted.select(cell, cell);
    }
    if (sel->currentIndex() == cell && sel->selection() == wanted)
        return;
    // Through the selection model's signals, so that the views repaint the cells and a screen
    // reader hears of the move (focus and selection); the views never scroll for it (no auto
    // scroll), and the early return above keeps a save's batches to one move per grid. The range
    // is selected around the current cell, which stays its anchor.
    if (cell.isValid()) {
        sel->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        sel->select(wanted, QItemSelectionModel::ClearAndSelect);
    } else {
        sel->clear();
    }
}

void GridView::setEditing(TableEditing* editing) {
    editing_ = editing;
    connect(editing_, &TableEditing::rangeChanged, this, [this](GridControl* g) {
        if (g == &control_ && isBuilt()) showCurrentCell(control_.table().row(), control_.table().col());
    });
}

namespace {
enum GridCommand { CmdCut, CmdCopy, CmdPaste, CmdDelete, CmdSelectAll, CmdFillDown, CmdMoveUp, CmdMoveDown };
} // namespace

int GridView::commandOf(const QKeyEvent* k) {
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    if (k->matches(QKeySequence::Cut)) return CmdCut;
    if (k->matches(QKeySequence::Copy)) return CmdCopy;
    if (k->matches(QKeySequence::Paste)) return CmdPaste;
    if (k->matches(QKeySequence::SelectAll)) return CmdSelectAll;
    if (k->key() == Qt::Key_Delete && mods == Qt::NoModifier) return CmdDelete;
    if (k->key() == Qt::Key_D && mods == Qt::ControlModifier) return CmdFillDown;
    if (k->key() == Qt::Key_Up && mods == Qt::AltModifier) return CmdMoveUp;
    if (k->key() == Qt::Key_Down && mods == Qt::AltModifier) return CmdMoveDown;
    return -1;
}

void GridView::runCommand(int command) {
    TableEditing& e = *editing_;
    e.setActiveGrid(&control_);
    switch (command) {
    case CmdCut: e.cut(); break;
    case CmdCopy: e.copy(); break;
    case CmdPaste: e.paste(); break;
    case CmdDelete: e.deleteRange(); break;
    case CmdSelectAll: e.selectAll(control_); break;
    case CmdFillDown: e.fillDown(); break;
    case CmdMoveUp: e.moveRangeRows(-1); break;
    case CmdMoveDown: e.moveRangeRows(1); break;
    default: break;
    }
    if (command == CmdMoveUp || command == CmdMoveDown) scrollToCurrent();
}

const QStringList& GridView::contextActions() {
    static const QStringList names = {u"mnuCut"_s,       u"mnuCopy"_s,      u"mnuPaste"_s,      u"mnuDelete"_s,
                                      u"mnuSelectAll"_s, u"mnuFillDown"_s,  QString(),           u"mnuInsertRow"_s,
                                      u"mnuDeleteRow"_s, u"mnuMoveRowUp"_s, u"mnuMoveRowDown"_s};
    return names;
}

void GridView::contextMenu(int row, int col, const QPoint& globalPos) {
    if (!editing_) return;
    // A right click outside the range clicks its cell first, as a left click would.
    const Table& t = control_.table();
    const bool onAnchorRow = col == 0 && t.col() == 0 && t.row() == row;
    if (row >= 1 && !editing_->range(control_).contains(row, col) && !onAnchorRow) control_.click(row, col);
    editing_->setActiveGrid(&control_);
    QMenu menu(this);
    for (const QString& name : contextActions()) {
        if (name.isEmpty()) {
            menu.addSeparator();
        } else if (auto* a = window()->findChild<QAction*>(name)) {
            menu.addAction(a);
        }
    }
    if (!menu.isEmpty()) menu.exec(globalPos);
}

QModelIndex GridView::indexAtGlobal(const QPoint& global) const {
    for (QTableView* v : {static_cast<QTableView*>(frozen_), static_cast<QTableView*>(main_)}) {
        if (!v->isVisible()) continue;
        const QPoint p = v->viewport()->mapFromGlobal(global);
        if (v->viewport()->rect().contains(p)) return v->indexAt(p);
    }
    return {};
}

bool GridView::rangeMouse(QObject* viewport, QEvent* e) {
    if (e->type() == QEvent::ContextMenu) {
        auto* c = static_cast<QContextMenuEvent*>(e);
        const QModelIndex i = c->reason() == QContextMenuEvent::Mouse ? indexAtGlobal(c->globalPos()) : QModelIndex();
        const Table& t = control_.table();
        contextMenu(i.isValid() ? i.row() + 1 : t.row(), i.isValid() ? i.column() : t.col(), c->globalPos());
        return true;
    }
    if (!editing_) return false;
    auto* m = static_cast<QMouseEvent*>(e);
    const QPoint global = static_cast<QWidget*>(viewport)->mapToGlobal(m->position().toPoint());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m->button() != Qt::LeftButton) return false;
        dragging_ = false;
        pressed_ = indexAtGlobal(global);
        if (!(m->modifiers() & Qt::ShiftModifier) || !pressed_.isValid()) return false;
        // Shift+click: the range runs from the current cell to here; the current cell stays.
        editing_->extendTo(control_, pressed_.row() + 1, pressed_.column());
        pressed_ = QModelIndex();
        main_->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseMove: {
        if (!(m->buttons() & Qt::LeftButton) || !pressed_.isValid()) return false;
        const QModelIndex at = indexAtGlobal(global);
        if (!at.isValid() || (at == pressed_ && !dragging_)) return true;
        if (!dragging_) {
            // A drag starts as a click on its first cell, which becomes the range's anchor.
            dragging_ = true;
            const Table& t = control_.table();
            if (t.row() != pressed_.row() + 1 || t.col() != pressed_.column())
                control_.click(pressed_.row() + 1, pressed_.column());
        }
        editing_->extendTo(control_, at.row() + 1, at.column());
        main_->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        pressed_ = QModelIndex();
        return false;
    default:
        return false;
    }
}

bool GridView::rangeKey(QKeyEvent* key) {
    if (!editing_ || !(key->modifiers() & Qt::ShiftModifier) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    int rows = 0, cols = 0;
    switch (key->key()) {
    case Qt::Key_Up: rows = -1; break;
    case Qt::Key_Down: rows = 1; break;
    case Qt::Key_Left: cols = -1; break;
    case Qt::Key_Right: cols = 1; break;
    default: return false;
    }
    editing_->extendBy(control_, rows, cols);
    // The far corner comes into view; of whole rows only the far row does, the columns stay as
    // they are shown (Shift+Down on rows taken by their ID does not pull the view to the last
    // column).
    const CellRange r = editing_->range(control_);
    const Table& t = control_.table();
    const int row = t.row() == r.bottom ? r.top : r.bottom;
    int col = t.col() == r.right ? r.left : r.right;
    const int shownCol = main_->columnAt(main_->viewport()->width() / 2);
    if (r.left <= 1 && r.right >= t.cols() - 1 && shownCol >= 0) col = shownCol;
    if (!main_->isColumnHidden(col)) main_->scrollTo(model_->index(row - 1, col), QAbstractItemView::EnsureVisible);
    return true;
}

bool GridView::eventFilter(QObject* watched, QEvent* e) {
    if (main_ && (watched == main_->viewport() || watched == frozen_->viewport())) {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
            return rangeMouse(watched, e) || QFrame::eventFilter(watched, e);
        default:
            return QFrame::eventFilter(watched, e);
        }
    }
    if ((watched == main_ || watched == frozen_) && editing_ && e->type() == QEvent::ShortcutOverride &&
        commandOf(static_cast<QKeyEvent*>(e)) >= 0) {
        // The editing keys are the grid's while it has the focus.
        e->accept();
        return true;
    }
    if (e->type() != QEvent::KeyPress || (watched != main_ && watched != frozen_))
        return QFrame::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (const int command = editing_ ? commandOf(key) : -1; command >= 0) {
        runCommand(command);
        return true;
    }
    if (rangeKey(key)) return true;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    GridControl::Key move = GridControl::Key::Up;
    switch (key->key()) {
    case Qt::Key_Up:
        move = GridControl::Key::Up;
        break;
    case Qt::Key_Down:
        move = GridControl::Key::Down;
        break;
    case Qt::Key_Left:
        move = GridControl::Key::Left;
        break;
    case Qt::Key_Right:
        move = GridControl::Key::Right;
        break;
    case Qt::Key_PageUp:
        move = GridControl::Key::PageUp;
        break;
    case Qt::Key_PageDown:
        move = GridControl::Key::PageDown;
        break;
    case Qt::Key_Home:
        move = ctrl ? GridControl::Key::First : GridControl::Key::Home;
        break;
    case Qt::Key_End:
        move = ctrl ? GridControl::Key::Last : GridControl::Key::End;
        break;
    default:
        return QFrame::eventFilter(watched, e);
    }
    // A page is the rows that the scrolling part shows whole, at the rows' height as drawn.
    control_.keyMove(move, qMax(1, main_->viewport()->height() / qMax(1, main_->verticalHeader()->defaultSectionSize())));
    scrollToCurrent();
    return true;
}

void GridView::scrollToCurrent() {
    const Table& t = control_.table();
    if (scrollToCell(t.row(), t.col()))
        // The cell is in the grid's view; the canvas and the content area follow, to the cell
        // and its row's ID.
        bringIntoViewInWindow(this, cellPlace(t.row(), t.col()));
}

QTableView* GridView::scrollToCell(int row, int col) {
    build();
    if (row < 1 || row >= control_.table().rows()) return nullptr;
    // A frozen column is always in view: only the rows scroll for it.
    QTableView* shown = viewOf(col);
    const int scrollCol = main_->isColumnHidden(col) ? main_->horizontalHeader()->logicalIndexAt(0) : col;
    if (scrollCol >= 0) main_->scrollTo(model_->index(row - 1, scrollCol), QAbstractItemView::EnsureVisible);
    return shown;
}

void GridView::userScrolled() {
    if (applying_)
        return;
    {
        // Keep the table's LeftCol and TopRow what the user sees, without moving the view back.
        Guard guard(applying_);
        Table& t = control_.table();
        const int left = main_->horizontalHeader()->logicalIndexAt(0);
        if (left >= 0)
            t.setLeftCol(left);
        // Rows scroll whole: the bar's value is the first row shown. (rowAt asks the header, whose
        // offset may not have followed the bar yet inside the bar's own signal.)
        const int top = main_->verticalScrollBar()->value();
        if (top >= 0 && top < model_->rowCount())
            t.setTopRow(top + 1);
        lastLeft_ = t.leftCol();
    }
    control_.scroll();
}

QList<int> GridView::frozenColumns() {
    build();
    QList<int> cols;
    if (!frozen_->isVisibleTo(this))
        return cols;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!frozen_->isColumnHidden(c))
            cols.append(c);
    return cols;
}

int GridView::firstScrolledColumn() { return scrollView()->horizontalHeader()->logicalIndexAt(0); }
int GridView::firstScrolledRow() { return scrollView()->rowAt(0) + 1; }

QTableView* GridView::viewOf(int col) {
    build();
    if (frozen_->isVisibleTo(this) && !frozen_->isColumnHidden(col))
        return frozen_;
    if (!main_->isColumnHidden(col))
        return main_;
    return nullptr;
}

QRect GridView::cellPlace(int row, int col) {
    build();
    QTableView* v = viewOf(col);
    if (!v) return {};
    const QRect cell = v->visualRect(model_->index(row - 1, col));
    QRect place(v->viewport()->mapTo(this, cell.topLeft()), cell.size());
    const QList<int> frozen = frozenColumns();
    if (!frozen.isEmpty() && frozen.first() != col) {
        const QRect id = frozen_->visualRect(model_->index(row - 1, frozen.first()));
        place |= QRect(frozen_->viewport()->mapTo(this, id.topLeft()), id.size());
    }
    return place;
}

QRect GridView::cellRect(int row, int col) {
    build();
    QTableView* v = viewOf(col);
    return v ? v->visualRect(model_->index(row - 1, col)) : QRect();
}

} // namespace velmora
