/*
 * Keeps a table as row-major vectors of cell texts and alignments, one width per column, and the
 * current cell and scroll state beside them. Each setter clamps or range-checks its input and
 * returns early when the value is unchanged. Otherwise it tells the listener at once, or, while a
 * batch is open, marks the table dirty so that the outermost endBatch() sends a single
 * layoutChanged. Copies take the data and view state, but not the listener or the batch count.
 */
#include "document/table.h"

#include <algorithm>

namespace velmora {

namespace {
// cell() returns by reference, so out-of-range reads need an object that outlives the call.
const QString kEmpty;
// The grid control's own default alignment for data cells: left, vertically centred.
constexpr qint8 kDefaultAlignment = 1;
} // namespace

Table::Table(int rows, int cols, int defaultColWidth)
    : rows_(rows), cols_(cols), cells_(rows * cols), widths_(cols, defaultColWidth),
      alignments_(rows * cols, kDefaultAlignment) {}

// Everything is copied except listener_, batch_ and batchDirty_, so a copy starts with no view and
// no open batch.
Table::Table(const Table& other)
    : rows_(other.rows_), cols_(other.cols_), row_(other.row_), col_(other.col_), fixedCols_(other.fixedCols_),
      leftCol_(other.leftCol_), topRow_(other.topRow_), cells_(other.cells_), widths_(other.widths_),
      alignments_(other.alignments_) {}

Table& Table::operator=(const Table& other) {
    // The listener belongs to the view of this object and stays with it.
    rows_ = other.rows_;
    cols_ = other.cols_;
    row_ = other.row_;
    col_ = other.col_;
    fixedCols_ = other.fixedCols_;
    leftCol_ = other.leftCol_;
    topRow_ = other.topRow_;
    cells_ = other.cells_;
    widths_ = other.widths_;
    alignments_ = other.alignments_;
    // The layout change is always announced, since shape, cells and widths may all differ now.
    notifyLayout();
    return *this;
}

void Table::setRow(int row) { setCurrent(row, col_); }
void Table::setCol(int col) { setCurrent(row_, col); }

void Table::setCurrent(int row, int col) {
    // Clamps to the grid: setCurrent(20, -3) on a 16-row table gives (15, 0). max(0, ...) keeps
    // the bound valid for an empty table. Inside a batch the move is not reported, now or later.
    row = std::clamp(row, 0, std::max(0, rows_ - 1));
    col = std::clamp(col, 0, std::max(0, cols_ - 1));
    if (row == row_ && col == col_)
        return;
    row_ = row;
    col_ = col;
    if (listener_ && !batch_)
        listener_->currentCellChanged(row_, col_);
}

const QString& Table::cell(int row, int col) const {
    if (!inRange(row, col))
        return kEmpty;
    return cells_[index(row, col)];
}

void Table::setCell(int row, int col, const QString& text) {
    if (!inRange(row, col))
        return;
    QString& slot = cells_[index(row, col)];
    if (slot == text)
        return;
    slot = text;
    if (!listener_)
        return;
    if (batch_)
        batchDirty_ = true;
    else
        listener_->cellChanged(row, col);
}

void Table::setDataCells(const Table& from) {
    // The shared copy is taken only when row 0 and column 0 already match, because taking
    // from.cells_ whole replaces them too; a different shape always takes the per-cell path.
    const bool sameShape = rows_ == from.rows_ && cols_ == from.cols_;
    bool sameFrame = sameShape;
    for (int c = 0; sameFrame && c < cols_; ++c)
        sameFrame = cells_[c] == from.cells_[c];
    for (int r = 1; sameFrame && r < rows_; ++r)
        sameFrame = cells_[index(r, 0)] == from.cells_[index(r, 0)];
    if (!sameFrame || (listener_ && !batch_)) {
        // One by one (a view that follows each cell outside a batch is told of each).
        for (int r = 1; r < rows_; ++r)
            for (int c = 1; c < cols_; ++c)
                setCell(r, c, from.cell(r, c));
        return;
    }
    if (cells_.constData() == from.cells_.constData())
        return;
    bool changed = false;
    for (qsizetype i = 0; !changed && i < cells_.size(); ++i)
        changed = cells_[i] != from.cells_[i];
    if (!changed)
        return;
    // Reached only without a listener or inside a batch, so marking dirty is enough; the listener
    // then hears layoutChanged at the end of the batch.
    cells_ = from.cells_;
    if (listener_)
        batchDirty_ = true;
}

int Table::colWidth(int col) const { return col >= 0 && col < cols_ ? widths_[col] : 0; }

void Table::setColWidth(int col, int twips) {
    if (col < 0 || col >= cols_ || widths_[col] == twips)
        return;
    widths_[col] = twips;
    notifyLayout();
}

int Table::cellAlignment(int row, int col) const {
    return inRange(row, col) ? alignments_[index(row, col)] : kDefaultAlignment;
}

void Table::setCellAlignment(int row, int col, int alignment) {
    if (!inRange(row, col) || alignments_[index(row, col)] == alignment)
        return;
    alignments_[index(row, col)] = static_cast<qint8>(alignment);
    notifyLayout();
}

void Table::setFixedCols(int n) {
    n = std::clamp(n, 0, cols_);
    if (n == fixedCols_)
        return;
    fixedCols_ = n;
    // LeftCol may not point into the frozen columns: fixedCols 3 with leftCol 1 moves leftCol to
    // 3.
    leftCol_ = std::max(leftCol_, fixedCols_);
    notifyLayout();
}

void Table::setLeftCol(int col) {
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, cols_ - 1));
    if (col == leftCol_)
        return;
    leftCol_ = col;
    notifyLayout();
}

void Table::setTopRow(int row) {
    // Row 0 is the header, so the top scrolled row is at least 1.
    row = std::clamp(row, 1, std::max(1, rows_ - 1));
    if (row == topRow_)
        return;
    topRow_ = row;
    notifyLayout();
}

void Table::endBatch() {
    // Batches nest. An unmatched endBatch at 0 is ignored, and only the outermost one with a
    // pending change notifies.
    if (batch_ > 0 && --batch_ == 0 && batchDirty_) {
        batchDirty_ = false;
        if (listener_)
            listener_->layoutChanged();
    }
}

void Table::notifyLayout() {
    if (!listener_)
        return;
    if (batch_)
        batchDirty_ = true;
    else
        listener_->layoutChanged();
}

} // namespace velmora
