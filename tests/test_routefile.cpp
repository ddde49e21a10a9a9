/*
 * Qt Test suite for the route file layer: the slot layout, the writer, the reader, the judging
 * pass `routeFileProblems`, and the code page 932 codec. The helpers in the anonymous namespace
 * find a slot in `routeFileSlots()` by kind and coordinates, set or read that slot's value in a
 * `RouteDocument`, and splice raw bytes into one field of the blank route's bytes. Most cases
 * therefore change a single field and compare against an otherwise unchanged blank file. Writing
 * cases check the bytes or the refusal; reading cases feed altered bytes and check the loaded
 * value or the error's kind and position. The codec cases compare against an iconv oracle and
 * against fixed code points.
 */
#include "cp932_oracle.h"
#include "routefile/cp932.h"
#include "routefile/numbers.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

// Registers the error kind with the meta-type system so that it can serve as a `QTest::addColumn`
// type and be fetched with `QFETCH` in the refusal tests.
Q_DECLARE_METATYPE(velmora::RouteFileErrorKind)

namespace {

// Encodes a text to code page 932 to build expected bytes. The check is a `Q_ASSERT`, which is
// compiled out when `QT_NO_DEBUG` is set, so callers should pass only texts that encode.
QByteArray sj(const QString& text) {
    const auto r = cp932::encode(text);
    Q_ASSERT(!r.error);
    return r.bytes;
}

// Keeps only the decoded text and drops any decode error, so a bad input shows up as a failed
// comparison and not as a reported decode problem.
QString unsj(const QByteArray& bytes) {
    return cp932::decode(bytes).text;
}

// The lines of a file without their CR LF.
QList<QByteArray> linesOf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    // Splitting "a\r\nb\r\n" at LF gives "a\r", "b\r" and "". The empty piece after the final line
    // end is dropped, and each trailing CR is then chopped, which leaves "a" and "b". Only LF
    // splits, so CR-only text stays one line; the helpers use this on writer output, which ends
    // its lines with CR LF.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

// The fields of one line as written (quotes kept), split at the commas outside quotes.
QList<QByteArray> fieldsOf(const QByteArray& line) {
    QList<QByteArray> fields;
    QByteArray current;
    bool quoted = false;
    for (char c : line) {
        // Quote characters are kept in the field and flip the quoted state, so `"東京,新宿",0` splits
        // into `"東京,新宿"` and `0`. A doubled quote flips twice and leaves the state unchanged.
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no comma after it and is appended here. An empty line therefore gives one
    // empty field, not none.
    fields << current;
    return fields;
}

// All fields of a written file, in order.
QList<QByteArray> allFields(const QByteArray& bytes) {
    // Fields are concatenated across lines, so when a file matches the layout, index i of the
    // result is slot i of `routeFileSlots()`. writerConversions indexes by slot on that basis.
    QList<QByteArray> fields;
    for (const QByteArray& line : linesOf(bytes))
        fields << fieldsOf(line);
    return fields;
}

// Linear search for the first slot the predicate accepts. It returns -1 when none matches, which
// is why the callers check `slot >= 0` before using a row's slot.
int slotIndex(std::function<bool(const RouteFileSlot&)> match) {
    const auto& layoutSlots = routeFileSlots();
    for (int i = 0; i < layoutSlots.size(); ++i)
        if (match(layoutSlots[i])) return i;
    return -1;
}

// Slot of the basic setting with this field number. The lambda captures by reference, which holds
// because `slotIndex` calls it only before returning.
int basicSlot(int field) {
    return slotIndex(
        [&](const RouteFileSlot& s) { return s.kind == RouteSlotKind::Basic && s.basicField == field; });
}

int soundSlot(int k) {
    return slotIndex(
        [&](const RouteFileSlot& s) { return s.kind == RouteSlotKind::RunningSound && s.oncoming == k; });
}

// Slot of cell (row, col) of table t. The callers pass k = 0 for every table except the oncoming
// ones.
int cellSlot(TableKind t, int k, int row, int col) {
    return slotIndex([&](const RouteFileSlot& s) {
        return s.kind == RouteSlotKind::Cell && s.table == t && s.oncoming == k && s.row == row &&
               s.col == col;
    });
}

// Stores a value wherever the slot maps in the document. Banner slots hold fixed layout text, so
// setting one changes nothing.
void setValue(RouteDocument& doc, int slot, const QString& value) {
    const RouteFileSlot& s = routeFileSlots()[slot];
    switch (s.kind) {
    case RouteSlotKind::Basic:
        doc.basic[s.basicField] = value;
        break;
    case RouteSlotKind::RunningSound:
        doc.runningSound[s.oncoming] = value;
        break;
    case RouteSlotKind::Cell:
        doc.table(s.table, s.oncoming).setCell(s.row, s.col, value);
        break;
    case RouteSlotKind::Banner:
        break;
    }
}

// The reverse of `setValue`. A banner slot yields the layout's own text, so comparing a banner
// compares the layout with itself. The final return is reached only for a kind outside the switch.
QString valueOf(const RouteDocument& doc, int slot) {
    const RouteFileSlot& s = routeFileSlots()[slot];
    switch (s.kind) {
    case RouteSlotKind::Basic:
        return doc.basic[s.basicField];
    case RouteSlotKind::RunningSound:
        return doc.runningSound[s.oncoming];
    case RouteSlotKind::Cell:
        return doc.table(s.table, s.oncoming).cell(s.row, s.col);
    case RouteSlotKind::Banner:
        return s.banner;
    }
    return QString();
}

// Bytes of the blank document, written once through a function-local static and reused as the base
// that single fields are spliced into. The writer hands back empty bytes on a refusal, so every
// splice depends on the blank document being accepted.
QByteArray blankBytes() {
    static const QByteArray bytes = writeRouteFile(RouteDocument::blank()).bytes;
    return bytes;
}

// Replaces field `field` of line `line` (1-based) of a CR LF file by raw bytes.
QByteArray withField(const QByteArray& bytes, int line, int field, const QByteArray& raw) {
    QList<QByteArray> lines = linesOf(bytes);
    // The line and field numbers are 1-based, like the layout's `line` and `field`. `raw` goes in
    // unchanged, so callers add their own quotes.
    QList<QByteArray> fields = fieldsOf(lines[line - 1]);
    fields[field - 1] = raw;
    lines[line - 1] = fields.join(',');
    // Rejoins with CR LF and a final CR LF, the same way the writer ends its lines. Splicing a
    // field's own bytes back in therefore reproduces the input exactly.
    return lines.join("\r\n") + "\r\n";
}

QByteArray withSlot(const QByteArray& bytes, int slot, const QByteArray& raw) {
    const RouteFileSlot& s = routeFileSlots()[slot];
    return withField(bytes, s.line, s.field, raw);
}

// A document that uses every kind of value, with texts that test the quoting.
RouteDocument richDocument() {
    RouteDocument doc = RouteDocument::blank();
    doc.basic[RouteFolder] = u"東海道線"_s;
    doc.basic[TrainFolder] = u"EF81"_s;
    // The route name holds a comma and a blank, so the writer must quote it and the reader must
    // not split it at the comma.
    doc.basic[RouteName] = u"東京 → 熱海, 各駅"_s;
    doc.basic[Crew0Image] = u"EF81-1"_s;
    doc.basic[Crew0X] = u"120"_s;
    doc.basic[Crew0Y] = u"-15"_s;
    doc.basic[Crew0MaskX] = u"1.5"_s;
    doc.basic[Crew3MaskY] = u"0.25"_s;
    doc.basic[LightX] = u"12.75"_s;
    doc.basic[MotorKind] = u"VVVF"_s;
    // A full-width digit in the Handle; roundTrip expects it to load back as "2".
    doc.basic[Handle] = u"２"_s;
    doc.basic[MaxSpeed] = u"120"_s;
    doc.basic[Acceleration] = u"1.65"_s;
    doc.basic[Atc] = u"搭載"_s;
    doc.basic[LeaderSpeed] = u"95.5"_s;
    // Each of the 9 oncoming tables gets its own running sound and the speed 80 + k, so a mix-up
    // between tables shows: table 8 must read back 88.
    for (int k = 0; k < kOncomingTables; ++k) {
        doc.runningSound[k] = u"走行音%1"_s.arg(k);
        doc.oncoming[k].setCell(1, 1, u"103系"_s);
        doc.oncoming[k].setCell(1, 3, QString::number(80 + k));
        doc.oncoming[k].setCell(10, 44, u"停車"_s);
    }
    doc.track.setCell(15, 7, u"Ｆ"_s);
    doc.track.setCell(3, 3, u"-240"_s);
    doc.station.setCell(3, 1, u"駅舎,大"_s);
    doc.nearScenery.setCell(50, 2, u"Ｔ"_s);
    // Characters from the NEC and IBM extension rows. 纊 is written as its IBM code and still loads
    // as the same character.
    doc.farScenery.setCell(1, 1, u"山①Ⅰⅰ纊"_s);
    doc.routeData.setCell(1, 7, u"東京, 丸の内口"_s);
    // The two ends of the 32-bit whole range, one in the last field of the file.
    doc.routeData.setCell(36, 98, u"2147483647"_s);
    doc.routeData.setCell(36, 7, u"熱海"_s);
    doc.routeData.setCell(2, 1, u"-2147483648"_s);
    return doc;
}

// What a save and a load make of a value written into a slot.
QString readBack(int slot, const QString& value) {
    const RouteFileSlot& s = routeFileSlots()[slot];
    // A whole cell comes back as `wholeText` makes it, a real as `formatReal` of its number, and a
    // text unchanged. For example, real "12.50" gives "12.5" and whole "120km" gives "120". The
    // Handle case dereferences `handleValue` unchecked, so it needs a value the writer accepts.
    switch (s.type) {
    case RouteFieldType::Whole:
        return wholeText(value);
    case RouteFieldType::Real:
        return formatReal(numberOfText(value));
    case RouteFieldType::Handle:
        return formatReal(*handleValue(value));
    case RouteFieldType::Text:
        break;
    }
    // Banners load as the layout's fixed text whatever value was passed.
    return s.kind == RouteSlotKind::Banner ? s.banner : value;
}

} // namespace

// QTest runs each private slot once, or once per row of its `_data` twin, fetching the row's
// columns with `QFETCH`.
class TestRouteFile : public QObject {
    Q_OBJECT
  private slots:
    // Layout.
    void layout();
    void blankRouteShape();
    void blankRouteLines_data();
    void blankRouteLines();
    // Writing.
    void writerConversions_data();
    void writerConversions();
    void writerRefusals_data();
    void writerRefusals();
    void allProblemsAtOnce();
    void judgingAgreesWithWriter_data();
    void judgingAgreesWithWriter();
    void judgingFindsEveryRefusalInOrder();
    void saveToFile();
    // Reading.
    void roundTrip();
    void readAcceptances_data();
    void readAcceptances();
    void lineBreaks_data();
    void lineBreaks();
    void readerRefusals_data();
    void readerRefusals();
    void readerPositionsWithOtherLineBreaks();
    void junkTailIsNotRead();
    void readFromPath();
    // Code page 932.
    void cp932Table();
    void cp932Spots_data();
    void cp932Spots();
    void cp932OneWay_data();
    void cp932OneWay();
    void cp932Refusals();
};

// ---------------------------------------------------------------------------------------------

void TestRouteFile::layout() {
    // Pins the layout's shape: the slot count per section, where sections start, and a few fixed
    // positions that the messages and other tests rely on.
    const auto& layoutSlots = routeFileSlots();
    QCOMPARE(layoutSlots.size(), kRouteFileFields);
    QCOMPARE(layoutSlots.first().line, 1);
    QCOMPARE(layoutSlots.last().line, kRouteFileLines);
    // Field counts per section.
    auto count = [&](auto pred) { return int(std::count_if(layoutSlots.begin(), layoutSlots.end(), pred)); };
    QCOMPARE(count([](const RouteFileSlot& s) { return s.kind == RouteSlotKind::Basic; }), 48);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Basic && s.line >= 3 && s.line <= 28;
             }),
             48);
    QCOMPARE(count([](const RouteFileSlot& s) { return s.kind == RouteSlotKind::RunningSound; }), 9);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::Oncoming;
             }),
             9 * 440);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::Track;
             }),
             105);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::Station;
             }),
             50);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::NearScenery;
             }),
             100);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::FarScenery;
             }),
             50);
    QCOMPARE(count([](const RouteFileSlot& s) {
                 return s.kind == RouteSlotKind::Cell && s.table == TableKind::RouteData;
             }),
             3528);
    // Only the Handle slot uses the Handle type, which allows a fraction and full-width digits.
    QCOMPARE(count([](const RouteFileSlot& s) { return s.type == RouteFieldType::Handle; }), 1);
    QCOMPARE(layoutSlots[basicSlot(Handle)].line, 22);
    QCOMPARE(layoutSlots[basicSlot(LeaderSpeed)].line, 28);
    QCOMPARE(layoutSlots[basicSlot(DoorCloseSound)].field, 7);
    QCOMPARE(layoutSlots[soundSlot(8)].line, 129);
    // Route data row 36, column 98 is the last field of the file, so its line and field number
    // equal the line count and the row width.
    QCOMPARE(layoutSlots[cellSlot(TableKind::RouteData, 0, 36, 98)].line, 315);
    QCOMPARE(layoutSlots[cellSlot(TableKind::RouteData, 0, 36, 98)].field, 98);
    QCOMPARE(layoutSlots[cellSlot(TableKind::NearScenery, 0, 1, 1)].line, 174);
    QCOMPARE(layoutSlots[cellSlot(TableKind::FarScenery, 0, 1, 1)].line, 227);
}

