// Spreadsheet editing of the tables: the clipboard texts other programs write, a whole table
// copied into an empty route, and the references that follow inserted, deleted and moved rows,
// judged by the route check and by comparing the rows named before and after.
#include "editing/row_edit.h"
#include "editing/tsv.h"
#include "editor/editing/table_editing.h"
#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"
#include "routefile/value_rules.h"
#include "runner/script_runner.h"
#include "sample/sample_install.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

Q_DECLARE_METATYPE(velmora::CellBlock)

namespace {

// An editor as the runner starts it (set up, no install folder).
struct StartedEditor {
    ScriptRunner runner{QString()};
    QString output;
    StartedEditor() {
        QTextStream out(&output), err(&output);
        runner.run(QString(), out, err);
    }
    Editor& editor() { return runner.editor(); }
};

const TableKind kReferred[] = {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery};

// The route-data columns that name a row of each table, as the route file's readers know them.
QList<int> referenceColumns(TableKind table) {
    QList<int> cols;
    switch (table) {
    case TableKind::Station: return {10};
    case TableKind::Track: return {15, 28, 31, 34, 37};
    case TableKind::NearScenery: cols = {40, 41}; for (int s = 0; s < 4; ++s) cols << 42 + 4 * s << 43 + 4 * s; return cols;
    case TableKind::FarScenery: cols = {58, 59}; for (int s = 0; s < 4; ++s) cols << 60 + 4 * s << 61 + 4 * s; return cols;
    default: return {};
    }
}

int badReferences(const RouteDocument& doc) {
    int n = 0;
    for (const RouteProblem& p : checkRoute(doc))
        n += p.kind == CheckKind::BadReference;
    return n;
}

// A route whose tables hold names in mixed scripts on some rows and whose "No" columns name rows
// of them (some empty, some beyond the table, some not numbers).
RouteDocument randomRoute(quint32 seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % quint32(n)); };
    const QStringList names = {u"東京"_s, u"かな駅"_s, u"カナ"_s, u"ｶﾅ線"_s, u"Track-7"_s, u"坂 の 上"_s};
    RouteDocument doc = RouteDocument::blank();
    for (TableKind k : kReferred) {
        Table& t = doc.table(k);
        for (int r = 1; r < t.rows() - 1; ++r)
            if (pick(3)) t.setCell(r, 1, names[pick(names.size())] + QString::number(r));
    }
    for (int r = 1; r <= 36; ++r) {
        doc.routeData.setCell(r, 7, pick(2) ? names[pick(names.size())] : QString());
        for (TableKind k : kReferred)
            for (int c : referenceColumns(k)) {
                const int rows = doc.table(k).rows();
                const int v = pick(rows + 3) - 1;
                doc.routeData.setCell(r, c, pick(8) == 0 ? u"x"_s : v == 0 ? QString() : QString::number(v));
            }
    }
    for (Table& o : doc.oncoming)
        for (int c = 9; c <= 44; ++c)
            if (pick(4) == 0) o.setCell(1 + pick(10), c, QString::number(pick(8)));
    return doc;
}

QStringList rowCells(const Table& t, int row) {
    QStringList cells;
    for (int c = 1; c < t.cols(); ++c)
        cells << t.cell(row, c);
    return cells;
}

} // namespace

class EditingTest : public QObject {
    Q_OBJECT

  private slots:
    void clipboardTexts_data();
    void clipboardTexts();
    void copiedTextReadsBack();
    void htmlTables_data();
    void htmlTables();
    void fullTableRoundTrip();
    void referencesFollowRows_data();
    void referencesFollowRows();
    void sectionColumnsFollowRouteRows_data();
    void sectionColumnsFollowRouteRows();
    void pasteRefusedWhereverTheTextStands_data();
    void pasteRefusedWhereverTheTextStands();
    void clipboardTextEdges_data();
    void clipboardTextEdges();
    void wholeNumberTexts_data();
    void wholeNumberTexts();
    void pasteAtTheTextLimit();
    void shiftArrowsReachEveryEdge_data();
    void shiftArrowsReachEveryEdge();
};

