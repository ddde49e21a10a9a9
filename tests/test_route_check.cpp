// The route check and the JSON dump, called directly on small documents.
//
// Cases are written as edits of a small clean route: "TABLE ROW COL=VALUE" where TABLE is B (a basic
// field by name, no ROW or COL), R (RouteDataTable, ROW is the ID), S, K (track), N, F, O0..O8; and
// the expected report as the lines the tool prints, without the file name.

#include "routefile/cp932.h"
#include "routefile/route_check.h"
#include "routefile/route_dump.h"
#include "routefile/route_file.h"
#include "route_edits.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <QScopeGuard>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;
using namespace velmora;
using velmora::test::apply;

namespace {

// Three stations 10:00 - 10:05/10:06 - 10:10, 1200 m and 1000 m apart, one station image and one
// track; folders and names that the install folder of assetsFixture() holds.
RouteDocument cleanRoute() {
    RouteDocument doc = RouteDocument::blank();
    // Folders, handle, motor, ATC sounds, crew image and door sound hold names the assets fixture
    // provides, and the first station, track and near scenery rows hold the images it provides.
    apply(doc, {u"B RouteFolder=Line"_s, u"B TrainFolder=Train"_s, u"B Handle=1"_s, u"B MotorKind=VVVF"_s,
                u"B Atc=搭載"_s, u"B AtcSound1=ATC1"_s, u"B AtcSound2=ATC1"_s, u"B AtcSound3=ATC1"_s,
                u"B CrewVehicle0.Image=先頭車"_s, u"B DoorOpenSound=ドア開"_s, u"S 1 1=駅A"_s,
                u"K 1 1=線路A"_s, u"N 1 1=田園"_s});
    // Columns 1 to 8 of route data rows ID 0 to 2; by the check's own messages column 1 and 2 are
    // the arrival hour and minute, 4 and 5 the departure hour and minute, 7 the station name and 8
    // the distance from the previous station.
    const char* rows[3][8] = {{"0", "0", "0", "10", "0", "0", "始発", "0"},
                              {"10", "5", "0", "10", "6", "0", "中間", "1200"},
                              {"10", "10", "0", "0", "0", "0", "終点", "1000"}};
    // Route data row ID n sits at table row n + 1; columns 10 and 15 point each row at station No
    // 1 and track No 1.
    for (int id = 0; id < 3; ++id) {
        for (int c = 1; c <= 8; ++c)
            doc.routeData.setCell(id + 1, c, QString::fromUtf8(rows[id][c - 1]));
        doc.routeData.setCell(id + 1, 10, u"1"_s);
        doc.routeData.setCell(id + 1, 15, u"1"_s);
    }
    return doc;
}

// Notes are dropped, so a clean route gives an empty list; each remaining problem is printed as
// file line, field, severity name and message, the form the tool prints without the file name.
QStringList report(const RouteDocument& doc, const RouteCheckOptions& options = {}) {
    QStringList lines;
    for (const RouteProblem& p : checkRoute(doc, options)) {
        if (p.severity == CheckSeverity::Note) continue;
        lines << u"%1:%2: %3: %4"_s.arg(QString::number(p.line), QString::number(p.field),
                                        severityName(p.severity), p.message());
    }
    return lines;
}

// The install folder that cleanRoute() needs, with a few extras the cases use.
bool assetsFixture(const QString& root) {
    // Besides the clean route's needs it holds Bell.WAV in upper case, notes.txt for the
    // file-of-another-kind case, ATC1.wav in the shared train folder and a train folder NoDay
    // without a day folder.
    const QString r = root + u"/路線素材/Line/"_s;
    const QString t = root + u"/列車/Train/"_s;
    bool ok = true;
    for (const QString& f :
         {r + u"day/駅/駅A.bmp"_s, r + u"day/線路/線路A.bmp"_s, r + u"day/近景背景/田園.bmp"_s,
          r + u"Bell.WAV"_s, r + u"day/駅/notes.txt"_s, t + u"ドア開.wav"_s, t + u"day/先頭車.bmp"_s,
          root + u"/列車/ATC1.wav"_s, root + u"/列車/NoDay/ドア開.wav"_s})
        ok = ok && test::touch(f);
    return ok;
}

} // namespace

class TestRouteCheck : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void cleanRouteHasNoProblem();
    void routeData_data();
    void routeData();
    void installFolder_data();
    void installFolder();
    void installFolderChangesAreSeen();
    void withoutInstallFolderOneNote();
    void namesNotUtf8AreNamed_data();
    void namesNotUtf8AreNamed();
    void namesNotUtf8ChangesAreSeen();
    void messagesAreTheEditors();
    void numbersReadFromDiskAreJudged();
    void longCellsReadFromDiskAreKeptAndSaid();
    void dumpUndumpIsByteIdentical();
    void dumpLeavesOutEmptyValuesInFileOrder();
    void undumpRefuses_data();
    void undumpRefuses();

  private:
    QTemporaryDir dir_;
};