void TestRouteFile::blankRouteShape() {
    // Checks the byte-level shape of a written blank route independently of its content.
    const WriteResult w = writeRouteFile(RouteDocument::blank());
    QVERIFY(!w.error);
    QVERIFY(w.bytes.endsWith("\r\n"));
    // 315 CR LF pairs, and as many CR and LF bytes in total, so no line end is a bare CR or bare
    // LF.
    QCOMPARE(w.bytes.count("\r\n"), kRouteFileLines);
    QCOMPARE(w.bytes.count('\n'), kRouteFileLines);
    QCOMPARE(w.bytes.count('\r'), kRouteFileLines);
    // No empty line anywhere, and no UTF-8 byte-order mark at the start.
    QVERIFY(!w.bytes.contains("\r\n\r\n"));
    QVERIFY(!w.bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = linesOf(w.bytes);
    QCOMPARE(lines.size(), kRouteFileLines);
    // Each route data line has 98 fields: 86 number columns written as 0 and 12 text columns
    // written as empty quotes.
    for (int l = 280; l <= 315; ++l) {
        const QList<QByteArray> fields = fieldsOf(lines[l - 1]);
        QCOMPARE(fields.size(), 98);
        QCOMPARE(fields.count("0"), 86);
        QCOMPARE(fields.count("\"\""), 12);
    }
    // Every blank track line has the same mix of one text, four numbers and two texts.
    for (int l = 143; l <= 157; ++l)
        QCOMPARE(lines[l - 1], QByteArray("\"\",0,0,0,0,\"\",\"\""));
    // A blank route written twice is the same.
    QCOMPARE(writeRouteFile(RouteDocument::blank()).bytes, w.bytes);
}

// Expected decoded text of selected lines of the blank file. Most tables are checked only at their
// first and last line.
void TestRouteFile::blankRouteLines_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("content");
    const QString sep = u"\"〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓\""_s;
    const QString mark = u"\"▼▼▼▼▼▼\""_s;
    // An oncoming line has two texts, a number, two texts and three numbers, followed by 36 empty
    // texts: 44 fields.
    const QString oncomingRow = u"\"\",\"\",0,\"\",\"\",0,0,0"_s + QString(u",\"\""_s).repeated(36);
    // Built from `columnKind`, so the expected route row follows the layout's column kinds and not
    // a hand-typed list.
    const QString routeRow = [] {
        QStringList f;
        for (int c = 1; c <= 98; ++c)
            f << (columnKind(TableKind::RouteData, c) == ColumnKind::Text ? u"\"\""_s : u"0"_s);
        return f.join(u',');
    }();
    // Rows are named by file line so that a failure points at the line of the file.
    auto row = [](int line, const QString& content) { QTest::addRow("line %d", line) << line << content; };
    row(1, u"\"基本初期設定\""_s);
    row(2, mark);
    // Basic lines that hold a single text.
    for (int l : {3, 4, 5, 6, 7, 8, 12, 15, 16, 17, 20, 21, 25, 26})
        row(l, u"\"\""_s);
    for (int l : {9, 10, 11})
        row(l, u"\"\",0,0,0,0"_s);
    row(13, u"\"\",0,0,0,0,\"\",\"\""_s);
    row(14, u"\"\",0,0"_s);
    row(22, u"0"_s); // Handle "０" narrows to 0
    row(23, u"0"_s);
    row(24, u"0"_s);
    row(27, u"\"\",\"\",\"\""_s);
    row(28, u"0"_s);
    row(29, sep);
    row(30, u"\"対向併走車初期設定\""_s);
    row(31, mark);
    for (int k = 0; k < 9; ++k) {
        row(32 + 12 * k, u"\"対向併走車\""_s);
        row(33 + 12 * k, u"\"\""_s);
        row(34 + 12 * k, oncomingRow);
        row(43 + 12 * k, oncomingRow);
    }
    row(140, sep);
    row(141, u"\"線路初期設定\""_s);
    row(142, mark);
    row(143, u"\"\",0,0,0,0,\"\",\"\""_s);
    row(157, u"\"\",0,0,0,0,\"\",\"\""_s);
    row(158, sep);
    row(159, u"\"駅初期設定\""_s);
    row(160, mark);
    row(161, u"\"\",0,0,0,0"_s);
    row(170, u"\"\",0,0,0,0"_s);
    row(171, sep);
    row(172, u"\"背景初期設定\""_s);
    row(173, mark);
    row(174, u"\"\",\"\""_s);
    row(223, u"\"\",\"\""_s);
    row(224, sep);
    row(225, u"\"背景初期設定\""_s);
    row(226, mark);
    row(227, u"\"\""_s);
    row(276, u"\"\""_s);
    row(277, sep);
    row(278, u"\"路線データ入力\""_s);
    row(279, mark);
    row(280, routeRow);
    row(315, routeRow);
}

// Compares both the decoded text and the raw bytes, so an error in either the writer's text or its
// encoding fails the test.
void TestRouteFile::blankRouteLines() {
    QFETCH(int, line);
    QFETCH(QString, content);
    const QList<QByteArray> lines = linesOf(blankBytes());
    QCOMPARE(unsj(lines[line - 1]), content);
    QCOMPARE(lines[line - 1], sj(content));
}

// ---------------------------------------------------------------------------------------------

