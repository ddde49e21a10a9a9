#include "editor/overview/overview_model.h"

#include "editor/assets/asset_controller.h"
#include "editor/help/navigation_controller.h"
#include "editor/history/history.h"
#include "editor/state/editor_state.h"
#include "editor/state/window_layout.h"
#include "routefile/route_file.h"

#include "assets/asset_paths.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// The section shortcut (Command7) of each table.
int shortcutOf(TableKind table) {
    switch (table) {
    case TableKind::Oncoming:
        return 1;
    case TableKind::Track:
        return 2;
    case TableKind::Station:
        return 3;
    case TableKind::NearScenery:
        return 4;
    case TableKind::FarScenery:
        return 5;
    case TableKind::RouteData:
        return 6;
    }
    return 0;
}

// The route-data box label (Label2) whose box holds a column of the route-data table.
int boxLabelOf(int col) {
    if (col <= 14) return 1;
    if (col <= 27) return 2;
    if (col <= 39) return 3 + (col - 28) / 3;
    if (col <= 41) return 7;
    if (col <= 57) return 8 + (col - 42) / 4;
    if (col <= 59) return 12;
    if (col <= 75) return 13 + (col - 60) / 4;
    if (col <= 77) return 17;
    return 18;
}

// A grid row's height and the room its scroll bar takes, in layout pixels (a first place for
// the grid: the window then asks its views to show the cell).
constexpr int kRowPixels = kGridRowPixels;
constexpr int kScrollBarPixels = 17;

} // namespace

OverviewModel::OverviewModel(EditorState& editor, History& history, AssetController& assets,
                             NavigationController& navigation, QObject* parent)
    : QObject(parent), ed_(editor), history_(history), assets_(assets), navigation_(navigation) {
    // One worker: checks run one after another, the newest result wins.
    pool_.setMaxThreadCount(1);
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, &OverviewModel::timeout);
    // Another install folder, or a change inside the one in use, may change the problems of the
    // same route.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &OverviewModel::folderChanged);
    connect(&assets_, &AssetController::rootChanged, this, &OverviewModel::noteChange);
    // Every route value changes through an event of some control (typing, a pick, a click in a
    // grid, a load or a clear button), or shows on one: each of them restarts the wait.
    for (Control* c : ed_.controls()) {
        connect(c, &Control::changed, this, &OverviewModel::noteChange);
        if (auto* t = qobject_cast<TextBox*>(c))
            connect(t, &TextBox::textChanged, this, &OverviewModel::noteChange);
        if (auto* l = qobject_cast<ListBox*>(c)) {
            connect(l, &ListBox::clicked, this, &OverviewModel::noteChange);
            connect(l, &ListBox::doubleClicked, this, &OverviewModel::noteChange);
        }
        if (auto* cb = qobject_cast<ComboBox*>(c)) {
            connect(cb, &ComboBox::chosen, this, &OverviewModel::noteChange);
            connect(cb, &ComboBox::textChanged, this, &OverviewModel::noteChange);
        }
        if (auto* b = qobject_cast<Button*>(c))
            connect(b, &Button::clicked, this, &OverviewModel::noteChange);
        if (auto* lb = qobject_cast<Label*>(c)) {
            connect(lb, &Label::clicked, this, &OverviewModel::noteChange);
            connect(lb, &Label::doubleClicked, this, &OverviewModel::noteChange);
        }
        if (auto* g = qobject_cast<GridControl*>(c)) {
            connect(g, &GridControl::clicked, this, &OverviewModel::noteChange);
            connect(g, &GridControl::doubleClicked, this, &OverviewModel::noteChange);
        }
    }
    // Commands of the menus (undo, paste, rows) change the route without a control event.
    connect(&history_, &History::routeChanged, this, &OverviewModel::noteChange);
    noteChange();
}

OverviewModel::~OverviewModel() {
    // A running check posts its result to this object: it must end first.
    timer_.stop();
    pool_.waitForDone();
}

void OverviewModel::noteChange() {
    timer_.start();
}

RouteCheckOptions OverviewModel::options() const {
    RouteCheckOptions o;
    if (!ed_.assetRoot().isEmpty()) o.assetRoot = ed_.assetRoot();
    return o;
}

OverviewModel::Result OverviewModel::compute(const RouteDocument& doc, const RouteCheckOptions& options) {
    QElapsedTimer clock;
    clock.start();
    Result r;
    r.problems = checkRoute(doc, options);
    r.diagram = buildRouteDiagram(doc, r.problems);
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    return r;
}

