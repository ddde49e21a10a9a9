/*
 * Checks how the route file's numbers are read and written. Each data function supplies rows of
 * text and the value expected from it, and QTest runs a test slot once per row. Most results are
 * compared through COMPARE_EXACT, so a value must match the expected double bit for bit. The
 * lenient reader numberOfText skips blanks and stops at the first character it cannot use.
 * wholeValue and wholeText round to an int with ties to even, and report values outside int's
 * range. formatReal writes plain decimals that the strict parseReal and numberOfText both read
 * back exactly, which formatRealRoundTrips checks over many values.
 */
#include "routefile/numbers.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {
// The expected value for overflowing text, such as "1e400" or a 1 followed by 999 zeros.
const double kInf = std::numeric_limits<double>::infinity();

// QCOMPARE forgives doubles about twelve significant digits and takes everything within 1e-12 of
// zero for zero, so a conversion one step off, or a denormal flushed to zero, would pass it. The
// conversions here are exact: they are compared by bit pattern, shown with all their digits.
QByteArray exactly(double v) {
    // memcpy reads the double's representation without breaking aliasing rules. So +0.0 and -0.0
    // produce different strings even though they compare equal as doubles.
    quint64 bits = 0;
    std::memcpy(&bits, &v, sizeof v);
    // Seventeen significant digits tell any two finite doubles apart, and the hex bit pattern
    // shows the sign of zero and the exact subnormal.
    return QByteArray::number(v, 'g', 17) + " (0x" + QByteArray::number(bits, 16) + ')';
}
} // namespace

// Both sides are turned into strings before QCOMPARE sees them, so its tolerance for doubles never
// applies. A failure prints the digits and the bits of each side.
#define COMPARE_EXACT(actual, expected) QCOMPARE(exactly(actual), exactly(expected))

// The slots are only declared here and defined below. For each X_data, QTest runs X once per row
// it adds.
class TestNumbers : public QObject {
    Q_OBJECT
  private slots:
    void numberOfText_data();
    void numberOfText();
    void numberOfTextIsExact_data();
    void numberOfTextIsExact();
    void wholeValue_data();
    void wholeValue();
    void wholeText_data();
    void wholeText();
    void formatReal_data();
    void formatReal();
    void formatRealExtremes();
    void formatRealRoundTrips();
    void parseReal_data();
    void parseReal();
    void handleValue_data();
    void handleValue();
};

// Blanks are skipped anywhere, even inside the number or its exponent. These are space, tab and
// line feed, but not carriage return or the ideographic space. A sign, point or exponent letter
// with no digits to go with it yields 0 or ends the number.
void TestNumbers::numberOfText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("120") << u"120"_s << 120.0;
    QTest::newRow("1.5") << u"1.5"_s << 1.5;
    QTest::newRow("12abc stops at the letter") << u"12abc"_s << 12.0;
    QTest::newRow("1 2: blanks anywhere are skipped") << u"1 2"_s << 12.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("120km") << u"120km"_s << 120.0;
    QTest::newRow("abc") << u"abc"_s << 0.0;
    QTest::newRow("blanks, tabs and line feeds") << u" -\t1 2\n. 5"_s << -12.5;
    // The carriage return ends the number, so only the 1 before it counts.
    QTest::newRow("carriage return is no blank") << u"1\r2"_s << 1.0;
    QTest::newRow("01") << u"01"_s << 1.0;
    QTest::newRow("00") << u"00"_s << 0.0;
    QTest::newRow("plus sign") << u"+7"_s << 7.0;
    QTest::newRow("two signs") << u"--1"_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("point first") << u".5"_s << 0.5;
    QTest::newRow("negative point first") << u"-.25"_s << -0.25;
    QTest::newRow("point last") << u"5."_s << 5.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("second point stops") << u"1.2.3"_s << 1.2;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
    QTest::newRow("exponent capital with sign") << u"1.5E+2"_s << 150.0;
    QTest::newRow("negative exponent") << u"25e-2"_s << 0.25;
    QTest::newRow("exponent with blanks") << u"1 e - 2"_s << 0.01;
    QTest::newRow("letter without exponent digits") << u"1e"_s << 1.0;
    QTest::newRow("letter and sign without digits") << u"1e+x"_s << 1.0;
    QTest::newRow("exponent without mantissa") << u"e5"_s << 0.0;
    QTest::newRow("comma stops") << u"1,000"_s << 1.0;
    QTest::newRow("full-width digits are no digits") << u"１２"_s << 0.0;
    QTest::newRow("ideographic space is no blank") << u"　1"_s << 0.0;
    // Overflow gives an infinity of the number's sign, not an error. Underflow gives +0.
    QTest::newRow("overflow is infinite") << u"1e400"_s << kInf;
    QTest::newRow("negative overflow") << u"-1e400"_s << -kInf;
    QTest::newRow("huge exponent text") << u"1e99999999999999999999"_s << kInf;
    QTest::newRow("underflow is zero") << u"1e-400"_s << 0.0;
    QTest::newRow("minus zero is zero") << u"-0"_s << 0.0;
    // The digits alone make 1e999, which is beyond the largest double.
    QTest::newRow("many digits") << (u"1"_s + QString(999, u'0')) << kInf;
    // The mantissa is 1e-501 and the exponent raises it by 500, which gives 0.1. The row expects
    // 0.1, not a zero from the mantissa underflowing before the exponent is applied.
    QTest::newRow("leading zeros after the point and a large exponent")
        << (u"0."_s + QString(500, u'0') + u"1e500"_s) << 0.1;
    QTest::newRow("max double") << u"1.7976931348623157e308"_s << std::numeric_limits<double>::max();
    // This is the smallest positive subnormal double. Because exactly() compares bits, a result
    // flushed to zero fails here.
    QTest::newRow("smallest denormal")
        << u"4.9406564584124654e-324"_s << std::numeric_limits<double>::denorm_min();
}