void EditingTest::clipboardTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellBlock>("block");
    QTest::newRow("Excel, CR LF after every row") << u"a\tb\r\nc\td\r\n"_s << CellBlock{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}};
    QTest::newRow("no line end after the last row") << u"a\tb\r\nc\td"_s << CellBlock{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}};
    QTest::newRow("Calc, LF") << u"東京\t1200\nかな\t-3\n"_s << CellBlock{{u"東京"_s, u"1200"_s}, {u"かな"_s, u"-3"_s}};
    QTest::newRow("a lone CR") << u"a\rb"_s << CellBlock{{u"a"_s}, {u"b"_s}};
    QTest::newRow("one value") << u"ｶﾅ\r\n"_s << CellBlock{{u"ｶﾅ"_s}};
    QTest::newRow("one empty cell") << u"\r\n"_s << CellBlock{{QString()}};
    QTest::newRow("empty cells between and at the end")
        << u"\tb\t\r\n\t\t\r\n"_s << CellBlock{{QString(), u"b"_s, QString()}, {QString(), QString(), QString()}};
    QTest::newRow("quoted tab, line break, quote")
        << u"\"x\ty\"\t\"l1\nl2\"\t\"say \"\"hi\"\"\"\r\n"_s
        << CellBlock{{u"x\ty"_s, u"l1\nl2"_s, u"say \"hi\""_s}};
    QTest::newRow("quoted CR LF inside, last cell")
        << u"a\t\"l1\r\nl2\""_s << CellBlock{{u"a"_s, u"l1\r\nl2"_s}};
    QTest::newRow("a quote that closes nothing stays") << u"\"5\" inch\t6\"\r\n"_s << CellBlock{{u"\"5\" inch"_s, u"6\""_s}};
    QTest::newRow("an unclosed quote runs to the end") << u"\"open\tx"_s << CellBlock{{u"\"open"_s, u"x"_s}};
    QTest::newRow("ragged rows are filled") << u"a\tb\tc\r\nd\r\n"_s
                                            << CellBlock{{u"a"_s, u"b"_s, u"c"_s}, {u"d"_s, QString(), QString()}};
    QTest::newRow("nothing") << QString() << CellBlock{};
}

void EditingTest::clipboardTexts() {
    QFETCH(QString, text);
    QFETCH(CellBlock, block);
    QCOMPARE(fromTabSeparated(text), block);
}

void EditingTest::copiedTextReadsBack() {
    const CellBlock block{{u"東京"_s, u"a\tb"_s, QString()}, {u"\"q\""_s, u"l1\r\nl2"_s, u"ｶﾅ"_s}};
    const QString text = toTabSeparated(block);
    // Excel's form: CR LF after every row, quoted cells with doubled quotes.
    QCOMPARE(text, u"東京\t\"a\tb\"\t\r\n\"\"\"q\"\"\"\t\"l1\r\nl2\"\tｶﾅ\r\n"_s);
    QCOMPARE(fromTabSeparated(text), block);
    // The same with LF line ends, as Calc writes them, reads the same.
    QString lf = text;
    lf.replace(u"ｶﾅ\r\n"_s, u"ｶﾅ\n"_s).replace(u"\t\r\n\"\"\""_s, u"\t\n\"\"\""_s);
    QCOMPARE(fromTabSeparated(lf), block);
}

// The HTML table form, as spreadsheets and web pages put it on the clipboard.
void EditingTest::htmlTables_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<CellBlock>("block");
    const CellBlock mixed{{u"東京"_s, u"a<b>&c"_s, QString()}, {u"l1\nl2"_s, u"ｶﾅ 纊"_s, u"1,234"_s}};
    QTest::newRow("our own copy reads back") << toHtmlTable(mixed) << mixed;
    QTest::newRow("Calc: attributes, sdval, colgroup, upper case, blanks between tags")
        << u"<HTML><BODY><TABLE FRAME=VOID><COLGROUP WIDTH=85></COLGROUP>\n<TR>\n <TD ALIGN=right SDVAL=\"1234\">1,234</TD>\n"
           u" <TD><FONT FACE=\"Noto\">東 &amp; 西</FONT></TD></TR>\n<TR><TD>&#26481;&#x897F;</TD><TD>&nbsp;</TD></TR></TABLE></BODY></HTML>"_s
        << CellBlock{{u"1,234"_s, u"東 & 西"_s}, {u"東西"_s, QString()}};
    QTest::newRow("Excel: th cells, unclosed td, br line break, ragged row")
        << u"<table><tr><th>名</th><th>距離</th><th>x</th></tr><tr><td>駅1<br/>北口<td>500</tr></table>"_s
        << CellBlock{{u"名"_s, u"距離"_s, u"x"_s}, {u"駅1\n北口"_s, u"500"_s, QString()}};
    QTest::newRow("an unknown reference stays as written") << u"<table><tr><td>&bogus; &lt;&gt;</td></tr></table>"_s
                                                          << CellBlock{{u"&bogus; <>"_s}};
    QTest::newRow("no table") << u"<p>just text</p>"_s << CellBlock{};
}

