/*
 * Checks the set-up state and bulk edits of a route document's tables. A blank document has a
 * full-width zero handle and no other basic fields set. Its rows carry their IDs, and its headers,
 * column widths and alignments have fixed values. Clearing one section empties only the data cells
 * of the chosen table and leaves its header row and ID column in place. Copying data cells from
 * another table keeps the target's headers and IDs and, inside a batch, tells a listener once
 * through a single layout change.
 */
#include "document/route_document.h"
#include "document/table.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class TestDocument : public QObject {
    Q_OBJECT
private slots:
    void blankHasSetUpValues();
    void headers_data();
    void headers();
    void allClear_data();
    void allClear();
    void setDataCellsAsCellByCell();
};

namespace {
// Counts what a view of a table is told.
struct CountingListener : TableListener {
    // Only cell and layout notices are counted; moves of the current cell are ignored, so the
    // counts show just what a batch reports.
    int cells = 0, layouts = 0;
    void cellChanged(int, int) override { ++cells; }
    void currentCellChanged(int, int) override {}
    void layoutChanged() override { ++layouts; }
};
} // namespace

void TestDocument::blankHasSetUpValues() {
    const RouteDocument doc = RouteDocument::blank();
    QCOMPARE(doc.basic[Handle], u"０"_s);
    for (int f = 0; f < BasicFieldCount; ++f)
        if (f != Handle)
            QVERIFY2(doc.basic[f].isEmpty(), qPrintable(basicFieldInfo(f).name));
    // Track rows 1 to 15 carry their own number as ID in column 0 and "0" in column 2.
    for (int r = 1; r <= 15; ++r) {
        QCOMPARE(doc.track.cell(r, 0), QString::number(r));
        QCOMPARE(doc.track.cell(r, 2), u"0"_s);
    }
    // Route-data IDs start at 0, so row 1 holds "0" and row 36 holds "35".
    QCOMPARE(doc.routeData.cell(1, 0), u"0"_s);
    QCOMPARE(doc.routeData.cell(36, 0), u"35"_s);
    QCOMPARE(doc.oncoming[8].cell(10, 0), u"10"_s);
    QCOMPARE(doc.routeData.colWidth(98), 1350);
    QCOMPARE(doc.routeData.colWidth(97), 600);
    QCOMPARE(doc.oncoming[0].cellAlignment(3, 1), 0);
    QCOMPARE(doc.oncoming[0].cellAlignment(3, 2), 4);
    QCOMPARE(doc.track.cellAlignment(3, 6), 1);
    QCOMPARE(doc.routeData.cellAlignment(5, 17), 4);
    QCOMPARE(doc.routeData.cellAlignment(5, 16), 1);
}

void TestDocument::headers_data() {
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("header");
    // The table kind goes into the data as an int, matching the int column, and headers() turns it
    // back into a TableKind.
    auto row = [](const char* name, TableKind t, int c, const QString& h) {
        QTest::newRow(name) << int(t) << c << h;
    };
    // Oncoming station columns sit eight past the station number: station 1 is column 9 and
    // station 36 is column 44.
    row("oncoming station 1 is column 9", TableKind::Oncoming, 9, u"1"_s);
    row("oncoming station 36 is column 44", TableKind::Oncoming, 44, u"36"_s);
    row("route data bell off", TableKind::RouteData, 77, u"発車ベルOff"_s);
    row("route data first limit start", TableKind::RouteData, 78, u"制限開始距離1"_s);
    row("route data last limit start", TableKind::RouteData, 98, u"制限開始距離11"_s);
    row("route data last code", TableKind::RouteData, 97, u"制限10"_s);
    row("route data far 4b", TableKind::RouteData, 73, u"特殊遠景4bNo"_s);
    row("route data gradient value 4", TableKind::RouteData, 27, u"勾配値4"_s);
    row("track crossing", TableKind::Track, 7, u"踏切"_s);
    row("near tunnel", TableKind::NearScenery, 2, u"トンネル"_s);
}

void TestDocument::headers() {
    QFETCH(int, table);
    QFETCH(int, col);
    QFETCH(QString, header);
    const RouteDocument doc = RouteDocument::blank();
    QCOMPARE(doc.table(TableKind(table)).cell(0, col), header);
}