void TestNumbers::numberOfText() {
    QFETCH(QString, text);
    QFETCH(double, value);
    // Bit patterns: a zero must also be +0.
    COMPARE_EXACT(velmora::numberOfText(text), value);
}

// Correct rounding, including halfway cases decided by digits far behind.
void TestNumbers::numberOfTextIsExact_data() {
    // 9007199254740993 is 2^53+1, which lies exactly halfway between the doubles 2^53 and 2^53+2.
    // Round-half-to-even picks 2^53. Any nonzero digit later puts the value above the halfway
    // point, so it rounds up to 2^53+2.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("0.1") << u"0.1"_s << 0.1;
    QTest::newRow("1.65") << u"1.65"_s << 1.65;
    QTest::newRow("exact binary expansion of 0.1")
        << u"0.1000000000000000055511151231257827021181583404541015625"_s << 0.1;
    QTest::newRow("tie goes to even") << u"9007199254740993"_s << 9007199254740992.0;
    QTest::newRow("a far digit breaks the tie")
        << u"9007199254740993.000000000000000000001"_s << 9007199254740994.0;
    // The deciding 1 comes after 900 zeros, so the expected result depends on the reader still
    // using digits that far behind the point.
    QTest::newRow("a digit behind 800 digits breaks the tie")
        << (u"9007199254740993."_s + QString(900, u'0') + u"1"_s) << 9007199254740994.0;
}

void TestNumbers::numberOfTextIsExact() {
    QFETCH(QString, text);
    QFETCH(double, value);
    COMPARE_EXACT(velmora::numberOfText(text), value);
}

// Halves go to the even neighbour: 92.5 becomes 92, 93.5 becomes 94 and -2.5 becomes -2. The text
// is read the lenient way first, so "abc" and "" count as 0 in range, and "120km" gives 120.
void TestNumbers::wholeValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<int>("value");
    QTest::newRow("92.5 goes to the even 92") << u"92.5"_s << true << 92;
    QTest::newRow("93.5 goes to the even 94") << u"93.5"_s << true << 94;
    QTest::newRow("-2.5 goes to -2") << u"-2.5"_s << true << -2;
    QTest::newRow("2.5 goes to 2") << u"2.5"_s << true << 2;
    QTest::newRow("3.5 goes to 4") << u"3.5"_s << true << 4;
    QTest::newRow("-3.5 goes to -4") << u"-3.5"_s << true << -4;
    QTest::newRow("0.5 goes to 0") << u"0.5"_s << true << 0;
    QTest::newRow("1.5 goes to 2") << u"1.5"_s << true << 2;
    QTest::newRow("92.51 goes up") << u"92.51"_s << true << 93;
    QTest::newRow("-0.4 is 0") << u"-0.4"_s << true << 0;
    QTest::newRow("01") << u"01"_s << true << 1;
    QTest::newRow("03") << u"03"_s << true << 3;
    QTest::newRow("00") << u"00"_s << true << 0;
    QTest::newRow("04") << u"04"_s << true << 4;
    QTest::newRow("abc") << u"abc"_s << true << 0;
    QTest::newRow("empty") << QString() << true << 0;
    QTest::newRow("120km") << u"120km"_s << true << 120;
    QTest::newRow("1 2") << u"1 2"_s << true << 12;
    QTest::newRow("largest") << u"2147483647"_s << true << 2147483647;
    QTest::newRow("smallest") << u"-2147483648"_s << true << int(-2147483647 - 1);
    QTest::newRow("one above") << u"2147483648"_s << false << 0;
    QTest::newRow("one below") << u"-2147483649"_s << false << 0;
    // 2147483647.5 ties between 2147483647 and the even 2147483648, which exceeds INT_MAX, so
    // there is no value. 2147483646.5 goes to the even 2147483646. -2147483648.5 goes to the even
    // -2147483648, which still fits.
    QTest::newRow("half above the largest rounds out") << u"2147483647.5"_s << false << 0;
    QTest::newRow("half above 2147483646 stays") << u"2147483646.5"_s << true << 2147483646;
    QTest::newRow("half below the smallest rounds in") << u"-2147483648.5"_s << true << int(-2147483647 - 1);
    QTest::newRow("1e10") << u"1e10"_s << false << 0;
    QTest::newRow("infinite") << u"1e400"_s << false << 0;
}

