// The diff and the three-way merge of routes: a table of edits and the lines they give, merges of
// hand-made cases, and merges against an oracle that knows which edits each side made.
#include "editing/row_edit.h"
#include "route_edits.h"
#include "routediff/route_diff.h"
#include "routediff/route_merge.h"
#include "routediff/row_alignment.h"
#include "routefile/route_check.h"
#include "routefile/route_dump.h"
#include "routefile/route_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <random>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Three stations, two tracks, three route-data rows naming them, an oncoming train with a section
// value: every reference has something to follow. It passes the route check.
RouteDocument fixture() {
    RouteDocument doc = RouteDocument::blank();
    const bool ok = test::apply(doc, {
        u"B RouteName=テスト線"_s, u"B Acceleration=2.5"_s, u"B MaxSpeed=120"_s, u"W 0=run.wav"_s,
        u"S 1 1=島式"_s, u"S 1 2=300"_s, u"S 2 1=相対式"_s, u"S 2 2=310"_s, u"S 3 1=棒線"_s, u"S 3 2=320"_s,
        u"K 1 1=線路A"_s, u"K 2 1=線路B"_s,
        u"R 0 7=始発駅"_s, u"R 0 10=1"_s, u"R 0 15=1"_s,
        u"R 1 7=中間駅"_s, u"R 1 8=1200"_s, u"R 1 10=2"_s, u"R 1 15=1"_s,
        u"R 2 7=終着駅"_s, u"R 2 8=1500"_s, u"R 2 10=3"_s, u"R 2 15=2"_s,
        u"O0 1 1=列車A"_s, u"O0 1 10=1"_s, u"O0 2 1=列車B"_s,
    });
    Q_ASSERT(ok);
    return doc;
}

TableKind kindOf(QChar c) {
    switch (c.unicode()) {
    case u'S': return TableKind::Station;
    case u'K': return TableKind::Track;
    case u'N': return TableKind::NearScenery;
    case u'F': return TableKind::FarScenery;
    case u'R': return TableKind::RouteData;
    default: return TableKind::Oncoming;
    }
}

// Edits of route_edits.h, and the row commands: "+S 2" inserts station row 2, "-S 1" deletes it,
// "~S 1 2" moves row 1 to 2 (neighbours), "O0" the first oncoming table; rows as the table counts
// them (the route data's row is its ID + 1).
void edit(RouteDocument& doc, const QStringList& edits) {
    for (const QString& e : edits) {
        if (e.startsWith(u'+') || e.startsWith(u'-') || e.startsWith(u'~')) {
            const QStringList p = e.mid(1).split(u' ');
            const TableKind kind = kindOf(p[0][0]);
            const int k = kind == TableKind::Oncoming ? p[0].mid(1).toInt() : 0;
            const int rows = doc.table(kind, k).rows();
            const RowMap map = e[0] == u'+'   ? insertMap(rows, p[1].toInt())
                               : e[0] == u'-' ? deleteMap(rows, p[1].toInt())
                                              : moveMap(rows, p[1].toInt(), p[2].toInt());
            applyRowMap(doc, kind, k, map);
        } else {
            QVERIFY2(test::apply(doc, {e}), qPrintable(e));
        }
    }
}

QStringList lines(const RouteDiff& d) {
    QStringList out;
    for (const RouteChange& c : d.changes)
        out << c.text();
    return out;
}

QByteArray bytesOf(const RouteDocument& doc) {
    const WriteResult w = writeRouteFile(doc);
    return w.error ? QByteArray("unwritable: ") + w.error->message.toUtf8() : w.bytes;
}

bool hasErrors(const RouteDocument& doc) {
    for (const RouteProblem& p : checkRoute(doc))
        if (p.severity == CheckSeverity::Error) return true;
    return false;
}

} // namespace

class TestRouteDiff : public QObject {
    Q_OBJECT
private slots:
    void fixturePassesTheCheck() {
        for (const RouteProblem& p : checkRoute(fixture()))
            QVERIFY2(p.severity != CheckSeverity::Error, qPrintable(p.message()));
    }