// One fixture serves every test that only reads the install folder; tests that change files build
// their own.
void TestRouteCheck::initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY(assetsFixture(dir_.path()));
}

// Clean both without an install folder, where only the dropped note appears, and with one, where
// every referenced file exists.
void TestRouteCheck::cleanRouteHasNoProblem() {
    QCOMPARE(report(cleanRoute()), QStringList());
    QCOMPARE(report(cleanRoute(), {dir_.path()}), QStringList());
}

// Each row gives edits and the expected report; the first number of a report line is the route
// file line, for example route data ID n on 280 + n and station ID n on 160 + n.
void TestRouteCheck::routeData_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* name, const QStringList& edits, const QStringList& expected) {
        QTest::newRow(name) << edits << expected;
    };
    // References.
    row("station No at an empty row", {u"R 1 10=3"_s},
        {u"281:10: error: 路線データ入力 ID 1 の「駅No」の 3 が指す駅初期設定 ID 3 の「駅名」が空です"_s});
    // Track Nos must be 1 to 15, so 16 is refused.
    row("track No beyond the table", {u"R 1 15=16"_s},
        {u"281:15: error: 路線データ入力 ID 1 の「主線路No」の 16 は線路初期設定の ID（1～15）にありません"_s});
    // Near scenery ID 1 holds 田園, so column 40 pointing at it is fine; near ID 2 and far ID 1 are
    // empty, so columns 41 and 58 are reported.
    row("scenery Nos", {u"R 0 40=1"_s, u"R 0 41=2"_s, u"R 0 58=1"_s},
        {u"280:41: error: 路線データ入力 ID 0 の「主近景２No」の 2 が指す背景初期設定（近景）ID 2 の「背景名」が空です"_s,
         u"280:58: error: 路線データ入力 ID 0 の「主遠景１No」の 1 が指す背景初期設定（遠景）ID 1 の「背景名」が空です"_s});
    // ID 2 keeps its station name 終点 but loses its station No, which is only a warning.
    row("station row without station image", {u"R 2 10=0"_s},
        {u"282:10: warning: 路線データ入力 ID 2 の「駅No」が 0 です。駅名「終点」の行に駅の画像がありません"_s});
    // Times.
    row("minute out of range", {u"R 1 2=60"_s, u"R 1 4=24"_s},
        {u"281:2: error: 路線データ入力 ID 1 の「着分」の 60 は 0～59 の範囲にありません"_s,
         u"281:4: error: 路線データ入力 ID 1 の「発時」の 24 は 0～23 の範囲にありません"_s});
    // ID 1 arrives at 10:05 and now departs at 10:04.
    row("departure before arrival", {u"R 1 5=4"_s},
        {u"281:4: error: 路線データ入力 ID 1 の発時刻 10:04:00 が着時刻 10:05:00 より前です（着時刻が発時刻の後です）"_s});
    // ID 1 now arrives at 9:59, before ID 0 departs at 10:00.
    row("arrival before the previous departure", {u"R 1 1=9"_s, u"R 1 2=59"_s},
        {u"281:1: error: 路線データ入力 ID 1 の着時刻 9:59:00 が ID 0 の発時刻 10:00:00 より前です"_s});
    // ID 0 departs at 23:58, ID 1 arrives at 0:03 and departs at 0:06, ID 2 arrives at 0:10: times
    // that pass midnight are accepted.
    row("passing midnight",
        {u"R 0 4=23"_s, u"R 0 5=58"_s, u"R 1 1=0"_s, u"R 1 2=3"_s, u"R 1 4=0"_s, u"R 2 1=0"_s}, {});
    // Arrival and departure both 10:05 are accepted.
    row("equal times", {u"R 1 5=5"_s}, {});
    // 0:00:00 in the middle of the route: midnight at a stop whose other time is given.
    row("stop departing at 0:00:00 after 10:05", {u"R 1 4=0"_s, u"R 1 5=0"_s},
        {u"281:4: error: 路線データ入力 ID 1 の発時刻 0:00:00 が着時刻 10:05:00 より前です（着時刻が発時刻の後です）"_s});
    // ID 1 arrives at 23:59 and departs at 0:00, ID 2 arrives at 0:05; unlike the row before, this
    // midnight follows a late arrival and is accepted.
    row("stop departing at midnight",
        {u"R 1 1=23"_s, u"R 1 2=59"_s, u"R 1 4=0"_s, u"R 1 5=0"_s, u"R 2 1=0"_s, u"R 2 2=5"_s}, {});
    // With column 9 set to 通過 a row may have no times or only one.
    row("passed station without times", {u"R 1 1=0"_s, u"R 1 2=0"_s, u"R 1 4=0"_s, u"R 1 5=0"_s, u"R 1 9=通過"_s},
        {});
    row("passed station with one time", {u"R 1 4=0"_s, u"R 1 5=0"_s, u"R 1 9=通過"_s}, {});
    // Station distance and section lengths.
    row("station without distance", {u"R 2 8="_s},
        {u"282:8: error: 路線データ入力 ID 2 の「駅間距離」が 0 です。駅のある行では前の駅からの距離を 0 より大きく入れてください"_s});
    // A distance in row ID 0 is limited by the next station's distance, 1200 m, so 1201 is
    // refused.
    row("distance beyond the section", {u"R 0 16=1201"_s, u"R 0 17=high"_s},
        {u"280:16: error: 路線データ入力 ID 0 の「勾配距離1」の 1201: 駅間距離数値1200mを超えています / 1200m以内で入力してください"_s});
    row("distance equal to the section", {u"R 0 29=1200"_s, u"R 0 30=1200"_s, u"R 0 28=1"_s}, {});
    // ID 3 has no station name or No, so its distance is only warned about.
    row("distance on a row without a station", {u"R 3 8=500"_s},
        {u"283:8: warning: 路線データ入力 ID 3 の「駅間距離」が 500 ですが、この行には「駅名」も「駅No」もありません（駅のない行は駅として扱われません）"_s});
    // ID 2 is the last station, so its section is 0 m and any positive distance is refused.
    row("last station has no section", {u"R 2 78=5"_s},
        {u"282:78: error: 路線データ入力 ID 2 の「制限開始距離1」の 5: 駅間距離数値0mを超えています / 0m以内で入力してください"_s});
    row("last row has no row below", {u"R 35 63=1"_s, u"R 35 60=1"_s, u"F 1 1=山"_s},
        {u"315:63: error: 路線データ入力 ID 35 の「特遠1区間終」の 1: 駅間距離数値0mを超えています / 0m以内で入力してください"_s});
    // A negative distance is a warning rather than an error.
    row("negative distance", {u"R 0 44=-5"_s, u"R 0 42=1"_s},
        {u"280:44: warning: 路線データ入力 ID 0 の「特近1区間始」が -5 です。距離は駅からのメートルで、0 以上です"_s});
    // Speed limits.
    row("limit starts out of order", {u"R 1 78=100"_s, u"R 1 79=60"_s, u"R 1 80=50"_s},
        {u"281:80: error: 路線データ入力 ID 1 の「制限開始距離2」: ID1の制限開始距離数値2 - 制限開始距離数値1 = -50です / 制限開始距離数値2は100以上で入力してください"_s});
    // A slot whose start and limit are both 0 is unused and not checked.
    row("unused limit slots", {u"R 1 79=60"_s, u"R 1 80=500"_s, u"R 1 81=0"_s}, {});
    // Setting column 83 uses the third slot, so its start of 0 is compared with 500 and reported
    // on column 82 as -500.
    row("zero start after a used slot", {u"R 1 79=60"_s, u"R 1 80=500"_s, u"R 1 83=45"_s},
        {u"281:82: error: 路線データ入力 ID 1 の「制限開始距離3」: ID1の制限開始距離数値3 - 制限開始距離数値2 = -500です / 制限開始距離数値3は500以上で入力してください"_s});
    // By these expectations 04 and 351 are in the list of limits while 50 and 353 are not.
    row("limit codes", {u"R 1 79=50"_s, u"R 1 81=04"_s, u"R 1 83=351"_s, u"R 1 85=353"_s},
        {u"281:79: error: 路線データ入力 ID 1 の「制限1」の 50 は制限の一覧にない値です（50 はありません）"_s,
         u"281:85: error: 路線データ入力 ID 1 の「制限4」の 353 は制限の一覧にない値です"_s});
    // Special sections and gradients.
    row("special track ends before it starts", {u"R 0 28=1"_s, u"R 0 29=500"_s, u"R 0 30=400"_s},
        {u"280:30: error: 路線データ入力 ID 0 の「特線1区間終」400 が「特線1区間始」500 より前です"_s});
    // A special near scenery section from 100 to 200 with No 0 is warned about on column 46.
    row("special scenery without an image", {u"R 0 48=100"_s, u"R 0 49=200"_s},
        {u"280:46: warning: 路線データ入力 ID 0 の「特殊近景2aNo」が 0 です。100 と 200 の区間に画像がありません"_s});
    // Gradient distance 2 at 200 lies before distance 1 at 300, giving 200 - 300 = -100.
    row("gradient distance 2 below 1", {u"R 0 16=300"_s, u"R 0 17=high"_s, u"R 0 19=200"_s, u"R 0 20=low"_s},
        {u"280:19: error: 路線データ入力 ID 0 の「勾配距離2」: ID0の勾配距離2 - 勾配距離1 = -100です / 勾配距離2は300以上で入力してください"_s});
    // Distance 1 stays 0, so distance 3 is compared with distance 2: 200 - 300 = -100.
    row("gradient distance 3 below 2",
        {u"R 0 17=high"_s, u"R 0 19=300"_s, u"R 0 20=low"_s, u"R 0 22=200"_s, u"R 0 24=5"_s},
        {u"280:22: error: 路線データ入力 ID 0 の「勾配距離3」: ID0の勾配距離3 - 勾配距離2 = -100です / 勾配距離3は300以上で入力してください"_s});
    row("gradient at the station, rest unused", {u"R 0 17=high"_s, u"R 0 18=5"_s}, {});
    // Texts.
    row("every unsavable text at once", {u"B RouteName=a\nb"_s, u"S 2 1=x\"y"_s},
        {u"5:1: error: 基本初期設定の「路線名」に保存できない改行（LF）があります"_s,
         u"162:1: error: 駅初期設定 ID 2 の「駅名」に保存できない文字「\"」があります"_s});
    row("values not offered by the editor", {u"R 0 9=止まる"_s, u"O0 1 9=とまる"_s, u"K 1 7=F"_s},
        {u"34:9: warning: 対向併走車「対向車1」ID 1 の「始発」の「とまる」はエディタの選択肢（停車、通過、追越、退避、電留前、電留中、電留後）にありません"_s,
         u"143:7: warning: 線路初期設定 ID 1 の「踏切」の「F」はエディタの選択肢（Ｆ）にありません"_s,
         u"280:9: warning: 路線データ入力 ID 0 の「停通」の「止まる」はエディタの選択肢（停車、通過）にありません"_s});
    // Numbers as the file stores them: a text that shows another number is said, one that shows
    // the stored number is not.
    row("numbers shown otherwise than stored",
        {u"S 1 2=1,234"_s, u"S 1 3=12.5"_s, u"S 1 4=10:05:00"_s, u"S 1 5=abc"_s},
        {u"161:2: warning: 駅初期設定 ID 1 の「Ｘ座標」の「1,234」はルートファイルに 1 として保存されます。桁区切りなしで「1234」と入れてください"_s,
         u"161:3: warning: 駅初期設定 ID 1 の「Ｙ座標」の「12.5」は整数ではないため、ルートファイルに 12 として保存されます"_s,
         u"161:4: warning: 駅初期設定 ID 1 の「Ｘマスク値」の「10:05:00」は整数ではないため、ルートファイルに 10 として保存されます"_s,
         u"161:5: warning: 駅初期設定 ID 1 の「Ｙマスク値」の「abc」は整数ではないため、ルートファイルに 0 として保存されます"_s});
    // Leading zeros, blanks, "12.0", "-7" and "1e2" store the number they show and are not
    // reported.
    row("numbers stored as shown", {u"S 1 2=0012"_s, u"S 1 3= 12 "_s, u"S 1 4=12.0"_s, u"S 1 5=-7"_s, u"O0 1 6=1e2"_s},
        {});
    // A cell longer than typing or a paste lets a cell take is said by its length, in any column
    // kind; one at the limit is not.
    row("cells longer than a cell takes",
        {u"S 1 1="_s + QString(4097, u'駅'), u"N 2 1="_s + QString(4096, u'ｶ'), u"O0 1 2="_s + QString(10000, u'x')},
        {u"34:2: warning: 対向併走車「対向車1」ID 1 の「路線名」の文字列は 10,000 文字あり、エディタで 1 つのセルに入れられる "
         u"4,096 文字を超えています。値は読み込んだまま保存されます（編集するには 4,096 文字以内に短くしてください）"_s,
         u"161:1: warning: 駅初期設定 ID 1 の「駅名」の文字列は 4,097 文字あり、エディタで 1 つのセルに入れられる 4,096 "
         u"文字を超えています。値は読み込んだまま保存されます（編集するには 4,096 文字以内に短くしてください）"_s});
}