void OverviewModel::checkNow() {
    timer_.stop();
    folderChanged_ = false;
    ++generation_; // a check still running is overtaken
    const RouteDocument doc = ed_.gatherDocument();
    const RouteCheckOptions opts = options();
    apply(doc, opts, compute(doc, opts), false);
}

void OverviewModel::checkSoon() {
    timer_.stop();
    timeout();
}

void OverviewModel::folderChanged() {
    folderChanged_ = true;
    noteChange();
}

void OverviewModel::timeout() {
    RouteDocument doc = ed_.gatherDocument();
    // The same route against the same, unchanged install folder has the same problems.
    if (checkedOnce_ && running_ == 0 && !folderChanged_ && options().assetRoot == checkedRoot_ &&
        doc.sameContent(checked_))
        return;
    folderChanged_ = false;
    const quint64 generation = ++generation_;
    if (lastCheckMs_ <= inlineBudgetMs_) {
        const RouteCheckOptions opts = options();
        apply(doc, opts, compute(doc, opts), false);
        return;
    }
    ++running_;
    const RouteCheckOptions opts = options();
    pool_.start([this, doc = std::move(doc), opts, generation]() mutable {
        Result r = compute(doc, opts);
        QMetaObject::invokeMethod(
            this,
            [this, doc = std::move(doc), opts, r = std::move(r), generation]() mutable {
                --running_;
                if (generation == generation_) apply(doc, opts, std::move(r), true);
            },
            Qt::QueuedConnection);
    });
}

void OverviewModel::apply(const RouteDocument& doc, const RouteCheckOptions& options, Result result,
                          bool offThread) {
    checked_ = doc;
    checkedRoot_ = options.assetRoot;
    checkedOnce_ = true;
    watchInstallFolder();
    problems_ = std::move(result.problems);
    diagram_ = std::move(result.diagram);
    lastCheckMs_ = result.ms;
    lastOffThread_ = offThread;
    emit updated();
}

void OverviewModel::watchInstallFolder() {
    QStringList dirs;
    if (checkedRoot_) {
        const AssetPaths paths(*checkedRoot_);
        dirs << *checkedRoot_ << paths.routeMaterialDir() << paths.trainsDir();
        const QString& route = checked_.basic[RouteFolder];
        if (isPlainName(route)) {
            const QString r = AssetPaths::join(paths.routeMaterialDir(), route);
            dirs << r << AssetPaths::join(r, u"day"_s);
            for (const QString& sub : {AssetPaths::dayOncoming(), AssetPaths::dayTrack(), AssetPaths::dayStation(),
                                       AssetPaths::dayNear(), AssetPaths::dayFar()})
                dirs << AssetPaths::join(r, sub);
        }
        const QString& train = checked_.basic[TrainFolder];
        if (isPlainName(train)) {
            const QString t = AssetPaths::join(paths.trainsDir(), train);
            dirs << t << AssetPaths::join(t, u"day"_s);
        }
        dirs.removeDuplicates();
        // Only folders that exist can be watched; one made later shows as a change of its parent.
        dirs.removeIf([](const QString& d) { return !QFileInfo(d).isDir(); });
    }
    const QStringList watched = watcher_.directories();
    if (QSet<QString>(watched.begin(), watched.end()) == QSet<QString>(dirs.begin(), dirs.end())) return;
    if (!watched.isEmpty()) watcher_.removePaths(watched);
    if (!dirs.isEmpty()) watcher_.addPaths(dirs);
}

int OverviewModel::count(CheckSeverity severity) const {
    return int(std::count_if(problems_.begin(), problems_.end(),
                             [severity](const RouteProblem& p) { return p.severity == severity; }));
}

QString OverviewModel::statusText() const {
    return u"エラー %1　警告 %2"_s.arg(count(CheckSeverity::Error)).arg(count(CheckSeverity::Warning));
}

ProblemPlace OverviewModel::placeOf(const RouteProblem& problem, const RouteDocument& doc) {
    ProblemPlace place;
    if (problem.slot < 0 || problem.slot >= routeFileSlots().size()) return place;
    const RouteFileSlot& s = routeFileSlots()[problem.slot];
    switch (s.kind) {
    case RouteSlotKind::Basic:
        place.table = u"基本初期設定"_s;
        place.column = basicFieldInfo(s.basicField).caption;
        break;
    case RouteSlotKind::RunningSound:
        place.table = u"対向併走車「%1」"_s.arg(oncomingCaption(s.oncoming));
        place.column = u"走行音"_s;
        break;
    case RouteSlotKind::Cell: {
        place.table = s.table == TableKind::Oncoming ? u"対向併走車「%1」"_s.arg(oncomingCaption(s.oncoming))
                                                     : tableInfo(s.table).caption;
        place.rowId = QString::number(s.table == TableKind::RouteData ? s.row - 1 : s.row);
        // The station columns of the oncoming tables are headed by the station names.
        place.column =
            s.table == TableKind::Oncoming && s.col >= 9 && !doc.routeData.cell(s.col - 8, 7).isEmpty()
                ? doc.routeData.cell(s.col - 8, 7)
                : columnHeader(s.table, s.col);
        break;
    }
    default:
        break;
    }
    return place;
}

