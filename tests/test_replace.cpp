/*
 * Tests Replace and tryReplace on tables of text, find string, replacement, 1-based start, count
 * and compare mode, then the failure cases, stripExtension and one long text. Replace returns the
 * result and writes 0 or kReplaceInvalidArgument through an optional error pointer; tryReplace
 * reports the same outcome as an optional that is empty on failure. Each success row runs through
 * both entry points so they stay in step. Without an error pointer a failure is only an empty
 * string.
 */
#include "assets/replace.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

class TestReplace : public QObject {
    Q_OBJECT
  private slots:
    void replace_data();
    void replace();
    void failures_data();
    void failures();
    void stripExtension_data();
    void stripExtension();
    void longText();
};

// Each row gives the expected result for one call; count -1 means every occurrence, compare -1 and
// 0 an exact match and 1 a match that ignores letter case.
void TestReplace::replace_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("compare");
    QTest::addColumn<QString>("result");
    auto row = [](const char* name, const QString& e, const QString& f, const QString& w, int s, int c,
                  int cmp, const QString& r) { QTest::newRow(name) << e << f << w << s << c << cmp << r; };
    // Display names and the documented edge cases.
    row("EF81.bmp", u"EF81.bmp"_s, u".bmp"_s, QString(), 1, -1, -1, u"EF81"_s);
    // Matches are taken left to right and the replacement is not searched again, so both ".bmp"
    // parts go and "a" is left.
    row("a.bmp.bmp loses both", u"a.bmp.bmp"_s, u".bmp"_s, QString(), 1, -1, -1, u"a"_s);
    row("b.BMP stays: exact comparison", u"b.BMP"_s, u".bmp"_s, QString(), 1, -1, -1, u"b.BMP"_s);
    row("empty expression", QString(), u".bmp"_s, QString(), 1, -1, -1, QString());
    row("start beyond the end", u"abc"_s, u"b"_s, QString(), 4, -1, -1, QString());
    // The largest int start acts like any start past the end: an empty result and no error.
    row("start far beyond the end", u"abc"_s, u"b"_s, u"x"_s, 2147483647, -1, -1, QString());
    row("empty find", u"abc"_s, QString(), u"x"_s, 1, -1, -1, u"abc"_s);
    row("count 0", u"abc"_s, u"b"_s, u"x"_s, 1, 0, -1, u"abc"_s);
    // Text before the start is kept unchanged: with start 3 the search begins at "b", so only the
    // second X becomes YY.
    row("start 3 keeps the X before it", u"aXbXc"_s, u"X"_s, u"YY"_s, 3, -1, -1, u"aXbYYc"_s);
    row("count 1", u"XaX"_s, u"X"_s, QString(), 1, 1, -1, u"aX"_s);
    row("longer replacement", u"ab"_s, u"b"_s, u"bbb"_s, 1, -1, -1, u"abbb"_s);
    // More of the algorithm.
    row("replacement equal to find", u"abab"_s, u"ab"_s, u"ab"_s, 1, -1, -1, u"abab"_s);
    // With compare 1 both "ab" and "AB" match, so each becomes "AB" and the result is "ABAB".
    row("equal by exact comparison only", u"abAB"_s, u"ab"_s, u"AB"_s, 1, -1, 1, u"ABAB"_s);
    row("no occurrence", u"abc"_s, u"x"_s, u"y"_s, 1, -1, -1, u"abc"_s);
    row("start at the last character", u"abc"_s, u"c"_s, u"Z"_s, 3, -1, -1, u"abZ"_s);
    row("occurrences do not overlap", u"aaaa"_s, u"aa"_s, u"b"_s, 1, -1, -1, u"bb"_s);
    // After "aa" at the front is replaced, only one "a" remains, too short for another match,
    // giving "ba".
    row("odd overlap", u"aaa"_s, u"aa"_s, u"b"_s, 1, -1, -1, u"ba"_s);
    row("every character grows", u"aaaa"_s, u"a"_s, u"bbb"_s, 1, -1, -1, u"bbbbbbbbbbbb"_s);
    row("whole text replaced", u"abc"_s, u"abc"_s, QString(), 1, -1, -1, QString());
    row("count 2 of 3", u"x.x.x"_s, u"."_s, u"--"_s, 1, 2, -1, u"x--x--x"_s);
    // A negative count other than -1 replaces one occurrence: only the first dot of "a.b.c" goes.
    row("other negative count stops after one", u"a.b.c"_s, u"."_s, QString(), 1, -3, -1, u"ab.c"_s);
    row("compare 0 is exact", u"b.BMP"_s, u".bmp"_s, QString(), 1, -1, 0, u"b.BMP"_s);
    row("compare 1 ignores case", u"b.BMP"_s, u".bmp"_s, QString(), 1, -1, 1, u"b"_s);
    row("compare 1 keeps other text", u"Ab.bMp.txt"_s, u".BMP"_s, u"#"_s, 1, -1, 1, u"Ab#.txt"_s);
    row("japanese name", u"EF81形電気機関車.bmp"_s, u".bmp"_s, QString(), 1, -1, -1, u"EF81形電気機関車"_s);
    // Every occurrence is removed, even one inside the name: "x.wavy.wav" loses both ".wav" parts
    // and leaves "xy".
    row("extension inside the name", u"x.wavy.wav"_s, u".wav"_s, QString(), 1, -1, -1, u"xy"_s);
    row("start 2 copies the first character", u"XXX"_s, u"X"_s, QString(), 2, -1, -1, u"X"_s);
}