// No install folder is given, so only the document itself is checked.
void TestRouteCheck::routeData() {
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, edits));
    QCOMPARE(report(doc), expected);
}

void TestRouteCheck::installFolder_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    auto row = [](const char* name, const QStringList& edits, const QStringList& expected) {
        QTest::newRow(name) << edits << expected;
    };
    row("missing station image", {u"S 1 1=駅B"_s},
        {u"161:1: error: 駅初期設定 ID 1 の「駅名」の「駅B」: 「路線素材/Line/day/駅/駅B.bmp」がありません"_s});
    // Only Bell.WAV exists, so the lower-case name finds a file that differs in letter case.
    row("sound only with other letter case", {u"R 0 76=Bell"_s},
        {u"280:76: warning: 路線データ入力 ID 0 の「発車ベルOn」の「Bell」: 「路線素材/Line/Bell.wav」は大文字小文字の違う「Bell.WAV」しかありません"_s});
    // notes.txt.bmp is missing, and the message names the notes.txt that is there.
    row("file of another kind", {u"S 2 1=notes.txt"_s},
        {u"162:1: error: 駅初期設定 ID 2 の「駅名」の「notes.txt」: 「路線素材/Line/day/駅/notes.txt.bmp」がありません（「notes.txt」はあります）"_s});
    // A name with ".." is not a file name and is refused before any lookup.
    row("name that leaves the folder", {u"N 2 1=../../田園"_s},
        {u"175:1: error: 背景初期設定（近景）ID 2 の「背景名」の「../../田園」はファイル名になりません"_s});
    // The missing folder is reported once; the sound name in column 77 that would be looked up in
    // it adds nothing.
    row("missing route folder reported once", {u"B RouteFolder=Lines"_s, u"R 0 77=Bell"_s},
        {u"3:1: error: 基本初期設定の「路線ﾌｫﾙﾀﾞ名」「Lines」のフォルダ「路線素材/Lines」がありません"_s});
    // With an install folder an empty route folder is an error; without one it is a warning, as in
    // withoutInstallFolderOneNote.
    row("empty route folder with names", {u"B RouteFolder="_s},
        {u"3:1: error: 基本初期設定の「路線ﾌｫﾙﾀﾞ名」が空です。画像や音はこのフォルダから読まれます"_s});
    // The folder found in another letter case is still used: 駅B is looked up in 路線素材/Line.
    row("route folder with other letter case", {u"B RouteFolder=line"_s, u"S 1 1=駅B"_s},
        {u"3:1: warning: 基本初期設定の「路線ﾌｫﾙﾀﾞ名」「line」のフォルダは大文字小文字の違う「路線素材/Line」しかありません"_s,
         u"161:1: error: 駅初期設定 ID 1 の「駅名」の「駅B」: 「路線素材/Line/day/駅/駅B.bmp」がありません"_s});
    row("train folder without day", {u"B TrainFolder=NoDay"_s},
        {u"4:1: error: 基本初期設定の「列車ﾌｫﾙﾀﾞ名」「NoDay」: dayフォルダを作成してください"_s});
    // Crew images are looked up in the train's day folder, door sounds in the train folder and the
    // light image in the shared train folder; the track edit adds no line.
    row("train sounds, crew and shared files",
        {u"B DoorCloseSound=ドア閉"_s, u"B CrewVehicle3.Image=先頭車開"_s, u"B LightImage=前照灯"_s,
         u"K 1 6=ドア開"_s},
        {u"13:1: error: 基本初期設定の「乗 務 車(一般)」の「先頭車開」: 「列車/Train/day/先頭車開.bmp」がありません"_s,
         u"13:7: error: 基本初期設定の「ドア閉音」の「ドア閉」: 「列車/Train/ドア閉.wav」がありません"_s,
         u"14:1: error: 基本初期設定の「ラ イ ト」の「前照灯」: 「列車/前照灯.bmp」がありません"_s});
}

