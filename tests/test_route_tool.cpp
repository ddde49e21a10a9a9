// Runs the built velmora-route binary as a user would.

#include "routefile/cp932.h"
#include "routefile/route_file.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// exitCode stays -1 when the tool timed out or crashed, so no expected status can match by
// accident.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built tool with the inherited environment and working directory, waiting at most 60
// seconds.
Run runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Skipping empty parts drops the piece after the trailing newline, so each entry is one message.
QStringList errorLines(const Run& r) {
    return r.err.split(u'\n', Qt::SkipEmptyParts);
}

// The reference bytes of a blank route, from the same writer the tool uses.
QByteArray blankBytes() {
    return writeRouteFile(RouteDocument::blank()).bytes;
}

// The blank route with field `field` of line `line` replaced.
QByteArray withField(const QByteArray& bytes, int line, int field, const QByteArray& raw) {
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray& l = lines[line - 1];
    // The input must have CRLF line ends, as blankBytes has; tests change line ends only after
    // every withField call.
    l.chop(1);                               // CR
    QList<QByteArray> fields = l.split(','); // the blank route has no comma inside a text
    fields[field - 1] = raw;
    // The CR goes back on, so the result keeps the blank route's CRLF line ends.
    l = fields.join(',') + '\r';
    return lines.join('\n');
}

} // namespace

class TestRouteTool : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void blank();
    void normalizeBlankIsIdentical();
    void normalizeRewritesLineBreaksAndNumbers();
    void normalizeRefusesBadInput();
    void check_data();
    void check();
    void checkReportsEveryProblem();
    void checkSaysNumbersStoredOtherwise();
    void checkSaysLongCellsAndKeepsThem();
    void usage_data();
    void usage();
    void help();
    void checkWithInstallFolder();
    void dumpUndump();
    void unwritableOutput();

  private:
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
};

