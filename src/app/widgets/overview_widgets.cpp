#include "app/widgets/overview_widgets.h"

#include "app/widgets/owned_window.h"

#include "app/editor.h"
#include "diagram/route_diagram.h"
#include "overview/overview_model.h"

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
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

// A row of the 問題 panel. Its texts are made when the view first asks for them: a full route has
// thousands of problems, and the panel shows a screenful (its rows are of one height and its
// columns of fixed widths, so the view asks only for the rows in sight).
class ProblemItem : public QTreeWidgetItem {
  public:
    ProblemItem(const RouteProblem& problem, std::shared_ptr<const RouteDocument> doc)
        : problem_(problem), doc_(std::move(doc)) {}

    QVariant data(int column, int role) const override {
        const bool text =
            role == Qt::DisplayRole || role == Qt::EditRole || (role == Qt::ToolTipRole && column == 3);
        if (!text || column < 0 || column > 3) return QTreeWidgetItem::data(column, role);
        if (!made_) {
            const ProblemPlace place = OverviewModel::placeOf(problem_, *doc_);
            texts_ = {place.table, place.rowId, place.column, problem_.message()};
            made_ = true;
        }
        return texts_[size_t(column)];
    }

  private:
    RouteProblem problem_;
    std::shared_ptr<const RouteDocument> doc_;
    mutable bool made_ = false;
    mutable std::array<QString, 4> texts_;
};

} // namespace

QMenu* findOrCreateMenu(QMenuBar* bar, const QString& objectName, const QString& title) {
    if (auto* menu = bar->findChild<QMenu*>(objectName, Qt::FindDirectChildrenOnly)) return menu;
    static const QStringList order = {u"mnuFile"_s, u"mnuEdit"_s, u"mnuView"_s, u"mnuHelp"_s};
    const qsizetype rank = order.indexOf(objectName);
    auto* menu = new QMenu(title, bar);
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
    if (hit.stationRow < 0) return;
    // The station's row of the route data, at its name.
    model_.gotoCell(TableKind::RouteData, 0, hit.stationRow, 7);
    if (QWidget* main = parentWidget() ? parentWidget()->parentWidget() : nullptr) {
        main->raise();
        main->activateWindow();
    }
}

void DiagramView::leaveEvent(QEvent*) {
    hover_.reset();
    emit hoverText(QString());
    update();
}

// --- the panel, the window, the menu and the status bar --------------------------------------

OverviewWidgets::OverviewWidgets(QMainWindow& window, Editor& editor) : QObject(&window), window_(window) {
    setObjectName(u"overview"_s);
    model_ = new OverviewModel(editor, this);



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
    model_->checkNow();
    diagramWindow();
    diagram_->show();
    diagram_->raise();
    diagram_->activateWindow();
}

QDockWidget* OverviewWidgets::problemsDock() {
    if (!dock_) {
        dock_ = new QDockWidget(u"問題"_s, &window_);
        dock_->setObjectName(u"dockProblems"_s);
        list_ = new QTreeWidget(dock_);
        list_->setObjectName(u"lstProblems"_s);
        list_->setRootIsDecorated(false);
        list_->setUniformRowHeights(true);
        list_->setAlternatingRowColors(true);
        list_->setHeaderLabels({u"表"_s, u"ID"_s, u"列"_s, u"内容"_s});
        list_->header()->setStretchLastSection(true);
        list_->setColumnWidth(0, 200);
        list_->setColumnWidth(1, 40);
        list_->setColumnWidth(2, 130);
        dock_->setWidget(list_);
        window_.addDockWidget(Qt::BottomDockWidgetArea, dock_);
        dock_->hide();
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
        connect(list_, &QTreeWidget::itemActivated, this,
                [this](QTreeWidgetItem* item) { model_->gotoProblem(list_->indexOfTopLevelItem(item)); });
    }
    return dock_;
}

QTreeWidget* OverviewWidgets::problemsList() {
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
    if (diagram_ && diagram_->isVisible()) view_->update();
}

void OverviewWidgets::fillList() {
    listStale_ = false;
    QStyle* style = list_->style();
    const QIcon icons[3] = {style->standardIcon(QStyle::SP_MessageBoxCritical),
                            style->standardIcon(QStyle::SP_MessageBoxWarning),
                            style->standardIcon(QStyle::SP_MessageBoxInformation)};
    const int top = list_->indexOfTopLevelItem(list_->itemAt(0, 0));
    list_->setUpdatesEnabled(false);
    list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(model_->problems().size());
    const auto doc = std::make_shared<const RouteDocument>(model_->document());
    for (const RouteProblem& p : model_->problems()) {
        auto* item = new ProblemItem(p, doc);
        item->setIcon(0, icons[int(p.severity)]);
        items << item;
    }
    list_->addTopLevelItems(items);
    // The panel keeps its place in the list while the route is edited.
    if (top > 0 && top < list_->topLevelItemCount())
        list_->scrollToItem(list_->topLevelItem(top), QAbstractItemView::PositionAtTop);
    list_->setUpdatesEnabled(true);
}

} // namespace velmora