void TestRouteCheck::installFolder() {
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, edits));
    QCOMPARE(report(doc, {dir_.path()}), expected);
}

void TestRouteCheck::installFolderChangesAreSeen() {
    // The check keeps the listings of folders whose times are two seconds old; a file added or
    // removed, or another folder put in the place of one, is seen by the next check all the same.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(assetsFixture(root.path()));
    const QString near = root.path() + u"/路線素材/Line/day/近景背景"_s;
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, {u"N 2 1=山"_s}));
    const QStringList missing = {
        u"175:1: error: 背景初期設定（近景）ID 2 の「背景名」の「山」: 「路線素材/Line/day/近景背景/山.bmp」がありません"_s};
    // After the wait the folder times are over two seconds old, so the first check may keep its
    // listings and the second one runs with them.
    QTest::qSleep(2100);
    QCOMPARE(report(doc, {root.path()}), missing);
    QCOMPARE(report(doc, {root.path()}), missing);
    // A file added to a kept folder is seen by the very next check.
    QVERIFY(test::touch(near + u"/山.bmp"_s));
    QCOMPARE(report(doc, {root.path()}), QStringList());
    QVERIFY(QFile::remove(near + u"/山.bmp"_s));
    QCOMPARE(report(doc, {root.path()}), missing);
    // The folder is old again before it is swapped for a new folder with the same name.
    QTest::qSleep(2100);
    QCOMPARE(report(doc, {root.path()}), missing);
    QVERIFY(QDir().rename(near, near + u"-old"_s));
    QVERIFY(test::touch(near + u"/田園.bmp"_s));
    QVERIFY(test::touch(near + u"/山.bmp"_s));
    QCOMPARE(report(doc, {root.path()}), QStringList());
}