void TestRouteFile::writerConversions_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    auto row = [](const char* name, int slot, const QString& value, const QString& written) {
        QTest::newRow(name) << slot << value << written;
    };
    // Column 3 of an oncoming row is the speed column, as the row names show.
    const int speed = 3;
    // Halves round to the even neighbour: 92.5 gives 92, 93.5 gives 94, and -2.5 gives -2.
    row("速度 92.5 is written as 92", cellSlot(TableKind::Oncoming, 0, 1, speed), u"92.5"_s, u"92"_s);
    row("速度 93.5 is written as 94", cellSlot(TableKind::Oncoming, 8, 10, speed), u"93.5"_s, u"94"_s);
    row("-2.5 is written as -2", cellSlot(TableKind::Oncoming, 4, 5, 6), u"-2.5"_s, u"-2"_s);
    // Leading zeros are dropped from whole cells: "03" gives 3 and "00" gives 0.
    row("駅No 03 is written as 3", cellSlot(TableKind::RouteData, 0, 1, 10), u"03"_s, u"3"_s);
    row("駅No 01 is written as 1", cellSlot(TableKind::RouteData, 0, 5, 10), u"01"_s, u"1"_s);
    row("limit code 00 is written as 0", cellSlot(TableKind::RouteData, 0, 1, 79), u"00"_s, u"0"_s);
    row("limit code 04 is written as 4", cellSlot(TableKind::RouteData, 0, 2, 81), u"04"_s, u"4"_s);
    // Whole cells keep only the number in the text: "120km" gives 120 and "1 2" gives 12. A text
    // with no digits, or an empty one, gives 0.
    row("120km in a number cell", cellSlot(TableKind::RouteData, 0, 3, 8), u"120km"_s, u"120"_s);
    row("1 2 in a number cell", cellSlot(TableKind::RouteData, 0, 3, 16), u"1 2"_s, u"12"_s);
    row("abc in a number cell", cellSlot(TableKind::Track, 0, 4, 3), u"abc"_s, u"0"_s);
    row("empty number cell", cellSlot(TableKind::Station, 0, 4, 2), QString(), u"0"_s);
    row("negative whole", cellSlot(TableKind::Track, 0, 4, 3), u"-15"_s, u"-15"_s);
    row("largest whole", cellSlot(TableKind::RouteData, 0, 36, 98), u"2147483647"_s, u"2147483647"_s);
    row("smallest whole", cellSlot(TableKind::RouteData, 0, 36, 97), u"-2147483648"_s, u"-2147483648"_s);
    // Texts are written in quotes, so a comma or blanks inside them stay part of the field.
    row("station name with a comma", cellSlot(TableKind::RouteData, 0, 1, 7), u"東京,新宿"_s,
        u"\"東京,新宿\""_s);
    row("text with blanks", cellSlot(TableKind::Station, 0, 3, 1), u" a b "_s, u"\" a b \""_s);
    row("half-width katakana", basicSlot(RouteFolder), u"ﾃｽﾄ路線"_s, u"\"ﾃｽﾄ路線\""_s);
    row("NEC and IBM characters", basicSlot(RouteName), u"①Ⅰⅰ≒纊"_s, u"\"①Ⅰⅰ≒纊\""_s);
    row("running sound", soundSlot(4), u"走行音A"_s, u"\"走行音A\""_s);
    // Reals keep their fraction without rounding. Trailing zeros are dropped, a missing leading
    // zero is added, an empty box gives 0, and 1e20 is spelled out in plain digits.
    row("Acceleration 1.65", basicSlot(Acceleration), u"1.65"_s, u"1.65"_s);
    row("MaxSpeed 120km", basicSlot(MaxSpeed), u"120km"_s, u"120"_s);
    row("real 1.5", basicSlot(Crew1MaskX), u"1.5"_s, u"1.5"_s);
    row("real trailing zeros dropped", basicSlot(Crew3MaskY), u"12.50"_s, u"12.5"_s);
    row("real with a leading zero", basicSlot(LeaderSpeed), u"-.5"_s, u"-0.5"_s);
    row("empty real box", basicSlot(LightX), QString(), u"0"_s);
    row("real not rounded", basicSlot(LightY), u"92.5"_s, u"92.5"_s);
    row("large real in plain digits", basicSlot(MaxSpeed), u"1e20"_s, u"100000000000000000000"_s);
    // The Handle narrows full-width digits and trims blanks, but keeps a fraction such as 1.5.
    row("Handle ０", basicSlot(Handle), u"０"_s, u"0"_s);
    row("Handle ２", basicSlot(Handle), u"２"_s, u"2"_s);
    row("Handle narrow with blanks", basicSlot(Handle), u" 1 "_s, u"1"_s);
    row("Handle 1.5", basicSlot(Handle), u"1.5"_s, u"1.5"_s);
}

void TestRouteFile::writerConversions() {
    QFETCH(int, slot);
    QFETCH(QString, value);
    QFETCH(QString, written);
    // A negative slot means the row named a cell the layout does not have.
    QVERIFY(slot >= 0);
    RouteDocument doc = RouteDocument::blank();
    setValue(doc, slot, value);
    const WriteResult w = writeRouteFile(doc);
    QVERIFY2(!w.error, w.error ? qPrintable(w.error->message) : "");
    const QList<QByteArray> fields = allFields(w.bytes);
    QCOMPARE(fields.size(), kRouteFileFields);
    // Uses the index of `allFields`, which equals the slot number when the file has the full field
    // count checked just above.
    QCOMPARE(unsj(fields[slot]), written);
    // Only that field differs from a blank route.
    QCOMPARE(w.bytes, withSlot(blankBytes(), slot, sj(written)));
    // And it comes back as a load shows it.
    const ReadResult r = readRouteFile(w.bytes);
    QVERIFY(!r.error);
    // `readBack` applies the per-type rules that a load applies, e.g. "-.5" for LeaderSpeed loads
    // as "-0.5".
    QCOMPARE(valueOf(r.document, slot), readBack(slot, value));
}

// Each row gives a value the writer must refuse, plus the expected kind, the offending part and
// the full message.
void TestRouteFile::writerRefusals_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("value");
    QTest::addColumn<RouteFileErrorKind>("kind");
    QTest::addColumn<QString>("offending");
    QTest::addColumn<QString>("message");
    auto row = [](const char* name, int slot, const QString& value, RouteFileErrorKind kind,
                  const QString& offending, const QString& message) {
        QTest::newRow(name) << slot << value << kind << offending << message;
    };
    row("quote in a station image name", cellSlot(TableKind::Station, 0, 3, 1), u"駅\"舎"_s,
        RouteFileErrorKind::QuoteInText, u"\""_s,
        u"駅初期設定 ID 3 の「駅名」に保存できない文字「\"」があります"_s);
    row("carriage return in the route name", basicSlot(RouteName), u"a\rb"_s,
        RouteFileErrorKind::CarriageReturnInText, u"\r"_s,
        u"基本初期設定の「路線名」に保存できない改行（CR）があります"_s);
    row("line feed in a running sound", soundSlot(1), u"a\nb"_s, RouteFileErrorKind::LineFeedInText, u"\n"_s,
        u"対向併走車「併走車1」の走行音に保存できない改行（LF）があります"_s);
    row("yen sign in a station name", cellSlot(TableKind::RouteData, 0, 1, 7), u"100¥"_s,
        RouteFileErrorKind::Unencodable, u"¥"_s,
        u"路線データ入力 ID 0 の「駅名」に Shift-JIS で保存できない文字「¥」（U+00A5）があります"_s);
    row("overline", cellSlot(TableKind::NearScenery, 0, 7, 1), u"a‾b"_s, RouteFileErrorKind::Unencodable,
        u"‾"_s,
        u"背景初期設定（近景）ID 7 の「背景名」に Shift-JIS で保存できない文字「‾」（U+203E）があります"_s);
    row("emoji", cellSlot(TableKind::FarScenery, 0, 50, 1), u"😀"_s, RouteFileErrorKind::Unencodable, u"😀"_s,
        u"背景初期設定（遠景）ID 50 の「背景名」に Shift-JIS で保存できない文字「😀」（U+1F600）があります"_s);
    // A lone surrogate has no printable form, so `offending` is its code point as "U+D800", and
    // the message leaves out the quoted character.
    row("lone surrogate", cellSlot(TableKind::Track, 0, 1, 6), QString(QChar(0xD800)),
        RouteFileErrorKind::Unencodable, u"U+D800"_s,
        u"線路初期設定 ID 1 の「走行音」に Shift-JIS で保存できない文字（U+D800）があります"_s);
    row("whole number above 32 bits", cellSlot(TableKind::Oncoming, 1, 3, 3), u"2147483648"_s,
        RouteFileErrorKind::WholeOutOfRange, u"2147483648"_s,
        u"対向併走車「併走車1」ID 3 の「速度」の値「2147483648」は整数の範囲（-2147483648～2147483647）を超えています"_s);
    // In a whole cell, 1e10 is refused as out of the 32-bit range and is not cut down to its
    // digits the way "120km" is.
    row("1e10 in a track cell", cellSlot(TableKind::Track, 0, 2, 3), u"1e10"_s,
        RouteFileErrorKind::WholeOutOfRange, u"1e10"_s,
        u"線路初期設定 ID 2 の「Ｙ座標」の値「1e10」は整数の範囲（-2147483648～2147483647）を超えています"_s);
    row("oncoming station column", cellSlot(TableKind::Oncoming, 0, 1, 9), u"停\"車"_s,
        RouteFileErrorKind::QuoteInText, u"\""_s,
        u"対向併走車「対向車1」ID 1 の「駅1」に保存できない文字「\"」があります"_s);
    row("Handle not a number", basicSlot(Handle), u"abc"_s, RouteFileErrorKind::HandleNotNumber, u"abc"_s,
        u"基本初期設定の「ハンドル」の「abc」は数値ではありません"_s);
    // An empty Handle has its own message and an empty `offending`, unlike "abc".
    row("Handle empty", basicSlot(Handle), QString(), RouteFileErrorKind::HandleNotNumber, QString(),
        u"基本初期設定の「ハンドル」が空です。数値を入れてください"_s);
    // 1e400 is beyond the range of a real, so it is refused even though the text is a number.
    row("real too large", basicSlot(MaxSpeed), u"1e400"_s, RouteFileErrorKind::RealOutOfRange, u"1e400"_s,
        u"基本初期設定の「最高速度」の値「1e400」は大きすぎて保存できません"_s);
}

