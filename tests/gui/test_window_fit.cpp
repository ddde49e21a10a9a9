// The window as a user meets it: windows owned by the main window, dialogs in Japanese, every
// caption and ID readable in its place, one scroll bar per grid, the zoom and the canvas's
// wheel and paging keys.
#include "gui_fixture.h"

#include "editor/editor.h"
#include "gui/control_widgets.h"
#include "gui/fonts.h"
#include "gui/grid_view.h"
#include "gui/help_windows.h"
#include "gui/main_window.h"
#include "gui/qt_translations.h"
#include "gui/twips.h"
#include "gui/viewer_window.h"
#include "gui/widget_ui.h"
#include "viewer/viewer.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <QComboBox>
#include <QWheelEvent>
#include <QWindow>
#include <QtMath>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
// A window of the main window's own: its parent is the main window, it is a dialog-type window
// (transient for the main window) and has no minimize or maximize button.
bool ownedBy(const QWidget* w, const QWidget* mainWindow) {
    return w->parentWidget() == mainWindow && w->windowType() == Qt::Dialog &&
           !(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// Runs `inspect` on the modal dialog the next call opens, then closes it.
template <typename Dialog, typename F> void whenModalOpens(F inspect) {
    QTimer::singleShot(0, [inspect] {
        auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(d);
        inspect(d);
        d->reject();
    });
}

// Room a cell text needs in a grid view: the delegate's margins and the grid line.
int cellRoom(const QTableView* v, const QString& text) {
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    return qCeil(QFontMetricsF(v->font()).horizontalAdvance(text)) + 2 * margin + 1;
}
} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewerAndHelpWindowsAreOwnedAndOpenBesideTheContent();
    void dialogsAreOwnedAndJapanese();
    void everyIdAndCaptionFitsItsColumn_data();
    void everyIdAndCaptionFitsItsColumn();
    void labelsAndViewerButtonsShowTheirCaptions();
    void frozenColumnsHaveNoScrollBar();
    void zoomScalesPlacesSizesAndFonts();
    void smallScreenScrollsTheContent();
    void wheelAndPageKeysMoveTheCanvas();

  private:
    template <typename T> T* w(const QString& name) {
        auto* widget = qobject_cast<T*>(win_->widget(name));
        if (!widget) qFatal("no widget %s of that kind", qPrintable(name));
        return widget;
    }

    QTemporaryDir dir_;
    QString root_;
    std::unique_ptr<MainWindow> win_;
};

void WindowFitTest::initTestCase() {
    useJapaneseGothicFonts();
    // scripts/setup installs Qt's translations (qt6-translations-l10n).
    QVERIFY2(useQtJapaneseTexts(), "qtbase_ja.qm is not in Qt's translations folder");
    root_ = test::makeSampleInstall(dir_);
    QVERIFY2(!root_.isEmpty(), "velmora-sample failed");
}

void WindowFitTest::init() {
    win_ = std::make_unique<MainWindow>(root_);
    win_->resize(1280, 900);
    win_->show();
    QVERIFY(QTest::qWaitForWindowExposed(win_.get()));
    win_->widget(u"Picture2"_s); // every widget built, also those below the first screen
}

void WindowFitTest::cleanup() {
    win_.reset();
}

void WindowFitTest::viewerAndHelpWindowsAreOwnedAndOpenBesideTheContent() {
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(u"Command9"_s), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(u"Command11"_s), Qt::LeftButton);
    const QRect content(w<QWidget>(u"Picture1"_s)->mapToGlobal(QPoint(0, 0)),
                        w<QWidget>(u"Picture1"_s)->size());
    const QRect screen = win_->screen()->availableGeometry();
    for (QWidget* owned :
         {static_cast<QWidget*>(win_->viewerWindow()), static_cast<QWidget*>(win_->helpWindow()),
          static_cast<QWidget*>(win_->simpleHelpWindow())}) {
        QVERIFY2(owned->isVisible(), qPrintable(owned->objectName()));
        QVERIFY2(ownedBy(owned, win_.get()), qPrintable(owned->objectName()));
        QCOMPARE(owned->windowHandle()->transientParent(), win_->windowHandle());
    }
    // The help windows open right of the content where the screen has room, else at its right
    // edge; never at the screen's corner, never off the screen.
    for (HelpTextWindow* help : {win_->helpWindow(), win_->simpleHelpWindow()}) {
        const QRect g = help->geometry();
        QVERIFY2(screen.contains(g), qPrintable(help->objectName()));
        QVERIFY(g.right() > content.center().x());
        QVERIFY(g.top() >= content.top());
    }
    // Where the user moved it stays when it opens again.
    win_->helpWindow()->close();
    win_->helpWindow()->move(win_->helpWindow()->pos() - QPoint(5, 5));
    const QPoint moved = win_->helpWindow()->pos();
    QTest::mouseClick(w<QPushButton>(u"Command9"_s), Qt::LeftButton);
    QCOMPARE(win_->helpWindow()->pos(), moved);
}