void TestRouteTool::initTestCase() {
    QVERIFY(dir_.isValid());
#ifdef Q_OS_WIN
    // The folder is the failure message, so a wrong build path is visible; on Windows the binary
    // carries .exe.
    QVERIFY2(QFile::exists(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route.exe")), VELMORA_TOOLS_DIR);
#else
    QVERIFY2(QFile::exists(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route")), VELMORA_TOOLS_DIR);
#endif
}

void TestRouteTool::blank() {
    const QString out = path(u"blank.csv"_s);
    const Run r = runTool({u"blank"_s, out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QByteArray bytes = test::readAll(out);
    // The tool's blank must equal the in-process writer's bytes: 315 CRLF-ended lines, starting
    // with the first header line encoded in CP932.
    QCOMPARE(bytes, blankBytes());
    QCOMPARE(bytes.count("\r\n"), 315);
    QVERIFY(bytes.startsWith(cp932::encode(u"\"基本初期設定\"\r\n"_s).bytes));
    // An existing file is replaced.
    QVERIFY(test::touch(out, "old content"));
    QCOMPARE(runTool({u"blank"_s, out}).exitCode, 0);
    QCOMPARE(test::readAll(out), blankBytes());
}

void TestRouteTool::normalizeBlankIsIdentical() {
    const QString in = path(u"n-in.csv"_s);
    const QString out = path(u"n-out.csv"_s);
    QCOMPARE(runTool({u"blank"_s, in}).exitCode, 0);
    const Run r = runTool({u"normalize"_s, in, out});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    QCOMPARE(test::readAll(out), test::readAll(in));
    // In place too.
    QCOMPARE(runTool({u"normalize"_s, in, in}).exitCode, 0);
    QCOMPARE(test::readAll(in), blankBytes());
}

void TestRouteTool::normalizeRewritesLineBreaksAndNumbers() {
    // LF line ends, a real with a leading point and a number cell written as 03.
    QByteArray bytes = withField(blankBytes(), 24, 1, ".5");
    bytes = withField(bytes, 280, 10, "03");
    // After withField, which needs each line's CR to chop.
    bytes.replace("\r\n", "\n");
    const QString in = path(u"lf.csv"_s);
    const QString out = path(u"lf-out.csv"_s);
    QVERIFY(test::touch(in, bytes));
    QCOMPARE(runTool({u"normalize"_s, in, out}).exitCode, 0);
    QByteArray expected = withField(blankBytes(), 24, 1, "0.5");
    expected = withField(expected, 280, 10, "3");
    QCOMPARE(test::readAll(out), expected);
}

void TestRouteTool::normalizeRefusesBadInput() {
    const QString in = path(u"bad.csv"_s);
    const QString out = path(u"bad-out.csv"_s);
    // The first 5000 bytes of a blank route: exit 1, no output file, and one error line prefixed
    // with the input path.
    QVERIFY(test::touch(in, blankBytes().left(5000)));
    const Run r = runTool({u"normalize"_s, in, out});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!QFile::exists(out));
    const QStringList lines = errorLines(r);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(in + u':'), qPrintable(lines[0]));
    QVERIFY(lines[0].contains(u"ファイルが途中で終わっています"_s));
    // A value that reads but cannot be written again is reported against IN at its place.
    const QString big = path(u"big.csv"_s);
    // 99999999999 is out of the 32-bit range the message gives, so the file reads but cannot be
    // written; the error points at 143:3 of IN.
    QVERIFY(test::touch(big, withField(blankBytes(), 143, 3, "99999999999")));
    const Run b = runTool({u"normalize"_s, big, out});
    QCOMPARE(b.exitCode, 1);
    QVERIFY(!QFile::exists(out));
    QCOMPARE(
        errorLines(b).value(0),
        big +
            u":143:3: error: 線路初期設定 ID 1 の「Ｙ座標」の値「99999999999」は整数の範囲（-2147483648～2147483647）を超えています"_s);
}

void TestRouteTool::check_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    // position is LINE:FIELD, both from 1; the error prefix is built from it in check().
    QTest::addColumn<QString>("position"); // LINE:FIELD of the one error line, empty when none
    QTest::addColumn<QString>("messagePart");
    const QByteArray blank = blankBytes();
    QTest::newRow("blank route") << blank << 0 << QString() << QString();
    // Lone CR line ends are accepted as line ends.
    QTest::newRow("CR line ends") << QByteArray(blank).replace("\r\n", "\r") << 0 << QString() << QString();
    // 100000 0xFF bytes after the last field are ignored: still exit 0 with no error.
    QTest::newRow("junk after the fields")
        << (blank + QByteArray(100000, '\xFF')) << 0 << QString() << QString();
    QTest::newRow("truncated") << blank.left(blank.size() - 10) << 1 << u"315:95"_s
                               << u"途中で終わっています"_s;
    QTest::newRow("empty") << QByteArray() << 1 << u"1:1"_s << u"途中で終わっています"_s;
    // A leading UTF-8 BOM is refused at 1:1.
    QTest::newRow("UTF-8 BOM") << ("\xEF\xBB\xBF" + blank) << 1 << u"1:1"_s << u"BOM"_s;
    // A quoted field with two bytes that do not decode; the message lists them in hex.
    QTest::newRow("invalid bytes")
        << withField(blank, 6, 1, "\"\x85\x40\"") << 1 << u"6:1"_s
        << u"基本初期設定の「路線種類」に Shift-JIS として読めないバイト 0x85 0x40 があります"_s;
    QTest::newRow("unterminated quote")
        << withField(blank, 161, 1, "\"abc") << 1 << u"161:1"_s
        << u"駅初期設定 ID 1 の「駅名」の「\"」が行の終わりまでに閉じられていません"_s;
    QTest::newRow("real not a number") << withField(blank, 24, 1, "fast") << 1 << u"24:1"_s
                                       << u"基本初期設定の「加速度」の「fast」は数値ではありません"_s;
    QTest::newRow("bad Handle") << withField(blank, 22, 1, "\"two\"") << 1 << u"22:1"_s
                                << u"基本初期設定の「ハンドル」の「two」は数値ではありません"_s;
    // 2147483648 is one past the largest 32-bit signed value.
    QTest::newRow("whole beyond 32 bits") << withField(blank, 280, 10, "2147483648") << 1 << u"280:10"_s
                                          << u"路線データ入力 ID 0 の「駅No」の値「2147483648」"_s;
}

// Only ": error: " lines count, so warnings and notes do not change the result; a case with no
// position must produce none, otherwise exactly one with the path and position prefix.
void TestRouteTool::check() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, position);
    QFETCH(QString, messagePart);
    const QString in = path(u"check.csv"_s);
    QVERIFY(test::touch(in, bytes));
    const Run r = runTool({u"check"_s, in});
    QCOMPARE(r.exitCode, exitCode);
    const QStringList lines = errorLines(r).filter(u": error: "_s);
    if (position.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(r.err));
        return;
    }
    QCOMPARE(lines.size(), 1);
    const QString prefix = u"%1:%2: error: "_s.arg(in, position);
    QVERIFY2(lines[0].startsWith(prefix), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(messagePart), qPrintable(lines[0]));
}

