// The window's rules that live in the core: where a window stands on a screen and steps aside
// from a place, stepping through the diagram's stations and what a reader hears of one, the 問題
// rows kept across re-checks, and the folder a file dialog starts in.
#include "desktop/dialog_folder.h"
#include "diagram/route_diagram.h"
#include "diagram/station_cursor.h"
#include "editor/overview/problems_model.h"
#include "screen/window_fit.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
// Builds a problem at the given line and field, with kind and sentence defaulting as shown; its
// text embeds line and field, so no two problems built here at different places carry the same
// text.
RouteProblem problem(int line, int field, CheckKind kind = CheckKind::Unsavable, quint8 sentence = 0) {
    RouteProblem p;
    p.line = line;
    p.field = field;
    p.kind = kind;
    p.sentence = sentence;
    p.text = u"値 %1:%2"_s.arg(line).arg(field);
    return p;
}
} // namespace

class WindowRulesTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs a window with where it should end up on a 683 x 360 area, the same area the
    // test below hard-codes. In the second row the right edge 600 + 300 = 900 passes 683, so x
    // becomes 683 - 300 = 383 while the size is kept.
    void fitOnScreen_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("expected");
        const QRect available(0, 0, 683, 360);
        QTest::newRow("fits: stays") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
        QTest::newRow("off the right: moved in") << QRect(600, 10, 300, 200) << QRect(383, 10, 300, 200);
        // A window wider and taller than the area is cut to the area's own size and placed at its
        // origin.
        QTest::newRow("larger than the area: as large as it")
            << QRect(40, 40, 1824, 850) << QRect(0, 0, 683, 360);
        // Only the height overflows: it is cut to 360 and y goes to 0, while x and the width stay
        // as they were.
        QTest::newRow("too tall only") << QRect(100, 50, 300, 1120) << QRect(100, 0, 300, 360);
        QTest::newRow("left of the area") << QRect(-50, -20, 100, 100) << QRect(0, 0, 100, 100);
    }
    // The area must match the 683 x 360 the rows were worked out against.
    void fitOnScreen() {
        QFETCH(QRect, window);
        QFETCH(QRect, expected);
        QCOMPARE(velmora::fitOnScreen(window, QRect(0, 0, 683, 360)), expected);
    }

    // Rows are worked out on the 1366 x 768 area with a 200 x 150 minimum, both of which are
    // passed in by the test below.
    void stepAside_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QRect>("expected");
        const QSize min(200, 150);
        Q_UNUSED(min);
        QTest::newRow("covers nothing: stays") << QRect(0, 0, 400, 300) << QRect(500, 500, 50, 20)
                                               << QRect(0, 0, 400, 300);
        // On a 1366 x 768 area: a place at the bottom: the window goes above it, as near as it can.
        QTest::newRow("above the place") << QRect(100, 300, 600, 400) << QRect(200, 600, 80, 20)
                                         << QRect(100, 200, 600, 400);
        // The place ends at y 120, so the window starts there and keeps its 400 height, reaching
        // 520, inside 768.
        QTest::newRow("below the place") << QRect(100, 0, 600, 400) << QRect(200, 100, 80, 20)
                                         << QRect(100, 120, 600, 400);
        // A window as wide as the screen cannot go left or right: above or below, the nearer.
        QTest::newRow("the diagram over a cell: the largest side, right of it")
            << QRect(83, 44, 1200, 680) << QRect(300, 400, 100, 20) << QRect(400, 44, 966, 680);
        // The place spans y 300 to 320 and x 600 to 700. The band below, 1366 x 448, beats the
        // band above at 1366 x 300, the left column at 600 x 768 and the right one at 666 x 768,
        // so the window is cut to that band.
        QTest::newRow("no side has room for it whole: the largest side")
            << QRect(0, 0, 1366, 768) << QRect(600, 300, 100, 20) << QRect(0, 320, 1366, 448);
        // Above leaves 100 and below 768 - 700 = 68, both under the 150 minimum height, and the
        // place is full width, so left and right are empty: nothing moves.
        QTest::newRow("no side has room even for its minimum: stays")
            << QRect(0, 0, 1366, 768) << QRect(0, 100, 1366, 600) << QRect(0, 0, 1366, 768);
    }
    // Only a moved window is checked for clearing the place and staying inside the area. An
    // unmoved one may still overlap, as in the last row.
    void stepAside() {
        QFETCH(QRect, window);
        QFETCH(QRect, place);
        QFETCH(QRect, expected);
        const QRect available(0, 0, 1366, 768);
        const QRect r = velmora::stepAside(window, place, available, QSize(200, 150));
        QCOMPARE(r, expected);
        if (r != window) {
            QVERIFY(!r.intersects(place));
            QVERIFY(available.contains(r));
        }
    }

    // On an empty diagram, stepping reports -1 and describing reports an empty string.
    void stationsStepAndAreRead() {
        RouteDiagram d;
        QCOMPARE(stepStation(d, -1, StationStep::Next), -1);
        QCOMPARE(describeStation(d, 0), QString());
        DiagramStation a;
        a.row = 1;
        a.name = u"始発ｴｷ"_s;
        a.departure = 10 * 3600;
        DiagramStation b;
        b.row = 5;
        b.distance = 1200;
        b.name = u"中央駅"_s;
        b.pass = true;
        DiagramStation c;
        c.row = 36;
        c.distance = 2500.5;
        c.name = u"終点"_s;
        c.arrival = 10 * 3600 + 5 * 60 + 7;
        d.stations = {a, b, c};
        d.limits = {DiagramLimit{0, 1200, 60}, DiagramLimit{1200, 2500.5, 45}};
        // Each entry is from, step and expected index. From -1, Next gives the first station and
        // Previous gives the last. Steps stop at either end and don't wrap: 2 Next stays at 2. An
        // index out of range, such as 7, steps Next to 0.
        const std::tuple<int, StationStep, int> steps[] = {
            {-1, StationStep::Next, 0}, {-1, StationStep::Previous, 2}, {0, StationStep::Next, 1},
            {2, StationStep::Next, 2},  {0, StationStep::Previous, 0},  {1, StationStep::Last, 2},
            {2, StationStep::First, 0}, {7, StationStep::Next, 0}};
        for (const auto& [from, step, to] : steps)
            QCOMPARE(stepStation(d, from, step), to);
        // The ID shown is the row minus one: rows 1, 5 and 36 read as 0, 4 and 35. The departure
        // of 36000 s reads 10:00:00, and distance defaults to 0.
        QCOMPARE(describeStation(d, 0), u"駅 1/3 ID 0「始発ｴｷ」停車 距離 0 m 発 10:00:00 制限 60 km/h"_s);
        // A limit holds from its start: the station at 1200 m is under the second one.
        QCOMPARE(describeStation(d, 1), u"駅 2/3 ID 4「中央駅」通過 距離 1200 m 制限 45 km/h"_s);
        // 2500.5 m is the end of the last limit and falls outside it, so no limit is read. The
        // arrival of 36307 s gives 10:05:07.
        QCOMPARE(describeStation(d, 2), u"駅 3/3 ID 35「終点」停車 距離 2500.5 m 着 10:05:07 制限なし"_s);
        // One past the last station reads as empty, just like the empty diagram.
        QCOMPARE(describeStation(d, 3), QString());
    }

    // A re-check keeps the rows (and the view's current item and selection) of the problems that
    // are still there, wherever the others come and go.
    void problemsKeepTheirRows_data() {
        QTest::addColumn<QList<int>>("before"); // lines of the problems
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("current");      // the line of the current problem
        QTest::newRow("one fixed before it") << QList<int>{10, 20, 30} << QList<int>{20, 30} << 30;
        QTest::newRow("one new before it") << QList<int>{20, 30} << QList<int>{10, 20, 30} << 30;
        QTest::newRow("one fixed and one new after it") << QList<int>{10, 20, 30} << QList<int>{10, 25} << 10;
        QTest::newRow("all else replaced") << QList<int>{1, 2, 20, 40, 41} << QList<int>{5, 20, 50, 60} << 20;
        QTest::newRow("the same list") << QList<int>{10, 20} << QList<int>{10, 20} << 20;
    }
    // Each problem is made with field 1, so rows differ only by line. `current` names a line
    // present in both lists.
    void problemsKeepTheirRows() {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, current);
        auto list = [](const QList<int>& lines) {
            QList<RouteProblem> out;
            for (int line : lines)
                out << problem(line, 1);
            return out;
        };
        const auto doc = std::make_shared<const RouteDocument>();
        ProblemsModel model;
        // The tester checks the signals and invariants of each model change and fails the test
        // through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setProblems(list(before), doc);
        // The selection is made after the first list is set, so only the second setProblems can
        // move it.
        QItemSelectionModel selection(&model);
        const QModelIndex at = model.index(int(before.indexOf(current)), 0);
        selection.setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        model.setProblems(list(after), doc);
        QCOMPARE(model.rowCount(), after.size());
        for (int r = 0; r < after.size(); ++r)
            QCOMPARE(model.problem(r).line, after[r]);
        QCOMPARE(selection.currentIndex().row(), int(after.indexOf(current)));
        QVERIFY(selection.isRowSelected(int(after.indexOf(current)), QModelIndex()));
        // Exactly one row stays selected, so rows added by the re-check are not selected.
        QCOMPARE(selection.selectedRows().size(), 1);
    }

    void problemRowsReadTheirPlaceAndMessage() {
        ProblemsModel model;
        auto doc = std::make_shared<RouteDocument>();
        QList<RouteProblem> problems{problem(3, 1)};
        problems[0].kind = CheckKind::Unsavable;
        model.setProblems(problems, doc);
        QCOMPARE(model.rowCount(), 1);
        // The model has four columns, and the message is read from the last one, index 3.
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.data(model.index(0, 3)).toString(), problems[0].message());
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), u"内容"_s);
        // Setting an empty list empties the model.
        model.setProblems({}, doc);
        QCOMPARE(model.rowCount(), 0);
    }

    // The start folder is chosen in order: the folder of the open file, then the last folder, then
    // the install folder. Each must exist, and the order of these three checks shows it.
    void dialogsStartInTheFolderInUse() {
        QTemporaryDir dir;
        const QString route = dir.filePath(u"路線/東線"_s);
        const QString last = dir.filePath(u"前回"_s);
        const QString install = dir.filePath(u"install"_s);
        for (const QString& f : {route, last, install})
            QVERIFY(QDir().mkpath(f));
        const QString file = route + u"/東線.csv"_s;
        QCOMPARE(dialogStartFolder(file, last, install), route);
        QCOMPARE(dialogStartFolder(QString(), last, install), last);
        QCOMPARE(dialogStartFolder(QString(), QString(), install), install);
        // A folder that has gone is passed over.
        QCOMPARE(dialogStartFolder(dir.filePath(u"消えた/x.csv"_s), dir.filePath(u"消えた"_s), install), install);
        // The last resort is built the same way the code under test is expected to: Documents if
        // it is a folder, else home.
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString fallback = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QCOMPARE(dialogStartFolder(QString(), QString(), QString()), fallback);
        // An install folder nobody may write in (a read-only file system, which stops root too)
        // gives way to Documents.
        const QString locked = dir.filePath(u"locked"_s);
        QVERIFY(QDir().mkpath(locked));
        // Root ignores permission bits, so as root the folder is covered by a read-only tmpfs
        // mount. Otherwise its owner write bit is dropped.
        bool mounted = false;
#ifdef Q_OS_UNIX
        if (::geteuid() == 0)
            mounted = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"ro,size=16k"_s, u"tmpfs"_s, locked}) == 0;
        else
            mounted = QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
#endif
        // Undoes the mount and gives back write permission on leaving, so QTemporaryDir can remove
        // the folder.
        auto unmount = qScopeGuard([&] {
#ifdef Q_OS_UNIX
            if (::geteuid() == 0) QProcess::execute(u"umount"_s, {locked});
            QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
#endif
        });
        // Checked only when locking worked, which never happens off Unix, where `mounted` stays
        // false.
        if (mounted) QCOMPARE(dialogStartFolder(QString(), QString(), locked), fallback);

        // Sends the default settings into the temporary folder, so remembering a folder leaves the
        // user's own settings untouched.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(u"settings"_s));
        // A file path is given, and the folder holding it is what comes back.
        rememberDialogFolder(last + u"/保存.csv"_s);
        QCOMPARE(lastDialogFolder(), last);
    }
};

QTEST_GUILESS_MAIN(WindowRulesTest)
#include "test_window_rules.moc"
