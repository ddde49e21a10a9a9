#pragma once

// The window "保存済みとの違い" (menu 表示): the lines of SavedDifferences, made afresh each time it is
// shown or 再読み込み is pressed; Enter or a double-click on a line goes to its cell.

#include <QObject>

class QListWidget;
class QLabel;
class QMainWindow;
class QWidget;

namespace velmora {

class Editor;
class OverviewModel;
class SavedDifferences;

class SavedDifferencesWindow : public QObject {
    Q_OBJECT
  public:
    SavedDifferencesWindow(QMainWindow& window, Editor& editor, OverviewModel& overview);
    ~SavedDifferencesWindow() override;

    // Compares again and shows the window (built on first use).
    void show();
    QWidget* window() const { return window_; }
    QListWidget* list() const { return list_; }
    QLabel* note() const { return note_; }

  private:
    void refresh();

    QMainWindow& main_;
    SavedDifferences* model_;
    QWidget* window_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* note_ = nullptr;
};

} // namespace velmora
