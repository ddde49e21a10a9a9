// Entry cases whose outcome follows the order of a list's items. The scenario files fill lists by
// folder scans, in the file system's order, so these cases put the items into the lists themselves
// and then drive the editor with a script, comparing what the user would see.
#include "editor/editor.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The route folder name given to the editor; bitmaps are written under <root>/路線素材/<kRoute>/, and
// the expected message paths use the same layout.
const QString kRoute = u"東線"_s;

// "NAME: a b c" puts the items a, b and c into the list NAME.
void preset(velmora::Editor& ed, const QStringList& lists) {
    // Each entry is split at its first colon into a list name and the items. The items are split
    // on spaces with empty parts skipped, so "List1(6): " with no names adds nothing. Items are
    // appended after anything the list already holds.
    for (const QString& line : lists) {
        const QString name = line.section(u':', 0, 0);
        ed.list(name).addItems(line.section(u':', 1).split(u' ', Qt::SkipEmptyParts));
    }
}

// numbered("n", 3) gives n1, n2, n3; numbering starts at 1, not 0.
QStringList numbered(const QString& prefix, int count) {
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << prefix + QString::number(i);
    return out;
}

// " 0 1 ... count-1": every item of a list, for the runner's select.
QString indices(int count) {
    // indices(3) gives " 0 1 2". The leading space lets it be appended straight after the list
    // name in a select command.
    QString out;
    for (int i = 0; i < count; ++i)
        out += u' ' + QString::number(i);
    return out;
}

// A viewer that only counts main() calls and ignores indexLoad, so a test can check how many times
// the editor called main.
struct CountingViewer : velmora::ViewerPort {
    int mainCalls = 0;
    void main() override { ++mainCalls; }
    void indexLoad() override {}
};

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
  private slots:
    void orderedLists_data();
    void orderedLists();
    void handOverMasks_data();
    void handOverMasks();
    void boxesTakeAtMostACell_data();
    void boxesTakeAtMostACell();
};

void TestEntry::orderedLists_data() {
    // Each entry is split at its first space into a path under the route folder and a size written
    // as WxH.
    QTest::addColumn<QStringList>("bitmaps"); // "PATH WxH" under the route folder
    QTest::addColumn<QStringList>("lists");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // a and b land in rows 9 and 10. c would need row 11, past the limit of 10, so it is refused
    // with one message, and FillRow moves to 11 in columns 1, 7 and 8 while grid 0 stays at 1. The
    // mask cells hold half the width and the full height: 75x64 gives 37.5 and 64, and 20x10 gives
    // 10 and 10. A second click repeats the message and leaves row 10 as it was.
    QTest::newRow("oncoming batch add stops at row 10 with one message, FillRows at 11")
        << QStringList{u"day/対向車/a.bmp 20x10"_s, u"day/対向車/b.bmp 75x64"_s, u"day/対向車/c.bmp 30x8"_s}
        << QStringList{u"List1(0): a b c"_s} << uR"(click Label5(1)
click MSFlexGrid1(1) 9 4
select List1(0) "a" "b" "c"
click Command8(0)
print MSFlexGrid1(1) 9 1
print MSFlexGrid1(1) 9 7
print MSFlexGrid1(1) 9 8
print MSFlexGrid1(1) 10 1
print MSFlexGrid1(1) 10 7
print MSFlexGrid1(1) 10 8
print fillrow MSFlexGrid1(1) 1
print fillrow MSFlexGrid1(1) 7
print fillrow MSFlexGrid1(1) 8
print fillrow MSFlexGrid1(0) 1
click Command8(0)
print MSFlexGrid1(1) 10 1)"_s
        << QStringList{u"MSG ERROR exclamation 選択項目を１０以下にしてください"_s,
                       u"MSFlexGrid1(1)(9,1): \"a\""_s,
                       u"MSFlexGrid1(1)(9,7): \"10\""_s,
                       u"MSFlexGrid1(1)(9,8): \"10\""_s,
                       u"MSFlexGrid1(1)(10,1): \"b\""_s,
                       u"MSFlexGrid1(1)(10,7): \"37.5\""_s,
                       u"MSFlexGrid1(1)(10,8): \"64\""_s,
                       u"fillrow MSFlexGrid1(1) 1: 11"_s,
                       u"fillrow MSFlexGrid1(1) 7: 11"_s,
                       u"fillrow MSFlexGrid1(1) 8: 11"_s,
                       u"fillrow MSFlexGrid1(0) 1: 1"_s,
                       u"MSG ERROR exclamation 選択項目を１０以下にしてください"_s,
                       u"MSFlexGrid1(1)(10,1): \"b\""_s};

    // The name list is shorter than the row written: it grows with empty items.
    QTest::newRow("station batch add from row 4 writes rows 4 and 5 and name-list items 3 and 4")
        << QStringList{u"day/駅/s1.bmp 20x10"_s, u"day/駅/s2.bmp 40x30"_s}
        << QStringList{u"List1(5): s1 s2"_s} << uR"(click MSFlexGrid3 4 3