void WindowFitTest::dialogsAreOwnedAndJapanese() {
    QWidget* mainWindow = win_.get();
    whenModalOpens<QMessageBox>([mainWindow](QMessageBox* box) {
        QVERIFY(ownedBy(box, mainWindow));
        const QString yes = box->button(QMessageBox::Yes)->text();
        const QString no = box->button(QMessageBox::No)->text();
        QVERIFY2(yes != u"&Yes"_s && !yes.contains(u"Yes"_s), qPrintable(yes));
        QVERIFY2(!no.contains(u"No"_s), qPrintable(no));
    });
    win_->ui().question(u"表示しますか"_s, u"警告設定"_s);

    // A short message under a longer title keeps room for the whole title.
    whenModalOpens<QMessageBox>([](QMessageBox* box) {
        QFont bold = box->font();
        bold.setBold(true);
        QVERIFY(box->width() >= QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100);
    });
    win_->ui().message(u"保存しました"_s, u"保存完了"_s, MessageIcon::Information);

    whenModalOpens<QFileDialog>([mainWindow](QFileDialog* dialog) {
        QVERIFY(ownedBy(dialog, mainWindow));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        for (QAbstractButton* b : buttons->buttons())
            QVERIFY2(!b->text().contains(u"Save"_s) && !b->text().contains(u"Cancel"_s),
                     qPrintable(b->text()));
        // The detail columns are at least as wide as their captions.
        auto* details = dialog->findChild<QTreeView*>(u"treeView"_s);
        QVERIFY(details);
        QHeaderView* header = details->header();
        for (int c = 0; c < header->count(); ++c) {
            const QString caption = header->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(c) >= header->fontMetrics().horizontalAdvance(caption),
                     qPrintable(caption));
        }
    });
    QCOMPARE(win_->ui().fileDialog(FileDialogMode::Save, u".csv|*.csv"_s), QString());
}

void WindowFitTest::everyIdAndCaptionFitsItsColumn_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("100 %") << 100;
    QTest::newRow("150 %") << 150;
    QTest::newRow("200 %") << 200;
}

void WindowFitTest::everyIdAndCaptionFitsItsColumn() {
    QFETCH(int, percent);
    win_->zoom().setPercent(percent);
    const QList<GridView*> grids = win_->findChildren<GridView*>();
    QCOMPARE(grids.size(), 14);
    for (GridView* g : grids) {
        const Table& t = g->control().table();
        // The IDs of column 0: 0 to 35 in the route table, from 1 in the others.
        const QString first = t.cell(1, 0);
        QVERIFY(first == u"0"_s || first == u"1"_s);
        for (int c = 0; c < t.cols(); ++c) {
            QTableView* v = g->viewOf(c);
            if (!v || t.colWidth(c) <= 0) continue;
            QHeaderView* header = v->horizontalHeader();
            const int width = header->sectionSize(c);
            const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const QString caption = t.cell(0, c);
            QVERIFY2(QFontMetricsF(header->font()).horizontalAdvance(caption) + 2 * headerMargin <= width,
                     qPrintable(g->objectName() + u" "_s + caption));
            if (c > 0) continue;
            for (int r = 1; r < t.rows(); ++r) {
                QCOMPARE(t.cell(r, 0), QString::number(first.toInt() + r - 1));
                QVERIFY2(cellRoom(v, t.cell(r, 0)) <= width,
                         qPrintable(g->objectName() + u" ID "_s + t.cell(r, 0)));
            }
        }
    }
    // A grid laid out to show all its columns shows them all beside its scroll bar ("踏切").
    GridView* track = win_->grid(u"MSFlexGrid2"_s);
    track->scrollView()->horizontalScrollBar()->setValue(0);
    const int last = track->control().table().cols() - 1;
    QCOMPARE(track->control().table().cell(0, last), u"踏切"_s);
    const QRect lastCell = track->cellRect(1, last);
    QVERIFY(lastCell.right() < track->scrollView()->viewport()->width());

    // A typed text wider than its column widens it.
    GridView* stations = win_->grid(u"MSFlexGrid3"_s);
    Table& table = stations->control().table();
    const QString longName = u"とても長い駅画像の名前とても長い駅画像の名前"_s;
    table.setCell(3, 1, longName);
    QTRY_VERIFY(cellRoom(stations->scrollView(), longName) <=
                stations->scrollView()->horizontalHeader()->sectionSize(1));
}