void EditingTest::htmlTables() {
    QFETCH(QString, html);
    QFETCH(CellBlock, block);
    QCOMPARE(fromHtmlTable(html), block);
}

void EditingTest::fullTableRoundTrip() {
    // Every table of a full route, copied whole and pasted into a fresh editor, saves the same bytes.
    StartedEditor a, b;
    RouteDocument doc = a.editor().gatherDocument();
    std::mt19937 rng(7);
    const QStringList texts = {u"東京"_s, u"かな"_s, u"カナ"_s, u"ｶﾅ"_s, u"A b"_s, u"tab\there"_s, u"～"_s, u"纊"_s};
    auto fill = [&](Table& t, TableKind kind) {
        for (int r = 1; r < t.rows(); ++r)
            for (int c = 1; c < t.cols(); ++c)
                t.setCell(r, c, columnKind(kind, c) == ColumnKind::Whole ? QString::number(int(rng() % 4001) - 2000)
                                                                         : texts[rng() % texts.size()]);
    };
    for (Table& o : doc.oncoming) fill(o, TableKind::Oncoming);
    for (TableKind k : {TableKind::Track, TableKind::Station, TableKind::NearScenery, TableKind::FarScenery, TableKind::RouteData})
        fill(doc.table(k), k);
    a.editor().files().apply(doc);
    const WriteResult before = writeRouteFile(a.editor().gatherDocument());
    QVERIFY(!before.error);
    for (Control* c : a.editor().controls()) {
        auto* g = qobject_cast<GridControl*>(c);
        if (!g) continue;
        TableEditing& from = a.editor().editing();
        from.selectAll(*g);
        from.setActiveGrid(g);
        from.copy();
        TableEditing& to = b.editor().editing();
        auto* target = qobject_cast<GridControl*>(b.editor().control(g->name()));
        to.clipboard().setText(from.clipboard().text());
        target->click(1, 1);
        to.paste();
    }
    const WriteResult after = writeRouteFile(b.editor().gatherDocument());
    QVERIFY(!after.error);
    QCOMPARE(after.bytes, before.bytes);
}

void EditingTest::referencesFollowRows_data() {
    QTest::addColumn<int>("seed"); // 0: the sample route
    QTest::newRow("sample route") << 0;
    for (int seed = 1; seed <= 6; ++seed)
        QTest::newRow(qPrintable(u"random route %1"_s.arg(seed))) << seed;
}