// Three bad fields in one file must all be reported, so checking does not stop at the first error.
void TestRouteTool::checkReportsEveryProblem() {
    QByteArray bytes = withField(blankBytes(), 143, 3, "1e10");
    bytes = withField(bytes, 22, 1, "\"x\"");
    bytes = withField(bytes, 315, 1, "-3000000000");
    const QString in = path(u"many.csv"_s);
    QVERIFY(test::touch(in, bytes));
    const Run r = runTool({u"check"_s, in});
    QCOMPARE(r.exitCode, 1);
    // The three filters are concatenated in this order, so lines[0] is the 1e10 error and lines[2]
    // the -3000000000 one.
    const QStringList lines = errorLines(r).filter(u"「1e10」"_s) + errorLines(r).filter(u"ハンドル"_s) +
                              errorLines(r).filter(u"-3000000000"_s);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.contains(in + u":22:1: error: 基本初期設定の「ハンドル」の「x」は数値ではありません"_s),
             qPrintable(lines.join(u'\n')));
    QVERIFY2(lines[0].startsWith(in + u":143:3: error: 線路初期設定 ID 1 の「Ｙ座標」"_s),
             qPrintable(lines[0]));
    QVERIFY2(lines[2].startsWith(in + u":315:1: error: 路線データ入力 ID 35 の「着時」"_s),
             qPrintable(lines[2]));
}

void TestRouteTool::checkSaysNumbersStoredOtherwise() {
    // Fields another program wrote as a spreadsheet shows numbers: each is a warning naming the
    // cell, the text and the number the game reads; a number written otherwise but equal ("03") is not.
    QByteArray bytes = withField(blankBytes(), 161, 4, "12.5");
    bytes = withField(bytes, 161, 5, "10:05:00");
    // "03" equals 3, so it gives no warning; the check for exactly two lines proves that.
    bytes = withField(bytes, 161, 2, "03");
    const QString in = path(u"shown.csv"_s);
    QVERIFY(test::touch(in, bytes));
    const Run r = runTool({u"check"_s, in});
    // Warnings alone keep exit 0.
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = errorLines(r).filter(u"として保存されます"_s);
    QCOMPARE(lines, QStringList({
        in + u":161:4: warning: 駅初期設定 ID 1 の「Ｘマスク値」の「12.5」は整数ではないため、ルートファイルに 12 として保存されます"_s,
        in + u":161:5: warning: 駅初期設定 ID 1 の「Ｙマスク値」の「10:05:00」は整数ではないため、ルートファイルに 10 として保存されます"_s}));
}