void TestNumbers::wholeValue() {
    QFETCH(QString, text);
    QFETCH(bool, inRange);
    QFETCH(int, value);
    const auto got = velmora::wholeValue(text);
    QCOMPARE(got.has_value(), inRange);
    if (inRange) QCOMPARE(*got, value);
}

// The text form of wholeValue's result, with leading zeros gone. An out-of-range value gives an
// empty QString.
void TestNumbers::wholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("01") << u"01"_s << u"1"_s;
    QTest::newRow("abc") << u"abc"_s << u"0"_s;
    QTest::newRow("empty") << QString() << u"0"_s;
    QTest::newRow("92.5") << u"92.5"_s << u"92"_s;
    QTest::newRow("-15") << u"-15"_s << u"-15"_s;
    QTest::newRow("out of range") << u"1e10"_s << QString();
}

void TestNumbers::wholeText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(velmora::wholeText(text), shown);
}

// Negative zero is written "0". The rows expect the fewest digits that read back to the same
// double, as in 0.1 + 0.2 giving "0.30000000000000004". No exponent is used even for 1e20 or
// 1.5e-7. Infinity and NaN give an empty QString.
void TestNumbers::formatReal_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << u"0"_s;
    QTest::newRow("-0") << -0.0 << u"0"_s;
    QTest::newRow("120") << 120.0 << u"120"_s;
    QTest::newRow("1.5") << 1.5 << u"1.5"_s;
    QTest::newRow("-2.25") << -2.25 << u"-2.25"_s;
    QTest::newRow("1.65") << 1.65 << u"1.65"_s;
    QTest::newRow("0.5 with a leading zero") << 0.5 << u"0.5"_s;
    QTest::newRow("-0.5") << -0.5 << u"-0.5"_s;
    QTest::newRow("0.001") << 0.001 << u"0.001"_s;
    QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << u"0.30000000000000004"_s;
    QTest::newRow("100") << 100.0 << u"100"_s;
    QTest::newRow("123456.789") << 123456.789 << u"123456.789"_s;
    QTest::newRow("1e15") << 1e15 << u"1000000000000000"_s;
    QTest::newRow("1e20 without exponent") << 1e20 << u"100000000000000000000"_s;
    QTest::newRow("1.5e-7 without exponent") << 1.5e-7 << u"0.00000015"_s;
    QTest::newRow("1e-7") << 1e-7 << u"0.0000001"_s;
    QTest::newRow("2^53") << 9007199254740992.0 << u"9007199254740992"_s;
    QTest::newRow("infinite has no form") << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("NaN has no form") << std::numeric_limits<double>::quiet_NaN() << QString();
}

void TestNumbers::formatReal() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(velmora::formatReal(value), text);
}

// The largest double is 17976931348623157 × 10^292, written as 309 plain digits. The smallest
// subnormal shows as 323 zeros after the point and then its single rounded digit 5. Both must read
// back exactly through parseReal and through numberOfText.
void TestNumbers::formatRealExtremes() {
    const QString max = velmora::formatReal(std::numeric_limits<double>::max());
    QCOMPARE(max, u"17976931348623157"_s + QString(292, u'0'));
    const QString tiny = velmora::formatReal(std::numeric_limits<double>::denorm_min());
    QCOMPARE(tiny, u"0."_s + QString(323, u'0') + u"5"_s);
    const auto maxBack = velmora::parseReal(max);
    const auto tinyBack = velmora::parseReal(tiny);
    QVERIFY(maxBack && tinyBack);
    COMPARE_EXACT(*maxBack, std::numeric_limits<double>::max());
    COMPARE_EXACT(*tinyBack, std::numeric_limits<double>::denorm_min());
    COMPARE_EXACT(velmora::numberOfText(tiny), std::numeric_limits<double>::denorm_min());
}