void WindowFitTest::labelsAndViewerButtonsShowTheirCaptions() {
    int checked = 0;
    for (LabelWidget* label : win_->findChildren<LabelWidget*>()) {
        if (!label->isVisibleTo(win_.get()) || label->text().isEmpty()) continue;
        // The dashed rules are drawing, cut where the layout ends them.
        if (label->objectName().startsWith(u"Line"_s)) continue;
        ++checked;
        QVERIFY2(label->captionFits(), qPrintable(label->objectName() + u" "_s + label->text()));
    }
    QVERIFY(checked > 100);
    // The two labels that used to wrap keep their caption on one line.
    for (const QString& name : {u"Label2(17)"_s, u"Label2(18)"_s}) {
        auto* label = w<LabelWidget>(name);
        QVERIFY(QFontMetricsF(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width());
    }

    // The Viewer at its "S" size shows both button rows whole, and its picture stays 1000 x 350.
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QTest::mouseClick(w<QPushButton>(u"Command13(0)"_s), Qt::LeftButton);
    ViewerWindow* viewer = win_->viewerWindow();
    QVERIFY(viewer->width() >= twipsToPx(5200));
    for (int i = 0; i < Viewer::kButtonCount; ++i) {
        QPushButton* b = viewer->button(i);
        // On a screen narrower than the rows the window keeps to the screen and scrolls to them.
        auto* scroll = viewer->findChild<QScrollArea*>(u"ViewerScroll"_s);
        scroll->ensureWidgetVisible(b, 0, 0);
        QVERIFY2(viewer->rect().contains(QRect(b->mapTo(viewer, QPoint(0, 0)), b->size())), qPrintable(b->text()));
        QVERIFY2(QFontMetricsF(b->font()).horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
    }
    QCOMPARE(viewer->display()->size(), QSize(1000, 350));
}

void WindowFitTest::frozenColumnsHaveNoScrollBar() {
    Editor& ed = win_->editor();
    GridView* route = win_->grid(u"MSFlexGrid5"_s);
    for (const QString& boxLabel : {u"Label2(2)"_s, u"Label2(1)"_s}) {
        ed.label(boxLabel).click(); // 9 frozen columns, then 1
        for (GridView* g : win_->findChildren<GridView*>()) {
            QTableView* frozen = g->frozenView();
            QVERIFY(!frozen->horizontalScrollBar()->isVisible());
            if (frozen->isVisible()) {
                // The rows of both parts stay level.
                QCOMPARE(frozen->viewport()->height(), g->scrollView()->viewport()->height());
                QCOMPARE(frozen->mapTo(g, QPoint(0, 0)).y(), g->scrollView()->mapTo(g, QPoint(0, 0)).y());
            }
        }
        QVERIFY(route->frozenView()->isVisible());
    }
    QCOMPARE(route->frozenColumns(), QList<int>{0});
}

void WindowFitTest::zoomScalesPlacesSizesAndFonts() {
    QMenu* view = win_->menuBar()->findChild<QMenu*>(u"mnuView"_s);
    QVERIFY(view);
    QCOMPARE(view->title(), u"表示(&V)"_s);
    QStringList order;
    for (QAction* a : win_->menuBar()->actions())
        order << a->menu()->objectName();
    QCOMPARE(order.indexOf(u"mnuView"_s),
             order.indexOf(u"mnuFile"_s) + (order.contains(u"mnuEdit"_s) ? 2 : 1));
    auto* in = view->findChild<QAction*>(u"mnuZoomIn"_s);
    auto* out = view->findChild<QAction*>(u"mnuZoomOut"_s);
    auto* normal = view->findChild<QAction*>(u"mnuZoomNormal"_s);
    QVERIFY(in && out && normal);
    QCOMPARE(in->text(), u"拡大"_s);
    QCOMPARE(out->text(), u"縮小"_s);
    QCOMPARE(normal->text(), u"標準のサイズ"_s);
    QCOMPARE(in->shortcut(), QKeySequence(u"Ctrl++"_s));
    QCOMPARE(out->shortcut(), QKeySequence(u"Ctrl+-"_s));
    QCOMPARE(normal->shortcut(), QKeySequence(u"Ctrl+0"_s));
    QVERIFY(!out->isEnabled());

    QWidget* load = w<QWidget>(u"Command1"_s);
    QWidget* banner = w<QWidget>(u"Label8(1)"_s); // on the canvas, in canvas pixels
    QWidget* grid = w<QWidget>(u"MSFlexGrid3"_s);
    const QRect load100 = load->geometry();
    const QPoint banner100 = banner->pos();
    const int gridHeight100 = grid->height();
    const qreal font100 = load->font().pointSizeF();
    Editor& ed = win_->editor();
    ed.picture(u"Picture2"_s).setTop(-1500);
    const int canvas100 = w<QWidget>(u"Picture2"_s)->y();

    in->trigger();
    in->trigger();
    QCOMPARE(win_->zoom().percent(), 150);
    QCOMPARE(load->geometry(), QRect(qRound(load100.x() * 1.5), qRound(load100.y() * 1.5),
                                     qRound(load100.width() * 1.5), qRound(load100.height() * 1.5)));
    QCOMPARE(banner->pos(), banner100 * 1.5);
    QCOMPARE(grid->height(), qRound(gridHeight100 * 1.5));
    QCOMPARE(load->font().pointSizeF(), font100 * 1.5);
    QCOMPARE(w<QWidget>(u"Picture2"_s)->y(), qRound(canvas100 * 1.5));
    // The drag works in canvas pixels: a pointer 30 screen pixels below the press point is
    // 20 canvas pixels, added as 20 twips.
    QWidget* canvas = w<QWidget>(u"Picture2"_s);
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(1200, 300));
    QTest::mouseMove(canvas, QPoint(1200, 330));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(1200, 330));
    QCOMPARE(ed.picture(u"Picture2"_s).top(), -1500 + 20);
    // The Viewer's picture is never scaled.
    QTest::mouseClick(w<QPushButton>(u"Command6"_s), Qt::LeftButton);
    QCOMPARE(win_->viewerWindow()->display()->size(), QSize(1000, 350));

    normal->trigger();
    QCOMPARE(load->geometry(), load100);
    QCOMPARE(banner->pos(), banner100);
    QCOMPARE(load->font().pointSizeF(), font100);
}