void TestRouteTool::checkSaysLongCellsAndKeepsThem() {
    // A route another program wrote with a 5,000-character station name: the check names the cell
    // and its length as a warning, and a normalize writes every character back.
    const QByteArray bytes = withField(blankBytes(), 161, 1, '"' + QByteArray(5000, 'x') + '"');
    const QString in = path(u"long.csv"_s);
    const QString out = path(u"long-out.csv"_s);
    QVERIFY(test::touch(in, bytes));
    const Run r = runTool({u"check"_s, in});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(errorLines(r).filter(u"文字列は"_s),
             QStringList{in + u":161:1: warning: 駅初期設定 ID 1 の「駅名」の文字列は 5,000 文字あり、エディタで 1 つのセルに"
                              u"入れられる 4,096 文字を超えています。値は読み込んだまま保存されます（編集するには 4,096 文字以内に"
                              u"短くしてください）"_s});
    QCOMPARE(runTool({u"normalize"_s, in, out}).exitCode, 0);
    QCOMPARE(test::readAll(out), bytes);
}

void TestRouteTool::usage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList();
    QTest::newRow("unknown command") << QStringList{u"lint"_s, u"x"_s};
    QTest::newRow("blank without OUT") << QStringList{u"blank"_s};
    QTest::newRow("blank with two files") << QStringList{u"blank"_s, u"a"_s, u"b"_s};
    QTest::newRow("normalize with one file") << QStringList{u"normalize"_s, u"a"_s};
    QTest::newRow("check without IN") << QStringList{u"check"_s};
    QTest::newRow("asset root without IN") << QStringList{u"check"_s, u"--asset-root"_s, u"x"_s};
    QTest::newRow("asset root without folder") << QStringList{u"check"_s, u"x.csv"_s, u"--asset-root"_s};
    // A missing asset folder counts as a usage error (exit 2), not as a failed check.
    QTest::newRow("asset root not a folder")
        << QStringList{u"check"_s, u"--asset-root"_s, u"/no/such/folder"_s, u"x.csv"_s};
    QTest::newRow("unknown option") << QStringList{u"check"_s, u"--strict"_s, u"x.csv"_s};
    QTest::newRow("dump without IN") << QStringList{u"dump"_s};
    QTest::newRow("undump without OUT") << QStringList{u"undump"_s, u"a.json"_s};
}

void TestRouteTool::usage() {
    QFETCH(QStringList, args);
    const Run r = runTool(args);
    // Every usage error exits 2, prints the usage text on stderr and writes nothing on stdout.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(u"Usage: velmora-route"_s));
    QVERIFY(r.out.isEmpty());
}

void TestRouteTool::help() {
    const Run r = runTool({u"--help"_s});
    // --help goes to stdout and exits 0, unlike usage errors.
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(u"normalize IN OUT"_s));
    QVERIFY(r.err.isEmpty());
}

void TestRouteTool::checkWithInstallFolder() {
    // A route whose one station image is missing: without the install folder it is clean but for
    // the note; with it, the image is an error.
    RouteDocument doc = RouteDocument::blank();
    doc.basic[RouteFolder] = u"Line"_s;
    doc.basic[TrainFolder] = u"Train"_s;
    doc.basic[Handle] = u"1"_s;
    doc.basic[AtcSound2] = doc.basic[AtcSound3] = u"ATC"_s;
    doc.station.setCell(1, 1, u"駅A"_s);
    const QString in = path(u"assets.csv"_s);
    // The save must report no failure; its result tests false on success.
    QVERIFY(!saveRouteFile(doc, in));
    const QString root = path(u"install"_s);
    // The install tree has another image in the station folder but none named for station 駅A, plus
    // the train folder and the sound file, so only the station image is missing.
    QVERIFY(test::touch(root + u"/路線素材/Line/day/駅/other.bmp"_s));
    QVERIFY(test::touch(root + u"/列車/Train/day/x.bmp"_s));
    QVERIFY(test::touch(root + u"/列車/ATC.wav"_s));

    // Without --asset-root, files are not checked: exit 0 and one note line.
    const Run without = runTool({u"check"_s, in});
    QCOMPARE(without.exitCode, 0);
    QCOMPARE(errorLines(without),
             QStringList{in + u": note: インストールフォルダの指定（--asset-root）がないため、"
                              u"フォルダと画像・音のファイルは確かめていません"_s});
    // With the install folder the missing image is an error at 161:1, the station name cell, and
    // the exit is 1.
    const Run with = runTool({u"check"_s, u"--asset-root"_s, root, in});
    QCOMPARE(with.exitCode, 1);
    QCOMPARE(
        errorLines(with),
        QStringList{
            in +
            u":161:1: error: 駅初期設定 ID 1 の「駅名」の「駅A」: 「路線素材/Line/day/駅/駅A.bmp」がありません"_s});
    // The --asset-root=PATH form must give the same stderr as the two-argument form.
    QCOMPARE(runTool({u"check"_s, u"--asset-root="_s + root, in}).err, with.err);
}

