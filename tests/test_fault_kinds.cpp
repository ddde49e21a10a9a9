// Faults a developer's slip makes in the layers above the route file, each caught here against an
// oracle that does not share the code under test:
// - every problem of the route check stands at the line and field of its value, as the file layout
//   places it (the expected places are written out here, one route with a problem of every kind,
//   every special section, the last row of every table);
// - every program's --version is the project's version as CMake hands it to this test;
// - the reader gives back every short text, at every length around the limits of its cache;
// - a file saved by the editor and then changed by another program is still asked about.
//
// Route edits are written as route_edits.h says.

#include "editor/editor.h"
#include "editor/files/file_controller.h"
#include "editor/overview/overview_model.h"
#include "editor/state/controls.h"
#include "fault_route.h"
#include "recording_ui.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;
using namespace velmora::faults;

namespace {

// "LINE:FIELD: SEVERITY" of every problem but the notes.
QStringList places(const QList<RouteProblem>& problems) {
    QStringList out;
    for (const RouteProblem& p : problems)
        if (p.severity != CheckSeverity::Note)
            out << u"%1:%2: %3"_s.arg(p.line).arg(p.field).arg(severityName(p.severity));
    return out;
}

QStringList expectedPlaces() {
    QStringList expected;
    for (const Expected& e : everyKindProblems())
        expected << QString::fromUtf8(e.place);
    return expected;
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The columns of a route-data line written as texts; all others are whole numbers.
bool isRouteTextColumn(int col) {
    static const QList<int> texts = {7, 9, 11, 12, 13, 14, 17, 20, 23, 26, 76, 77};
    return texts.contains(col);
}

// A half-width katakana as code page 932 holds it in one byte (0xA1..0xDF is U+FF61..U+FF9F).
QChar halfWidthKana(uchar byte) {
    return QChar(char16_t(0xFF61 + (byte - 0xA1)));
}

// The same text as the file's bytes: ASCII as it is, half-width katakana as its one byte.
QByteArray fileBytes(const QString& text) {
    QByteArray b;
    for (QChar c : text)
        b.append(c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F ? char(0xA1 + (c.unicode() - 0xFF61))
                                                                 : char(c.unicode()));
    return b;
}

} // namespace

class TestFaultKinds : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void everyKindStandsAtItsField();
    void everyKindThroughTheTool();
    void specialSections_data();
    void specialSections();
    void lastRows_data();
    void lastRows();
    void versionIsTheProjects_data();
    void versionIsTheProjects();
    void shortTexts_data();
    void shortTexts();
    void changeAfterASaveIsAsked();
    void everyChoiceColumnStandsAtItsPlace();

  private:
    QTemporaryDir dir_;
    QString root_;
};

void TestFaultKinds::initTestCase() {
    QVERIFY(dir_.isValid());
    root_ = dir_.filePath(u"root"_s);
    QVERIFY(writeInstall(root_));
    QCOMPARE(places(checkRoute(cleanRoute(), {root_})), QStringList());
}

void TestFaultKinds::everyKindStandsAtItsField() {
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, everyKindEdits()));
    const QList<RouteProblem> problems = checkRoute(doc, {root_});
    QCOMPARE(places(problems), expectedPlaces());
    // The message names the value's column, as the editor heads it (a time out of order names the
    // two times instead).
    const QList<Expected> expected = everyKindProblems();
    for (int i = 0; i < problems.size(); ++i) {
        const Expected& e = expected[i];
        const QString message = problems[i].message();
        if (problems[i].kind == CheckKind::TimeOrder) continue;
        QVERIFY2(message.contains(u"「"_s + QString::fromUtf8(e.column) + u"」"_s),
                 qPrintable(QString::fromUtf8(e.place) + u" "_s + message));
    }
}

