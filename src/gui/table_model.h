#pragma once

#include "document/table.h"

#include <QAbstractTableModel>

namespace velmora {

// Shows one route table to Qt's item views. Row 0 of the table is the header row and becomes
// the horizontal header; table row r + 1 is model row r. Every column, the ID column and the
// frozen ones included, is a model column: the grid view decides which view shows which.
class TableModel : public QAbstractTableModel, private TableListener {
    Q_OBJECT
public:
    explicit TableModel(Table& table, QObject* parent = nullptr);
    ~TableModel() override;

    Table& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The grid's cell alignment code as Qt alignment flags (4 centred both ways, 1 left and
    // vertically centred, 0 left at the top; the other codes of the same scheme too).
    static Qt::Alignment alignmentOf(int code);

signals:
    // The current cell of the table moved (table row and column).
    void currentCellMoved(int row, int col);
    // Widths, frozen columns, LeftCol or TopRow may have changed.
    void viewStateChanged();

private:
    void cellChanged(int row, int col) override;
    void currentCellChanged(int row, int col) override;
    void layoutChanged() override;

    Table& table_;
    int rows_;
    int cols_;
};

} // namespace velmora