void TestRouteTool::dumpUndump() {
    // A station name with a comma, quoted and encoded in CP932, and an acceleration of 1.5.
    QByteArray bytes = withField(blankBytes(), 280, 7, cp932::encode(u"\"始発,駅\""_s).bytes);
    bytes = withField(bytes, 24, 1, "1.5");
    const QString in = path(u"d.csv"_s);
    QVERIFY(test::touch(in, bytes));
    const Run d = runTool({u"dump"_s, in});
    QCOMPARE(d.exitCode, 0);
    QVERIFY(d.err.isEmpty());
    // The dump shows the name unquoted and unescaped and keeps numbers as JSON strings, and
    // undumping it must give the original bytes.
    QVERIFY(
        d.out.contains(u"\"RouteDataTable\": {\n    \"0\": {\n      \"駅名\": \"始発,駅\"\n    }\n  }"_s));
    QVERIFY(d.out.contains(u"\"Acceleration\": \"1.5\""_s));
    const QString json = path(u"d.json"_s);
    QVERIFY(test::touch(json, d.out.toUtf8()));
    const QString out = path(u"d-out.csv"_s);
    QCOMPARE(runTool({u"undump"_s, json, out}).exitCode, 0);
    QCOMPARE(test::readAll(out), bytes);
    // A dump with a value the route file cannot hold: nothing written, the value named.
    QVERIFY(test::touch(json, QString(d.out).replace(u"始発,駅"_s, u"始発\\\"駅"_s).toUtf8()));
    const QString refused = path(u"refused.csv"_s);
    const Run u = runTool({u"undump"_s, json, refused});
    QCOMPARE(u.exitCode, 1);
    QCOMPARE(
        errorLines(u),
        QStringList{json + u": error: 路線データ入力 ID 0 の「駅名」に保存できない文字「\"」があります"_s});
    QVERIFY(!QFile::exists(refused));
    // A missing input to dump exits 1, not 2: the arguments are valid.
    QCOMPARE(runTool({u"dump"_s, path(u"none.csv"_s)}).exitCode, 1);
}

void TestRouteTool::unwritableOutput() {
    // An output in a folder that does not exist, a folder as output, a missing input and a folder
    // as input all exit 1; where an error line is checked, it starts with the path.
    const Run r = runTool({u"blank"_s, path(u"no/such/folder/out.csv"_s)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(errorLines(r).value(0).startsWith(path(u"no/such/folder/out.csv"_s) + u": "_s));
    const Run d = runTool({u"blank"_s, dir_.path()});
    QCOMPARE(d.exitCode, 1);
    const Run missing = runTool({u"check"_s, path(u"none.csv"_s)});
    QCOMPARE(missing.exitCode, 1);
    QVERIFY(errorLines(missing).value(0).startsWith(path(u"none.csv"_s) + u": "_s));
    const Run folder = runTool({u"check"_s, dir_.path()});
    QCOMPARE(folder.exitCode, 1);
}

QTEST_GUILESS_MAIN(TestRouteTool)
#include "test_route_tool.moc"
