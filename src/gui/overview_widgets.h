#pragma once

#include <QObject>
#include <QWidget>
#include <optional>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QMenuBar;
class QTreeView;

namespace velmora {

class Editor;
class OverviewModel;
class ProblemsModel;

// The menu of the menu bar with this object name, made with this title where it is missing. The
// bar's menus keep the order ファイル, 編集, 表示, ヘルプ whichever is made first.
QMenu* findOrCreateMenu(QMenuBar* bar, const QString& objectName, const QString& title);

// The route diagram drawn by the route model's renderer, with the values under the pointer and a
// click on a station going to its row. Without a pointer: the arrow keys (and Home, End) step
// from station to station, Enter goes to the station's row; a screen reader reads the station
// the keys stand on from the accessible description.
class DiagramView : public QWidget {
    Q_OBJECT
  public:
    DiagramView(OverviewModel& model, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1200, 680}; }
    // The station the keys stand on (an index into the diagram's stations), -1 for none.
    int currentStation() const { return station_; }
    // The diagram changed: the station the keys stand on is kept where it still exists.
    void diagramChanged();

  signals:
    void hoverText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

  private:
    void setStation(int index);

    OverviewModel& model_;
    std::optional<double> hover_;
    int station_ = -1;
};

// The problems panel "問題", the route diagram window "路線図", their items in the "表示" menu and
// the count in the status bar, all over one OverviewModel of the main window's editor.
class OverviewWidgets : public QObject {
    Q_OBJECT
  public:
    OverviewWidgets(QMainWindow& window, Editor& editor);
    ~OverviewWidgets() override;

    OverviewModel& model() { return *model_; }
    // The 問題 panel, built on first use, and its list brought up to date.
    QDockWidget* problemsDock();
    QTreeView* problemsList();
    ProblemsModel* problemsModel() const { return problems_; }
    // The 路線図 window, built on first use.
    QWidget* diagramWindow();
    QLabel* statusLabel() const { return status_; }
    void showDiagram();

  private:
    void refresh();
    void fillList();

    QMainWindow& window_;
    OverviewModel* model_;
    QDockWidget* dock_ = nullptr;
    QTreeView* list_ = nullptr;
    ProblemsModel* problems_ = nullptr;
    QAction* problemsAction_ = nullptr;
    bool listStale_ = true;
    QWidget* diagram_ = nullptr;
    DiagramView* view_ = nullptr;
    QLabel* hoverLine_ = nullptr;
    QLabel* status_;
    bool sized_ = false;
};

} // namespace velmora