void TestFaultKinds::everyKindThroughTheTool() {
    // The route as a file read by velmora-route check: the big number is put into the file as it
    // stands there, since the writer refuses it.
    const QByteArray bytes = everyKindFile();
    QVERIFY(!bytes.isEmpty());
    const QString path = dir_.filePath(u"every-kind.csv"_s);
    QVERIFY(test::touch(path, bytes));
    const Run r = runProgram(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"),
                             {u"check"_s, u"--asset-root"_s, root_, path});
    QCOMPARE(r.exitCode, 1);
    QStringList seen;
    static const QRegularExpression line(u"^.*every-kind\\.csv:(\\d+):(\\d+): (error|warning): "_s);
    for (const QString& l : (r.out + r.err).split(u'\n', Qt::SkipEmptyParts))
        if (const QRegularExpressionMatch m = line.match(l); m.hasMatch())
            seen << u"%1:%2: %3"_s.arg(m.captured(1), m.captured(2), m.captured(3));
    QCOMPARE(seen, expectedPlaces());
}

// Every special section of the three kinds, four each: an end before its start, a section with
// distances and no image (near and far scenery have two image columns: the second alone is an
// image), and an end beyond the section. Columns from the layout: No, start, end (scenery: a, b,
// start, end).
void TestFaultKinds::specialSections_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    struct Section {
        const char* name;
        int a, b, start, end; // b = 0: one image column
    };
    const Section sections[] = {
        {"特線1", 28, 0, 29, 30},  {"特線2", 31, 0, 32, 33},  {"特線3", 34, 0, 35, 36},
        {"特線4", 37, 0, 38, 39},  {"特近1", 42, 43, 44, 45}, {"特近2", 46, 47, 48, 49},
        {"特近3", 50, 51, 52, 53}, {"特近4", 54, 55, 56, 57}, {"特遠1", 60, 61, 62, 63},
        {"特遠2", 64, 65, 66, 67}, {"特遠3", 68, 69, 70, 71}, {"特遠4", 72, 73, 74, 75},
    };
    auto cell = [](int col, int value) { return u"R 0 %1=%2"_s.arg(col).arg(value); };
    auto at = [](int col, const char* severity) { return u"280:%1: %2"_s.arg(col).arg(QLatin1String(severity)); };
    for (const Section& s : sections) {
        const QByteArray n(s.name);
        QTest::newRow(n + " end before start")
            << QStringList{cell(s.a, 1), cell(s.start, 300), cell(s.end, 200)} << QStringList{at(s.end, "error")};
        QTest::newRow(n + " without image")
            << QStringList{cell(s.start, 100), cell(s.end, 400)} << QStringList{at(s.a, "warning")};
        if (s.b)
            QTest::newRow(n + " second image only")
                << QStringList{cell(s.b, 1), cell(s.start, 100), cell(s.end, 400)} << QStringList{};
        QTest::newRow(n + " beyond the section")
            << QStringList{cell(s.a, 1), cell(s.start, 100), cell(s.end, 1201)} << QStringList{at(s.end, "error")};
        QTest::newRow(n + " start below zero")
            << QStringList{cell(s.a, 1), cell(s.start, -1), cell(s.end, 100)} << QStringList{at(s.start, "warning")};
    }
}

void TestFaultKinds::specialSections() {
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, edits));
    QCOMPARE(places(checkRoute(doc, {root_})), expected);
}