void EditingTest::referencesFollowRows() {
    QFETCH(int, seed);
    RouteDocument start;
    if (seed == 0) {
        QTemporaryDir dir;
        QCOMPARE(writeSampleInstall(dir.path()), QString());
        const ReadResult read = readRouteFile(dir.filePath(u"サンプル路線.csv"_s));
        QVERIFY(!read.error);
        start = read.document;
    } else {
        start = randomRoute(quint32(seed));
    }
    const int badBefore = badReferences(start);
    enum Op { Insert, Delete, Up, Down };
    for (TableKind kind : kReferred) {
        const int rows = start.table(kind).rows();
        for (int op = Insert; op <= Down; ++op)
            for (int at = 1; at < rows; ++at) {
                // The row a reference names after the operation, by plain arithmetic; 0: none.
                auto expected = [&](int v) {
                    switch (op) {
                    case Insert: return v >= at ? (v + 1 < rows ? v + 1 : 0) : v;
                    case Delete: return v == at ? 0 : (v > at ? v - 1 : v);
                    case Up: return v == at ? at - 1 : (v == at - 1 ? at : v);
                    default: return v == at ? at + 1 : (v == at + 1 ? at : v);
                    }
                };
                if ((op == Up && at == 1) || (op == Down && at == rows - 1)) continue;
                if (op == Insert && !lastRowEmpty(start, kind, 0)) continue;
                const RowMap map = op == Insert ? insertMap(rows, at)
                                   : op == Delete ? deleteMap(rows, at)
                                                  : moveMap(rows, at, op == Up ? at - 1 : at + 1);
                RouteDocument doc = start;
                applyRowMap(doc, kind, 0, map);
                QVERIFY2(badReferences(doc) <= badBefore,
                         qPrintable(u"table %1 op %2 row %3"_s.arg(int(kind)).arg(op).arg(at)));
                for (int r = 1; r <= 36; ++r)
                    for (int c : referenceColumns(kind)) {
                        const QString was = start.routeData.cell(r, c);
                        const QString now = doc.routeData.cell(r, c);
                        bool isNumber = false;
                        const int v = was.toInt(&isNumber);
                        if (!isNumber || v < 1 || v >= rows) {
                            QCOMPARE(now, was); // not a row of the table: left alone
                            continue;
                        }
                        const int e = expected(v);
                        QCOMPARE(now, e == 0 ? QString() : QString::number(e));
                        if (e != 0) QCOMPARE(rowCells(doc.table(kind), e), rowCells(start.table(kind), v));
                    }
            }
    }
}

// Every oncoming table holds one column per route-data row (its sections "1" to "36", columns 9 to
// 44): a route row inserted, deleted or moved takes that column along in each of the nine tables,
// its header (the station name a load put there) and the current cell standing on it too. Each row
// of the table puts the current cell on one oncoming table (and, for an insert, a value in that
// table's last section, which refuses it); all nine hold data in every row. Where a section goes is
// counted here by plain arithmetic, not by the editor's row maps.
void EditingTest::sectionColumnsFollowRouteRows_data() {
    QTest::addColumn<int>("table"); // the oncoming table whose current cell stands on a section
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("at");
    const std::pair<const char*, int> ops[] = {{"insert", 1}, {"insert", 20}, {"delete", 1},
                                                {"delete", 36}, {"up", 36}, {"down", 1}};
    for (int k = 0; k < 9; ++k)
        for (const auto& [op, at] : ops)
            QTest::newRow(qPrintable(u"oncoming %1, %2 route row %3"_s.arg(k).arg(QLatin1String(op)).arg(at)))
                << k << QString::fromLatin1(op) << at;
}

