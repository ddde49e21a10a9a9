#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QFrame>
#include <QPersistentModelIndex>
#include <QTableView>

namespace velmora {

class GridControl;
class TableModel;
class TableEditing;

// A QTableView that lets its owner bring its scroll ranges up to date at once.
class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void refreshGeometry() {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    // Typing letters does not move the highlight: the current cell is the table's.
    void keyboardSearch(const QString&) override {}
    // The other view of the same grid (the frozen part and the scrolling part know each other).
    void setPartner(GridTableView* partner) { partner_ = partner; }
    // Tells a screen reader that the current cell has the focus: from the view of the grid that
    // draws the cell, only while the grid holds the keys.
    void announceCurrent();
    // The columns as this view shows them to a reader (the others are the partner's): the place
    // of model column col among them (-1: hidden here), the model column at a place, their count.
    int shownIndexOf(int col) const;
    int columnAtShown(int shown) const;
    int shownColumnCount() const;

  protected:
    // Qt's table tells a reader of every move of the current cell as a focus, from both views of
    // a grid and while another control holds the keys; here a move is told once, by
    // announceCurrent.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Qt's table numbers the cells of a selection for a reader over all columns, hidden ones too,
    // and tells it from both views; this view's reader sees only its own columns
    // (grid_accessible): the change is told once, in the numbers of the view that draws the cell.
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    // Entered by Tab, the grid is heard by its name and then its current cell.
    void focusInEvent(QFocusEvent* e) override;

  private:
    bool showsCell(const QModelIndex& cell) const;
    GridTableView* partner_ = nullptr;
};

// The grid view of one route table: the frozen columns (FixedCols) in a view of their own at
// the left, the other columns in a scrolling view beside it, both over one TableModel and one
// selection. It shows the table's header row, widths, alignments, current cell, LeftCol and
// TopRow, and forwards Click, DblClick and Scroll to the GridControl.
class GridView : public QFrame {
    Q_OBJECT
public:
    explicit GridView(GridControl& control, QWidget* parent = nullptr);
    ~GridView() override;

    GridControl& control() const { return control_; }
    TableModel* model() const { return model_; }
    // The two views are made when the grid first comes into view (or is asked for them): most
    // grids stand in sections below the first screen, and each view costs as much as a screenful
    // of boxes to set up, and its columns must be measured at every load and zoom. Asking for a
    // view makes both, so only a caller that may change the grid asks.
    QTableView* frozenView() { build(); return frozen_; }
    QTableView* scrollView() { build(); return main_; }
    bool isBuilt() const { return main_ != nullptr; }
    // Makes the views now if they are not made yet (a reader asking for the grid's cells).
    void ensureViews() { build(); }
    // Makes the views of every grid of window (every window: nullptr) that the user can see now.
    // Never from a paint or a reader's question: the window calls it when it is shown, and
    // buildSoon after whatever may bring a grid into view.
    static void buildGridsInView(const QWidget* window);
    // Asks for buildGridsInView in the next pass of the event loop, once however often it is
    // asked: it comes before the repaint that a move or a resize has asked for, which Qt posts
    // at a lower priority.
    static void buildSoon();

    // What the user sees: the table columns of the frozen part, and the first table column and
    // table row shown in the scrolling part.
    QList<int> frozenColumns();
    int firstScrolledColumn();
    int firstScrolledRow();
    // The view that shows table column col and the cell's rectangle in that view's viewport;
    // nullptr when the column is not shown.
    QTableView* viewOf(int col);
    QRect cellRect(int row, int col);
    // Scrolls the grid's views (asking them, scrollTo) until the cell shows; the view that shows
    // it, nullptr when its column is hidden or the row is out of the table.
    QTableView* scrollToCell(int row, int col);
    // The place of a cell as the user must see it, in the grid's coordinates: the cell, asked of
    // the view that draws it, joined with its row's cell in the first frozen column (the ID), so
    // that the row is known; empty when the cell's column is hidden.
    QRect cellPlace(int row, int col);

    // Spreadsheet editing: the grid shows the range of editing as its selection; a Shift+click, a
    // drag and Shift+arrow keys make ranges; the editing keys (Ctrl+C, Ctrl+X, Ctrl+V, Delete,
    // Ctrl+A, Ctrl+D, Alt+Up, Alt+Down) are the grid's while it has the focus, so that a box or a
    // list keeps its own; the context menu offers the window's editing actions.
    void setEditing(TableEditing* editing);
    // The object names of the window's actions that the context menu shows (a null name: a line).
    static const QStringList& contextActions();

    // Draws the grid at a zoom factor: column widths and row heights are the layout's times f.
    void setZoom(double f);
    // A column is never narrower than its caption or its widest cell in the grid's font; this
    // is the width a cell's text needs, padding and grid line included.
    int textWidthNeeded(const QString& text);
    // The width the grid needs to show every column beside its vertical scroll bar, when its
    // columns were meant to fit layoutWidth; otherwise layoutWidth (the grid scrolls sideways).
    int widthToShowAllColumns(int layoutWidth) const;

  protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Arrows, Page Up/Down and Home/End move the table's current cell and bring it into view.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    static int textWidthNeeded(const QString& text, const QFontMetricsF& metrics, int margin);
    int textMargin() const;
    void applyViewState();
    void applyScroll();
    void showCurrentCell(int row, int col);
    void userScrolled();
    void scrollToCurrent();
    GridTableView* makeView();
    // The width column c is drawn at: its layout width at the zoom, widened to its texts.
    int columnWidth(int c);
    void markColumnsToMeasure(int first, int last);

    QWidget* frozenFiller_ = nullptr;
    double zoom_ = 1.0;
    // Per column, the width its caption and cells need; -1 while it has to be measured again.
    // Each character's advance in advancesFont_, for the bounds of the texts' widths, and the
    // widths of the texts shaped in it.
    QHash<char16_t, double> advances_;
    QHash<QString, int> widths_;
    QFont advancesFont_;
    // The width each header caption needs in captionFont_: a load marks every column again,
    // and the captions rarely change.
    QHash<QString, int> captionWidths_;
    QFont captionFont_;
    QVector<int> needed_;
    bool fitPending_ = false;
    // The layout width that widthToShowAllColumns was asked about before the views were made.
    mutable int widenFrom_ = -1;

    GridControl& control_;
    TableModel* model_;
    GridTableView* frozen_ = nullptr;
    GridTableView* main_ = nullptr;
    bool applying_ = false;
    bool rangeMouse(QObject* viewport, QEvent* e);
    bool rangeKey(QKeyEvent* key);
    // The editing command of a key (-1: none) and running it on this grid.
    static int commandOf(const QKeyEvent* key);
    void runCommand(int command);
    void contextMenu(int row, int col, const QPoint& globalPos);
    QModelIndex indexAtGlobal(const QPoint& global) const;
    TableEditing* editing_ = nullptr;
    QPersistentModelIndex pressed_;
    bool dragging_ = false;
    int lastFixed_ = -1;
    int lastLeft_ = -1;
};

} // namespace velmora