// The last row of every table: a route-data row of ID 35 that names the last row of the table it
// refers to (named: no problem; empty: a problem at the naming field; one past: out of the table),
// and each last row's own values (files, names, lists).
void TestFaultKinds::lastRows_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    // ID 35 with a station of its own, 100 m after the one before.
    const QStringList last = {u"R 35 8=100"_s, u"R 35 10=1"_s, u"R 35 15=1"_s};
    auto row = [&](const char* name, const QStringList& edits, const QStringList& expected) {
        QTest::newRow(name) << last + edits << expected;
    };
    row("clean", {}, {});
    row("station 10 named", {u"S 10 1=駅A"_s, u"R 35 10=10"_s}, {});
    row("station 10 empty", {u"R 35 10=10"_s}, {u"315:10: error"_s});
    row("station 11", {u"R 35 10=11"_s}, {u"315:10: error"_s});
    row("track 15 named", {u"K 15 1=線路A"_s, u"R 35 15=15"_s}, {});
    row("track 15 empty", {u"R 35 15=15"_s}, {u"315:15: error"_s});
    row("track 16", {u"R 35 15=16"_s}, {u"315:15: error"_s});
    row("special track No at track 15 empty", {u"R 35 37=15"_s}, {u"315:37: error"_s});
    row("near 50 named", {u"N 50 1=田園"_s, u"R 35 40=50"_s}, {});
    row("near 50 empty", {u"R 35 40=50"_s}, {u"315:40: error"_s});
    row("near 51", {u"R 35 41=51"_s}, {u"315:41: error"_s});
    row("special near b at 50 empty", {u"R 35 55=50"_s}, {u"315:55: error"_s});
    row("far 50 named", {u"F 50 1=遠山"_s, u"R 35 58=50"_s}, {});
    row("far 50 empty", {u"R 35 59=50"_s}, {u"315:59: error"_s});
    row("far 51", {u"R 35 58=51"_s}, {u"315:58: error"_s});
    row("special far b at 50 empty", {u"R 35 73=50"_s}, {u"315:73: error"_s});
    row("last station without image and track", {u"R 35 7=終着"_s, u"R 35 10=0"_s, u"R 35 15=0"_s},
        {u"315:10: warning"_s, u"315:15: warning"_s});
    row("last row's bell", {u"R 35 77=無い"_s}, {u"315:77: error"_s});
    row("last row's gradient word", {u"R 35 26=up"_s}, {u"315:26: warning"_s});
    // The last rows of the other tables.
    row("oncoming 9 row 10 image", {u"O8 10 1=無い"_s}, {u"139:1: error"_s});
    row("oncoming 9 row 10 last station", {u"O8 10 44=止"_s, u"O8 10 4=多"_s},
        {u"139:4: warning"_s, u"139:44: warning"_s});
    row("oncoming 9 running sound", {u"W 8=無い"_s}, {u"129:1: error"_s});
    row("track 15 image, sound, crossing", {u"K 15 1=無い"_s, u"K 15 6=無い"_s, u"K 15 7=踏"_s},
        {u"157:1: error"_s, u"157:6: error"_s, u"157:7: warning"_s});
    row("station 10 image", {u"S 10 1=無い"_s}, {u"170:1: error"_s});
    row("near 50 image and tunnel", {u"N 50 1=無い"_s, u"N 50 2=T"_s}, {u"223:1: error"_s, u"223:2: warning"_s});
    row("far 50 image", {u"F 50 1=無い"_s}, {u"276:1: error"_s});
}

void TestFaultKinds::lastRows() {
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, edits));
    QCOMPARE(places(checkRoute(doc, {root_})), expected);
}

void TestFaultKinds::versionIsTheProjects_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("velmora-route") << u"velmora-route"_s;
    QTest::newRow("velmora-script") << u"velmora-script"_s;
    QTest::newRow("velmora-sample") << u"velmora-sample"_s;
}

// One line, the program's name and the version CMake gives the project; nothing else is done
// (velmora-sample would write a folder named after its argument).
void TestFaultKinds::versionIsTheProjects() {
    QFETCH(QString, program);
    QTemporaryDir cwd;
    QProcess p;
    p.setWorkingDirectory(cwd.path());
    p.start(QStringLiteral(VELMORA_TOOLS_DIR) + u'/' + program, {u"--version"_s});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), program + u' ' + QStringLiteral(VELMORA_PROJECT_VERSION) + u'\n');
    QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Texts of every length from 0 to 9 (the reader shares plain ASCII texts of 1 to 7 bytes), in
