#pragma once

#include <QObject>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;

namespace velmora {

class Editor;
class GridControl;
class MainWindow;
class OverviewModel;
class TableFind;

// The 編集 menu's items and the find bar of spreadsheet editing, bound to the editor's TableEditing
// and a TableFind; the behaviour is theirs. The grids bind their own keys and context menu.
class EditingWidgets : public QObject {
    Q_OBJECT
  public:
    EditingWidgets(MainWindow& window, Editor& editor, OverviewModel& overview);
    ~EditingWidgets() override;

    TableFind& find() { return *find_; }
    QToolBar* findBar() const { return findBar_; }

  protected:
    // The keys of a box that a grid click readied: they act on the grid until the user types.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool boxKey(QWidget* box, QKeyEvent* key);
    void rowCommand(int which);
    void showFindBar();
    void findFromBar(int direction);
    void showFindStatus();

    MainWindow& window_;
    Editor& ed_;
    TableFind* find_ = nullptr;
    QMenu* editMenu_ = nullptr;
    QList<QAction*> commands_;
    QToolBar* findBar_ = nullptr;
    QLineEdit* findText_ = nullptr;
    QLabel* findStatus_ = nullptr;
    // The box the editor gave the keys to after a grid click, until the user types or clicks in it.
    QWidget* readied_ = nullptr;
};

} // namespace velmora
