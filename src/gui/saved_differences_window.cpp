/*
 * Adds a 表示 menu entry that opens a window of the differences from the saved file. The window is
 * built once and parented to the main window. Each show and each 再読み込み press recomputes the owned
 * SavedDifferences model, refills the list from its lines and sets the label.
 */
#include "gui/saved_differences_window.h"

#include "editor/editor.h"
#include "editor/overview/saved_differences.h"
#include "gui/overview_widgets.h"
#include "gui/owned_window.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

// Parented to the main window so Qt destroys this object with it; the model is owned here and
// deleted in the destructor.
SavedDifferencesWindow::SavedDifferencesWindow(QMainWindow& window, Editor& editor, OverviewModel& overview)
    : QObject(&window), main_(window), model_(new SavedDifferences(editor, overview)) {
    setObjectName(u"savedDifferences"_s);
    QMenu* view = findOrCreateMenu(window.menuBar(), u"mnuView"_s, u"表示"_s);
    QAction* action = view->addAction(u"保存済みとの違い"_s);
    action->setObjectName(u"mnuSavedDifferences"_s);
    connect(action, &QAction::triggered, this, &SavedDifferencesWindow::show);
}

SavedDifferencesWindow::~SavedDifferencesWindow() { delete model_; }

void SavedDifferencesWindow::show() {
    // The widgets are built on the first call only; later calls reuse them and just refresh and
    // re-show.
    if (!window_) {
        window_ = new QWidget(&main_, kOwnedWindowFlags);
        window_->setObjectName(u"frmSavedDifferences"_s);
        window_->setWindowTitle(u"保存済みとの違い"_s);
        auto* layout = new QVBoxLayout(window_);
        note_ = new QLabel(window_);
        note_->setObjectName(u"lblSavedDifferences"_s);
        list_ = new QListWidget(window_);
        list_->setObjectName(u"lstSavedDifferences"_s);
        list_->setAccessibleName(u"保存済みとの違い"_s);
        auto* again = new QPushButton(u"再読み込み"_s, window_);
        again->setObjectName(u"cmdSavedDifferencesRefresh"_s);
        layout->addWidget(note_);
        layout->addWidget(list_, 1);
        layout->addWidget(again, 0, Qt::AlignRight);
        // Enter and a double-click go to the line's cell, as a problem's line does.
        connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
            // The row number is passed as is, so the list must keep the order refresh gave it from
            // lines().
            model_->gotoChange(list_->row(item));
        });
        connect(again, &QPushButton::clicked, this, &SavedDifferencesWindow::refresh);
        window_->resize(640, 360);
    }
    refresh();
    fitOnItsScreen(window_, &main_);
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void SavedDifferencesWindow::refresh() {
    model_->refresh();
    list_->clear();
    list_->addItems(model_->lines());
    // Without a note from the model, the label counts changes(): 3 changes read "3 件の違い…".
    note_->setText(model_->note().isEmpty() ? u"%1 件の違い（行を選んで Enter かダブルクリックでその値へ）"_s.arg(model_->changes().size())
                                            : model_->note());
    // Selecting the first row lets Enter act at once; an empty list keeps no current row.
    if (list_->count() > 0) list_->setCurrentRow(0);
}

} // namespace velmora