void TestRouteFile::writerRefusals() {
    QFETCH(int, slot);
    QFETCH(QString, value);
    QFETCH(RouteFileErrorKind, kind);
    QFETCH(QString, offending);
    QFETCH(QString, message);
    RouteDocument doc = RouteDocument::blank();
    setValue(doc, slot, value);
    const WriteResult w = writeRouteFile(doc);
    // A refused write hands out no bytes at all, not the part written so far.
    QVERIFY(w.error.has_value());
    QVERIFY(w.bytes.isEmpty());
    QCOMPARE(int(w.error->kind), int(kind));
    QCOMPARE(w.error->message, message);
    QCOMPARE(w.error->offending, offending);
    QCOMPARE(w.error->slot, slot);
    // A write error points at the slot's own place in the layout, so its line and field match the
    // file that would have been written.
    QCOMPARE(w.error->line, routeFileSlots()[slot].line);
    QCOMPARE(w.error->field, routeFileSlots()[slot].field);
    QVERIFY(!w.error->place.isEmpty());
    // The message begins with the error's `place`. For a write error, `text()` adds nothing to the
    // message, whereas readerRefusals shows that read errors add the line and field.
    QVERIFY(w.error->message.startsWith(w.error->place));
    QVERIFY(!w.error->isReadError());
    QCOMPARE(w.error->text(), message);
    // The judging pass reports the same single problem with the same message.
    const QList<RouteFileError> all = routeFileProblems(doc);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().message, message);
}

void TestRouteFile::allProblemsAtOnce() {
    // Neither a blank document nor the rich document has any problem.
    QVERIFY(routeFileProblems(RouteDocument::blank()).isEmpty());
    QVERIFY(routeFileProblems(richDocument()).isEmpty());
    RouteDocument doc = RouteDocument::blank();
    // Set in another order than the file's: the problems come in file order, one per value.
    doc.routeData.setCell(36, 98, u"9999999999"_s);
    doc.basic[Handle] = u"x"_s;
    // One value that holds a quote, a CR LF and a yen sign yields one problem only, the quote,
    // because each value reports its first problem.
    doc.station.setCell(2, 1, u"\"\"\r\n¥"_s);
    doc.basic[RouteName] = u"a\"b"_s;
    doc.oncoming[3].setCell(4, 7, u"-3e9"_s);
    const QList<RouteFileError> problems = routeFileProblems(doc);
    QCOMPARE(problems.size(), 5);
    QCOMPARE(int(problems[0].kind), int(RouteFileErrorKind::QuoteInText));
    QCOMPARE(problems[0].line, 5);
    QCOMPARE(int(problems[1].kind), int(RouteFileErrorKind::HandleNotNumber));
    QCOMPARE(problems[1].line, 22);
    QCOMPARE(int(problems[2].kind), int(RouteFileErrorKind::WholeOutOfRange));
    QCOMPARE(problems[2].line, 32 + 12 * 3 + 2 + 4 - 1);
    QCOMPARE(problems[2].field, 7);
    QCOMPARE(int(problems[3].kind), int(RouteFileErrorKind::QuoteInText));
    QCOMPARE(problems[3].line, 162);
    QCOMPARE(int(problems[4].kind), int(RouteFileErrorKind::WholeOutOfRange));
    QCOMPARE(problems[4].line, 315);
    QCOMPARE(problems[4].field, 98);
    // writeRouteFile reports the first of them.
    const WriteResult w = writeRouteFile(doc);
    QVERIFY(w.error);
    QCOMPARE(w.error->message, problems[0].message);
}

namespace {

// One slot of every way a value is written: texts of the three kinds of place, the whole-number
// cells, the reals and the Handle.
QList<int> slotOfEveryFieldType() {
    // One slot for each way a value is written: a basic text, a running sound, a station text, an
    // oncoming text column, a track whole, a route data whole, a real and the Handle.
    return {basicSlot(RouteName),
            soundSlot(3),
            cellSlot(TableKind::Station, 0, 3, 1),
            cellSlot(TableKind::Oncoming, 0, 1, 9),
            cellSlot(TableKind::Track, 0, 2, 3),
            cellSlot(TableKind::RouteData, 0, 36, 98),
            basicSlot(MaxSpeed),
            basicSlot(Handle)};
}

// Compares member by member, so a failure names the member that differs and not just the whole
// error.
void compareProblem(const RouteFileError& judged, const RouteFileError& written) {
    QCOMPARE(int(judged.kind), int(written.kind));
    QCOMPARE(judged.slot, written.slot);
    QCOMPARE(judged.line, written.line);
    QCOMPARE(judged.field, written.field);
    QCOMPARE(judged.place, written.place);
    QCOMPARE(judged.offending, written.offending);
    QCOMPARE(judged.message, written.message);
}

} // namespace

void TestRouteFile::judgingAgreesWithWriter_data() {
    QTest::addColumn<QString>("value");
    auto row = [](const char* name, const QString& value) { QTest::newRow(name) << value; };
    // Accepted or refused depending on where the value stands.
    row("empty", QString());
    row("blank", u" "_s);
    row("ascii text", u"abc"_s);
    row("comma inside a text", u"a,b"_s);
    row("tab", u"a\tb"_s);
    row("NUL", QString(QChar(0)));
    row("digits", u"123"_s);
    row("zero", u"0"_s);
    row("leading zero", u"007"_s);
    row("negative", u"-5"_s);
    row("nine digits", u"999999999"_s);
    row("largest whole", u"2147483647"_s);
    row("smallest whole", u"-2147483648"_s);
    row("whole too large", u"2147483648"_s);
    row("whole too small", u"-2147483649"_s);
    row("long digits", u"12345678901234567890"_s);
    row("exponent", u"1e10"_s);
    row("real too large", u"1e400"_s);
    row("real too small", u"-1e400"_s);
    row("fraction", u"92.5"_s);
    row("number with blanks", u" 1 "_s);
    row("number with a unit", u"120km"_s);
    row("full-width digits", u"１２３"_s);
    row("full-width two", u"２"_s);
    row("half-width katakana", u"ﾃｽﾄ"_s);
    row("full-width text", u"駅舎"_s);
    row("NEC and IBM characters", u"①Ⅰⅰ≒纊"_s);
    row("ideographic space", u"\u3000"_s);
    row("full-width tilde", u"～"_s);
    row("wave dash", u"〜"_s);
    row("minus sign", u"−"_s);
    // A 2000-character text, alone and with a refused final character, so the judging pass must
    // scan to the end of long values as the writer does.
    row("long text", QString(u"長"_s).repeated(2000));
    row("long text ending refused", QString(u"長"_s).repeated(2000) + u"¥"_s);
    // Refused wherever a text stands.
    row("quote", u"a\"b"_s);
    row("carriage return", u"a\rb"_s);
    row("line feed", u"a\nb"_s);
    row("CR LF", u"a\r\nb"_s);
    row("yen sign", u"100¥"_s);
    row("overline", u"a‾b"_s);
    row("emoji", u"😀"_s);
    row("lone high surrogate", QString(QChar(0xD800)));
    row("lone low surrogate", u"a"_s + QChar(0xDC00));
    row("high surrogate before a letter", QString(QChar(0xD83D)) + u"a"_s);
    row("replacement character", u"\uFFFD"_s);
    row("quote before a bad character", u"\"¥"_s);
    row("bad character before a quote", u"¥\""_s);
    row("line feed before a quote", u"\n\""_s);
}

// The judging pass (routeFileProblems) builds no bytes; the writer must refuse exactly what it
// reports, for the same reason and with the same message, in every kind of field.
void TestRouteFile::judgingAgreesWithWriter() {
    QFETCH(QString, value);
    // Each value is tried alone in each kind of slot. The same value may be accepted in one slot
    // and refused in another, and both outcomes must agree.
    for (int slot : slotOfEveryFieldType()) {
        QVERIFY(slot >= 0);
        RouteDocument doc = RouteDocument::blank();
        setValue(doc, slot, value);
        const WriteResult w = writeRouteFile(doc);
        const QList<RouteFileError> judged = routeFileProblems(doc);
        // When the writer accepts, the judging pass must find nothing, and the writer must have
        // produced bytes.
        if (!w.error) {
            if (!judged.isEmpty()) QFAIL(qPrintable(u"slot %1: %2"_s.arg(slot).arg(judged.first().message)));
            QVERIFY(!w.bytes.isEmpty());
            continue;
        }
        // When the writer refuses, the judging pass must find exactly one problem, equal to the
        // writer's in every member.
        if (judged.size() != 1) QFAIL(qPrintable(u"slot %1: %2"_s.arg(slot).arg(w.error->message)));
        compareProblem(judged.first(), *w.error);
    }
}