// Each row puts cp932-named entries in place and expects the check to name them instead of only
// calling the file missing.
void TestRouteCheck::namesNotUtf8AreNamed_data() {
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("file named in code page 932")
        << QStringList{u"S 2 1=島式ホーム"_s}
        << QStringList{u"162:1: warning: 駅初期設定 ID 2 の「駅名」の「島式ホーム」: 「路線素材/Line/day/駅/島式ホーム.bmp」の名前が UTF-8 ではなく Windows の文字コード（cp932）のままです。フォルダ「路線素材/Line/day/駅」で convmv -f cp932 -t utf8 --notest * を実行して名前を直してください"_s};
    // 駅C is missing, and the warning counts the one cp932 name in the same folder.
    QTest::newRow("another file missing beside it")
        << QStringList{u"S 2 1=駅C"_s}
        << QStringList{u"162:1: error: 駅初期設定 ID 2 の「駅名」の「駅C」: 「路線素材/Line/day/駅/駅C.bmp」がありません"_s,
                       u"162:1: warning: 駅初期設定 ID 2 の「駅名」: フォルダ「路線素材/Line/day/駅」に UTF-8 でない名前が 1 個あります（Windows で作った zip をそのまま展開したものなど）。convmv -f cp932 -t utf8 --notest * をそのフォルダで実行して名前を直してください"_s};
    QTest::newRow("route folder named in code page 932")
        << QStringList{u"B RouteFolder=東線"_s}
        << QStringList{u"3:1: warning: 基本初期設定の「路線ﾌｫﾙﾀﾞ名」「東線」: フォルダ「路線素材/東線」の名前が UTF-8 ではなく Windows の文字コード（cp932）のままです。「路線素材」で convmv -f cp932 -t utf8 -r --notest * を実行して名前を直してください"_s};
}