bool OverviewModel::gotoProblem(int index) {
    if (index < 0 || index >= problems_.size()) return false;
    const RouteProblem& p = problems_[index];
    if (p.slot < 0 || p.slot >= routeFileSlots().size()) return false;
    const RouteFileSlot& s = routeFileSlots()[p.slot];
    switch (s.kind) {
    case RouteSlotKind::Basic:
        gotoBasic(s.basicField);
        return true;
    case RouteSlotKind::RunningSound:
        gotoRunningSound(s.oncoming);
        return true;
    case RouteSlotKind::Cell:
        gotoCell(s.table, s.oncoming, s.row, s.col);
        return true;
    default:
        return false;
    }
}

void OverviewModel::gotoBasic(int field) {
    NavigationController& nav = navigation_;
    {
        // The jump puts the keys on the setting's own control.
        EditorState::JumpScope jump(ed_);
        nav.shortcutClick(0);
    }
    ed_.setFocus(basicFieldInfo(field).control);
}

void OverviewModel::gotoRunningSound(int oncoming) {
    NavigationController& nav = navigation_;
    {
        // The jump puts the keys on the running-sound list.
        EditorState::JumpScope jump(ed_);
        nav.shortcutClick(shortcutOf(TableKind::Oncoming));
        nav.oncomingLabelClick(oncoming);
    }
    ed_.setFocus(u"Combo8(0)"_s);
}

void OverviewModel::gotoCell(TableKind table, int oncoming, int row, int col) {
    GridControl& grid = ed_.gridOf(table, oncoming);
    if (!grid.table().inRange(row, col) || row < 1 || col < 1) return;
    NavigationController& nav = navigation_;
    // The way a user would go: the section's shortcut, the panel or box label, then a click in
    // the cell, which readies the cell's input box (its row, the focus) as every click does.
    const Table& t = grid.table();
    {
        EditorState::JumpScope jump(ed_);
        nav.shortcutClick(shortcutOf(table));
        if (table == TableKind::Oncoming) nav.oncomingLabelClick(oncoming);
        if (table == TableKind::RouteData) nav.boxLabelClick(boxLabelOf(col));
        scrollIntoView(table, oncoming, row, col);
        grid.click(row, col);
        // A click's checks may have moved the current cell; whatever it is stays in view.
        scrollIntoView(table, oncoming, t.row(), t.col());
        // The window shows the cell where the user can see it.
        ed_.ui().showCell(grid.name(), t.row(), t.col());
    }
    ed_.keepKeysInSight(grid);
}

void OverviewModel::scrollIntoView(TableKind table, int oncoming, int row, int col) {
    GridControl& grid = ed_.gridOf(table, oncoming);
    Table& t = grid.table();
    QSize pixels(600, 300);
    for (const ControlSpec& spec : mainWindowLayout())
        if (spec.name == grid.name()) pixels = spec.geometry.size();
    // Columns: the cell's column must stand between the frozen columns and the right edge.
    if (col >= t.fixedCols()) {
        if (col < t.leftCol()) t.setLeftCol(col);
        auto widthFrom = [&](int left) {
            int twips = 0;
            for (int c = 0; c < t.fixedCols(); ++c)
                twips += t.colWidth(c);
            for (int c = left; c <= col; ++c)
                twips += t.colWidth(c);
            return twips / 15;
        };
        int left = t.leftCol();
        while (left < col && widthFrom(left) > pixels.width() - kScrollBarPixels)
            ++left;
        if (left != t.leftCol()) t.setLeftCol(left);
    }
    // Rows: below the header row, above the scroll bar.
    const int shown = std::max(1, (pixels.height() - kGridHeaderPixels - kScrollBarPixels) / kRowPixels);
    if (row < t.topRow())
        t.setTopRow(row);
    else if (row >= t.topRow() + shown)
        t.setTopRow(row - shown + 1);
}

} // namespace velmora