// number fields and in quoted text fields, each differing from the others of its length in one
// character only (first, middle, last), with a half-width katakana (one byte of 0xA1..0xDF, not
// ASCII) at either end, with blanks around an unquoted field, and each written twice. A last row
// fills every number field of the route data with another number, so that the shared texts must
// take each other's places.
void TestFaultKinds::shortTexts_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("quoted");
    for (int n = 0; n <= 9; ++n) {
        QStringList texts;
        if (n == 0) {
            texts << QString();
        } else {
            const QString ones(n, u'1');
            texts << ones;
            for (QChar c : {u'0', u'2', u'8', u'9', u'a', u'-'}) {
                QString first = ones, last = ones, middle = ones;
                first[0] = c;
                last[n - 1] = c;
                middle[n / 2] = c;
                texts << first << last << middle;
            }
            for (uchar kana : {uchar(0xA1), uchar(0xB1), uchar(0xDF)}) {
                QString first = ones, last = ones;
                first[0] = halfWidthKana(kana);
                last[n - 1] = halfWidthKana(kana);
                texts << first << last;
            }
            texts.removeDuplicates();
        }
        texts += texts; // read again: the second time from whatever is shared
        QTest::newRow(qPrintable(u"length %1 unquoted"_s.arg(n))) << texts << false;
        QTest::newRow(qPrintable(u"length %1 quoted"_s.arg(n))) << texts << true;
    }
    QStringList many;
    for (int i = 0; i < 36 * 86; ++i)
        many << QString::number(i * 37 % 100003);
    QTest::newRow("every number field another number") << many << false;
}

void TestFaultKinds::shortTexts() {
    QFETCH(QStringList, texts);
    QFETCH(bool, quoted);
    // The texts go into the route data, row by row, into the columns of their kind.
    QList<QByteArray> lines = writeRouteFile(RouteDocument::blank()).bytes.split('\n');
    QList<std::pair<int, int>> cells;
    for (int row = 1; row <= 36; ++row)
        for (int col = 1; col <= 98; ++col)
            if (isRouteTextColumn(col) == quoted) cells.append({row, col});
    QVERIFY(texts.size() <= cells.size());
    QHash<std::pair<int, int>, QString> at;
    for (int i = 0; i < texts.size(); ++i)
        at.insert(cells[i], texts[i]);
    for (int row = 1; row <= 36; ++row) {
        QList<QByteArray> fields;
        for (int col = 1; col <= 98; ++col) {
            const auto it = at.constFind({row, col});
            const bool text = isRouteTextColumn(col);
            if (it == at.cend()) {
                fields << (text ? QByteArray("\"\"") : QByteArray("0"));
                continue;
            }
            QByteArray raw = fileBytes(*it);
            if (text) raw = '"' + raw + '"';
            else if (col % 3 == 0) raw = "  " + raw + ' '; // blanks around a number are not its text
            fields << raw;
        }
        lines[279 + row - 1] = fields.join(',') + '\r';
    }
    const QByteArray bytes = lines.join('\n');
    const QString path = dir_.filePath(u"short-texts.csv"_s);
    QVERIFY(test::touch(path, bytes));
    for (const ReadResult& r : {readRouteFile(bytes), readRouteFile(path)}) {
        QVERIFY2(!r.error, qPrintable(r.error ? r.error->message : QString()));
        for (int i = 0; i < texts.size(); ++i) {
            const auto [row, col] = cells[i];
            if (r.document.routeData.cell(row, col) != texts[i])
                QFAIL(qPrintable(u"ID %1 column %2: read「%3」, written「%4」"_s.arg(row - 1).arg(col).arg(
                    r.document.routeData.cell(row, col), texts[i])));
        }
    }
}