void EditingTest::sectionColumnsFollowRouteRows() {
    QFETCH(int, table);
    QFETCH(QString, op);
    QFETCH(int, at);
    StartedEditor s;
    Editor& ed = s.editor();
    // The section that stands at position p after the operation: its old number, 0 for a new one.
    auto source = [&](int p) {
        if (op == u"insert") return p < at ? p : (p == at ? 0 : p - 1);
        if (op == u"delete") return p < at ? p : (p == 36 ? 0 : p + 1);
        const int other = op == u"up" ? at - 1 : at + 1;
        return p == at ? other : (p == other ? at : p);
    };
    auto cellText = [](int k, int row, int section) { return u"%1:%2:%3"_s.arg(k).arg(row).arg(section); };
    // An insert pushes section 36 out: it must be empty, as the insert asks.
    const int filled = op == u"insert" ? 35 : 36;
    for (int k = 0; k < 9; ++k) {
        Table& o = ed.document().oncoming[size_t(k)];
        for (int sec = 1; sec <= filled; ++sec) {
            o.setCell(0, 8 + sec, u"駅%1"_s.arg(sec));
            for (int r = 1; r <= 10; ++r)
                o.setCell(r, 8 + sec, cellText(k, r, sec));
        }
    }
    // The current cell on a section that moves (a deleted one: the one after it).
    int onSection = op == u"delete" ? (at < 36 ? at + 1 : 35) : at;
    ed.document().oncoming[size_t(table)].setCurrent(4, 8 + onSection);
    ed.entry().oncomingPickColumn = 8 + onSection;
    const QList<Table> before(ed.document().oncoming.begin(), ed.document().oncoming.end());

    GridControl& grid = ed.gridOf(TableKind::RouteData);
    TableEditing& e = ed.editing();
    if (op == u"insert") {
        // Section 36 of this table not empty: the insert would push it out, and is refused.
        Table& o = ed.document().oncoming[size_t(table)];
        o.setCell(10, 44, u"停車"_s);
        QVERIFY(!e.insertRow(grid, at));
        QCOMPARE(o.cell(10, 44), u"停車"_s);
        QCOMPARE(o.cell(10, 8 + at), cellText(table, 10, at));
        o.setCell(10, 44, QString());
    }
    const bool done = op == u"insert" ? e.insertRow(grid, at)
                      : op == u"delete" ? e.deleteRow(grid, at)
                                        : e.moveRow(grid, at, op == u"up" ? -1 : 1);
    QVERIFY(done);

    for (int k = 0; k < 9; ++k) {
        const Table& o = ed.document().oncoming[size_t(k)];
        for (int p = 1; p <= 36; ++p) {
            const int from = source(p);
            const bool data = from >= 1 && from <= filled;
            const QString where = u"oncoming %1, section column %2"_s.arg(k).arg(p);
            QVERIFY2(o.cell(0, 8 + p) == (data ? u"駅%1"_s.arg(from) : QString::number(p)),
                     qPrintable(where + u" header "_s + o.cell(0, 8 + p)));
            for (int r = 1; r <= 10; ++r)
                QVERIFY2(o.cell(r, 8 + p) == (data ? cellText(k, r, from) : QString()),
                         qPrintable(where + u" row %1: "_s.arg(r) + o.cell(r, 8 + p)));
        }
    }
    int followed = 1;
    while (source(followed) != onSection)
        ++followed;
    const Table& current = ed.document().oncoming[size_t(table)];
    QCOMPARE(current.row(), 4);
    QCOMPARE(current.col(), 8 + followed);
    QCOMPARE(ed.entry().oncomingPickColumn, 8 + followed);

    // One step: undo gives every table back.
    ed.undo();
    for (int k = 0; k < 9; ++k)
        for (int sec = 1; sec <= 36; ++sec)
            for (int r = 0; r <= 10; ++r)
                QCOMPARE(ed.document().oncoming[size_t(k)].cell(r, 8 + sec), before[k].cell(r, 8 + sec));
}

// A paste holding a text the route file cannot store is refused whole, naming the cell of the first
// such text in reading order, wherever it stands in its row: first, after filled cells, after empty
// ones ("\t😀"), last; in the block's first row or its last. Into two places: the last four section
// columns of the last rows of the last oncoming table, and four text columns of the route data.
void EditingTest::pasteRefusedWhereverTheTextStands_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("message");
    struct Target {
        const char* grid;
        int top, left;
        QString place; // %1 the row's ID, %2 the column's header (a section without a station: 駅N)
        QStringList headers;
    };
    const Target targets[] = {
        {"MSFlexGrid1(8)", 9, 41, u"対向併走車「追越車」ID %1 の「%2」"_s, {u"駅33"_s, u"駅34"_s, u"駅35"_s, u"駅36"_s}},
        {"MSFlexGrid5", 35, 11, u"路線データ入力 ID %1 の「%2」"_s, {u"駅型"_s, u"追越"_s, u"待機"_s, u"開閉"_s}},
    };
    auto block = [](const QList<QStringList>& rows) {
        QString text;
        for (const QStringList& r : rows)
            text += r.join(u'\t') + u"\r\n"_s;
        return text;
    };
    for (const Target& t : targets) {
        // The route data's IDs start at 0.
        auto idOf = [&](int blockRow) { return qstrcmp(t.grid, "MSFlexGrid5") == 0 ? t.top + blockRow - 1 : t.top + blockRow; };
        auto unencodable = [&](int row, int pos, const QString& shown, const QString& code) {
            return t.place.arg(idOf(row)).arg(t.headers[pos]) +
                   u"に Shift-JIS で保存できない文字「%1」（%2）があります"_s.arg(shown, code);
        };
        for (int row = 0; row < 2; ++row)
            for (int pos = 0; pos < 4; ++pos)
                for (bool emptyBefore : {false, true}) {
                    if (pos == 0 && emptyBefore) continue;
                    QList<QStringList> rows(2, QStringList(4, u"停車"_s));
                    for (int c = 0; c < pos && emptyBefore; ++c)
                        rows[row][c] = QString();
                    rows[row][pos] = u"😀"_s;
                    QTest::newRow(qPrintable(u"%1 block row %2 cell %3%4"_s.arg(QLatin1String(t.grid)).arg(row).arg(pos).arg(
                                      emptyBefore ? u" after empty cells"_s : QString())))
                        << QString::fromLatin1(t.grid) << t.top << t.left << block(rows)
                        << unencodable(row, pos, u"😀"_s, u"U+1F600"_s);
                }
        // The first in reading order is named: a later row's first cell comes after an earlier
        // row's last.
        QTest::newRow(qPrintable(u"%1 two texts, the first row's last named"_s.arg(QLatin1String(t.grid))))
            << QString::fromLatin1(t.grid) << t.top << t.left
            << block({{QString(), QString(), QString(), u"¥"_s}, {u"😀"_s, QString(), QString(), QString()}})
            << unencodable(0, 3, u"¥"_s, u"U+00A5"_s);
        QTest::newRow(qPrintable(u"%1 a quote after an empty cell"_s.arg(QLatin1String(t.grid))))
            << QString::fromLatin1(t.grid) << t.top << t.left
            << block({{u"停車"_s, u"停車"_s, u"停車"_s, u"停車"_s}, {u"停車"_s, QString(), u"x\"y"_s, u"停車"_s}})
            << t.place.arg(idOf(1)).arg(t.headers[2]) + u"に保存できない文字「\"」があります"_s;
    }
}