void TestRouteCheck::namesNotUtf8AreNamed() {
#ifndef Q_OS_UNIX
    QSKIP("file names are UTF-16 here: a name cannot be other bytes");
#else
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    // A zip made on Windows and unpacked as it was: the names are code page 932 bytes.
    QTemporaryDir root;
    QVERIFY(assetsFixture(root.path()));
    const QByteArray station = QFile::encodeName(root.path() + u"/路線素材/Line/day/駅/"_s) +
                               cp932::encode(u"島式ホーム.bmp").bytes;
    // A file is made through Qt under a plain name and then moved with the C rename call to the
    // cp932 bytes Qt cannot express as a name.
    QVERIFY(test::touch(root.path() + u"/x"_s) && QFile::rename(root.path() + u"/x"_s, root.path() + u"/y"_s));
    QVERIFY(::rename(QFile::encodeName(root.path() + u"/y"_s).constData(), station.constData()) == 0);
    const QByteArray folder = QFile::encodeName(root.path() + u"/路線素材/"_s) + cp932::encode(u"東線").bytes;
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    // Qt cannot name them to remove them: they go the way they came.
    const auto cleanUp = qScopeGuard([&] {
        ::unlink(station.constData());
        ::rmdir(folder.constData());
    });
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, edits));
    QCOMPARE(report(doc, {root.path()}), expected);
#endif
}

void TestRouteCheck::namesNotUtf8ChangesAreSeen() {
#ifndef Q_OS_UNIX
    QSKIP("file names are UTF-16 here: a name cannot be other bytes");
#else
    // The names that are not UTF-8 are kept between checks like the listings: a file renamed into
    // the folder in code page 932, and taken out again, is seen by the next check all the same.
    QTemporaryDir root;
    QVERIFY(assetsFixture(root.path()));
    const QByteArray station = QFile::encodeName(root.path() + u"/路線素材/Line/day/駅/"_s) +
                               cp932::encode(u"島式ホーム.bmp").bytes;
    // The file is moved in and out of the station folder under the cp932 name with the C rename
    // call, while it is kept aside under a plain name.
    const QByteArray aside = QFile::encodeName(root.path() + u"/aside"_s);
    QVERIFY(test::touch(root.path() + u"/aside"_s));
    const auto cleanUp = qScopeGuard([&] { ::unlink(station.constData()); });
    RouteDocument doc = cleanRoute();
    QVERIFY(apply(doc, {u"S 2 1=島式ホーム"_s}));
    const QStringList missing = {
        u"162:1: error: 駅初期設定 ID 2 の「駅名」の「島式ホーム」: 「路線素材/Line/day/駅/島式ホーム.bmp」がありません"_s};
    const QStringList notUtf8 = {
        u"162:1: warning: 駅初期設定 ID 2 の「駅名」の「島式ホーム」: 「路線素材/Line/day/駅/島式ホーム.bmp」の名前が UTF-8 ではなく Windows の文字コード（cp932）のままです。フォルダ「路線素材/Line/day/駅」で convmv -f cp932 -t utf8 --notest * を実行して名前を直してください"_s};
    // The wait makes the folder old enough for its listing to be kept between checks.
    QTest::qSleep(2100);
    QCOMPARE(report(doc, {root.path()}), missing);
    QCOMPARE(report(doc, {root.path()}), missing);
    QVERIFY(::rename(aside.constData(), station.constData()) == 0);
    QCOMPARE(report(doc, {root.path()}), notUtf8);
    QVERIFY(::rename(station.constData(), aside.constData()) == 0);
    QCOMPARE(report(doc, {root.path()}), missing);
#endif
}