// Every row's value at once, each in its own field: the judging pass lists exactly the refusals the
// writer meets one after the other when each refused value is put right in turn.
void TestRouteFile::judgingFindsEveryRefusalInOrder() {
    // The values, spread over the fields of every type, from the end of the file backwards.
    const QList<QString> values = {u"a\"b"_s, u"2147483648"_s, u"1e400"_s, u"x"_s, u"100¥"_s, u"a\rb"_s,
                                   QString(), u"😀"_s, u"a\nb"_s, QString(QChar(0xD800)), u"-1e400"_s,
                                   u"12"_s, u"駅舎"_s, u"1e10"_s, u"¥\""_s, u"ﾃｽﾄ"_s};
    const QList<RouteFileSlot>& layout = routeFileSlots();
    RouteDocument doc = RouteDocument::blank();
    int v = 0;
    // Walks the layout backwards from the last slot in steps of 211, skipping banners, and hands
    // out the values in turn, at most 128 of them. The smallest index reached is 71, above the
    // basic settings at slots 2 to 49, which is why three of them are set below.
    for (int i = layout.size() - 1; i >= 0 && v < values.size() * 8; i -= 211) {
        if (layout[i].kind == RouteSlotKind::Banner) continue;
        setValue(doc, i, values[v++ % values.size()]);
    }
    // The value for each basic setting is picked by that setting's enum number modulo the count of
    // values.
    for (int f : {int(Handle), int(MaxSpeed), int(RouteName)})
        setValue(doc, basicSlot(f), values[f % values.size()]);

    const QList<RouteFileError> judged = routeFileProblems(doc);
    QVERIFY(judged.size() >= 12); // the spread hits texts and numbers alike (16 refusals)
    const RouteDocument blank = RouteDocument::blank();
    // Each round, the writer's first refusal must be the next judged problem. Restoring that
    // slot's blank value lets the writer reach the following one; without the restore it would
    // report the same problem again.
    for (const RouteFileError& expected : judged) {
        const WriteResult w = writeRouteFile(doc);
        QVERIFY(w.error);
        compareProblem(expected, *w.error);
        setValue(doc, w.error->slot, valueOf(blank, w.error->slot));
    }
    // After every judged problem has been put back, nothing refused remains, so the judging pass
    // missed none of them.
    QVERIFY(!writeRouteFile(doc).error);
}

void TestRouteFile::saveToFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"route.csv"_s);
    const RouteDocument doc = richDocument();
    // `saveRouteFile` returns an empty optional on success and the error on failure.
    QVERIFY(!saveRouteFile(doc, path));
    QCOMPARE(test::readAll(path), writeRouteFile(doc).bytes);
    // A refused document leaves the existing file as it was.
    RouteDocument bad = doc;
    bad.basic[Handle] = u"?"_s;
    const auto refused = saveRouteFile(bad, path);
    QVERIFY(refused);
    QCOMPARE(int(refused->kind), int(RouteFileErrorKind::HandleNotNumber));
    QCOMPARE(test::readAll(path), writeRouteFile(doc).bytes);
    // A refused document creates no file at a new path either, so the judging happens before
    // anything is opened.
    const auto none = saveRouteFile(bad, dir.filePath(u"new.csv"_s));
    QVERIFY(none);
    QVERIFY(!QFile::exists(dir.filePath(u"new.csv"_s)));
    // A folder or a missing folder cannot be written.
    const auto toDir = saveRouteFile(doc, dir.path());
    QVERIFY(toDir);
    QCOMPARE(int(toDir->kind), int(RouteFileErrorKind::CannotWrite));
    const auto missing = saveRouteFile(doc, dir.filePath(u"no/such/folder/route.csv"_s));
    QVERIFY(missing);
    QCOMPARE(int(missing->kind), int(RouteFileErrorKind::CannotWrite));
    QVERIFY(!missing->message.isEmpty());
}

// ---------------------------------------------------------------------------------------------

void TestRouteFile::roundTrip() {
    // Writes the rich document, reads it back, and checks every non-banner slot against the
    // per-type load rules, then spot-checks particular values.
    const RouteDocument doc = richDocument();
    const WriteResult w = writeRouteFile(doc);
    QVERIFY(!w.error);
    const ReadResult r = readRouteFile(w.bytes);
    QVERIFY2(!r.error, r.error ? qPrintable(r.error->text()) : "");
    QCOMPARE(r.fieldsEnd, qint64(w.bytes.size()) - 2); // the last field ends before the final CR LF
    for (int i = 0; i < kRouteFileFields; ++i) {
        const auto& s = routeFileSlots()[i];
        if (s.kind == RouteSlotKind::Banner) continue;
        // The NEC-selected IBM character 纊 is not written as such: Windows writes its IBM twin, which
        // reads back as the same character.
        QCOMPARE(valueOf(r.document, i), readBack(i, valueOf(doc, i)));
    }
    // Texts with commas come back whole from the quoted fields.
    QCOMPARE(r.document.routeData.cell(1, 7), u"東京, 丸の内口"_s);
    QCOMPARE(r.document.station.cell(3, 1), u"駅舎,大"_s);
    // The Handle "２" comes back narrowed to "2", and the blank Crew1X real comes back as "0".
    QCOMPARE(r.document.basic[Handle], u"2"_s);
    QCOMPARE(r.document.basic[Acceleration], u"1.65"_s);
    QCOMPARE(r.document.basic[MaxSpeed], u"120"_s);
    QCOMPARE(r.document.basic[Crew0Y], u"-15"_s);
    QCOMPARE(r.document.basic[Crew1X], u"0"_s);
    QCOMPARE(r.document.oncoming[8].cell(1, 3), u"88"_s);
    QCOMPARE(r.document.routeData.cell(36, 98), u"2147483647"_s);
    QCOMPARE(r.document.routeData.cell(2, 1), u"-2147483648"_s);
    QCOMPARE(r.document.routeData.cell(2, 2), u"0"_s);
    QCOMPARE(r.document.farScenery.cell(1, 1), u"山①Ⅰⅰ纊"_s);
    // Headers, IDs and the rest of the set-up are those of a blank document.
    QCOMPARE(r.document.routeData.cell(0, 7), u"駅名"_s);
    QCOMPARE(r.document.routeData.cell(36, 0), u"35"_s);
    QCOMPARE(r.document.track.colWidth(1), RouteDocument::blank().track.colWidth(1));
    // What was read is written again byte for byte.
    QCOMPARE(writeRouteFile(r.document).bytes, w.bytes);
    // A blank route reads back as the blank document, except that numbers are now digits.
    const ReadResult b = readRouteFile(blankBytes());
    QVERIFY(!b.error);
    QCOMPARE(b.document.basic[Handle], u"0"_s);
    QCOMPARE(b.document.basic[Crew0X], u"0"_s);
    // On a blank file the numbers now read as "0", while empty text cells stay empty.
    QCOMPARE(b.document.routeData.cell(1, 1), u"0"_s);
    QCOMPARE(b.document.routeData.cell(1, 7), QString());
    QCOMPARE(b.document.track.cell(15, 2), u"0"_s);
    QCOMPARE(writeRouteFile(b.document).bytes, blankBytes());
}

// `raw` is the field's text as it stands in the file; it is encoded and spliced into the blank
// route. `value` is what the loaded document must show.
void TestRouteFile::readAcceptances_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("value");
    auto row = [](const char* name, int slot, const QString& raw, const QString& value) {
        QTest::newRow(name) << slot << raw << value;
    };
    row("real without a leading zero", basicSlot(Acceleration), u".5"_s, u"0.5"_s);
    row("real with trailing zeros", basicSlot(Acceleration), u"1.50"_s, u"1.5"_s);
    row("real in exponent form", basicSlot(MaxSpeed), u"1E+02"_s, u"100"_s);
    row("real small exponent", basicSlot(LightY), u"1.5E-03"_s, u"0.0015"_s);
    // Minus zero loads as "0".
    row("real minus zero", basicSlot(LeaderSpeed), u"-0"_s, u"0"_s);
    row("real with blanks around", basicSlot(Crew2X), u"  1.5\t"_s, u"1.5"_s);
    row("real in quotes", basicSlot(Crew2Y), u"\"2.5\""_s, u"2.5"_s);
    // The Handle keeps its text as read, so "1.0" stays "1.0" and a full-width digit stays
    // full-width, unlike reals, which are normalised on loading.
    row("Handle as read", basicSlot(Handle), u"2"_s, u"2"_s);
    row("Handle keeps its text", basicSlot(Handle), u"1.0"_s, u"1.0"_s);
    row("Handle full-width in quotes", basicSlot(Handle), u"\"２\""_s, u"２"_s);
    row("whole as text", cellSlot(TableKind::Oncoming, 2, 4, 3), u"120"_s, u"120"_s);
    row("negative whole as text", cellSlot(TableKind::Track, 0, 4, 3), u"-15"_s, u"-15"_s);
    // Whole cells keep their text on loading, apart from trimming and quotes, even when it is no
    // number; the conversion happens only on writing.
    row("whole cell keeps a non-number", cellSlot(TableKind::RouteData, 0, 1, 1), u"abc"_s, u"abc"_s);
    row("whole cell trimmed", cellSlot(TableKind::RouteData, 0, 1, 2), u"  8  "_s, u"8"_s);
    row("whole cell quoted", cellSlot(TableKind::RouteData, 0, 1, 3), u"\"7\""_s, u"7"_s);
    // Blanks outside the quotes are dropped, while blanks inside them are kept.
    row("text with a comma", cellSlot(TableKind::RouteData, 0, 1, 7), u"\"a,b\""_s, u"a,b"_s);
    row("text with blanks around the quotes", cellSlot(TableKind::Station, 0, 1, 1), u"  \" x \"  "_s,
        u" x "_s);
    row("text without quotes", cellSlot(TableKind::Station, 0, 2, 1), u"plain"_s, u"plain"_s);
    row("empty text without quotes", cellSlot(TableKind::Station, 0, 2, 1), QString(), QString());
    // The second byte of these kanji equals the ASCII backslash, and it must still be read as part
    // of the character.
    row("text with a backslash trail byte", basicSlot(RouteName), u"\"ソ表能\""_s, u"ソ表能"_s);
    row("half-width katakana", basicSlot(RouteKind), u"\"ｶﾀｶﾅ\""_s, u"ｶﾀｶﾅ"_s);
    // Slot 0 is the first banner: whatever the file holds there, the document shows the layout's
    // text.
    row("banner not compared", 0, u"\"何でも\""_s, u"基本初期設定"_s);
}