void TestReplace::replace() {
    QFETCH(QString, expression);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(int, compare);
    QFETCH(QString, result);
    // The error starts at -1 so the test can see that Replace writes 0 on success.
    qint32 error = -1;
    QCOMPARE(Replace(expression, find, with, start, count, compare, &error), result);
    QCOMPARE(error, 0);
    const auto r = tryReplace(expression, find, with, start, count, compare);
    QVERIFY(r.has_value());
    QCOMPARE(*r, result);
}

// A start below 1 fails even on an empty text; an unknown compare mode fails only once a search is
// made, so an empty text with mode 7 succeeds.
void TestReplace::failures_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("compare");
    QTest::addColumn<bool>("fails");
    QTest::newRow("start 0") << u"abc"_s << 0 << -1 << true;
    QTest::newRow("start -1") << u"abc"_s << -1 << -1 << true;
    QTest::newRow("start 0 even on an empty text") << QString() << 0 << -1 << true;
    QTest::newRow("smallest start") << u"abc"_s << int(-2147483647 - 1) << -1 << true;
    QTest::newRow("unknown comparison once a search is made") << u"abc"_s << 1 << 7 << true;
    QTest::newRow("unknown comparison without a search") << QString() << 1 << 7 << false;
}

void TestReplace::failures() {
    QFETCH(QString, expression);
    QFETCH(int, start);
    QFETCH(int, compare);
    QFETCH(bool, fails);
    qint32 error = -1;
    const QString r = Replace(expression, u"b"_s, u"x"_s, start, -1, compare, &error);
    QCOMPARE(error, fails ? kReplaceInvalidArgument : 0);
    if (fails) QVERIFY(r.isEmpty());
    // tryReplace must agree: no value exactly where Replace reported an error.
    QCOMPARE(tryReplace(expression, u"b"_s, u"x"_s, start, -1, compare).has_value(), !fails);
    // Without an error variable the failure is silent: an empty result, no exception.
    if (fails) QVERIFY(Replace(expression, u"b"_s, u"x"_s, start, -1, compare).isEmpty());
}

// stripExtension behaves like Replace with an empty replacement: exact case, every occurrence
// removed, and ".bmp" alone leaves an empty display name.
void TestReplace::stripExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("display");
    QTest::newRow("bitmap") << u"EF81.bmp"_s << u".bmp"_s << u"EF81"_s;
    QTest::newRow("wave") << u"発車ベル.wav"_s << u".wav"_s << u"発車ベル"_s;
    QTest::newRow("twice") << u"a.bmp.bmp"_s << u".bmp"_s << u"a"_s;
    QTest::newRow("upper case stays") << u"b.BMP"_s << u".bmp"_s << u"b.BMP"_s;
    QTest::newRow("only the extension") << u".bmp"_s << u".bmp"_s << QString();
    QTest::newRow("none") << u"readme.txt"_s << u".bmp"_s << u"readme.txt"_s;
}

void TestReplace::stripExtension() {
    QFETCH(QString, name);
    QFETCH(QString, ext);
    QFETCH(QString, display);
    QCOMPARE(velmora::stripExtension(name, ext), display);
}

// 100,000 "a" each replaced by "bc" give 200,000 characters holding 100,000 "bc"; removing "aa"
// from an even count of "a" leaves nothing.
void TestReplace::longText() {
    // The buffer of the growing case is sized for the most occurrences possible.
    const QString text(100000, u'a');
    const QString r = Replace(text, u"a"_s, u"bc"_s, 1, -1, -1);
    QCOMPARE(r.size(), 200000);
    QCOMPARE(r.count(u"bc"_s), 100000);
    const QString shrunk = Replace(text, u"aa"_s, QString(), 1, -1, -1);
    QVERIFY(shrunk.isEmpty());
}

QTEST_GUILESS_MAIN(TestReplace)
#include "test_replace.moc"