// A file the editor has saved (the save puts a new file in place of the old one) and another
// program then changes is asked about, again after each answer, also when the other program too
// puts a new file in place. No one calls for a look at the disk: the editor must notice by itself.
void TestFaultKinds::changeAfterASaveIsAsked() {
    struct AskingUi : test::RecordingUi {
        QStringList asked;
        bool question(const QString& text, const QString&) override {
            asked << text;
            return answer;
        }
    } ui;
    QTemporaryDir t;
    const QString path = t.filePath(u"route.csv"_s);
    Editor ed(ui, root_);
    ed.formLoad();
    TextBox& name = ed.textBox(u"Text1(0)"_s);
    name.setText(u"一回目"_s);
    ui.files.push_back(path);
    QVERIFY(ed.files().save());
    name.setText(u"二回目"_s);
    ui.files.push_back(path);
    QVERIFY(ed.files().save());
    // The editor's own saves are no change.
    QTest::qWait(300);
    QCOMPARE(ui.asked, QStringList());

    auto otherProgram = [&](const QString& routeName, bool newFile) {
        RouteDocument doc = RouteDocument::blank();
        doc.basic[RouteName] = routeName;
        const QByteArray bytes = writeRouteFile(doc).bytes;
        if (!newFile) return test::touch(path, bytes);
        const QString temp = path + u".new"_s;
#ifdef Q_OS_WIN
        // Windows renames onto no existing name: the other program removes the file first.
        if (newFile) QFile::remove(path);
#endif
        return test::touch(temp, bytes) && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
    };
    // Declined: the route stays as it is.
    ui.answer = false;
    QVERIFY(otherProgram(u"他のプログラム"_s, false));
    QTRY_COMPARE(ui.asked.size(), 1);
    QCOMPARE(name.text(), u"二回目"_s);
    // A later change, by a new file put in its place, is asked about again; yes reloads it.
    QTest::qWait(50);
    ui.answer = true;
    QVERIFY(otherProgram(u"置き換え"_s, true));
    QTRY_COMPARE(ui.asked.size(), 2);
    QTRY_COMPARE(name.text(), u"置き換え"_s);
    // And after that reload, a change in place once more.
    QTest::qWait(50);
    QVERIFY(otherProgram(u"三度目の変更"_s, false));
    QTRY_COMPARE(ui.asked.size(), 3);
    QTRY_COMPARE(name.text(), u"三度目の変更"_s);
    // A save by the editor after all that, then a change: still asked.
    name.setText(u"四回目"_s);
    ui.files.push_back(path);
    QVERIFY(ed.files().save());
    QTest::qWait(300);
    QCOMPARE(ui.asked.size(), 3);
    QVERIFY(otherProgram(u"最後の変更"_s, false));
    QTRY_COMPARE(ui.asked.size(), 4);
    QTRY_COMPARE(name.text(), u"最後の変更"_s);
}