void TestRouteFile::readAcceptances() {
    QFETCH(int, slot);
    QFETCH(QString, raw);
    QFETCH(QString, value);
    // The raw text is encoded before splicing, so rows can be written in Unicode.
    const ReadResult r = readRouteFile(withSlot(blankBytes(), slot, sj(raw)));
    QVERIFY2(!r.error, r.error ? qPrintable(r.error->text()) : "");
    QCOMPARE(valueOf(r.document, slot), value);
}

void TestRouteFile::lineBreaks_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Every row holds the rich document's fields with different separators, and every row must
    // load to the same document.
    const QByteArray canonical = writeRouteFile(richDocument()).bytes;
    const QList<QByteArray> lines = linesOf(canonical);
    const QList<QByteArray> fields = allFields(canonical);
    QTest::newRow("as written") << canonical;
    QTest::newRow("LF line ends") << (lines.join('\n') + '\n');
    QTest::newRow("CR line ends") << (lines.join('\r') + '\r');
    QTest::newRow("no line end at the end") << lines.join("\r\n");
    QTest::newRow("every field on its own line") << (fields.join("\r\n") + "\r\n");
    // Commas, CR, LF and CR LF all end a field in the same way, so one line of commas loads like
    // the written file.
    QTest::newRow("all fields on one line") << fields.join(',');
    // Empty lines, including an odd mix of CR and LF, are skipped and do not count as fields.
    QTest::newRow("empty lines between") << ("\r\n\n" + lines.join("\r\n\r\n\n\r") + "\r\n");
    // Blanks and tabs around fields are trimmed, including around line ends.
    QTest::newRow("blanks around fields")
        << ("  " + fields.join(" \t, ").replace("\r\n", " \r\n ") + " \r\n");
    QByteArray mixed;
    for (int i = 0; i < fields.size(); ++i)
        mixed += fields[i] + (i % 3 == 0 ? "," : i % 3 == 1 ? "\n" : "\r\n");
    QTest::newRow("mixed separators") << mixed;
    QByteArray tenPerLine;
    for (int i = 0; i < fields.size(); ++i)
        tenPerLine += fields[i] + (i % 10 == 9 ? "\r\n" : ",");
    QTest::newRow("ten fields per line") << tenPerLine;
}

void TestRouteFile::lineBreaks() {
    QFETCH(QByteArray, bytes);
    // The expected document is the canonical bytes as loaded, so the loading rules apply to both
    // sides of the comparison.
    const RouteDocument expected = readRouteFile(writeRouteFile(richDocument()).bytes).document;
    const ReadResult r = readRouteFile(bytes);
    QVERIFY2(!r.error, r.error ? qPrintable(r.error->text()) : "");
    QVERIFY(r.document.sameContent(expected));
    QCOMPARE(r.document.routeData.cell(1, 7), u"東京, 丸の内口"_s);
    // Writing the loaded document gives the canonical bytes again, whatever separators the input
    // used.
    QCOMPARE(writeRouteFile(r.document).bytes, writeRouteFile(richDocument()).bytes);
}

// Each row gives broken bytes, the expected kind, and the expected 1-based line and field of the
// error. Only part of the message is compared where the rest is checked elsewhere.
void TestRouteFile::readerRefusals_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RouteFileErrorKind>("kind");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("messagePart");
    const QByteArray blank = blankBytes();
    const QList<QByteArray> lines = linesOf(blank);
    auto firstLines = [&](int n) { return lines.mid(0, n).join("\r\n") + "\r\n"; };
    auto row = [](const char* name, const QByteArray& bytes, RouteFileErrorKind kind, int line, int field,
                  const QString& part) { QTest::newRow(name) << bytes << kind << line << field << part; };
    row("empty file", QByteArray(), RouteFileErrorKind::TruncatedFile, 1, 1,
        u"ファイルが途中で終わっています。1 行目の見出し「基本初期設定」がありません（読めた項目 0 / 7879）"_s);
    row("ends after line 200", firstLines(200), RouteFileErrorKind::TruncatedFile, 201, 1,
        routeSlotPlace(routeFileSlots()[cellSlot(TableKind::NearScenery, 0, 28, 1)]) + u"がありません"_s);
    row("last line missing", firstLines(314), RouteFileErrorKind::TruncatedFile, 315, 1,
        u"路線データ入力 ID 35 の「着時」がありません"_s);
    // A partial line with three fields read fails at its fourth field.
    row("ends inside a line", firstLines(280) + "0,0,0", RouteFileErrorKind::TruncatedFile, 281, 4,
        u"路線データ入力 ID 1 の「発時」がありません"_s);
    // `chopped(4)` removes ",0\r\n": the last field and its line end, leaving 7878 fields.
    row("last field missing", blank.chopped(4), RouteFileErrorKind::TruncatedFile, 315, 98,
        u"路線データ入力 ID 35 の「制限開始距離11」がありません（読めた項目 7878 / 7879）"_s);
    // A line end or empty lines after the cut do not count as a field, so the last field is still
    // reported as missing.
    row("last field missing, its line end kept", blank.chopped(4) + "\r\n", RouteFileErrorKind::TruncatedFile,
        315, 98, u"路線データ入力 ID 35 の「制限開始距離11」がありません（読めた項目 7878 / 7879）"_s);
    row("last field missing, empty lines after it", blank.chopped(4) + "\r\n\r\n\n",
        RouteFileErrorKind::TruncatedFile, 315, 98,
        u"路線データ入力 ID 35 の「制限開始距離11」がありません"_s);
    // `chopped(2)` drops only the final CR LF, so the last field becomes "0" followed by a lone
    // lead byte at the end of the file.
    row("lone lead byte at the end", blank.chopped(2) + "\x82", RouteFileErrorKind::TruncatedCharacter, 315,
        98, u"2 バイト文字の前半（0x82）で終わっています"_s);
    row("invalid double-byte code", withField(blank, 5, 1, "\"\x85\x40\""), RouteFileErrorKind::InvalidBytes,
        5, 1, u"基本初期設定の「路線名」に Shift-JIS として読めないバイト 0x85 0x40 があります"_s);
    row("invalid single byte 0x80", withField(blank, 6, 1, "\"a\x80\""), RouteFileErrorKind::InvalidBytes, 6,
        1, u"読めないバイト 0x80 があります"_s);
    row("invalid single byte 0xFF", withField(blank, 280, 1, "\xFF"), RouteFileErrorKind::InvalidBytes, 280,
        1, u"読めないバイト 0xFF があります"_s);
    // A lead byte right before the closing quote takes the quote as its second byte, so the error
    // names both bytes and no unterminated quote is reported.
    row("lead byte before the closing quote", withField(blank, 7, 1, "\"\x82\""),
        RouteFileErrorKind::InvalidBytes, 7, 1, u"読めないバイト 0x82 0x22 があります"_s);
    row("lead byte before a comma", withField(blank, 9, 2, "1\x82"), RouteFileErrorKind::InvalidBytes, 9, 2,
        u"0x82 0x2C"_s);
    row("UTF-8 byte-order mark", "\xEF\xBB\xBF" + blank, RouteFileErrorKind::Utf8Bom, 1, 1,
        u"UTF-8 の BOM"_s);
    row("UTF-16 byte-order mark", "\xFF\xFE" + blank, RouteFileErrorKind::Utf16Bom, 1, 1, u"UTF-16 の BOM"_s);
    // A quote left open at the end of a line is an UnterminatedQuote, but at the end of the file
    // the same text counts as a truncated file.
    row("unterminated quote", withField(blank, 5, 1, "\"abc"), RouteFileErrorKind::UnterminatedQuote, 5, 1,
        u"基本初期設定の「路線名」の「\"」が行の終わりまでに閉じられていません"_s);
    row("file ends inside a quoted text", firstLines(278) + "\"abc", RouteFileErrorKind::TruncatedFile, 279,
        1, u"ファイルが途中で終わっています。279 行目の見出し「▼▼▼▼▼▼」の「\"」が閉じられていません"_s);
    row("text after the closing quote", withField(blank, 12, 1, "\"abc\"def"),
        RouteFileErrorKind::TextAfterQuote, 12, 1,
        u"基本初期設定の「解結音」の閉じる「\"」の後に余分な文字があります"_s);
    // Reals are strict on loading: a unit is not stripped, as it is on writing, and an empty field
    // is refused.
    row("real not a number", withField(blank, 24, 1, "abc"), RouteFileErrorKind::RealNotNumber, 24, 1,
        u"基本初期設定の「加速度」の「abc」は数値ではありません"_s);
    row("real with a unit", withField(blank, 23, 1, "120km"), RouteFileErrorKind::RealNotNumber, 23, 1,
        u"基本初期設定の「最高速度」の「120km」は数値ではありません"_s);
    row("real empty", withField(blank, 9, 3, ""), RouteFileErrorKind::RealNotNumber, 9, 3,
        u"基本初期設定の「運転用機関車1 Ｙ座標」が空です"_s);
    row("real two points", withField(blank, 14, 2, "1.2.3"), RouteFileErrorKind::RealNotNumber, 14, 2,
        u"「1.2.3」は数値ではありません"_s);
    // On loading, 1e400 is reported as not a number, while the writer reports the same value as
    // RealOutOfRange.
    row("real too large", withField(blank, 28, 1, "1e400"), RouteFileErrorKind::RealNotNumber, 28, 1,
        u"「1e400」は数値ではありません"_s);
}

