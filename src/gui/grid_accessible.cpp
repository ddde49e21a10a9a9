/*
 * Exposes one GridTableView to a screen reader as a table: GridTableAccessible answers for the
 * view, and GridCellAccessible answers for each cell or column caption. Cells are made only when a
 * reader asks for them, by GridTableAccessible::cell, which registers each with QAccessible and
 * keeps its id by model row and column, so asking twice yields the same interface. Child positions
 * count the caption row first, then each model row, each across the columns this view shows. Those
 * positions are worked out again through shownIndexOf and columnAtShown on every call. Any model
 * change other than a data change deletes the kept cells, so later questions get new ones.
 */
#include "gui/grid_accessible.h"

#include "gui/grid_view.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

namespace velmora {

namespace {

// Declared ahead because a cell's columnHeaderCells asks its table for the caption cell, and that
// method is defined after the table class.
class GridTableAccessible;

// A cell (row >= 0) or a column caption (row -1) of one view, by its place in the model: its
// index among the view's columns is asked of the view each time, as the frozen part may change.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    GridCellAccessible(GridTableView* view, int row, int col) : view_(view), row_(row), col_(col) {}

    bool isHeader() const { return row_ < 0; }
    int modelRow() const { return row_; }
    int modelColumn() const { return col_; }
    // A caption, or a cell whose view is gone, has no model index and gets an invalid one.
    QModelIndex index() const { return view_ && !isHeader() ? view_->model()->index(row_, col_) : QModelIndex(); }