void TestRouteCheck::withoutInstallFolderOneNote() {
    RouteDocument doc = cleanRoute();
    apply(doc, {u"S 1 1=駅B"_s, u"B LightImage=前照灯"_s});
    const QList<RouteProblem> problems = checkRoute(doc);
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0].severity, CheckSeverity::Note);
    QCOMPARE(problems[0].line, 0);
    // The folders are still required.
    apply(doc, {u"B RouteFolder="_s});
    QCOMPARE(report(doc),
             QStringList{u"3:1: warning: 基本初期設定の「路線ﾌｫﾙﾀﾞ名」が空です（必須の項目です）"_s});
}

void TestRouteCheck::messagesAreTheEditors() {
    // The order and section-length texts are the editor's own messages on one line.
    RouteDocument doc = cleanRoute();
    // ID 1's section is 1000 m, the distance of ID 2, so 1001 is too long; the limit starts 100
    // and then 50 are out of order.
    apply(doc, {u"R 1 78=100"_s, u"R 1 80=50"_s, u"R 1 16=1001"_s, u"R 1 17=low"_s});
    const QList<RouteProblem> p = checkRoute(doc);
    QCOMPARE(p.size(), 3); // the note, the distance, the order
    // The problems come in field order: the distance on column 16 before the order on column 80.
    QVERIFY(p[1].message().endsWith(u"駅間距離数値1000mを超えています / 1000m以内で入力してください"_s));
    QCOMPARE(p[1].kind, CheckKind::SectionLength);
    QCOMPARE(p[2].kind, CheckKind::LimitOrder);
}

void TestRouteCheck::numbersReadFromDiskAreJudged() {
    // A file another program wrote holds "12.5" where the editor writes a whole number: read back,
    // the check names it as it names a typed one.
    RouteDocument doc = cleanRoute();
    apply(doc, {u"S 1 4=777"_s});
    WriteResult w = writeRouteFile(doc);
    QVERIFY(!w.error);
    // Exactly one ",777," in the bytes, so the replacement changes only that cell.
    QVERIFY(w.bytes.count(",777,") == 1);
    w.bytes.replace(",777,", ",12.5,");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"route.csv"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(w.bytes);
    f.close();
    const ReadResult read = readRouteFile(path);
    QVERIFY(!read.error);
    QCOMPARE(report(read.document),
             QStringList{u"161:4: warning: 駅初期設定 ID 1 の「Ｘマスク値」の「12.5」は整数ではないため、ルートファイルに 12 として保存されます"_s});
}

void TestRouteCheck::longCellsReadFromDiskAreKeptAndSaid() {
    // A Shift-JIS, CR LF file of 315 lines from another program holds a 5,000-character station
    // name: the load keeps every character, the check says it once, and a save writes it back.
    RouteDocument doc = cleanRoute();
    apply(doc, {u"S 3 1=長名"_s});
    WriteResult w = writeRouteFile(doc);
    QVERIFY(!w.error);
    // The written file has 315 lines ending in CR LF and one quoted "長名".
    QCOMPARE(w.bytes.count("\r\n"), 315);
    const QByteArray marker = cp932::encode(u"\"長名\""_s).bytes;
    QCOMPARE(w.bytes.count(marker), 1);
    const QString name = QString(2500, u'駅') + QString(2500, u'x');
    w.bytes.replace(marker, cp932::encode(u'"' + name + u'"').bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"route.csv"_s);
    QVERIFY(test::touch(path, w.bytes));
    const ReadResult read = readRouteFile(path);
    QVERIFY(!read.error);
    // All 5,000 characters are kept on load, and the check reports the length once, on station ID
    // 3.
    QCOMPARE(read.document.station.cell(3, 1), name);
    QCOMPARE(report(read.document).filter(u"文字列は"_s),
             QStringList{u"163:1: warning: 駅初期設定 ID 3 の「駅名」の文字列は 5,000 文字あり、エディタで 1 つのセルに入れられる "
                         u"4,096 文字を超えています。値は読み込んだまま保存されます（編集するには 4,096 文字以内に短くしてください）"_s});
    // Writing the loaded document gives back exactly the bytes that were read.
    QCOMPARE(writeRouteFile(read.document).bytes, w.bytes);
}