void TestRouteFile::readerRefusals() {
    QFETCH(QByteArray, bytes);
    QFETCH(RouteFileErrorKind, kind);
    QFETCH(int, line);
    QFETCH(int, field);
    QFETCH(QString, messagePart);
    const ReadResult r = readRouteFile(bytes);
    QVERIFY(r.error.has_value());
    QCOMPARE(int(r.error->kind), int(kind));
    QVERIFY2(r.error->message.contains(messagePart), qPrintable(r.error->message));
    QCOMPARE(r.error->line, line);
    QCOMPARE(r.error->field, field);
    QVERIFY(r.error->isReadError());
    // A read error's `text()` adds the line and field to the message.
    QVERIFY(r.error->text().contains(u"%1 行目、%2 番目の項目"_s.arg(line).arg(field)));
    // Nothing of the file is handed out.
    QVERIFY(r.document.sameContent(RouteDocument::blank()));
}

void TestRouteFile::readerPositionsWithOtherLineBreaks() {
    // All fields on one line: a bad Acceleration is field slot + 1 of line 1.
    QList<QByteArray> fields = allFields(blankBytes());
    const int slot = basicSlot(Acceleration);
    fields[slot] = "x";
    ReadResult r = readRouteFile(fields.join(','));
    QVERIFY(r.error);
    QCOMPARE(r.error->line, 1);
    QCOMPARE(r.error->field, slot + 1);
    // Each field on its own line after an empty first line: line slot + 2, field 1.
    r = readRouteFile("\r\n" + fields.join("\n"));
    QVERIFY(r.error);
    QCOMPARE(r.error->line, slot + 2);
    QCOMPARE(r.error->field, 1);
    // The byte offset points into the file.
    const QByteArray bad = withField(blankBytes(), 5, 1, "\"ab\xA0\"");
    r = readRouteFile(bad);
    QVERIFY(r.error);
    // `byteOffset` indexes the input bytes at the bad byte itself, and `offending` spells that
    // byte in hex.
    QCOMPARE(uchar(bad.at(r.error->byteOffset)), uchar(0xA0));
    QCOMPARE(r.error->offending, u"0xA0"_s);
}

void TestRouteFile::junkTailIsNotRead() {
    // 20 MiB made of bytes that the refusal tests reject (invalid bytes, a quote, a comma, line
    // ends, a lone lead byte), appended after the last field; any of them would fail the load if
    // read.
    QByteArray junk(20 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = "\xFF\x80\"a,\r\n\x82"[i % 8];
    const QByteArray bytes = blankBytes() + junk;
    const ReadResult r = readRouteFile(bytes);
    QVERIFY2(!r.error, r.error ? qPrintable(r.error->text()) : "");
    // Reading ends two bytes before the end of the blank bytes: after the last field, before its
    // CR LF.
    QCOMPARE(r.fieldsEnd, qint64(blankBytes().size()) - 2);
    QVERIFY(r.document.sameContent(readRouteFile(blankBytes()).document));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"junk.csv"_s);
    QVERIFY(test::touch(path, bytes));
    const ReadResult f = readRouteFile(path);
    QVERIFY(!f.error);
    QVERIFY(f.document.sameContent(r.document));
    // Reading from a path stops well before the junk, reading under 1 MiB of the 20 MiB file.
    QVERIFY2(f.bytesRead < 1024 * 1024, qPrintable(QString::number(f.bytesRead)));
    // Junk right behind the last field, without a line end: the last field still ends at its delimiter.
    const ReadResult g = readRouteFile(blankBytes().chopped(2) + ",junk" + junk);
    QVERIFY(!g.error);
}

void TestRouteFile::readFromPath() {
    QTemporaryDir dir;
    // A non-ASCII file name, to check that the path is used as given.
    const QString path = dir.filePath(u"東海道線.csv"_s);
    const QByteArray bytes = writeRouteFile(richDocument()).bytes;
    QVERIFY(test::touch(path, bytes));
    const ReadResult r = readRouteFile(path);
    QVERIFY(!r.error);
    QVERIFY(r.document.sameContent(readRouteFile(bytes).document));
    // Without any junk, the whole file is read.
    QCOMPARE(r.bytesRead, qint64(bytes.size()));

    const ReadResult missing = readRouteFile(dir.filePath(u"none.csv"_s));
    QVERIFY(missing.error);
    QCOMPARE(int(missing.error->kind), int(RouteFileErrorKind::CannotOpen));
    QCOMPARE(missing.error->line, 0);
    QCOMPARE(missing.error->place, dir.filePath(u"none.csv"_s));
    QCOMPARE(missing.error->message, u"ファイルが見つかりません"_s);

    const ReadResult folder = readRouteFile(dir.path());
    QVERIFY(folder.error);
    QCOMPARE(int(folder.error->kind), int(RouteFileErrorKind::IsDirectory));

    const QString truncated = dir.filePath(u"short.csv"_s);
    // The first 1000 bytes of a valid file end mid-file, which makes a truncation error and not an
    // open error.
    QVERIFY(test::touch(truncated, bytes.left(1000)));
    const ReadResult t = readRouteFile(truncated);
    QVERIFY(t.error);
    QCOMPARE(int(t.error->kind), int(RouteFileErrorKind::TruncatedFile));
}

// ---------------------------------------------------------------------------------------------

// Both directions against the C library's iconv, which shares nothing with the editor's table:
// every single byte, every lead byte with every byte after it, every UTF-16 code unit.
void TestRouteFile::cp932Table() {
    // Skipped when the platform's iconv lacks code page 932.
    if (!test::cp932oracle::available()) QSKIP("no C library iconv with code page 932 here");
    auto hex = [](const QByteArray& b) { return b.toHex(' ').toUpper(); };

    // Decoding.
    auto checkDecode = [&](const QByteArray& bytes) {
        const auto expected = test::cp932oracle::decode(bytes);
        const auto r = cp932::decode(bytes);
        if (r.error.has_value() == expected.has_value()) {
            qWarning("%s: decoded %s, iconv %s", hex(bytes).constData(), r.error ? "refused" : "accepted",
                     expected ? "accepts" : "refuses");
            return false;
        }
        if (expected && r.text != *expected) {
            qWarning("%s: decoded U+%04X, iconv U+%04X", hex(bytes).constData(),
                     r.text.isEmpty() ? 0 : r.text[0].unicode(),
                     expected->isEmpty() ? 0 : (*expected)[0].unicode());
            return false;
        }
        return true;
    };
    // Every single byte, including bytes at or above 0x80 that are not lead bytes.
    for (int b = 0; b < 256; ++b)
        QVERIFY(checkDecode(QByteArray(1, char(b))));
    // Every lead byte that `isLeadByte` accepts, followed by every possible second byte.
    for (int lead = 0x80; lead < 256; ++lead) {
        if (!cp932::isLeadByte(uchar(lead))) continue;
        for (int trail = 0; trail < 256; ++trail) {
            QByteArray two;
            two.append(char(lead));
            two.append(char(trail));
            QVERIFY(checkDecode(two));
        }
    }

    // Encoding, and what the written code reads back as.
    const QList<char16_t> oneWay = {0x301C, 0x2014, 0x2212, 0x2016, 0x00A2, 0x00A3, 0x00AC};
    // Every UTF-16 code unit on its own, lone surrogates included.
    for (int u = 0; u < 0x10000; ++u) {
        const char16_t c = char16_t(u);
        const QStringView text(&c, 1);
        const auto expected = test::cp932oracle::expectedEncoding(text);
        const auto r = cp932::encode(text);
        const QByteArray what = "U+" + QByteArray::number(u, 16).toUpper();
        // The codec must refuse exactly the characters iconv cannot encode, and `codeOf` must be
        // negative for those same characters.
        QVERIFY2(r.error.has_value() != expected.has_value(), what + (r.error ? " refused" : " written"));
        QCOMPARE(cp932::codeOf(c) < 0, !expected.has_value());
        if (!expected) continue;
        QVERIFY2(r.bytes == *expected, what + ": " + hex(r.bytes) + ", iconv " + hex(*expected));
        const QString back = cp932::decode(r.bytes).text;
        // Decoding the codec's bytes must give what iconv makes of its own bytes for that
        // character.
        QCOMPARE(back, test::cp932oracle::decode(*expected).value_or(QString()));
        // Every character reads back as itself except the listed one-way ones.
        QVERIFY2((back == QString(QChar(c))) != oneWay.contains(c), what);
    }
}