void EditingTest::pasteRefusedWhereverTheTextStands() {
    QFETCH(QString, grid);
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QString, clip);
    QFETCH(QString, message);
    auto escaped = [](QString t) {
        return t.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s).replace(u'\t', u"\\t"_s).replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    };
    // The block's cells hold a mark first, so that a cell written shows.
    QString script = u"clipboard \"前\"\nselect %1 %2 %3 %4 %5\npaste\nclipboard \"%6\"\nselect %1 %2 %3 %2 %3\npaste\n"_s
                         .arg(grid).arg(top).arg(left).arg(top + 1).arg(left + 3).arg(escaped(clip));
    QString expected = u"MSG ERROR exclamation "_s + message + u'\n';
    for (int r = top; r <= top + 1; ++r)
        for (int c = left; c <= left + 3; ++c) {
            script += u"print %1 %2 %3\n"_s.arg(grid).arg(r).arg(c);
            expected += u"%1(%2,%3): \"前\"\n"_s.arg(grid).arg(r).arg(c);
        }
    QCOMPARE(ScriptRunner::runToString(QString(), script), expected);
}

// Texts at the clipboard's edges: a tab at the very end is one more, empty, cell; a line break
// inside a cell (a lone CR too) is quoted when copied, so that it reads back as one cell.
void EditingTest::clipboardTextEdges_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<CellBlock>("block");
    QTest::addColumn<bool>("copiedSo"); // whether a copy of the block writes exactly the text
    QTest::newRow("a tab at the very end") << u"a\t"_s << CellBlock{{u"a"_s, QString()}} << false;
    QTest::newRow("two cells and a tab at the end") << u"東\tｶﾅ\t"_s << CellBlock{{u"東"_s, u"ｶﾅ"_s, QString()}} << false;
    QTest::newRow("a lone CR inside a cell") << u"\"x\ry\"\tz\r\n"_s << CellBlock{{u"x\ry"_s, u"z"_s}} << true;
    QTest::newRow("a lone LF inside a cell") << u"\"上\n下\"\r\n"_s << CellBlock{{u"上\n下"_s}} << true;
}

void EditingTest::clipboardTextEdges() {
    QFETCH(QString, text);
    QFETCH(CellBlock, block);
    QFETCH(bool, copiedSo);
    QCOMPARE(fromTabSeparated(text), block);
    QCOMPARE(fromTabSeparated(toTabSeparated(block)), block);
    if (copiedSo) QCOMPARE(toTabSeparated(block), text);
}