void TestRouteCheck::dumpUndumpIsByteIdentical() {
    // Texts that JSON must escape, a comma, full-width and half-width kana, numbers of every kind.
    RouteDocument doc = cleanRoute();
    apply(doc,
          {u"B RouteName=a,b \\ \t ﾊﾝｶｸ"_s, u"B Acceleration=1.65"_s, u"B LightX=-2.25"_s, u"B Handle=２"_s,
           u"O8 10 44=電留後"_s, u"O8 10 3=-90"_s, u"R 35 98=2147483647"_s, u"F 50 1=山"_s, u"K 1 2=0"_s});
    const QByteArray file = writeRouteFile(doc).bytes;
    const ReadResult read = readRouteFile(file);
    QVERIFY(!read.error);
    // The file is normalized first, so the later comparisons can be byte for byte.
    QCOMPARE(writeRouteFile(read.document).bytes, file); // a normalized file
    const QByteArray json = dumpRoute(read.document);
    const UndumpResult back = undumpRoute(json);
    QVERIFY2(back.error.isEmpty(), qPrintable(back.error));
    // The document undumped from the JSON writes the same file bytes and dumps to the same JSON.
    QCOMPARE(writeRouteFile(back.document).bytes, file);
    QCOMPARE(dumpRoute(back.document), json);
    // The blank route too.
    const QByteArray blank =
        writeRouteFile(readRouteFile(writeRouteFile(RouteDocument::blank()).bytes).document).bytes;
    QCOMPARE(writeRouteFile(undumpRoute(dumpRoute(readRouteFile(blank).document)).document).bytes, blank);
}

// Dumps a normalized clean route and checks the layout of one row, the absence of values the clean
// route does not hold, and the order of the tables.
void TestRouteCheck::dumpLeavesOutEmptyValuesInFileOrder() {
    const ReadResult read = readRouteFile(writeRouteFile(cleanRoute()).bytes);
    const QString json = QString::fromUtf8(dumpRoute(read.document));
    // Row ID 2: only what it holds, in column order, one value a line.
    QVERIFY2(
        json.contains(
            u"    \"2\": {\n      \"着時\": \"10\",\n      \"着分\": \"10\",\n      \"駅名\": \"終点\",\n"
            u"      \"駅間距離\": \"1000\",\n      \"駅No\": \"1\",\n      \"主線路No\": \"1\"\n    }"_s),
        qPrintable(json));
    // The clean route holds no 着秒 value that the dump writes, in any row.
    QVERIFY(!json.contains(u"\"着秒\""_s));
    QVERIFY(json.indexOf(u"\"BasicSettings\""_s) < json.indexOf(u"\"OncomingTables\""_s));
    QVERIFY(json.indexOf(u"\"TrackTable\""_s) < json.indexOf(u"\"RouteDataTable\""_s));
    QVERIFY(json.contains(u"\"Handle\": \"1\""_s));
}

void TestRouteCheck::undumpRefuses_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("messagePart");
    const QByteArray head = "{\n  \"format\": \"velmora-route dump 1\",\n";
    // Each row expects the error to contain a text and to name the JSON line of the fault, or 0
    // when there is no line.
    QTest::newRow("not JSON") << QByteArray("{\n  \"format\": \n") << 3 << u"JSON として読めません"_s;
    QTest::newRow("no format") << QByteArray("{}") << 0 << u"「format」"_s;
    QTest::newRow("unknown table") << (head + "  \"Tracks\": {}\n}") << 3
                                   << u"「Tracks」という表はありません"_s;
    QTest::newRow("unknown basic field")
        << (head + "  \"BasicSettings\": {\"Speed\": \"1\"}\n}") << 3 << u"「Speed」という項目はありません"_s;
    // The station table has no row ID 11.
    QTest::newRow("row beyond the table")
        << (head + "  \"StationTable\": {\n    \"11\": {}\n  }\n}") << 4 << u"ID「11」の行はありません"_s;
    // The track table starts at ID 1, so ID 0 is refused there.
    QTest::newRow("route data has ID 0")
        << (head + "  \"TrackTable\": {\"0\": {}}\n}") << 3 << u"ID「0」の行はありません"_s;
    QTest::newRow("unknown column") << (head + "  \"RouteDataTable\": {\"0\": {\"駅名X\": \"a\"}}\n}") << 3
                                    << u"「駅名X」という列はありません"_s;
    // Values must be JSON strings; the number 10 on the fourth line is refused.
    QTest::newRow("number value") << (head + "  \"RouteDataTable\": {\"0\": {\n \"着時\": 10}}\n}") << 4
                                  << u"の値が文字列ではありません"_s;
    QTest::newRow("unknown oncoming table")
        << (head + "  \"OncomingTables\": {\"対向車9\": {}}\n}") << 3 << u"「対向車9」という表はありません"_s;
}

void TestRouteCheck::undumpRefuses() {
    QFETCH(QByteArray, json);
    QFETCH(int, line);
    QFETCH(QString, messagePart);
    const UndumpResult r = undumpRoute(json);
    QVERIFY2(r.error.contains(messagePart), qPrintable(r.error));
    QCOMPARE(r.line, line);
}

QTEST_GUILESS_MAIN(TestRouteCheck)
#include "test_route_check.moc"
