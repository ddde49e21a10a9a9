#pragma once

// The whole route at a glance while it is written: the problems of the route being edited (the
// route check of the command line, with the editor's install folder) and its diagram, both
// following every edit, and the way from a problem or a station to the cell that holds it.
//
// Edits are coalesced: every event of a control restarts a short timer, and when it runs out the
// route is gathered and, if it differs from the one last checked, checked again. A check that has
// taken longer than a few milliseconds is run off the user-interface thread on a copy of the
// route, so that typing never waits for it; a result that a newer edit has overtaken is dropped.

#include "diagram/route_diagram.h"
#include "document/route_document.h"
#include "routefile/route_check.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

namespace velmora {

class AssetController;
class EditorState;
class History;
class NavigationController;

// Where a problem stands, in the words of the panel's columns.
struct ProblemPlace {
    QString table;  // "路線データ入力", "対向併走車「対向車1」", "基本初期設定", ...
    QString rowId;  // the row's ID as the grid shows it; empty for a basic value
    QString column; // the column header or the caption of the basic value
};

class OverviewModel : public QObject {
    Q_OBJECT
  public:
    static constexpr int kDelayMs = 300;      // quiet time after the last edit before a check
    static constexpr int kInlineBudgetMs = 4; // a check slower than this moves off the UI thread

    OverviewModel(EditorState& editor, History& history, AssetController& assets, NavigationController& navigation,
                  QObject* parent = nullptr);
    ~OverviewModel() override;

    // An edit may have happened: check again once the edits pause.
    void noteChange();
    // Gathers and checks the route at once, on this thread (the runner, tests, a first look).
    void checkNow();
    // Checks the route now if it changed, as the live check does after an edit: on this thread
    // while checks are quick, off it once they are not (opening the diagram window).
    void checkSoon();
    bool pending() const { return timer_.isActive() || running_ > 0; }
    // The time a check may take on this thread; beyond it the next ones run off it (a test sets
    // it below 0 to send every check off the thread).
    void setInlineBudgetMs(double ms) { inlineBudgetMs_ = ms; }

    const QList<RouteProblem>& problems() const { return problems_; }
    int count(CheckSeverity severity) const;
    // "エラー N　警告 M", as the status bar shows it.
    QString statusText() const;
    // The route last checked and its diagram.
    const RouteDocument& document() const { return checked_; }
    const RouteDiagram& diagram() const { return diagram_; }
    // How long the last check and diagram took, in milliseconds.
    double lastCheckMs() const { return lastCheckMs_; }
    bool lastRanOffThread() const { return lastOffThread_; }

    static ProblemPlace placeOf(const RouteProblem& problem, const RouteDocument& doc);

    // Takes the user to a problem (0-based; false when there is none or it names no value).
    bool gotoProblem(int index);
    // Takes the user to a cell, a basic value or a running sound: the canvas moves to the
    // section, the panel or box that holds it slides in, the grid's current cell moves there
    // with the cell scrolled into view, and its input box gets the focus.
    void gotoCell(TableKind table, int oncoming, int row, int col);
    void gotoBasic(int field);
    void gotoRunningSound(int oncoming);

  signals:
    // New problems and a new diagram are in place.
    void updated();

  private:
    struct Result {
        QList<RouteProblem> problems;
        RouteDiagram diagram;
        double ms = 0;
    };
    static Result compute(const RouteDocument& doc, const RouteCheckOptions& options);
    void timeout();
    void apply(const RouteDocument& doc, const RouteCheckOptions& options, Result result, bool offThread);
    RouteCheckOptions options() const;
    void scrollIntoView(TableKind table, int oncoming, int row, int col);
    // Watches the folders of the install folder the last check read (the route and train folders
    // and their day folders): a file added, removed or renamed there checks the route again.
    void watchInstallFolder();
    void folderChanged();

    EditorState& ed_;
    History& history_;
    AssetController& assets_;
    NavigationController& navigation_;
    QTimer timer_;
    QThreadPool pool_;
    quint64 generation_ = 0;
    int running_ = 0;
    bool checkedOnce_ = false;
    RouteDocument checked_;
    std::optional<QString> checkedRoot_; // the install folder the route was checked against
    bool folderChanged_ = false;         // something changed in it since
    QFileSystemWatcher watcher_;
    QList<RouteProblem> problems_;
    RouteDiagram diagram_;
    double lastCheckMs_ = 0;
    double inlineBudgetMs_ = kInlineBudgetMs;
    bool lastOffThread_ = false;
};

} // namespace velmora