// What a number column takes from a pasted text: digits in groups of three with separators are
// that number, up to the 32-bit limits and not one past them; other groupings are refused.
void EditingTest::wholeNumberTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // "-" for a refusal
    QTest::newRow("largest with separators") << u"2,147,483,647"_s << u"2147483647"_s;
    QTest::newRow("one past the largest") << u"2,147,483,648"_s << u"-"_s;
    QTest::newRow("smallest with separators") << u"-2,147,483,648"_s << u"-2147483648"_s;
    QTest::newRow("one below the smallest") << u"-2,147,483,649"_s << u"-"_s;
    QTest::newRow("largest as digits") << u"2147483647"_s << u"2147483647"_s;
    QTest::newRow("a group of two") << u"1,00"_s << u"-"_s;
    QTest::newRow("groups of two, then three") << u"12,34,567"_s << u"-"_s;
    QTest::newRow("a group of four") << u"1,0000"_s << u"-"_s;
    QTest::newRow("groups of three") << u"1,234"_s << u"1234"_s;
    QTest::newRow("a whole number with a point") << u"12.0"_s << u"12.0"_s;
}

void EditingTest::wholeNumberTexts() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    const std::optional<QString> got = wholeCellText(text);
    QCOMPARE(got.value_or(u"-"_s), stored);
}

// A cell holds 4096 characters: a paste of exactly that many is written, one more is refused and
// writes nothing.
void EditingTest::pasteAtTheTextLimit() {
    const QString full(4096, u'あ');
    const QString over(4097, u'あ');
    const QString script = u"click MSFlexGrid5 1 7\nclipboard \"%1\"\npaste\nprint MSFlexGrid5 1 7\n"
                           u"click MSFlexGrid5 2 7\nclipboard \"%2\"\npaste\nprint MSFlexGrid5 2 7\n"_s.arg(full, over);
    QCOMPARE(ScriptRunner::runToString(QString(), script),
             u"MSFlexGrid5(1,7): \"%1\"\n"_s.arg(full) +
                 u"MSG ERROR exclamation 路線データ入力 ID 1 の「駅名」に貼り付ける文字列が長すぎます（4,097 文字）。1 つのセルには 4,096 文字まで入れられます\n"
                 u"MSFlexGrid5(2,7): \"\"\n"_s);
}

// Shift+arrows move the range's far corner up to every edge of the table and no further.
void EditingTest::shiftArrowsReachEveryEdge_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QPoint>("step"); // columns, rows: past the table's edge
    QTest::newRow("station, down past the last row") << u"MSFlexGrid3"_s << QPoint(0, 100);
    QTest::newRow("station, right past the last column") << u"MSFlexGrid3"_s << QPoint(100, 0);
    QTest::newRow("route data, down and right") << u"MSFlexGrid5"_s << QPoint(100, 100);
    QTest::newRow("oncoming 9, down and right") << u"MSFlexGrid1(8)"_s << QPoint(100, 100);
    QTest::newRow("oncoming 9, up and left") << u"MSFlexGrid1(8)"_s << QPoint(-100, -100);
}

void EditingTest::shiftArrowsReachEveryEdge() {
    QFETCH(QString, grid);
    QFETCH(QPoint, step);
    StartedEditor started;
    Editor& ed = started.editor();
    GridControl& g = ed.grid(grid);
    const Table& t = g.table();
    const int lastRow = t.rows() - 1, lastCol = t.cols() - 1;
    g.click(lastRow - 1, 2);
    // One key at a time, as the keys do.
    for (int i = 0; i < qAbs(step.y()); ++i)
        ed.editing().extendBy(g, step.y() > 0 ? 1 : -1, 0);
    for (int i = 0; i < qAbs(step.x()); ++i)
        ed.editing().extendBy(g, 0, step.x() > 0 ? 1 : -1);
    const CellRange r = ed.editing().range(g);
    QCOMPARE(r.bottom, step.y() > 0 ? lastRow : lastRow - 1);
    QCOMPARE(r.top, step.y() < 0 ? 1 : lastRow - 1);
    QCOMPARE(r.right, step.x() > 0 ? lastCol : 2);
    QCOMPARE(r.left, step.x() < 0 ? 1 : 2);
}

QTEST_GUILESS_MAIN(EditingTest)
#include "test_editing.moc"