// Every column whose values come from a choice list, in every table (all nine oncoming tables): a
// value not in its list is reported at its own line and field, the panel names its table, row ID
// and column header, its message names that header, and the jump to it makes that very cell
// current. Each bad value names the cell it was put in, so that each problem is matched to its
// place by its text; the places are counted from the file layout here (line 33 + 12k + r for row r
// of oncoming table k, 142 + r track, 173 + r near scenery, 279 + r route data; field = column).
void TestFaultKinds::everyChoiceColumnStandsAtItsPlace() {
    struct Cell {
        TableKind table;
        int oncoming, row, col;
        QString tableName, header;
        int line;
    };
    const QStringList captions = {u"対向車1"_s, u"併走車1"_s, u"対向車2"_s, u"併走車2"_s, u"本線対向車"_s,
                                  u"対向車3"_s, u"併走車3"_s, u"退避車(単線用)"_s, u"追越車"_s};
    // The route's three stations head the oncoming tables' first three section columns.
    const QStringList stations = {u"始発"_s, u"中間"_s, u"終点"_s};
    QList<Cell> cells;
    int spread = 0; // walks the rows, so that first and last rows are among them
    auto rowOf = [&](int rows) { return 1 + (spread++ * 7) % rows; };
    for (int k = 0; k < 9; ++k) {
        const QString name = u"対向併走車「%1」"_s.arg(captions[k]);
        cells.append({TableKind::Oncoming, k, 0, 4, name, u"ダイヤ"_s, 0});
        cells.append({TableKind::Oncoming, k, 0, 5, name, u"本数"_s, 0});
        for (int c = 9; c <= 44; ++c)
            cells.append({TableKind::Oncoming, k, 0, c, name, c - 8 <= 3 ? stations[c - 9] : QString::number(c - 8), 0});
    }
    cells.append({TableKind::Track, 0, 0, 7, u"線路初期設定"_s, u"踏切"_s, 0});
    cells.append({TableKind::NearScenery, 0, 0, 2, u"近景初期設定"_s, u"トンネル"_s, 0});
    const std::pair<int, const char16_t*> routeColumns[] = {{9, u"停通"}, {11, u"駅型"}, {12, u"追越"}, {13, u"待機"},
                                                            {14, u"開閉"}, {17, u"勾配1"}, {20, u"勾配2"},
                                                            {23, u"勾配3"}, {26, u"勾配4"}};
    for (const auto& [c, header] : routeColumns)
        cells.append({TableKind::RouteData, 0, 0, c, u"路線データ入力"_s, QString::fromUtf16(header), 0});
    RouteDocument doc = cleanRoute();
    QHash<QString, int> byText;
    for (int i = 0; i < cells.size(); ++i) {
        Cell& c = cells[i];
        switch (c.table) {
        case TableKind::Oncoming: c.row = rowOf(10); c.line = 33 + 12 * c.oncoming + c.row; break;
        case TableKind::Track: c.row = 15; c.line = 142 + c.row; break;
        case TableKind::NearScenery: c.row = 50; c.line = 173 + c.row; break;
        default: c.row = rowOf(36); c.line = 279 + c.row; break;
        }
        const QString text = u"bad%1"_s.arg(i);
        doc.table(c.table, c.oncoming).setCell(c.row, c.col, text);
        byText.insert(text, i);
    }

    test::RecordingUi ui;
    Editor ed(ui, root_);
    ed.formLoad();
    ed.files().apply(doc);
    OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
    model.checkNow();
    QSet<int> seen;
    for (int p = 0; p < model.problems().size(); ++p) {
        const RouteProblem& problem = model.problems()[p];
        if (problem.kind != CheckKind::NotInList) continue;
        QVERIFY2(byText.contains(problem.text), qPrintable(problem.message()));
        const int i = byText.value(problem.text);
        const Cell& c = cells[i];
        QVERIFY2(!seen.contains(i), qPrintable(problem.message()));
        seen.insert(i);
        const QString what = u"%1 row %2 column %3"_s.arg(c.tableName).arg(c.row).arg(c.col);
        QCOMPARE(u"%1:%2"_s.arg(problem.line).arg(problem.field), u"%1:%2"_s.arg(c.line).arg(c.col));
        const ProblemPlace place = OverviewModel::placeOf(problem, model.document());
        QCOMPARE(place.table, c.tableName);
        QCOMPARE(place.rowId, QString::number(c.table == TableKind::RouteData ? c.row - 1 : c.row));
        QVERIFY2(place.column == c.header, qPrintable(what + u": "_s + place.column));
        // A message names a section without a station as 駅N.
        const bool unnamedSection = c.table == TableKind::Oncoming && c.col >= 12;
        const QString named = unnamedSection ? u"駅"_s + c.header : c.header;
        QVERIFY2(problem.message().contains(u"「"_s + named + u"」"_s), qPrintable(what + u": "_s + problem.message()));
        QVERIFY(model.gotoProblem(p));
        const Table& t = ed.gridOf(c.table, c.oncoming).table();
        QVERIFY2(t.row() == c.row && t.col() == c.col,
                 qPrintable(what + u": the jump went to %1,%2"_s.arg(t.row()).arg(t.col())));
        if (c.table == TableKind::Oncoming) QCOMPARE(ed.entry().currentOncoming, c.oncoming);
    }
    // Every planted value was reported, once.
    QCOMPARE(seen.size(), cells.size());
}

QTEST_GUILESS_MAIN(TestFaultKinds)
#include "test_fault_kinds.moc"