    void diffLines_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cell") << QStringList{u"R 1 8=1350"_s}
                              << QStringList{u"路線データ入力 ID 1「駅間距離」: 1200 → 1350"_s};
        QTest::newRow("same number, other text") << QStringList{u"R 1 8=01200"_s, u"R 2 8=1500.2"_s} << QStringList{};
        QTest::newRow("cell emptied") << QStringList{u"S 2 1="_s}
                                      << QStringList{u"駅初期設定 ID 2「駅名」: 相対式 → （空）"_s};
        QTest::newRow("basic setting") << QStringList{u"B Acceleration=3"_s, u"B RouteName=本線"_s}
                                       << QStringList{u"基本初期設定「路線名」: テスト線 → 本線"_s,
                                                      u"基本初期設定「加速度」: 2.5 → 3"_s};
        QTest::newRow("basic real, same number") << QStringList{u"B Acceleration=2.50"_s} << QStringList{};
        QTest::newRow("running sound") << QStringList{u"W 0=other.wav"_s}
                                       << QStringList{u"対向併走車「対向車1」の走行音: run.wav → other.wav"_s};
        QTest::newRow("station inserted") << QStringList{u"+S 2"_s, u"S 2 1=新駅"_s}
                                          << QStringList{u"駅初期設定 ID 2: 行を挿入（参照 2 件の番号を変更）"_s,
                                                         u"駅初期設定 ID 2「駅名」: （空） → 新駅"_s};
        QTest::newRow("station deleted") << QStringList{u"-S 1"_s}
                                         << QStringList{u"駅初期設定 ID 1: 行を削除「島式」（参照 1 件を空に、参照 2 件の番号を変更）"_s};
        QTest::newRow("station moved") << QStringList{u"~S 1 2"_s}
                                       << QStringList{u"駅初期設定 ID 1 → ID 2: 行を移動（参照 2 件の番号を変更）"_s};
        QTest::newRow("station moved, a reference changed too")
            << QStringList{u"~S 2 3"_s, u"R 0 10=2"_s}
            << QStringList{u"駅初期設定 ID 2 → ID 3: 行を移動（参照 2 件の番号を変更）"_s,
                           u"路線データ入力 ID 0「駅No」: 1 → 2"_s};
        QTest::newRow("track moved") << QStringList{u"~K 1 2"_s}
                                     << QStringList{u"線路初期設定 ID 1 → ID 2: 行を移動（参照 3 件の番号を変更）"_s};
        QTest::newRow("route data inserted") << QStringList{u"+R 2"_s, u"R 1 7=新中間"_s}
                                             << QStringList{u"路線データ入力 ID 1: 行を挿入"_s,
                                                            u"路線データ入力 ID 1「駅名」: （空） → 新中間"_s};
        QTest::newRow("route data deleted") << QStringList{u"-R 2"_s}
                                            << QStringList{u"路線データ入力 ID 1: 行を削除"_s};
        QTest::newRow("route data moved") << QStringList{u"~R 2 3"_s}
                                          << QStringList{u"路線データ入力 ID 1 → ID 2: 行を移動"_s};
        QTest::newRow("oncoming deleted") << QStringList{u"-O0 1"_s}
                                          << QStringList{u"対向併走車「対向車1」ID 1: 行を削除「列車A」"_s};
        QTest::newRow("oncoming section cell") << QStringList{u"O0 1 10=2"_s}
                                               << QStringList{u"対向併走車「対向車1」ID 1「駅2」: 1 → 2"_s};
        QTest::newRow("row filled below the last") << QStringList{u"N 1 1=森"_s, u"S 4 1=新駅"_s}
                                                   << QStringList{u"駅初期設定 ID 4「駅名」: （空） → 新駅"_s,
                                                                  u"背景初期設定（近景）ID 1「背景名」: （空） → 森"_s};
    }
    void diffLines() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        const RouteDocument a = fixture();
        RouteDocument b = a;
        edit(b, edits);
        const RouteDiff d = diffRoutes(a, b);
        QCOMPARE(lines(d), expected);
        QCOMPARE(d.equal(), expected.isEmpty());
        // Back from B to A: every line has its counterpart (an insert undone is a delete).
        QCOMPARE(diffRoutes(b, a).equal(), expected.isEmpty());
    }

    void diffJsonNamesTheCell() {
        RouteDocument b = fixture();
        edit(b, {u"R 1 8=1350"_s, u"~S 1 2"_s});
        const QJsonObject root = QJsonDocument::fromJson(diffJson(diffRoutes(fixture(), b))).object();
        QCOMPARE(root[u"equal"_s].toBool(), false);
        const QJsonArray changes = root[u"changes"_s].toArray();
        QCOMPARE(changes.size(), 2);
        const QJsonObject moved = changes[0].toObject(), value = changes[1].toObject();
        QCOMPARE(moved[u"kind"_s].toString(), u"moved"_s);
        QCOMPARE(moved[u"table"_s].toString(), u"StationTable"_s);
        QCOMPARE(moved[u"fromId"_s].toInt(), 1);
        QCOMPARE(moved[u"toId"_s].toInt(), 2);
        QCOMPARE(moved[u"references"_s].toInt(), 2);
        QCOMPARE(value[u"kind"_s].toString(), u"value"_s);
        QCOMPARE(value[u"table"_s].toString(), u"RouteDataTable"_s);
        QCOMPARE(value[u"toId"_s].toInt(), 1);
        QCOMPARE(value[u"column"_s].toString(), u"駅間距離"_s);
        QCOMPARE(value[u"old"_s].toString(), u"1200"_s);
        QCOMPARE(value[u"new"_s].toString(), u"1350"_s);
    }

    // The readable form has one line a value, so that a line-based diff of it names each change.
    void routeLinesNameEachValue() {
        const QStringList l = routeLines(fixture()).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(l.contains(u"路線データ入力 ID 1「駅間距離」: 1200"_s));
        QVERIFY(l.contains(u"基本初期設定「加速度」: 2.5"_s));
        QVERIFY(l.contains(u"対向併走車「対向車1」の走行音: run.wav"_s));
        QVERIFY(!routeLines(RouteDocument::blank()).contains(u"路線データ入力"_s));
    }

    void merges_data() {
        QTest::addColumn<QStringList>("ours");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("expected"); // edits of the base that give the merge
        QTest::addColumn<QStringList>("conflicts");
        QTest::newRow("different cells") << QStringList{u"R 1 8=1300"_s} << QStringList{u"S 1 1=島"_s, u"B MaxSpeed=130"_s}
                                         << QStringList{u"R 1 8=1300"_s, u"S 1 1=島"_s, u"B MaxSpeed=130"_s}
                                         << QStringList{};
        QTest::newRow("same change once") << QStringList{u"R 1 8=1300"_s} << QStringList{u"R 1 8=01300"_s}
                                          << QStringList{u"R 1 8=1300"_s} << QStringList{};
        QTest::newRow("same cell, two values")
            << QStringList{u"R 1 8=1300"_s, u"R 2 8=1600"_s} << QStringList{u"R 1 8=1350"_s} << QStringList{}
            << QStringList{u"路線データ入力 ID 1「駅間距離」: 元 1200、ours 1300、theirs 1350"_s};
        QTest::newRow("insert on one side moves the other's rows and references")
            << QStringList{u"+S 2"_s, u"S 2 1=新駅"_s}
            << QStringList{u"S 3 1=棒線改"_s, u"R 2 10=1"_s, u"R 0 10=3"_s}
            << QStringList{u"+S 2"_s, u"S 2 1=新駅"_s, u"S 4 1=棒線改"_s, u"R 2 10=1"_s, u"R 0 10=4"_s}
            << QStringList{};
        QTest::newRow("route-data rows moved on one side, cells on the other")
            << QStringList{u"~R 2 3"_s} << QStringList{u"R 1 8=1250"_s, u"O0 1 10=5"_s}
            << QStringList{u"~R 2 3"_s, u"R 2 8=1250"_s, u"O0 1 11=5"_s} << QStringList{};
        QTest::newRow("a deleted row changed on the other side")
            << QStringList{u"-S 2"_s} << QStringList{u"S 2 2=330"_s} << QStringList{}
            << QStringList{u"駅初期設定 ID 2: 元 相対式、ours 行を削除（または挿入で押し出し）、theirs 行を変更"_s};
        QTest::newRow("a reference to a deleted row")
            << QStringList{u"-S 3"_s, u"R 2 10=2"_s} << QStringList{u"R 0 10=3"_s} << QStringList{}
            << QStringList{u"路線データ入力 ID 0「駅No」: 元 1、ours 駅初期設定 ID 3 の行を削除（または挿入で押し出し）、theirs 3"_s};
        QTest::newRow("rows rearranged on both sides")
            << QStringList{u"~S 1 2"_s} << QStringList{u"~S 2 3"_s} << QStringList{}
            << QStringList{u"駅初期設定: 元 （空）、ours 行の挿入・削除・移動、theirs 別の行の挿入・削除・移動"_s};
        QTest::newRow("inserts on both sides at different places")
            << QStringList{u"+S 2"_s, u"S 2 1=新A"_s} << QStringList{u"+S 4"_s, u"S 4 1=新B"_s, u"R 2 10=4"_s}
            << QStringList{u"+S 2"_s, u"S 2 1=新A"_s, u"S 5 1=新B"_s, u"R 2 10=5"_s} << QStringList{};
        QTest::newRow("a delete on one side, an insert on the other")
            << QStringList{u"-S 1"_s} << QStringList{u"+S 4"_s, u"S 4 1=新B"_s}
            << QStringList{u"-S 1"_s, u"S 3 1=新B"_s} << QStringList{};
        // The same insert on both sides is one row, whose values then merge cell by cell.
        QTest::newRow("inserts on both sides at the same place")
            << QStringList{u"+S 2"_s, u"S 2 1=新A"_s} << QStringList{u"+S 2"_s, u"S 2 1=新B"_s} << QStringList{}
            << QStringList{u"駅初期設定 ID 2「駅名」: 元 （空）、ours 新A、theirs 新B"_s};
        QTest::newRow("different inserts after the same row")
            << QStringList{u"+S 2"_s, u"S 2 1=新A"_s} << QStringList{u"+S 2"_s, u"+S 2"_s, u"S 2 1=新B"_s, u"S 3 1=新C"_s}
            << QStringList{}
            << QStringList{u"駅初期設定: 元 （空）、ours 行の挿入・削除・移動、theirs 別の行の挿入・削除・移動"_s};
        QTest::newRow("the same rearrangement on both sides") << QStringList{u"~S 1 2"_s} << QStringList{u"~S 1 2"_s}
                                                              << QStringList{u"~S 1 2"_s} << QStringList{};
        QTest::newRow("right alone, wrong together")
            << QStringList{u"S 3 1="_s, u"R 2 10=1"_s} << QStringList{u"R 1 10=3"_s} << QStringList{}
            << QStringList{u"路線データ入力 ID 1「駅No」: 結合すると「路線データ入力 ID 1 の「駅No」の 3 が指す駅初期設定 ID 3 の「駅名」が空です」（元 2、ours 2、theirs 3）"_s};
    }
    void merges() {
        QFETCH(QStringList, ours);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, conflicts);
        const RouteDocument base = fixture();
        RouteDocument o = base, t = base, want = base;
        edit(o, ours);
        edit(t, theirs);
        edit(want, expected);
        const MergeResult m = mergeRoutes(base, o, t);
        QStringList got;
        for (const MergeConflict& c : m.conflicts)
            got << c.text();
        QVERIFY2(got == conflicts, qPrintable(got.join(u"\n"_s)));
        QCOMPARE(m.written(), conflicts.isEmpty());
        if (m.written()) {
            QCOMPARE(bytesOf(m.merged), bytesOf(want));
            // Merging the other way round gives the same route.
            QCOMPARE(bytesOf(mergeRoutes(base, t, o).merged), bytesOf(want));
        }
    }

    void preferenceSettlesACellConflict() {
        const RouteDocument base = fixture();
        RouteDocument o = base, t = base;
        edit(o, {u"R 1 8=1300"_s, u"S 1 1=島"_s});
        edit(t, {u"R 1 8=1350"_s});
        for (const MergePreference p : {MergePreference::Ours, MergePreference::Theirs}) {
            const MergeResult m = mergeRoutes(base, o, t, p);
            QCOMPARE(m.conflicts.size(), 1);
            QVERIFY(m.written());
            QCOMPARE(m.merged.routeData.cell(2, 8), p == MergePreference::Ours ? u"1300"_s : u"1350"_s);
            QCOMPARE(m.merged.station.cell(1, 1), u"島"_s);
        }
        RouteDocument o2 = base, t2 = base;
        edit(o2, {u"~S 1 2"_s});
        edit(t2, {u"~S 2 3"_s});
        QVERIFY(!mergeRoutes(base, o2, t2, MergePreference::Ours).written());
    }

    // Random cell edits on both sides: the merge is the base with both edit lists applied, in either
    // order, wherever they do not touch the same value, and a conflict exactly where they wrote
    // different values into it.
    void randomCellEditsAgainstTheOracle() {
        std::mt19937 rng(4141);
        const RouteDocument base = fixture();
        const QList<RouteFileSlot>& layout = routeFileSlots();
        const QStringList pool = {u""_s, u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"120"_s, u"駅"_s, u"a.bmp"_s};
        for (int round = 0; round < 200; ++round) {
            auto randomEdits = [&] {
                QList<QPair<int, QString>> edits;
                const int n = 1 + int(rng() % 12);
                for (int i = 0; i < n; ++i) {
                    // Half of them among a few cells, so that the sides meet.
                    int s;
                    do
                        s = rng() % 2 ? int(rng() % layout.size()) : cellSlot(TableKind::RouteData, 0, 2 + int(rng() % 2), 8 + int(rng() % 3));
                    while (layout[s].kind == RouteSlotKind::Banner);
                    edits.append({s, pool[rng() % pool.size()]});
                }
                return edits;
            };
            const auto oe = randomEdits(), te = randomEdits();
            auto applied = [&](RouteDocument d, const QList<QPair<int, QString>>& first,
                               const QList<QPair<int, QString>>& second) {
                for (const auto& [s, v] : first + second)
                    setSlotText(d, s, v);
                return d;
            };
            const RouteDocument o = applied(base, oe, {}), t = applied(base, te, {});
            const RouteDocument ot = applied(base, oe, te), to = applied(base, te, oe);
            QSet<int> touchedByBoth;
            for (const auto& e : oe)
                for (const auto& f : te)
                    if (e.first == f.first) touchedByBoth.insert(e.first);
            // The oracle: a conflict where both sides end with different values, both unlike the base.
            QSet<int> expectedConflicts;
            for (int s = 0; s < layout.size(); ++s) {
                if (layout[s].kind == RouteSlotKind::Banner) continue;
                const QString b = fileSlotValue(base, s), ov = fileSlotValue(o, s), tv = fileSlotValue(t, s);
                if (ov != b && tv != b && ov != tv) expectedConflicts.insert(s);
            }
            const MergeResult m = mergeRoutes(base, o, t);
            QSet<int> valueConflicts;
            bool checkConflict = false;
            for (const MergeConflict& c : m.conflicts) {
                QVERIFY2(c.slot >= 0, qPrintable(c.text() + u"\nours: "_s + lines(diffRoutes(base, o)).join(u" | "_s) +
                                                  u"\ntheirs: "_s + lines(diffRoutes(base, t)).join(u" | "_s)));
                if (c.reason.isEmpty())
                    valueConflicts.insert(c.slot);
                else
                    checkConflict = true;
            }
            QCOMPARE(valueConflicts, expectedConflicts);
            for (int s = 0; s < layout.size(); ++s) {
                if (layout[s].kind == RouteSlotKind::Banner || expectedConflicts.contains(s)) continue;
                if (touchedByBoth.contains(s)) {
                    // Both wrote it, and at most one of them left it changed: that side's value.
                    const QString b = fileSlotValue(base, s), ov = fileSlotValue(o, s);
                    QCOMPARE(fileSlotValue(m.merged, s), ov != b ? ov : fileSlotValue(t, s));
                    continue;
                }
                QCOMPARE(fileSlotValue(m.merged, s), fileSlotValue(ot, s));
                QCOMPARE(fileSlotValue(m.merged, s), fileSlotValue(to, s));
            }
            // An error only the merge has is told, and only when both sides were without one.
            if (expectedConflicts.isEmpty())
                QCOMPARE(checkConflict, hasErrors(ot) && !hasErrors(o) && !hasErrors(t));
        }
    }

    // One side inserts, deletes and moves rows (and fills the rows it inserts); the other edits
    // cells, references and section values by the base's rows. The oracle follows each base row
    // through the row maps the first side applied, never through the merge's alignment.
    void randomRowCommandsAgainstTheOracle() {
        std::mt19937 rng(20261213);
        const RouteDocument base = [] {
            RouteDocument d = fixture();
            // Distinct rows further down, so that every row can be told from the others.
            for (int r = 4; r <= 8; ++r) {
                d.station.setCell(r, 1, u"駅%1"_s.arg(r));
                d.routeData.setCell(r, 7, u"地点%1"_s.arg(r));
                d.routeData.setCell(r, 8, QString::number(1000 + r));
                d.routeData.setCell(r, 10, QString::number(r));
            }
            return d;
        }();
        int conflictsSeen = 0;
        // Random row commands on one table of d: each base row followed in `at`; the maps and the
        // rows filled kept, so that the oracle can do the same again.
        struct Commands {
            QList<RowMap> maps;
            QList<QPair<int, QString>> fills; // after map i: row and name, or row 0
        };
        auto rowCommands = [&rng](RouteDocument& d, TableKind kind, QVector<int>& at, const QString& prefix) {
            Commands done;
            // Inserts or deletes in one round, not both: a row deleted where another is inserted is
            // the same route as that row changed, and the merge may well read it so.
            const int shift = int(rng() % 2);
            const int ops = 1 + int(rng() % 3);
            for (int i = 0; i < ops; ++i) {
                const int rows = d.table(kind).rows();
                const int row = 1 + int(rng() % 8);
                RowMap map;
                const int op = rng() % 2 ? shift : 2;
                if (op == 0 && lastRowEmpty(d, kind, 0))
                    map = insertMap(rows, row);
                else if (op == 1)
                    map = deleteMap(rows, row);
                else
                    map = moveMap(rows, row, row + 1);
                applyRowMap(d, kind, 0, map);
                for (int& r : at)
                    r = r >= 1 ? map(r) : r;
                done.maps.append(map);
                done.fills.append({0, QString()});
                if (op == 0 && map(row) != row) {
                    done.fills.last() = {row, prefix + QString::number(i)};
                    d.table(kind).setCell(row, kind == TableKind::Station ? 1 : 7, done.fills.last().second);
                }
            }
            return done;
        };
        auto identity = [](int rows) {
            QVector<int> v(rows);
            for (int r = 0; r < rows; ++r)
                v[r] = r;
            return v;
        };
        for (int round = 0; round < 200; ++round) {
            // One side rearranges one table; in every other round the other side the other table.
            const TableKind kindO = rng() % 2 ? TableKind::Station : TableKind::RouteData;
            const TableKind kindT = kindO == TableKind::Station ? TableKind::RouteData : TableKind::Station;
            const bool theirsToo = round % 2 == 1;
            const int sRows = base.station.rows(), rRows = base.routeData.rows();
            QVector<int> atO = identity(kindO == TableKind::Station ? sRows : rRows);
            QVector<int> atT = identity(kindT == TableKind::Station ? sRows : rRows);
            RouteDocument o = base, t = base;
            rowCommands(o, kindO, atO, u"新"_s);
            const Commands theirs = theirsToo ? rowCommands(t, kindT, atT, u"他"_s) : Commands{};
            // Each side's own rows, and the merged rows, of each base row.
            const QVector<int> id_s = identity(sRows), id_r = identity(rRows);
            const QVector<int>& localS = theirsToo && kindT == TableKind::Station ? atT : id_s;
            const QVector<int>& localR = theirsToo && kindT == TableKind::RouteData ? atT : id_r;
            const QVector<int>& finalS = kindO == TableKind::Station ? atO : localS;
            const QVector<int>& finalR = kindO == TableKind::RouteData ? atO : localR;

            // The other side's cells of base rows, a reference and a section value, where its rows are.
            const int sRow = 1 + int(rng() % 8), rRow = 2 + int(rng() % 7), named = 1 + int(rng() % 8);
            const bool sEdit = localS[sRow] >= 1, rEdit = localR[rRow] >= 1, nEdit = rEdit && localS[named] >= 1;
            if (sEdit) t.station.setCell(localS[sRow], 2, u"777"_s);
            if (rEdit) {
                t.routeData.setCell(localR[rRow], 8, u"1999"_s);
                t.oncoming[1].setCell(1, kFirstSectionCol + localR[rRow] - 1, u"9"_s);
            }
            if (nEdit) t.routeData.setCell(localR[rRow], 10, QString::number(localS[named]));

            // The oracle: the first side's route, the second side's row commands done again, its
            // edits carried to the merged rows.
            RouteDocument want = o;
            for (int i = 0; i < theirs.maps.size(); ++i) {
                applyRowMap(want, kindT, 0, theirs.maps[i]);
                if (theirs.fills[i].first >= 1)
                    want.table(kindT).setCell(theirs.fills[i].first, kindT == TableKind::Station ? 1 : 7,
                                              theirs.fills[i].second);
            }
            bool lost = false;
            auto put = [&](bool edited, Table& table, int row, int col, const QString& v) {
                if (!edited) return;
                if (row < 1) lost = true;
                else table.setCell(row, col, v);
            };
            put(sEdit, want.station, finalS[sRow], 2, u"777"_s);
            put(rEdit, want.routeData, finalR[rRow], 8, u"1999"_s);
            if (rEdit && finalR[rRow] >= 1) want.oncoming[1].setCell(1, kFirstSectionCol + finalR[rRow] - 1, u"9"_s);
            if (nEdit && finalS[named] < 1) lost = true;
            put(nEdit, want.routeData, finalR[rRow], 10, QString::number(finalS[named]));

            const MergeResult m = mergeRoutes(base, o, t);
            const MergeResult mirror = mergeRoutes(base, t, o);
            bool valueConflict = false;
            for (const MergeConflict& c : m.conflicts)
                valueConflict = valueConflict || c.reason.isEmpty();
            const QString context = u"round %1: ours %2; theirs %3"_s.arg(round).arg(
                lines(diffRoutes(base, o)).join(u" | "_s), lines(diffRoutes(base, t)).join(u" | "_s));
            QVERIFY2(valueConflict == lost, qPrintable(context));
            if (lost) {
                ++conflictsSeen;
                continue;
            }
            if (!m.written()) continue; // an error only the merge has, told as a conflict
            QVERIFY2(bytesOf(m.merged) == bytesOf(want), qPrintable(context + u"\n"_s +
                                                                    lines(diffRoutes(want, m.merged)).join(u"\n"_s)));
            QCOMPARE(bytesOf(mirror.merged), bytesOf(want));
        }
        QVERIFY(conflictsSeen > 0);
    }

    // Both sides insert a station row: both are kept, each after the station it followed, and every
    // "駅No" still names the station (by name) it named in the base; rows inserted after the same
    // station on both sides are a conflict. The oracle works by names, not by row numbers.
    void insertsOnBothSidesKeepEveryStation() {
        std::mt19937 rng(41);
        RouteDocument base = fixture();
        for (int r = 4; r <= 8; ++r) {
            base.station.setCell(r, 1, u"駅%1"_s.arg(r));
            base.routeData.setCell(r, 7, u"地点%1"_s.arg(r));
            base.routeData.setCell(r, 10, QString::number(r));
        }
        auto names = [](const RouteDocument& d) {
            QStringList l;
            for (int r = 1; r < d.station.rows(); ++r)
                if (!d.station.cell(r, 1).isEmpty()) l << d.station.cell(r, 1);
            return l;
        };
        auto named = [](const RouteDocument& d, int routeRow) {
            const int n = d.routeData.cell(routeRow, 10).toInt();
            return n >= 1 && n < d.station.rows() ? d.station.cell(n, 1) : QString();
        };
        int composed = 0, refused = 0;
        for (int round = 0; round < 60; ++round) {
            const int atO = 1 + int(rng() % 9), atT = 1 + int(rng() % 9);
            RouteDocument o = base, t = base;
            edit(o, {u"+S %1"_s.arg(atO), u"S %1 1=新O"_s.arg(atO)});
            edit(t, {u"+S %1"_s.arg(atT), u"S %1 1=新T"_s.arg(atT)});
            const MergeResult m = mergeRoutes(base, o, t);
            // Each new station after the one before it on its side (none: at the start).
            QStringList want = names(base);
            const QString afterO = atO > 1 ? o.station.cell(atO - 1, 1) : QString();
            const QString afterT = atT > 1 ? t.station.cell(atT - 1, 1) : QString();
            const QString context = u"round %1: at %2 and %3"_s.arg(round).arg(atO).arg(atT);
            if (afterO == afterT) {
                QVERIFY2(!m.written(), qPrintable(context));
                ++refused;
                continue;
            }
            want.insert(afterO.isEmpty() ? 0 : want.indexOf(afterO) + 1, u"新O"_s);
            want.insert(afterT.isEmpty() ? 0 : want.indexOf(afterT) + 1, u"新T"_s);
            QVERIFY2(m.written(), qPrintable(context + u" "_s + (m.conflicts.isEmpty() ? QString() : m.conflicts[0].text())));
            QCOMPARE(names(m.merged), want);
            for (int r = 1; r < base.routeData.rows(); ++r)
                QCOMPARE(named(m.merged, r), named(base, r));
            QCOMPARE(bytesOf(mergeRoutes(base, t, o).merged), bytesOf(m.merged));
            ++composed;
        }
        QVERIFY(composed > 0 && refused > 0);
    }

    // Every oncoming table, the last too: its rows moved are one line, the JSON form numbers it from
    // 1, and a route-data row deleted on one side while the other changed its section value in that
    // table is a conflict, never a value lost without a word.
    void everyOncomingTableInDiffAndMerge_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("caption");
        const QStringList captions = {u"対向車1"_s, u"併走車1"_s, u"対向車2"_s, u"併走車2"_s, u"本線対向車"_s,
                                      u"対向車3"_s, u"併走車3"_s, u"退避車(単線用)"_s, u"追越車"_s};
        for (int k = 0; k < captions.size(); ++k)
            QTest::newRow(qPrintable(u"O%1 %2"_s.arg(k).arg(captions[k]))) << k << captions[k];
    }
    void everyOncomingTableInDiffAndMerge() {
        QFETCH(int, k);
        QFETCH(QString, caption);
        const QString o = u"O%1"_s.arg(k);
        RouteDocument base = fixture();
        // Two trains, and a section value of route-data row 3 (ID 2, 終着駅) in column 11.
        edit(base, {o + u" 1 1=甲"_s, o + u" 2 1=乙"_s, o + u" 1 11=5"_s});
        RouteDocument moved = base;
        edit(moved, {u"~"_s + o + u" 1 2"_s});
        const RouteDiff d = diffRoutes(base, moved);
        QCOMPARE(lines(d), QStringList{u"対向併走車「%1」ID 1 → ID 2: 行を移動"_s.arg(caption)});
        const QJsonObject line =
            QJsonDocument::fromJson(diffJson(d)).object()[u"changes"_s].toArray().at(0).toObject();
        QCOMPARE(line[u"kind"_s].toString(), u"moved"_s);
        QCOMPARE(line[u"oncoming"_s].toInt(), k + 1);
        QCOMPARE(line[u"fromId"_s].toInt(), 1);
        QCOMPARE(line[u"toId"_s].toInt(), 2);

        RouteDocument ours = base, theirs = base;
        edit(ours, {u"-R 3"_s});
        edit(theirs, {o + u" 1 11=6"_s});
        const QString conflict = u"路線データ入力 ID 2: 元 （空）、ours 行を削除（または挿入で押し出し）、theirs 行を変更"_s;
        for (const bool swapped : {false, true}) {
            const MergeResult m = swapped ? mergeRoutes(base, theirs, ours) : mergeRoutes(base, ours, theirs);
            QStringList got;
            for (const MergeConflict& c : m.conflicts)
                got << c.text();
            QString want = conflict;
            if (swapped) want.replace(u"ours 行を削除（または挿入で押し出し）、theirs 行を変更"_s,
                                      u"ours 行を変更、theirs 行を削除（または挿入で押し出し）"_s);
            QCOMPARE(got, QStringList{want});
            QVERIFY(!m.written());
        }
    }

    // Dumps are routes too: a dump and the file it was made from have no difference.
    void dumpAndFileAlike() {
        const RouteDocument doc = fixture();
        const UndumpResult u = undumpRoute(dumpRoute(doc));
        QVERIFY(u.error.isEmpty());
        QVERIFY(diffRoutes(doc, u.document).equal());
        QVERIFY(diffRoutes(readRouteFile(bytesOf(doc)).document, u.document).equal());
    }
};

QTEST_GUILESS_MAIN(TestRouteDiff)
#include "test_route_diff.moc"