select List1(5) "s1" "s2"
click Command8(2)
print MSFlexGrid3 4 1
print MSFlexGrid3 4 4
print MSFlexGrid3 5 1
print MSFlexGrid3 5 5
print List1(14))"_s
        << QStringList{u"MSFlexGrid3(4,1): \"s1\""_s, u"MSFlexGrid3(4,4): \"10\""_s,
                       u"MSFlexGrid3(5,1): \"s2\""_s, u"MSFlexGrid3(5,5): \"30\""_s,
                       u"List1(14): [\"\",\"\",\"\",\"s1\",\"s2\"] selected=[]"_s};

    // Of 60 selected items, n1 to n50 fill rows 1 to 50. The remaining ten are refused with a
    // single message, column 2 of row 50 stays empty, and FillRow ends at 51.
    QTest::newRow("60 near-scenery images fill rows 1 to 50, the 51st is refused")
        << QStringList{} << QStringList{u"List1(6): "_s + numbered(u"n"_s, 60).join(u' ')}
        << u"select List1(6)"_s + indices(60) + uR"(
click Command8(3)
print MSFlexGrid4 1 1
print MSFlexGrid4 50 1
print MSFlexGrid4 50 2
print fillrow MSFlexGrid4 1)"_s
        << QStringList{u"MSG ERROR exclamation 選択項目を５０以下にしてください"_s,
                       u"MSFlexGrid4(1,1): \"n1\""_s, u"MSFlexGrid4(50,1): \"n50\""_s,
                       u"MSFlexGrid4(50,2): \"\""_s, u"fillrow MSFlexGrid4 1: 51"_s};

    // An image that cannot be read is reported once; its mask cells are emptied, not left stale.
    QTest::newRow("an unreadable image is reported once and leaves its mask cells empty")
        << QStringList{u"day/線路/t1.bmp 20x10"_s} << QStringList{u"List1(2): gone t1"_s}
        << uR"(set Text12 "5"
print MSFlexGrid2 1 3
select List1(2) "gone" "t1"
click Command8(1)
print MSFlexGrid2 1 1
print MSFlexGrid2 1 4
print MSFlexGrid2 1 5
print MSFlexGrid2 2 4
print fillrow MSFlexGrid2 5)"_s
        << QStringList{
               u"MSFlexGrid2(1,3): \"5\""_s,
               u"MSG ERROR exclamation 画像ファイルを開けません\\n$ROOT/路線素材/東線/day/線路/gone.bmp"_s,
               u"MSFlexGrid2(1,1): \"gone\""_s,
               u"MSFlexGrid2(1,4): \"\""_s,
               u"MSFlexGrid2(1,5): \"\""_s,
               u"MSFlexGrid2(2,4): \"10\""_s,
               u"fillrow MSFlexGrid2 5: 3"_s};

    // Clicking row 14 of column 6 sets the FillRow there, and the double click adds the four
    // selected sounds. Only a and b are written, into rows 14 and 15, and FillRow ends at 16.
    QTest::newRow("four train sounds with the FillRow at 14 fill rows 14 and 15 only")
        << QStringList{} << QStringList{u"List1(4): a b c d"_s} << uR"(click MSFlexGrid2 14 6