void TestDocument::allClear_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<int>("lastCol");
    QTest::newRow("oncoming") << 0 << 10 << 44;
    QTest::newRow("track, its zeros too") << 1 << 15 << 7;
    QTest::newRow("station") << 2 << 10 << 5;
    QTest::newRow("near scenery") << 3 << 50 << 2;
    QTest::newRow("route data") << 4 << 36 << 98;
    QTest::newRow("far scenery") << 5 << 50 << 1;
}

void TestDocument::allClear() {
    QFETCH(int, section);
    QFETCH(int, lastRow);
    QFETCH(int, lastCol);
    RouteDocument doc = RouteDocument::blank();
    const TableKind kinds[] = {TableKind::Oncoming, TableKind::Track, TableKind::Station,
                               TableKind::NearScenery, TableKind::RouteData, TableKind::FarScenery};
    // The same index 3 is passed to clearSection below, so the table filled here is the one
    // expected to be cleared.
    Table& t = doc.table(kinds[section], 3);
    // Starting at row 1 and column 1 leaves the header row and ID column alone, so the checks
    // below can tell that clearing kept them.
    for (int r = 1; r < t.rows(); ++r)
        for (int c = 1; c < t.cols(); ++c)
            t.setCell(r, c, u"x"_s);
    // A different oncoming table, filled so that clearing is shown to reach no table beyond the
    // chosen one.
    doc.oncoming[5].setCell(1, 1, u"keep"_s);
    clearSection(doc, section, 3);
    for (int r = 1; r < t.rows(); ++r)
        for (int c = 1; c < t.cols(); ++c)
            QVERIFY(t.cell(r, c).isEmpty());
    QCOMPARE(t.cell(0, 1), columnHeader(kinds[section], 1));
    // The ID column survives clearing: route data starts its IDs at 0, every other kind at 1.
    QCOMPARE(t.cell(1, 0), kinds[section] == TableKind::RouteData ? u"0"_s : u"1"_s);
    // After clearing, row() and col() match the section's last row and column, for example 36 and
    // 98 for route data.
    QCOMPARE(t.row(), lastRow);
    QCOMPARE(t.col(), lastCol);
    QCOMPARE(doc.oncoming[5].cell(1, 1), u"keep"_s);
}

void TestDocument::setDataCellsAsCellByCell() {
    // The data cells are taken, never the header row or the ID column, whether the frames of the
    // two tables match (the cells are shared at once) or not (cell by cell); a view hears of it
    // once in a batch, and not at all when nothing changed.
    const RouteDocument blank = RouteDocument::blank();
    RouteDocument read = blank;
    read.routeData.setCell(3, 5, u"読んだ"_s);
    read.routeData.setCell(36, 98, u"-15"_s);
    for (const bool sameFrame : {true, false}) {
        RouteDocument doc = blank;
        // A changed header makes the two frames differ, which takes setDataCells down its
        // cell-by-cell path instead of sharing the cells.
        if (!sameFrame)
            doc.routeData.setCell(0, 7, u"見出し"_s);
        CountingListener view;
        doc.routeData.setListener(&view);
        doc.routeData.beginBatch();
        doc.routeData.setDataCells(read.routeData);
        doc.routeData.endBatch();
        // Both paths report exactly one layout change and no single-cell changes within the batch.
        QCOMPARE(view.layouts, 1);
        QCOMPARE(view.cells, 0);
        QCOMPARE(doc.routeData.cell(3, 5), u"読んだ"_s);
        QCOMPARE(doc.routeData.cell(36, 98), u"-15"_s);
        // Header cells are never copied: the target keeps its own, whether blank or changed.
        QCOMPARE(doc.routeData.cell(0, 7), sameFrame ? blank.routeData.cell(0, 7) : u"見出し"_s);
        for (int r = 0; r < doc.routeData.rows(); ++r)
            QCOMPARE(doc.routeData.cell(r, 0), blank.routeData.cell(r, 0));

        // A second copy of the same cells changes nothing, so no further layout notice arrives.
        doc.routeData.beginBatch();
        doc.routeData.setDataCells(read.routeData);
        doc.routeData.endBatch();
        QCOMPARE(view.layouts, 1);
        // The listener is detached before view goes out of scope at the end of the loop body.
        doc.routeData.setListener(nullptr);
    }
}

QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