void TestNumbers::formatRealRoundTrips() {
    // The fixed seed makes every run test the same 20000 values.
    QRandomGenerator rng(932);
    for (int i = 0; i < 20000; ++i) {
        double v;
        // Odd rounds use random bit patterns, which reach subnormals and huge exponents;
        // infinities and NaNs are skipped. Even rounds use values in [-0.5, 0.5) scaled by 10^k,
        // with k from -12 up to 15.
        if (i % 2) {
            const quint64 bits = rng.generate64();
            std::memcpy(&v, &bits, sizeof v);
            if (!std::isfinite(v)) continue;
        } else {
            v = (rng.generateDouble() - 0.5) * std::pow(10.0, rng.bounded(-12, 16));
        }
        const QString text = velmora::formatReal(v);
        // Written text has no exponent, no trailing point, and no trailing zero after a point.
        // Whole numbers such as "100" may still end in 0.
        QVERIFY2(!text.contains(u'e') && !text.contains(u'E'), qPrintable(text));
        QVERIFY2(!text.contains(u'.') || !text.endsWith(u'0'), qPrintable(text));
        QVERIFY2(!text.endsWith(u'.'), qPrintable(text));
        // Both readers give +0 for "0", so a -0 input is expected back as +0.
        const double expected = v == 0.0 ? 0.0 : v; // -0 is written "0"
        COMPARE_EXACT(velmora::numberOfText(text), expected);
        const auto back = velmora::parseReal(text);
        QVERIFY2(back, qPrintable(text));
        COMPARE_EXACT(*back, expected);
    }
}

// The strict reader allows only spaces and tabs around the number, and any other leftover
// character fails. Unlike numberOfText, it rejects text that overflows, such as "1e400", instead
// of returning infinity.
void TestNumbers::parseReal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("1.5") << u"1.5"_s << true << 1.5;
    QTest::newRow("blanks around") << u" \t1.5 \t"_s << true << 1.5;
    QTest::newRow("no leading zero") << u".5"_s << true << 0.5;
    QTest::newRow("leading zero") << u"0.5"_s << true << 0.5;
    QTest::newRow("trailing point") << u"5."_s << true << 5.0;
    QTest::newRow("negative") << u"-0.25"_s << true << -0.25;
    QTest::newRow("plus") << u"+3"_s << true << 3.0;
    QTest::newRow("exponent") << u"1E+02"_s << true << 100.0;
    QTest::newRow("small exponent") << u"1e-2"_s << true << 0.01;
    QTest::newRow("trailing zeros") << u"1.50"_s << true << 1.5;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blank") << u"  "_s << false << 0.0;
    QTest::newRow("inner blank") << u"1 2"_s << false << 0.0;
    QTest::newRow("letters behind") << u"12abc"_s << false << 0.0;
    QTest::newRow("letter without exponent") << u"1e"_s << false << 0.0;
    QTest::newRow("point alone") << u"."_s << false << 0.0;
    QTest::newRow("sign alone") << u"-"_s << false << 0.0;
    QTest::newRow("hexadecimal") << u"0x10"_s << false << 0.0;
    QTest::newRow("full-width digit is not narrowed") << u"１"_s << false << 0.0;
    QTest::newRow("too large") << u"1e400"_s << false << 0.0;
    QTest::newRow("line feed is no blank here") << u"1\n"_s << false << 0.0;
}

void TestNumbers::parseReal() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto got = velmora::parseReal(text);
    QCOMPARE(got.has_value(), isNumber);
    if (isNumber) COMPARE_EXACT(*got, value);
}

// Full-width digits, the full-width point and minus, and ideographic spaces around the number are
// accepted, as in list items "１" and "２". Narrow digits work too. A kanji numeral or a trailing
// letter makes the text no number.
void TestNumbers::handleValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("start value ０") << u"０"_s << true << 0.0;
    QTest::newRow("list item １") << u"１"_s << true << 1.0;
    QTest::newRow("list item ２") << u"２"_s << true << 2.0;
    QTest::newRow("narrow 2") << u"2"_s << true << 2.0;
    QTest::newRow("blanks around") << u" 2 "_s << true << 2.0;
    QTest::newRow("ideographic spaces around") << u"　２　"_s << true << 2.0;
    QTest::newRow("full-width point and sign") << u"－１．５"_s << true << -1.5;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("inner blank") << u"1 2"_s << false << 0.0;
    QTest::newRow("full-width letter behind") << u"２ａ"_s << false << 0.0;
    QTest::newRow("kanji") << u"二"_s << false << 0.0;
}

void TestNumbers::handleValue() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto got = velmora::handleValue(text);
    QCOMPARE(got.has_value(), isNumber);
    if (isNumber) COMPARE_EXACT(*got, value);
}

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestNumbers)
#include "test_numbers.moc"
