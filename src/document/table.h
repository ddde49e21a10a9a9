#pragma once

#include <QString>
#include <QVector>

namespace velmora {

// Receives the changes of one Table so that a view can follow it without polling.
class TableListener {
public:
    virtual ~TableListener() = default;
    virtual void cellChanged(int row, int col) = 0;
    virtual void currentCellChanged(int row, int col) = 0;
    // Widths, alignments, FixedCols, LeftCol, TopRow, or many cells at once.
    virtual void layoutChanged() = 0;
};

// A fixed-shape grid of text cells: header row 0, ID column 0, data from (1, 1).
// It is both the storage of one table of the route and the state of its grid view
// (current cell, widths, frozen columns), because the editor's procedures work through
// the current cell exactly as they would on the grid control.
class Table {
public:
    Table() = default;
    Table(int rows, int cols, int defaultColWidth = 960);
    Table(const Table& other);
    Table& operator=(const Table& other);

    int rows() const { return rows_; }
    int cols() const { return cols_; }

    // The current cell; writing it designates the cell that text() and setText() address.
    int row() const { return row_; }
    int col() const { return col_; }
    void setRow(int row);
    void setCol(int col);
    void setCurrent(int row, int col);

    QString text() const { return cell(row_, col_); }
    void setText(const QString& text) { setCell(row_, col_, text); }

    // Direct access, leaving the current cell alone.
    const QString& cell(int row, int col) const;
    // The cells of one row, columns 0 to cols() - 1, for loops over many cells of a row; row must be
    // in range (0 to rows() - 1).
    const QString* rowCells(int row) const { return cells_.constData() + qsizetype(row) * cols_; }
    void setCell(int row, int col, const QString& text);
    bool inRange(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int cellAlignment(int row, int col) const;
    void setCellAlignment(int alignment) { setCellAlignment(row_, col_, alignment); }
    void setCellAlignment(int row, int col, int alignment);

    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int n);
    int leftCol() const { return leftCol_; }
    void setLeftCol(int col);
    int topRow() const { return topRow_; }
    void setTopRow(int row);

    // The data cells (rows and columns from 1) of a table of the same shape, as setCell would
    // write them one by one; when the header row and the ID column are the same in both, the
    // cells are shared at once instead.
    void setDataCells(const Table& from);

    // Many cell writes at once raise one layoutChanged instead of one signal per cell.
    void beginBatch() { ++batch_; }
    void endBatch();

    void setListener(TableListener* listener) { listener_ = listener; }
    TableListener* listener() const { return listener_; }

    bool sameCells(const Table& other) const { return rows_ == other.rows_ && cols_ == other.cols_ && cells_ == other.cells_; }
    // Takes the cells of a table whose cells are the same (sameCells) as a shared copy, so that
    // one of the two equal copies can be freed; nothing a view shows changes.
    void shareCells(const Table& same) {
        Q_ASSERT(sameCells(same));
        cells_ = same.cells_;
    }
    // Calls f(row, col) for each cell whose text differs from the same cell of other (same shape).
    // Cells still shared with other are passed over without reading their text.
    template <typename F> void forEachDifference(const Table& other, F f) const {
        const QString* a = cells_.constData();
        const QString* b = other.cells_.constData();
        if (a == b || cells_.size() != other.cells_.size())
            return;
        for (qsizetype i = 0; i < cells_.size(); ++i)
            if ((a[i].constData() != b[i].constData() || a[i].size() != b[i].size()) && a[i] != b[i])
                f(int(i / cols_), int(i % cols_));
    }

private:
    int index(int row, int col) const { return row * cols_ + col; }
    void notifyLayout();

    int rows_ = 0;
    int cols_ = 0;
    int row_ = 0;
    int col_ = 0;
    int fixedCols_ = 1;
    int leftCol_ = 1;
    int topRow_ = 1;
    QVector<QString> cells_;
    QVector<int> widths_;
    QVector<qint8> alignments_;
    int batch_ = 0;
    bool batchDirty_ = false;
    TableListener* listener_ = nullptr;
};

} // namespace velmora
