#pragma once

// The rows of the 問題 panel as an item model: table, row ID, column and message of each problem
// of the route check. A new check changes only the rows that changed: a problem still there keeps
// its row (with the view's current item and selection on it), one that went is removed and a new
// one inserted, so a screen reader and the user keep their place while the route is edited.

#include "document/route_document.h"
#include "routefile/route_check.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class ProblemsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { TableColumn, IdColumn, ColumnColumn, MessageColumn, ColumnCount };
    static constexpr int kSeverityRole = Qt::UserRole + 1;

    explicit ProblemsModel(QObject* parent = nullptr);

    // The problems of a new check of doc (the route they were found in, for their places).
    void setProblems(const QList<RouteProblem>& problems, std::shared_ptr<const RouteDocument> doc);
    // The icons shown before the table name, by severity (error, warning, note).
    void setSeverityIcons(const std::array<QIcon, 3>& icons) { icons_ = icons; }
    const RouteProblem& problem(int row) const { return rows_[size_t(row)].problem; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    struct Row {
        RouteProblem problem;
        // The texts, made when the view first asks for them: a full route has thousands of
        // problems, and the panel shows a screenful.
        mutable std::optional<std::array<QString, 4>> texts;
    };
    std::vector<Row> rows_;
    std::shared_ptr<const RouteDocument> doc_;
    std::array<QIcon, 3> icons_;
    // While a new check is taken in, the rows the view holds at the moment.
    std::function<int()> counting_;
};

} // namespace velmora