    // The caption row (-1) always passes the row test; a column hidden in this view (one that
    // moved into or out of the frozen part) makes the cell invalid here.
    bool isValid() const override {
        return view_ && view_->model() && row_ < view_->model()->rowCount() && view_->shownIndexOf(col_) >= 0;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        QAbstractItemModel* m = view_->model();
        switch (t) {
        case QAccessible::Name:
            // The name is the caption for a caption, otherwise the cell's display data.
            return isHeader() ? m->headerData(col_, Qt::Horizontal).toString() : m->data(index()).toString();
        case QAccessible::Description:
            return isHeader() ? QString() : m->data(index(), Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen coordinates: a caption is placed from its section's position in the header and spans
    // the header's height, while a cell's visualRect is mapped out of the viewport.
    QRect rect() const override {
        if (!isValid()) return {};
        if (isHeader()) {
            QHeaderView* h = view_->horizontalHeader();
            return QRect(h->mapToGlobal(QPoint(h->sectionViewportPosition(col_), 0)), QSize(h->sectionSize(col_), h->height()));
        }
        const QRect r = view_->visualRect(index());
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State st;
        if (!isValid()) {
            st.invalid = true;
            return st;
        }
        st.invisible = !view_->isVisible();
        // Scrolled away: there, but not on the screen now.
        const QRect shown(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
        // A caption is never offscreen, since only the rows scroll out of the viewport.
        st.offscreen = !shown.intersects(rect()) && !isHeader();
        if (isHeader()) return st;
        // The frozen view passes its focus to its partner, so focus is read from the widget that
        // takes the keys.
        const QWidget* keys = view_->focusProxy() ? view_->focusProxy() : view_.data();
        st.focusable = true;
        st.selectable = true;
        st.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index());
        st.focused = keys->hasFocus() && view_->currentIndex() == index();
        return st;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Only real cells offer the table-cell interface; captions answer as plain column headers.
        if (t == QAccessible::TableCellInterface && !isHeader()) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Asked of the view on each call, so it follows the current frozen split; -1 once the view is
    // gone.
    int columnIndex() const override { return view_ ? view_->shownIndexOf(col_) : -1; }
    // The model row itself: -1 for a caption.
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

  private:
    QPointer<GridTableView> view_;
    int row_;
    int col_;
};

class GridTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit GridTableAccessible(GridTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // Deletes every cell it registered, so none outlives the table that made it.
    ~GridTableAccessible() override { forgetCells(); }
    GridTableView* view() const { return static_cast<GridTableView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The header row, then the rows of the table, each with the view's columns.
    int childCount() const override { return view()->model() ? (rowCount() + 1) * columnCount() : 0; }
    // Example with 3 shown columns: index 4 gives row 4/3-1 = 0 and the second shown column, and
    // indexes 0 to 2 give the caption row -1.
    QAccessibleInterface* child(int index) const override {
        const int cols = columnCount();
        if (index < 0 || cols == 0 || index >= childCount()) return nullptr;
        return cell(index / cols - 1, view()->columnAtShown(index % cols));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* c = dynamic_cast<const GridCellAccessible*>(child);
        // parent() looks up the cell's own view, so a cell made by the partner view's table is
        // rejected here.
        if (!c || !c->isValid() || c->parent() != this) return -1;
        // The inverse of child(): row -1 maps to 0, so captions take indexes 0 to columnCount()-1.
        return (c->modelRow() + 1) * columnCount() + view()->shownIndexOf(c->modelColumn());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint global(x, y);
        QHeaderView* h = view()->horizontalHeader();
        const QPoint inHeader = h->mapFromGlobal(global);
        // The header is tested first; outside it the point is looked up in the viewport.
        if (h->isVisible() && h->rect().contains(inHeader)) {
            const int col = h->logicalIndexAt(inHeader.x());
            return col >= 0 && view()->shownIndexOf(col) >= 0 ? cell(-1, col) : nullptr;
        }
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(global));
        return i.isValid() && view()->shownIndexOf(i.column()) >= 0 ? cell(i.row(), i.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QWidget* keys = view()->focusProxy() ? view()->focusProxy() : view();
        const QModelIndex i = view()->currentIndex();
        // When the current cell's column is hidden here, the partner view answers instead.
        if (!keys->hasFocus() || !i.isValid() || view()->shownIndexOf(i.column()) < 0) return nullptr;
        return cell(i.row(), i.column());
    }

    // QAccessibleTableInterface: rows and columns as the view shows them.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The column argument counts shown columns; it becomes a model column before the lookup.
        const int col = view()->columnAtShown(column);
        if (row < 0 || row >= rowCount() || col < 0) return nullptr;
        return cell(row, col);
    }
    int columnCount() const override { return view()->shownColumnCount(); }
    int rowCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }
    // Only shown columns are listed, so each selected cell is reported by exactly one of the two
    // views.
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (!view()->selectionModel()) return cells;
        for (const QModelIndex& i : view()->selectionModel()->selectedIndexes())
            if (view()->shownIndexOf(i.column()) >= 0) cells.append(cell(i.row(), i.column()));
        return cells;
    }
    // Builds the whole list just to count it.
    int selectedCellCount() const override { return int(selectedCells().size()); }
    QString columnDescription(int column) const override {
        const int col = view()->columnAtShown(column);
        return col < 0 ? QString() : view()->model()->headerData(col, Qt::Horizontal).toString();
    }
    QString rowDescription(int) const override { return {}; }
    // The editor's ranges are made with the keys and the mouse; a reader reads them.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        // A value changed keeps every cell where it is; rows or columns added, removed or reset
        // move them: the reader is given new ones.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) forgetCells();
    }

    QAccessibleInterface* cell(int row, int col) const {
        // The row is shifted by one so the caption row -1 packs as 0; for example row -1, column 2
        // gives key 2, and row 0, column 2 gives (1 << 32) | 2.
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(col);
        if (auto it = cells_.constFind(key); it != cells_.constEnd())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(*it)) return known;
        auto* c = new GridCellAccessible(view(), row, col);
        // The registry owns the interface from here on; only its id is kept.
        cells_.insert(key, QAccessible::registerAccessibleInterface(c));
        return c;
    }

  private:
    void forgetCells() {
        // Deletion goes through the registry by id, then the map is emptied so cell() makes fresh
        // ones.
        for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }
    // Mutable because cell() is const yet fills the map.
    mutable QHash<quint64, QAccessible::Id> cells_;
};

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    // Null when the view is gone, which leaves the list empty.
    auto* t = dynamic_cast<GridTableAccessible*>(parent());
    if (!t || !isValid()) return {};
    return {t->cell(-1, col_)};
}

} // namespace

// Builds the table for one view; no cell exists until a reader asks for one.
QAccessibleInterface* makeGridTableAccessible(GridTableView* view) { return new GridTableAccessible(view); }

} // namespace velmora
