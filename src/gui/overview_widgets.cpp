#include "gui/overview_widgets.h"

#include "gui/owned_window.h"

#include "diagram/route_diagram.h"
#include "diagram/station_cursor.h"
#include "editor/editor.h"
#include "editor/overview/overview_model.h"
#include "editor/overview/problems_model.h"
#include "gui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolTip>
#include <QKeyEvent>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// The 問題 list: says "問題はありません" when the route has none, to the eye and to a screen reader.
class ProblemsView : public QTreeView {
  public:
    using QTreeView::QTreeView;
    static QString emptyText() { return u"問題はありません"_s; }

  protected:
    void paintEvent(QPaintEvent* e) override {
        QTreeView::paintEvent(e);
        if (model() && model()->rowCount() == 0) {
            QPainter p(viewport());
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop, emptyText());
        }
    }
};

} // namespace

QMenu* findOrCreateMenu(QMenuBar* bar, const QString& objectName, const QString& title) {
    if (auto* menu = bar->findChild<QMenu*>(objectName, Qt::FindDirectChildrenOnly)) return menu;
    static const QStringList order = {u"mnuFile"_s, u"mnuEdit"_s, u"mnuView"_s, u"mnuHelp"_s};
    // The bar's menus carry their access keys as a Japanese desktop writes them, "ファイル(F)"
    // opened with Alt+F, whoever makes them.
    static const QStringList titles = {u"ファイル(&F)"_s, u"編集(&E)"_s, u"表示(&V)"_s, u"ヘルプ(&H)"_s};
    const qsizetype rank = order.indexOf(objectName);
    auto* menu = new QMenu(rank >= 0 ? titles[rank] : title, bar);
    menu->setObjectName(objectName);
    // Before the first menu of the bar that comes later in the order.
    QAction* before = nullptr;
    for (QAction* a : bar->actions()) {
        const QMenu* m = a->menu();
        const qsizetype r = m ? order.indexOf(m->objectName()) : -1;
        if (rank >= 0 && r > rank) {
            before = a;
            break;
        }
    }
    bar->insertMenu(before, menu);
    return menu;
}

// --- the diagram -----------------------------------------------------------------------------

DiagramView::DiagramView(OverviewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(u"picDiagram"_s);
    setMouseTracking(true);
    setMinimumSize(480, 320);
    setCursor(Qt::CrossCursor);
    // Reached with Tab and used with the keys as well as the pointer.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(u"路線図"_s);
    setAccessibleDescription(u"矢印キーで駅から駅へ移り、Enter でその駅の路線データの行へ移ります"_s);
}

void DiagramView::setStation(int index) {
    station_ = index;
    const QList<DiagramStation>& stations = model_.diagram().stations;
    if (index >= 0 && index < stations.size())
        hover_ = stations[index].distance;
    update();
    const QString text = describeStation(model_.diagram(), index);
    if (text.isEmpty()) return;
    // Qt tells a reader of the new description itself: one event a step, never two.
    setAccessibleDescription(text);
    emit hoverText(text);
}

void DiagramView::diagramChanged() {
    // The same station stays under the keys while the route is edited, as far as it exists.
    if (station_ >= model_.diagram().stations.size()) station_ = int(model_.diagram().stations.size()) - 1;
    if (hasFocus() && station_ >= 0) setStation(station_);
    update();
}

void DiagramView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The keys start at the first station; the reader hears where they stand.
    setStation(station_ >= 0 ? station_ : stepStation(model_.diagram(), -1, StationStep::First));
}

void DiagramView::keyPressEvent(QKeyEvent* e) {
    std::optional<StationStep> step;
    switch (e->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down: step = StationStep::Next; break;
    case Qt::Key_Left:
    case Qt::Key_Up: step = StationStep::Previous; break;
    case Qt::Key_Home: step = StationStep::First; break;
    case Qt::Key_End: step = StationStep::Last; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (station_ >= 0 && station_ < model_.diagram().stations.size()) {
            model_.gotoCell(TableKind::RouteData, 0, model_.diagram().stations[station_].row, 7);
            return;
        }
        break;
    default: break;
    }
    if (!step || e->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(e);
        return;
    }
    setStation(stepStation(model_.diagram(), station_, *step));
}

void DiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintRouteDiagram(p, QRectF(rect()), model_.diagram(), hover_);
}

void DiagramView::mouseMoveEvent(QMouseEvent* e) {
    const DiagramHit hit = hitRouteDiagram(model_.diagram(), QRectF(rect()), e->position());
    const std::optional<double> hover = hit.inPlot ? std::optional<double>(hit.distance) : std::nullopt;
    if (hover != hover_) {
        hover_ = hover;
        update();
    }
    setCursor(hit.stationRow >= 0 ? Qt::PointingHandCursor : Qt::CrossCursor);
    emit hoverText(hit.text);
    if (hit.inPlot)
        QToolTip::showText(e->globalPosition().toPoint(), hit.text, this);
    else
        QToolTip::hideText();
}

void DiagramView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const DiagramHit hit = hitRouteDiagram(model_.diagram(), QRectF(rect()), e->position());
    if (hit.stack.isEmpty()) return;
    // A click on stations at one distance goes to the first of them, and each next click on the
    // stack to the one after the station the keys stand on.
    const QList<DiagramStation>& stations = model_.diagram().stations;
    int row = hit.stack.first();
    if (station_ >= 0 && station_ < stations.size())
        if (const qsizetype at = hit.stack.indexOf(stations[station_].row); at >= 0)
            row = hit.stack[(at + 1) % hit.stack.size()];
    // The keys go on from the station clicked, and a reader hears which one it is.
    for (int i = 0; i < stations.size(); ++i)
        if (stations[i].row == row) setStation(i);
    // The station's row of the route data, at its name; the main window shows it, and this
    // window steps aside if it covers the cell. Posted: no window moves under a pressed button.
    QMetaObject::invokeMethod(
        this, [this, row] { model_.gotoCell(TableKind::RouteData, 0, row, 7); }, Qt::QueuedConnection);
}

void DiagramView::leaveEvent(QEvent*) {
    // The guide line stays at the station the keys stand on.
    const QList<DiagramStation>& stations = model_.diagram().stations;
    if (station_ >= 0 && station_ < stations.size() && hasFocus())
        hover_ = stations[station_].distance;
    else
        hover_.reset();
    emit hoverText(QString());
    update();
}

// --- the panel, the window, the menu and the status bar --------------------------------------

OverviewWidgets::OverviewWidgets(QMainWindow& window, Editor& editor) : QObject(&window), window_(window) {
    setObjectName(u"overview"_s);
    model_ = new OverviewModel(editor, editor.history(), editor.assets(), editor.navigation(), this);



    QMenu* view = findOrCreateMenu(window.menuBar(), u"mnuView"_s, u"表示"_s);
    // The panel is built when first shown; until then, and while it is hidden, the status bar
    // alone follows the checks.
    problemsAction_ = view->addAction(u"問題"_s);
    problemsAction_->setObjectName(u"mnuProblems"_s);
    problemsAction_->setCheckable(true);
    connect(problemsAction_, &QAction::toggled, this, [this](bool on) { problemsDock()->setVisible(on); });
    QAction* chart = view->addAction(u"路線図"_s);
    chart->setObjectName(u"mnuDiagram"_s);
    connect(chart, &QAction::triggered, this, &OverviewWidgets::showDiagram);

    status_ = new QLabel(&window);
    status_->setObjectName(u"lblProblems"_s);
    window.statusBar()->addPermanentWidget(status_);

    connect(model_, &OverviewModel::updated, this, &OverviewWidgets::refresh);
    refresh();
}

OverviewWidgets::~OverviewWidgets() = default;

