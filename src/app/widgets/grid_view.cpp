#include "app/widgets/grid_view.h"

#include "app/controls.h"
#include "app/widgets/table_model.h"
#include "app/widgets/twips.h"
#include "document/table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>

namespace velmora {

namespace {
constexpr int kRowHeight = 20;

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
    QSize sizeHint() const override { return {length(), kRowHeight + 2}; }
    QSize minimumSizeHint() const override { return sizeHint(); }
};
} // namespace

GridView::GridView(GridControl& control, QWidget* parent)
    : QFrame(parent), control_(control), model_(new TableModel(control.table(), this)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    frozen_ = makeView();
    main_ = makeView();
    frozen_->setSelectionModel(main_->selectionModel());
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setFocusProxy(main_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frozen_);
    layout->addWidget(main_, 1);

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
    }
    connect(model_, &TableModel::currentCellMoved, this, &GridView::showCurrentCell);
    connect(model_, &TableModel::viewStateChanged, this, &GridView::applyViewState);
    applyViewState();
    showCurrentCell(control.table().row(), control.table().col());
}

GridTableView* GridView::makeView() {
    auto* v = new GridTableView(this);
    v->setHorizontalHeader(new FixedHeightHeader(v));
    v->setModel(model_);
    v->setFrameStyle(QFrame::NoFrame);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(kRowHeight);
    v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setMinimumSectionSize(1);
    v->horizontalHeader()->setFixedHeight(kRowHeight + 2);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setWordWrap(false);
    // Reading or writing a cell by program moves the current cell but never scrolls.
    v->setAutoScroll(false);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Both parts keep a horizontal bar so that their rows stay level.
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control; the other keys are the grid's own.
    v->setTabKeyNavigation(false);
    v->installEventFilter(this);
    return v;
}

void GridView::applyViewState() {
    if (applying_)
        return;
    Guard guard(applying_);
    Table& t = control_.table();
    const int fixed = t.fixedCols();
    // A view that was not scrolled sideways stays unscrolled when the frozen part changes.
    if (lastFixed_ >= 0 && fixed != lastFixed_ && lastLeft_ == lastFixed_ && t.leftCol() == lastLeft_)
        t.setLeftCol(fixed);
    int frozenWidth = 0;
    for (int c = 0; c < t.cols(); ++c) {
        const int w = qMax(1, twipsToPx(t.colWidth(c)));
        frozen_->setColumnHidden(c, c >= fixed);
        main_->setColumnHidden(c, c < fixed);
        frozen_->horizontalHeader()->resizeSection(c, w);
        main_->horizontalHeader()->resizeSection(c, w);
        if (c < fixed)
            frozenWidth += w;
    }
    frozen_->setVisible(fixed > 0);
    frozen_->setFixedWidth(frozenWidth);
    lastFixed_ = fixed;
    lastLeft_ = t.leftCol();
    applyScroll();
}

void GridView::applyScroll() {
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
    const QItemSelection wanted = cell.isValid() ? QItemSelection(cell, cell) : QItemSelection();
    if (sel->currentIndex() == cell && sel->selection() == wanted)
        return;
    // A move made by the editor: the views read the selection when they paint, so a repaint is
    // all they need. Through the selection model's signals, each of the two views would work out
    // the changed region and check for editors and scrolling on every move (14 grids at a save).
    {
        const QSignalBlocker quiet(sel);
        if (cell.isValid())
            sel->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
        else
            sel->clear();
    }
    frozen_->viewport()->update();
    main_->viewport()->update();
}

bool GridView::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress || (watched != main_ && watched != frozen_))
        return QFrame::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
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
    // A page is the rows that the scrolling part shows whole.
    control_.keyMove(move, qMax(1, main_->viewport()->height() / kRowHeight));
    scrollToCurrent();
    return true;
}

void GridView::scrollToCurrent() {
    const Table& t = control_.table();
    if (t.row() < 1) return;
    // A frozen column is always in view: only the rows scroll for it.
    const int col = main_->isColumnHidden(t.col()) ? main_->horizontalHeader()->logicalIndexAt(0) : t.col();
    if (col < 0) return;
    main_->scrollTo(model_->index(t.row() - 1, col), QAbstractItemView::EnsureVisible);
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
        const int top = main_->rowAt(0);
        if (top >= 0)
            t.setTopRow(top + 1);
        lastLeft_ = t.leftCol();
    }
    control_.scroll();
}

QList<int> GridView::frozenColumns() const {
    QList<int> cols;
    if (!frozen_->isVisible() && !frozen_->isVisibleTo(const_cast<GridView*>(this)))
        return cols;
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!frozen_->isColumnHidden(c))
            cols.append(c);
    return cols;
}

int GridView::firstScrolledColumn() const { return main_->horizontalHeader()->logicalIndexAt(0); }
int GridView::firstScrolledRow() const { return main_->rowAt(0) + 1; }

QTableView* GridView::viewOf(int col) const {
    if (frozen_->isVisibleTo(const_cast<GridView*>(this)) && !frozen_->isColumnHidden(col))
        return frozen_;
    if (!main_->isColumnHidden(col))
        return main_;
    return nullptr;
}

QRect GridView::cellRect(int row, int col) const {
    QTableView* v = viewOf(col);
    return v ? v->visualRect(model_->index(row - 1, col)) : QRect();
}

} // namespace velmora