// Fixed points of the codec. When two codes decode to the same character, the encoder picks one;
// per these rows, NEC-selected IBM codes go to IBM, IBM numerals and № go to NEC row 13, and some
// NEC row 13 symbols go to JIS X 0208.
void TestRouteFile::cp932Spots_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded"); // what the text encodes to (differs for duplicates)
    auto row = [](const char* name, const QByteArray& bytes, const QString& text, const QByteArray& encoded) {
        QTest::newRow(name) << bytes << text << encoded;
    };
    // ASCII backslash and tilde map to themselves in both directions.
    row("ASCII", "A,\"\\~", u"A,\"\\~"_s, "A,\"\\~");
    row("half-width katakana", "\xB1\xDF\xA1", u"ｱﾟ｡"_s, "\xB1\xDF\xA1");
    row("ideographic space", "\x81\x40", u"\u3000"_s, "\x81\x40");
    row("full-width reverse solidus", "\x81\x5F", u"＼"_s, "\x81\x5F");
    row("full-width tilde", "\x81\x60", u"～"_s, "\x81\x60");
    row("parallel to", "\x81\x61", u"∥"_s, "\x81\x61");
    row("full-width hyphen-minus", "\x81\x7C", u"－"_s, "\x81\x7C");
    row("cent, pound, not", "\x81\x91\x81\x92\x81\xCA", u"￠￡￢"_s, "\x81\x91\x81\x92\x81\xCA");
    row("kanji with a backslash trail byte", "\x83\x5C\x95\x5C", u"ソ表"_s, "\x83\x5C\x95\x5C");
    row("NEC row 13 circled digit", "\x87\x40", u"①"_s, "\x87\x40");
    row("NEC row 13 roman numeral", "\x87\x54", u"Ⅰ"_s, "\x87\x54");
    row("NEC row 13 ㈱", "\x87\x8A", u"㈱"_s, "\x87\x8A");
    row("NEC row 13 ≒ encodes to JIS X 0208", "\x87\x90", u"≒"_s, "\x81\xE0");
    row("NEC row 13 ∵ encodes to JIS X 0208", "\x87\x9A", u"∵"_s, "\x81\xE6");
    row("IBM roman numeral Ⅰ encodes to NEC row 13", "\xFA\x4A", u"Ⅰ"_s, "\x87\x54");
    row("IBM small roman numeral", "\xFA\x40", u"ⅰ"_s, "\xFA\x40");
    row("NEC-selected small roman numeral encodes to IBM", "\xEE\xEF", u"ⅰ"_s, "\xFA\x40");
    row("IBM ￢ encodes to JIS X 0208", "\xFA\x54", u"￢"_s, "\x81\xCA");
    row("NEC-selected ￢ encodes to JIS X 0208", "\xEE\xF9", u"￢"_s, "\x81\xCA");
    row("IBM kanji 纊", "\xFA\x5C", u"纊"_s, "\xFA\x5C");
    row("NEC-selected kanji 纊 encodes to IBM", "\xED\x40", u"纊"_s, "\xFA\x5C");
    row("last IBM kanji", "\xFC\x4B", u"黑"_s, "\xFC\x4B");
    row("IBM № encodes to NEC row 13", "\xFA\x59", u"№"_s, "\x87\x82");
    row("IBM ￤", "\xFA\x55", u"￤"_s, "\xFA\x55");
    // The user-defined codes map to the private use area, first and last.
    row("user-defined first", "\xF0\x40", u"\uE000"_s, "\xF0\x40");
    row("user-defined last", "\xF9\xFC", u"\uE757"_s, "\xF9\xFC");
    row("last JIS X 0208 kanji", "\xEA\xA4", u"熙"_s, "\xEA\xA4");
    row("IBM kanji 﨑", "\xFA\xB1", u"﨑"_s, "\xFA\xB1");
    row("NEC-selected 﨑 encodes to IBM", "\xED\x95", u"﨑"_s, "\xFA\xB1");
    row("IBM kanji 髙", "\xFB\xFC", u"髙"_s, "\xFB\xFC");
    row("NEC-selected 髙 encodes to IBM", "\xEE\xE0", u"髙"_s, "\xFB\xFC");
}

// Decodes, encodes, then decodes the encoded bytes again; the text must survive even where
// `encoded` differs from the input bytes.
void TestRouteFile::cp932Spots() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    const auto d = cp932::decode(bytes);
    QVERIFY(!d.error);
    QCOMPARE(d.text, text);
    const auto e = cp932::encode(text);
    QVERIFY(!e.error);
    QCOMPARE(e.bytes, encoded);
    QCOMPARE(cp932::decode(e.bytes).text, text);
    QVERIFY(!cp932::firstUnencodable(text));
}

// What input methods outside Windows type for the JIS symbols is saved as Windows saves it and loads
// as the characters Windows reads.
void TestRouteFile::cp932OneWay_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("wave dash") << u"\u301C"_s << QByteArray("\x81\x60") << u"\uFF5E"_s;
    QTest::newRow("em dash") << u"\u2014"_s << QByteArray("\x81\x5C") << u"\u2015"_s;
    QTest::newRow("minus sign") << u"\u2212"_s << QByteArray("\x81\x7C") << u"\uFF0D"_s;
    QTest::newRow("double vertical line") << u"\u2016"_s << QByteArray("\x81\x61") << u"\u2225"_s;
    QTest::newRow("cent sign") << u"\u00A2"_s << QByteArray("\x81\x91") << u"\uFFE0"_s;
    QTest::newRow("pound sign") << u"\u00A3"_s << QByteArray("\x81\x92") << u"\uFFE1"_s;
    QTest::newRow("not sign") << u"\u00AC"_s << QByteArray("\x81\xCA") << u"\uFFE2"_s;
}

// The typed character and the character it loads as encode to the same bytes, and those bytes
// decode to the loaded one.
void TestRouteFile::cp932OneWay() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loaded);
    QCOMPARE(cp932::encode(typed).bytes, bytes);
    QCOMPARE(cp932::encode(loaded).bytes, bytes);
    QCOMPARE(cp932::decode(bytes).text, loaded);
    // Through a route file: saved, loaded, and saved again to the same bytes.
    RouteDocument doc = RouteDocument::blank();
    // Kanji on both sides check that the character's bytes do not disturb their neighbours inside
    // the quoted field.
    doc.routeData.setCell(1, 7, u"東京"_s + typed + u"新宿"_s);
    const WriteResult w = writeRouteFile(doc);
    QVERIFY(!w.error);
    QVERIFY(w.bytes.contains(sj(u"\"東京"_s) + bytes + sj(u"新宿\""_s)));
    const ReadResult r = readRouteFile(w.bytes);
    QVERIFY(!r.error);
    QCOMPARE(r.document.routeData.cell(1, 7), u"東京"_s + loaded + u"新宿"_s);
    // Saving the loaded text gives the first file's bytes again.
    QCOMPARE(writeRouteFile(r.document).bytes, w.bytes);
}

void TestRouteFile::cp932Refusals() {
    // Characters without a code: no best fit.
    const QString unencodable[] = {
        u"¥"_s,      u"‾"_s,      u"¦"_s,      u"é"_s,      u"😀"_s,
        u"\u2013"_s, u"\u0080"_s, u"\uF8F0"_s, u"\uE758"_s, QString(QChar(0xDC00))};
    for (const QString& s : unencodable) {
        // Each character is placed after "ab", so the error index must be 2.
        const QString text = u"ab"_s + s + u"c"_s;
        const auto r = cp932::encode(text);
        QVERIFY2(r.error, qPrintable(s));
        QCOMPARE(r.error->index, 2);
        // For a surrogate pair the reported character is the full code point; otherwise it is the
        // single code unit.
        QCOMPARE(r.error->character,
                 s.size() == 2 ? QChar::surrogateToUcs4(s[0], s[1]) : char32_t(s[0].unicode()));
        // A refusal hands out no bytes, not even the part encoded before the bad character.
        QVERIFY(r.bytes.isEmpty());
        QCOMPARE(cp932::firstUnencodable(text)->index, 2);
    }
    // Bytes that are no characters, with their offsets.
    struct Case {
        QByteArray bytes;
        cp932::DecodeProblem problem;
        qsizetype offset;
        QByteArray offending;
    };
    // `offset` is the position of the first offending byte. A pair problem reports both bytes, and
    // a lone lead byte at the end is a truncated character.
    const Case cases[] = {
        {"ab\x80", cp932::DecodeProblem::InvalidByte, 2, "\x80"},
        {"\xA0", cp932::DecodeProblem::InvalidByte, 0, "\xA0"},
        {"x\xFD", cp932::DecodeProblem::InvalidByte, 1, "\xFD"},
        {"\x82\xA0\x82", cp932::DecodeProblem::TruncatedCharacter, 2, "\x82"},
        {"\x82\x20", cp932::DecodeProblem::InvalidPair, 0, "\x82\x20"},
        {"a\x81\x7F", cp932::DecodeProblem::InvalidPair, 1, "\x81\x7F"},
        {"\x85\x40", cp932::DecodeProblem::InvalidPair, 0, "\x85\x40"},
        {"\xEF\x40", cp932::DecodeProblem::InvalidPair, 0, "\xEF\x40"},
        {"\xEF\xBB\xBF", cp932::DecodeProblem::InvalidPair, 0, "\xEF\xBB"},
    };
    for (const Case& c : cases) {
        const auto r = cp932::decode(c.bytes);
        QVERIFY(r.error);
        QCOMPARE(int(r.error->problem), int(c.problem));
        QCOMPARE(r.error->offset, c.offset);
        QCOMPARE(r.error->bytes, c.offending);
        QVERIFY(r.text.isEmpty());
    }
    // `decodeTo` keeps the text decoded before the bad byte in `out`; as the expected 102 shows,
    // the last argument is added to the reported offset.
    QString out;
    cp932::DecodeError e;
    QVERIFY(!cp932::decodeTo("ok\xFF", out, &e, 100));
    QCOMPARE(e.offset, 102);
    QCOMPARE(out, u"ok"_s);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestRouteFile)
#include "test_routefile.moc"