QWidget* OverviewWidgets::diagramWindow() {
    // Built when first asked for: most sessions never open it, and start-up stays short. It
    // belongs to the main window (stays above it, no taskbar entry of its own).
    if (!diagram_) {
        diagram_ = new QWidget(&window_, kOwnedWindowFlags);
        diagram_->setObjectName(u"frmDiagram"_s);
        diagram_->setWindowTitle(u"路線図"_s);
        auto* layout = new QVBoxLayout(diagram_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        view_ = new DiagramView(*model_, diagram_);
        hoverLine_ = new QLabel(diagram_);
        hoverLine_->setObjectName(u"lblDiagramValues"_s);
        hoverLine_->setContentsMargins(6, 3, 6, 3);
        hoverLine_->setText(u"駅をクリックすると路線データのその行へ移ります"_s);
        layout->addWidget(view_, 1);
        layout->addWidget(hoverLine_);
        connect(view_, &DiagramView::hoverText, this, [this](const QString& text) {
            hoverLine_->setText(text.isEmpty() ? u"駅をクリックすると路線データのその行へ移ります"_s : text);
        });
        diagram_->resize(view_->sizeHint());
    }
    return diagram_;
}

void OverviewWidgets::showDiagram() {
    // The window opens at once with the diagram last drawn; a slow check runs off this thread
    // and the diagram follows when it is done.
    model_->checkSoon();
    diagramWindow();
    // Within the screen's free area whatever its scale; the diagram is drawn to the window's size.
    fitOnItsScreen(diagram_, &window_);
    diagram_->show();
    diagram_->raise();
    diagram_->activateWindow();
}

QDockWidget* OverviewWidgets::problemsDock() {
    if (!dock_) {
        dock_ = new QDockWidget(u"問題"_s, &window_);
        dock_->setObjectName(u"dockProblems"_s);
        problems_ = new ProblemsModel(this);
        QStyle* style = window_.style();
        problems_->setSeverityIcons({style->standardIcon(QStyle::SP_MessageBoxCritical),
                                     style->standardIcon(QStyle::SP_MessageBoxWarning),
                                     style->standardIcon(QStyle::SP_MessageBoxInformation)});
        list_ = new ProblemsView(dock_);
        list_->setObjectName(u"lstProblems"_s);
        list_->setAccessibleName(u"問題"_s);
        list_->setRootIsDecorated(false);
        list_->setUniformRowHeights(true);
        list_->setAlternatingRowColors(true);
        list_->setSelectionBehavior(QAbstractItemView::SelectRows);
        list_->setSelectionMode(QAbstractItemView::SingleSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->setModel(problems_);
        // An empty list says so, to the eye (drawn) and to a screen reader (its description).
        const auto sayCount = [this] {
            list_->setAccessibleDescription(problems_->rowCount() == 0 ? ProblemsView::emptyText() : model_->statusText());
            list_->viewport()->update();
        };
        connect(problems_, &QAbstractItemModel::rowsInserted, list_, sayCount);
        connect(problems_, &QAbstractItemModel::rowsRemoved, list_, sayCount);
        sayCount();
        list_->header()->setStretchLastSection(true);
        list_->setColumnWidth(0, 200);
        list_->setColumnWidth(1, 40);
        list_->setColumnWidth(2, 130);
        dock_->setWidget(list_);
        window_.addDockWidget(Qt::BottomDockWidgetArea, dock_);
        dock_->hide();
        // Tab reaches the list after the canvas.
        if (auto* main = qobject_cast<MainWindow*>(&window_)) main->addTabStop(list_);
        // The first time it is shown it takes a few lines only: the canvas above stays usable.
        connect(dock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (problemsAction_->isChecked() != visible && !window_.isMinimized())
                problemsAction_->setChecked(visible);
            if (!visible) return;
            if (listStale_) fillList();
            if (sized_) return;
            sized_ = true;
            window_.resizeDocks({dock_}, {150}, Qt::Vertical);
        });
        // Enter or a double-click on a problem goes there.
        connect(list_, &QAbstractItemView::activated, this,
                [this](const QModelIndex& index) { model_->gotoProblem(index.row()); });
    }
    return dock_;
}

QTreeView* OverviewWidgets::problemsList() {
    problemsDock();
    if (listStale_) fillList();
    return list_;
}

void OverviewWidgets::refresh() {
    status_->setText(model_->statusText());
    // A hidden panel is filled when it is shown: a full route has thousands of problems.
    if (dock_ && dock_->isVisible())
        fillList();
    else
        listStale_ = true;
    if (diagram_ && diagram_->isVisible()) view_->diagramChanged();
}

void OverviewWidgets::fillList() {
    listStale_ = false;
    // Only the problems that changed change rows: the current item and the selection stay on a
    // problem that is still there.
    problems_->setProblems(model_->problems(), std::make_shared<const RouteDocument>(model_->document()));
}

} // namespace velmora
