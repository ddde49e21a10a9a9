#pragma once

// Editing the tables as a spreadsheet: ranges of cells, copy, cut and paste as tab-separated text
// (with any other program through the clipboard), emptying a range, filling down, and inserting,
// deleting and moving rows with the references to them following. Each command that changes the
// route is one undo step. The window only binds keys, menus and the context menu to these.
//
// A range is kept per grid and anchored at the grid's current cell, which stays the cell the
// clicks, FillRows and BoxRows work with: a single click moves the current cell and so collapses
// the range to it, exactly as before ranges existed. A current cell in the ID column stands for its
// whole row.

#include "document/route_document.h"
#include "editing/tsv.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <memory>

namespace velmora {

class EditorState;
class EntryController;
class History;
class GridControl;
struct RowMap;

// Rows and columns of a table, both ends included.
struct CellRange {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;
    int rowCount() const { return bottom - top + 1; }
    int colCount() const { return right - left + 1; }
    bool contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
    bool operator==(const CellRange&) const = default;
};

// Where copied text goes and pasted text comes from: the system clipboard in the window, a text
// of its own in the script runner.
class TextClipboard {
  public:
    virtual ~TextClipboard() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& text) = 0;
    // A copied block: its text, and the same as an HTML table where the clipboard takes both.
    virtual void setTable(const QString& text, const QString& /*html*/) { setText(text); }
};
// The clipboard of the desktop (QGuiApplication::clipboard()).
std::unique_ptr<TextClipboard> systemClipboard();

class TableEditing : public QObject {
    Q_OBJECT
  public:
    TableEditing(EditorState& editor, History& history, EntryController& entry);
    ~TableEditing() override;

    // ---- Ranges
    CellRange range(const GridControl& grid) const;
    // Shift+click and a drag: the range runs from the current cell to (row, col).
    void extendTo(GridControl& grid, int row, int col);
    // Shift+arrow keys: the range's far corner moves a row or column.
    void extendBy(GridControl& grid, int rows, int cols);
    // Ctrl+A.
    void selectAll(GridControl& grid);
    // A click on a column's header: the column's data cells, its first row the current cell; the
    // keys stay on the grid.
    void selectColumn(GridControl& grid, int col);
    // A drag from (row1, col1) to (row2, col2): a click on the first cell unless it is the current
    // cell already, then the range to the second.
    void select(GridControl& grid, int row1, int col1, int row2, int col2);
    // The grid the commands act on: the one last clicked or given a range.
    GridControl* activeGrid() const { return active_; }
    void setActiveGrid(GridControl* grid) { active_ = grid; }

    // ---- Commands on the active grid's range (each one undo step)
    void copy();
    void cut();
    // Refused as a whole, with a message naming the first cause, when the block would run past the
    // table, into the ID column, or holds a text the route file cannot store.
    void paste();
    void deleteRange();
    // The range's top row into the rows below it (a range of one row: the row above into it).
    void fillDown();

    // ---- Rows (row is a table row, 1 and on; count rows from it, as many as a range holds)
    // Refused when the rows it pushes out at the bottom are not all empty.
    bool insertRow(GridControl& grid, int row, int count = 1);
    // Asks first when a route-data "No" names one of the rows; a yes empties those references.
    bool deleteRow(GridControl& grid, int row, int count = 1);
    bool moveRow(GridControl& grid, int row, int delta);
    // Alt+Up, Alt+Down: the rows of the active grid's range move together, the range with them.
    bool moveRangeRows(int delta);
    // The active grid's range: as many rows inserted above its top row, or its rows deleted.
    bool insertRangeRows();
    bool deleteRangeRows();

    TextClipboard& clipboard() { return *clipboard_; }
    void setClipboard(std::unique_ptr<TextClipboard> clipboard);

    // The table of a grid and its oncoming index.
    static std::pair<TableKind, int> tableOf(const GridControl& grid);

  signals:
    // The range of a grid may have changed (the current cell's own moves are told by the table).
    void rangeChanged(GridControl* grid);

  private:
    struct Selection {
        QPoint anchor; // (col, row) of the current cell when the range was made
        QPoint extent; // the far corner
        bool all = false;
    };
    GridControl* commandGrid() const;
    // A move of rows past the table's first or last row: said in the status bar; false.
    bool edgeReached(int delta);
    void setRange(GridControl& grid, const CellRange& r);
    void refuse(const QString& message);
    void writeBlock(GridControl& grid, const CellRange& at, const CellBlock& block);
    void followRows(GridControl& grid, const RowMap& map);
    void emptyRange(GridControl& grid, const CellRange& r);
    // Asks once before rows that the route data names lose those references, naming the first
    // place, what the command does (consequence) and how many references it empties; true when
    // nothing is named or the user agrees.
    bool askRowsEmptied(TableKind kind, int row, int count, const QString& consequence, const QString& action);

    EditorState& ed_;
    History& history_;
    EntryController& entry_;
    QHash<const GridControl*, Selection> selections_;
    GridControl* active_ = nullptr;
    std::unique_ptr<TextClipboard> clipboard_;
};

} // namespace velmora