select List1(4) "a" "b" "c" "d"
dblclick List1(4)
print MSFlexGrid2 14 6
print MSFlexGrid2 15 6
print fillrow MSFlexGrid2 6)"_s
        << QStringList{u"MSFlexGrid2(14,6): \"a\""_s, u"MSFlexGrid2(15,6): \"b\""_s,
                       u"fillrow MSFlexGrid2 6: 16"_s};
}

// Writes the bitmaps, points the editor at kRoute, fills the lists, runs the script, then compares
// the non-empty output lines with expected after the temporary root has been replaced by $ROOT.
void TestEntry::orderedLists() {
    QFETCH(QStringList, bitmaps);
    QFETCH(QStringList, lists);
    QFETCH(QString, script);
    QFETCH(QStringList, expected);

    QTemporaryDir root;
    const QString routeDir = root.path() + u"/路線素材/"_s + kRoute + u'/';
    for (const QString& b : bitmaps) {
        const QStringList wh = b.section(u' ', 1).split(u'x');
        QVERIFY(velmora::test::writeBitmap(routeDir + b.section(u' ', 0, 0), wh[0].toInt(), wh[1].toInt()));
    }
    velmora::ScriptRunner runner(root.path());
    // Set before the script runs so that entry finds the bitmaps under routeDir.
    runner.editor().routeFolder = kRoute;
    preset(runner.editor(), lists);
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int rc = runner.run(script, outStream, errStream);
    QVERIFY2(rc == 0, qPrintable(err));
    QStringList got = out.split(u'\n', Qt::SkipEmptyParts);
    // The native form of the root is replaced first, then the plain form. On Unix both are the
    // same; on Windows the second pass catches a path printed with forward slashes.
    for (QString& line : got)
        line.replace(QDir::toNativeSeparators(root.path()), u"$ROOT"_s);
    for (QString& line : got)
        line.replace(root.path(), u"$ROOT"_s);
    // Messages name paths with the system's separator (backslashes on Windows).
    QStringList want = expected;
    // In each expected line, everything from $ROOT onward is converted to native separators, so
    // one table serves backslash paths on Windows; the text before $ROOT is left unchanged.
    for (QString& line : want) {
        const qsizetype at = line.indexOf(u"$ROOT"_s);
        if (at >= 0) line = line.left(at) + QDir::toNativeSeparators(line.mid(at));
    }
    QCOMPARE(got, want);
}

void TestEntry::handOverMasks_data() {
    // mask is the text placed in both mask cells of the row; whole is the integer the scene must
    // receive for width and height; cellAfter is what the cells must hold afterwards.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("whole");
    QTest::addColumn<QString>("cellAfter");
    // An empty mask gives 0, and the cell itself is rewritten to "0". In every other row the cell
    // text is left as it was.
    QTest::newRow("empty is written 0") << QString() << 0 << u"0"_s;
    // 37.5 gives 38 and 36.5 gives 36, so a half goes to the even neighbour rather than always
    // upward.
    QTest::newRow("a half to the even neighbour above") << u"37.5"_s << 38 << u"37.5"_s;
    QTest::newRow("a half to the even neighbour below") << u"36.5"_s << 36 << u"36.5"_s;
    QTest::newRow("the leading number") << u"12abc"_s << 12 << u"12abc"_s;
    QTest::newRow("no number at all") << u"abc"_s << 0 << u"abc"_s;
    QTest::newRow("negative") << u"-3"_s << -3 << u"-3"_s;
}