void WindowFitTest::smallScreenScrollsTheContent() {
    win_->resize(800, 500);
    QScrollArea* scroll = win_->contentScroll();
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
    // At the end of both bars the viewport's bottom-right corner is in view.
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    QWidget* viewport = w<QWidget>(u"Picture1"_s);
    const QPoint corner = viewport->mapTo(scroll->viewport(), QPoint(viewport->width(), viewport->height()));
    QVERIFY(scroll->viewport()->rect().contains(corner - QPoint(1, 1)));
    // Zoomed in, the content grows and still scrolls into reach.
    win_->zoom().setPercent(200);
    QTRY_VERIFY(scroll->widget()->minimumHeight() > viewport->geometry().bottom());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
}

void WindowFitTest::wheelAndPageKeysMoveTheCanvas() {
    Picture& model = win_->editor().picture(u"Picture2"_s);
    QWidget* canvas = w<QWidget>(u"Picture2"_s);
    const auto turn = [](QWidget* target, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWheelEvent e(QPointF(20, 10), target->mapToGlobal(QPointF(20, 10)), {}, QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        // As from the window system: only such wheel events go on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(target, &e);
        return e.isAccepted();
    };
    QVERIFY(turn(canvas, -120));
    QCOMPARE(model.top(), -720);
    // A wheel turned over a label standing on the canvas reaches the canvas too.
    QVERIFY(turn(w<QWidget>(u"Label8(0)"_s), -240));
    QCOMPARE(model.top(), -2160);
    QVERIFY(turn(canvas, 360));
    QCOMPARE(model.top(), 0);
    // At the top the event goes on to the window's scroll area.
    QVERIFY(!turn(canvas, 120));
    QCOMPARE(model.top(), 0);

    // Ctrl with the wheel zooms the window wherever the pointer is, and nothing under it moves.
    win_->zoom().setPercent(100);
    auto* combo = w<QComboBox>(u"Combo1"_s);
    const QString comboText = combo->currentText();
    turn(canvas, -120, Qt::ControlModifier);
    QCOMPARE(win_->zoom().percent(), 100); // towards the user at 100 %: stays
    turn(canvas, 120, Qt::ControlModifier);
    QCOMPARE(win_->zoom().percent(), 125);
    QCOMPARE(model.top(), 0);
    combo->setFocus();
    turn(combo, 120, Qt::ControlModifier);
    QCOMPARE(win_->zoom().percent(), 150);
    QCOMPARE(combo->currentText(), comboText);
    turn(combo, -240, Qt::ControlModifier);
    QCOMPARE(win_->zoom().percent(), 100);
    QCOMPARE(combo->currentText(), comboText);

    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_PageDown);
    QCOMPARE(model.top(), -9600);
    QTest::keyClick(canvas, Qt::Key_PageUp);
    QCOMPARE(model.top(), 0);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(canvas, Qt::Key_PageDown);
    QCOMPARE(model.top(), -48360);
    QCOMPARE(canvas->y(), twipsToPx(-48360));
}

QTEST_MAIN(WindowFitTest)
#include "test_window_fit.moc"
