/*
 * Adapts a Table to Qt's model interface and listens to it for changes. The model caches the row
 * and column counts so that layoutChanged can tell a resize, which needs a full reset, from a
 * change of content, which needs only a repaint.
 */
#include "gui/table_model.h"

#include <QBrush>
#include <QColor>

namespace velmora {

TableModel::TableModel(Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), rows_(table.rows()), cols_(table.cols()) {
    // Registers as the table's listener; the destructor clears it only if no other listener has
    // taken over since.
    table_.setListener(this);
}

TableModel::~TableModel() {
    if (table_.listener() == this)
        table_.setListener(nullptr);
}

// The header row is not a model row: a table of 5 rows gives 4, and qMax keeps an empty table at
// 0.
int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : qMax(0, rows_ - 1); }
int TableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

Qt::Alignment TableModel::alignmentOf(int code) {
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[3] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (code < 0 || code > 8)
        return Qt::AlignLeft | Qt::AlignVCenter;
    // For example 7 gives 7/3 = 2 (right) and 7%3 = 1 (vertically centred); codes outside 0 to 8
    // fall back to left and vertically centred.
    return horizontal[code / 3] | vertical[code % 3];
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Skip the header row, which is table row 0.
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return table_.cell(row, col);
    case Qt::TextAlignmentRole:
        return int(alignmentOf(table_.cellAlignment(row, col)));
    case Qt::AccessibleDescriptionRole:
        // What a screen reader adds to a cell's value: its row's ID and its column's caption.
        return QStringLiteral("ID %1　%2").arg(table_.cell(row, 0), table_.cell(0, col));
    case Qt::BackgroundRole:
        // Fixed columns and the ID column are drawn like the header.
        if (col == 0 || col < table_.fixedCols())
            return QBrush(QColor(212, 208, 200));
        return {};
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
        return {};
    if (role == Qt::DisplayRole)
        return table_.cell(0, section);
    if (role == Qt::TextAlignmentRole)
        return int(alignmentOf(table_.cellAlignment(0, section)));
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    // Cells are written by the editor's handlers, never typed into directly.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TableModel::cellChanged(int row, int col) {
    // Table row 0 feeds the horizontal header; any other row maps back to model row row - 1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex i = index(row - 1, col);
        emit dataChanged(i, i, {Qt::DisplayRole});
    }
}

void TableModel::currentCellChanged(int row, int col) { emit currentCellMoved(row, col); }

void TableModel::layoutChanged() {
    // The cached counts change only between beginResetModel and endResetModel, as Qt requires when
    // rowCount or columnCount changes.
    if (table_.rows() != rows_ || table_.cols() != cols_) {
        beginResetModel();
        rows_ = table_.rows();
        cols_ = table_.cols();
        endResetModel();
    } else if (rows_ > 1 && cols_ > 0) {
        // Many cells, alignments or the frozen columns: one repaint of everything.
        emit dataChanged(index(0, 0), index(rows_ - 2, cols_ - 1));
    }
    if (cols_ > 0)
        emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
    // Sent on every layout change, whichever branch ran above.
    emit currentCellMoved(table_.row(), table_.col());
    emit viewStateChanged();
}

} // namespace velmora