// A column-1 click hands the oncoming row to the open Viewer; a mask that a loaded route left as
// text is taken by the usual whole-number rule.
void TestEntry::handOverMasks() {
    QFETCH(QString, mask);
    QFETCH(int, whole);
    QFETCH(QString, cellAfter);
    velmora::ScriptRunner runner(QString{});
    velmora::Editor& ed = runner.editor();
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    QCOMPARE(runner.run(u"click Command6"_s, outStream, errStream), 0);
    velmora::Table& t = ed.document().oncoming[0];
    // Row 2 of the document's oncoming table 0 gets a name in column 1 and the same mask text in
    // columns 7 and 8, written directly rather than through the grid.
    t.setCell(2, 1, u"EF65"_s);
    t.setCell(2, 7, mask);
    t.setCell(2, 8, mask);
    CountingViewer viewer;
    // The viewer is attached just before the click, so mainCalls counts only the calls caused by
    // the click, and exactly one is expected.
    ed.setViewer(&viewer);
    ed.gridOf(velmora::TableKind::Oncoming, 0).click(2, 1);
    const velmora::ViewerScene& s = ed.scene();
    // The scene must record row 2, its name, the whole-number masks for both width and height, and
    // oncomingShown as 1.
    QCOMPARE(s.oncomingRow, 2);
    QCOMPARE(s.oncomingNames[2], u"EF65"_s);
    QCOMPARE(s.oncomingMaskW[2], whole);
    QCOMPARE(s.oncomingMaskH[2], whole);
    QCOMPARE(s.oncomingShown, 1);
    QCOMPARE(t.cell(2, 7), cellAfter);
    QCOMPARE(t.cell(2, 8), cellAfter);
    QCOMPARE(viewer.mainCalls, 1);
}

void TestEntry::boxesTakeAtMostACell_data() {
    QTest::addColumn<QString>("box");
    // The first set always puts "前の値" into the box, so a refused text has a previous value to
    // keep.
    QTest::addColumn<int>("length"); // of the text set into the box after "前の値"
    QTest::addColumn<bool>("taken");
    // 4096 is the limit the message states; 4097 is refused, and the ten-million row checks that a
    // very large text is also refused whole.
    QTest::newRow("cell box at the limit") << u"Text8"_s << 4096 << true;
    QTest::newRow("cell box one past the limit") << u"Text8"_s << 4097 << false;
    QTest::newRow("cell box, ten million characters") << u"Text8"_s << 10'000'000 << false;
    QTest::newRow("basic-settings box one past the limit") << u"Text1(0)"_s << 4097 << false;
}

// A box takes at most what a cell takes: a longer text is refused whole with one message, the box
// and its cell keep what they held; nothing is cut.
void TestEntry::boxesTakeAtMostACell() {
    QFETCH(QString, box);
    QFETCH(int, length);
    QFETCH(bool, taken);
    QString text;
    text.reserve(length);
    // The text cycles through a kanji, an ASCII letter and a half-width katakana. A 4096-character
    // text of this kind is well over 4096 bytes in UTF-8, so the accepted row shows that the limit
    // counts characters.
    for (int i = 0; text.size() < length; ++i)
        text += i % 3 == 0 ? u'駅' : i % 3 == 1 ? u'x' : u'ｶ';
    velmora::ScriptRunner runner(QString{});
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    // MSFlexGrid5 is clicked at row 2, column 7 before anything is set, so Text8 edits that cell,
    // which is checked in the document at the end.
    const QString script = u"click MSFlexGrid5 2 7\nset %1 \"前の値\"\nset %1 \""_s.arg(box) + text +
                           u"\"\nprint %1\n"_s.arg(box);
    QCOMPARE(runner.run(script, outStream, errStream), 0);
    const QString kept = taken ? text : u"前の値"_s;
    QStringList expected;
    // A refused text gives exactly one status line, before the print; an accepted text gives none,
    // so the print line is the only output.
    if (!taken)
        expected << u"STATUS 4,096 文字を超える文字列は入力できません（1 つのボックスとセルに入るのは 4,096 "
                    u"文字までです）。ボックスは元のままです"_s;
    expected << u"%1: \""_s.arg(box) + kept + u'"';
    QCOMPARE(out.split(u'\n', Qt::SkipEmptyParts), expected);
    velmora::Editor& ed = runner.editor();
    // The box and, for Text8, the document cell must both hold the kept text, so a refused set
    // changes neither of them.
    QCOMPARE(ed.textBox(box).text(), kept);
    if (box == u"Text8") QCOMPARE(ed.document().routeData.cell(2, 7), kept);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, so the editor runs without any window.
QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"
