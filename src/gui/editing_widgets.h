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

  private:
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
};

} // namespace velmora
