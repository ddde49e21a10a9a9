#include "editor/overview/problems_model.h"

#include "editor/overview/overview_model.h"

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
// The same problem: the same finding at the same place of the file. Its values (and so its
// message) may have changed with the edit.
bool sameProblem(const RouteProblem& a, const RouteProblem& b) {
    return a.severity == b.severity && a.kind == b.kind && a.line == b.line && a.field == b.field &&
           a.slot == b.slot && a.sentence == b.sentence;
}
// The check lists its problems in file order: a problem at an earlier place of the file than the
// other's comes first.
bool earlier(const RouteProblem& a, const RouteProblem& b) {
    return std::tie(a.line, a.field) < std::tie(b.line, b.field);
}
} // namespace

ProblemsModel::ProblemsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ProblemsModel::setProblems(const QList<RouteProblem>& problems, std::shared_ptr<const RouteDocument> doc) {
    doc_ = std::move(doc);
    // Both lists are in file order: walked side by side, a problem in both keeps its row, one
    // only in the old list is removed and one only in the new list inserted where it belongs.
    // Runs of removals or insertions go to the view at once.
    int at = 0;           // rows of the view that are done (kept or inserted)
    size_t oldAt = 0;     // the old rows walked; the view holds old[oldAt...] after `at`
    qsizetype newAt = 0;  // the new problems walked
    std::vector<Row> old = std::move(rows_);
    const size_t oldCount = old.size();
    rows_.clear();
    rows_.reserve(size_t(problems.size()));
    auto removeRun = [&](size_t count) {
        beginRemoveRows(QModelIndex(), at, at + int(count) - 1);
        oldAt += count;
        endRemoveRows();
    };
    auto insertRun = [&](qsizetype count) {
        beginInsertRows(QModelIndex(), at, at + int(count) - 1);
        for (qsizetype k = 0; k < count; ++k)
            rows_.push_back(Row{problems[newAt + k], std::nullopt});
        newAt += count;
        at += int(count);
        endInsertRows();
    };
    // While rows are removed or inserted, rowCount() must answer the view's count.
    counting_ = [&] { return at + int(oldCount - oldAt); };
    while (oldAt < oldCount || newAt < problems.size()) {
        if (oldAt < oldCount && newAt < problems.size() && sameProblem(old[oldAt].problem, problems[newAt])) {
            rows_.push_back(Row{problems[newAt], std::nullopt});
            ++oldAt;
            ++newAt;
            ++at;
            continue;
        }
        // A run of old problems that come before the next new one (or all that are left) goes.
        size_t remove = 0;
        while (oldAt + remove < oldCount &&
               (newAt >= problems.size() || earlier(old[oldAt + remove].problem, problems[newAt]) ||
                (!earlier(problems[newAt], old[oldAt + remove].problem) &&
                 !sameProblem(old[oldAt + remove].problem, problems[newAt]))))
            ++remove;
        if (remove > 0) {
            removeRun(remove);
            continue;
        }
        // A run of new problems that come before the next old one goes in.
        qsizetype insert = 0;
        while (newAt + insert < problems.size() &&
               (oldAt >= oldCount || earlier(problems[newAt + insert], old[oldAt].problem)))
            ++insert;
        insertRun(insert);
    }
    counting_ = nullptr;
    // The kept rows' values may have changed with the route: their texts are made again.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, ColumnCount - 1));
}

int ProblemsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return counting_ ? counting_() : int(rows_.size());
}

int ProblemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProblemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const Row& row = rows_[size_t(index.row())];
    if (role == kSeverityRole) return int(row.problem.severity);
    if (role == Qt::DecorationRole && index.column() == TableColumn) return icons_[size_t(row.problem.severity) % 3];
    const bool text = role == Qt::DisplayRole || role == Qt::AccessibleTextRole ||
                      (role == Qt::ToolTipRole && index.column() == MessageColumn);
    if (!text) return {};
    if (!row.texts) {
        const ProblemPlace place = doc_ ? OverviewModel::placeOf(row.problem, *doc_) : ProblemPlace{};
        row.texts = std::array<QString, 4>{place.table, place.rowId, place.column, row.problem.message()};
    }
    return (*row.texts)[size_t(index.column())];
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const QString captions[] = {u"表"_s, u"ID"_s, u"列"_s, u"内容"_s};
    return section >= 0 && section < ColumnCount ? captions[section] : QVariant();
}

} // namespace velmora
