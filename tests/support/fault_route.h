#pragma once

// A route with a problem of every kind of the route check, one each, and where each stands: its
// line and field counted out from the file layout by hand, the place as the editor shows it
// (table, row ID, column header) and the box a jump to it readies. Shared by the core test and
// the window test, so that both hold the same hand-made oracle. Edits are written as
// route_edits.h says.

#include "document/route_document.h"
#include "route_edits.h"
#include "routefile/route_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace velmora::faults {

using test::apply;

// Three stations 10:00 - 10:05/10:06 - 10:10, 1200 m and 1000 m apart, each with station image 1
// and track 1; every name is a file of the install folder written by writeInstall().
inline RouteDocument cleanRoute() {
    RouteDocument doc = RouteDocument::blank();
    apply(doc, {QStringLiteral("B RouteFolder=Line"), QStringLiteral("B TrainFolder=Train"),
                QStringLiteral("B Handle=1"), QStringLiteral("B MotorKind=VVVF"), QStringLiteral("B Atc=搭載"),
                QStringLiteral("B AtcSound1=ATC1"), QStringLiteral("B AtcSound2=ATC1"),
                QStringLiteral("B AtcSound3=ATC1"), QStringLiteral("B CrewVehicle0.Image=先頭車"),
                QStringLiteral("B DoorOpenSound=ドア開"), QStringLiteral("S 1 1=駅A"), QStringLiteral("K 1 1=線路A"),
                QStringLiteral("N 1 1=田園"), QStringLiteral("F 1 1=遠山")});
    const char* rows[3][8] = {{"0", "0", "0", "10", "0", "0", "始発", "0"},
                              {"10", "5", "0", "10", "6", "0", "中間", "1200"},
                              {"10", "10", "0", "0", "0", "0", "終点", "1000"}};
    for (int id = 0; id < 3; ++id) {
        for (int c = 1; c <= 8; ++c)
            doc.routeData.setCell(id + 1, c, QString::fromUtf8(rows[id][c - 1]));
        doc.routeData.setCell(id + 1, 10, QStringLiteral("1"));
        doc.routeData.setCell(id + 1, 15, QStringLiteral("1"));
    }
    return doc;
}

// The files cleanRoute() names (and a train folder without its "day" folder). `content` gives a
// file its bytes by name (the window decodes its bitmaps); empty files otherwise.
template <typename Content>
bool writeInstall(const QString& root, Content content) {
    const QString r = root + QStringLiteral("/路線素材/Line/");
    const QString t = root + QStringLiteral("/列車/Train/");
    const QStringList files = {r + QStringLiteral("day/駅/駅A.bmp"),         r + QStringLiteral("day/線路/線路A.bmp"),
                               r + QStringLiteral("day/近景背景/田園.bmp"),  r + QStringLiteral("day/遠景背景/遠山.bmp"),
                               r + QStringLiteral("Bell.WAV"),               t + QStringLiteral("ドア開.wav"),
                               t + QStringLiteral("day/先頭車.bmp"),          root + QStringLiteral("/列車/ATC1.wav"),
                               root + QStringLiteral("/列車/NoDay/ドア開.wav")};
    for (const QString& f : files) {
        if (!QDir().mkpath(QFileInfo(f).path())) return false;
        QFile file(f);
        if (!file.open(QIODevice::WriteOnly) || file.write(content(f)) < 0) return false;
    }
    return true;
}
inline bool writeInstall(const QString& root) {
    return writeInstall(root, [](const QString&) { return QByteArray(); });
}

struct Expected {
    const char* edit;
    // Where the problem the edit makes stands, "LINE:FIELD: SEVERITY"; nullptr for an edit that
    // only prepares the next one.
    const char* place;
    const char* table;  // as the 問題 panel shows the place
    const char* rowId;
    const char* column;
    const char* box;    // the control a jump to it gives the focus; nullptr: a cell filled from a list
    int row = 0;        // the grid row the jump makes current (0: a basic value)
    int col = 0;
};

// Line numbers: a route-data row of ID i is line 280 + i and column c its field c; track row r is
// line 142 + r, station 160 + r, near 173 + r, far 226 + r, row r of oncoming table k 33 + 12k + r.
inline const QList<Expected>& everyKind() {
    static const QList<Expected> list = {
        // MissingFolder: the train folder has no "day" folder.
        {"B TrainFolder=NoDay", "4:1: error", "基本初期設定", "", "列車ﾌｫﾙﾀﾞ名", "Combo2"},
        // EmptyRequired.
        {"B AtcSound2=", "27:2: warning", "基本初期設定", "", "ATC動作音2", "Combo4(2)"},
        // Unsavable: a whole number beyond 32 bits.
        {"O2 4 3=99999999999", "61:3: error", "対向併走車「対向車2」", "4", "速度", "Text1(17)", 4, 3},
        // NotInList: a half-width F.
        {"K 1 7=F", "143:7: warning", "線路初期設定", "1", "踏切", nullptr, 1, 7},
        // MissingFile.
        {"N 2 1=森", "175:1: error", "近景初期設定", "2", "背景名", nullptr, 2, 1},
        // NotAName.
        {"F 2 1=a/b", "228:1: error", "遠景初期設定", "2", "背景名", nullptr, 2, 1},
        // SectionLength: beyond the 1200 m of the section.
        {"R 0 16=1300", "280:16: error", "路線データ入力", "0", "勾配距離1", "Text13(0)", 1, 16},
        // SectionEnd.
        {"R 0 42=1", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"R 0 44=300", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"R 0 45=200", "280:45: error", "路線データ入力", "0", "特近1区間終", "Text19(1)", 1, 45},
        // SectionWithoutImage.
        {"R 0 66=100", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"R 0 67=400", "280:64: warning", "路線データ入力", "0", "特殊遠景2aNo", nullptr, 1, 64},
        // LetterCase: the file is Bell.WAV.
        {"R 0 76=bell", "280:76: warning", "路線データ入力", "0", "発車ベルOn", nullptr, 1, 76},
        // NegativeDistance.
        {"R 0 78=-5", "280:78: warning", "路線データ入力", "0", "制限開始距離1", "Text21", 1, 78},
        // TimeRange.
        {"R 1 2=60", "281:2: error", "路線データ入力", "1", "着分", nullptr, 2, 2},
        // GradientOrder.
        {"R 1 16=500", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"R 1 19=100", "281:19: error", "路線データ入力", "1", "勾配距離2", "Text13(1)", 2, 19},
        // LimitOrder.
        {"R 1 78=200", nullptr, nullptr, nullptr, nullptr, nullptr},
        {"R 1 80=100", "281:80: error", "路線データ入力", "1", "制限開始距離2", "Text21", 2, 80},
        // TimeOrder: arrival 10:03 after the departure at 10:06.
        {"R 2 2=3", "282:1: error", "路線データ入力", "2", "着時", nullptr, 3, 1},
        // MissingReference.
        {"R 2 15=0", "282:15: warning", "路線データ入力", "2", "主線路No", nullptr, 3, 15},
        // LimitCode.
        {"R 2 79=50", "282:79: error", "路線データ入力", "2", "制限1", nullptr, 3, 79},
        // StationDistance, EmptyReference (station 10) and BadReference (track 16) on the last row.
        {"R 35 8=0", "315:8: error", "路線データ入力", "35", "駅間距離", "Text9", 36, 8},
        {"R 35 10=10", "315:10: error", "路線データ入力", "35", "駅No", nullptr, 36, 10},
        {"R 35 15=16", "315:15: error", "路線データ入力", "35", "主線路No", nullptr, 36, 15},
    };
    return list;
}

inline QStringList everyKindEdits() {
    QStringList edits;
    for (const Expected& e : everyKind())
        edits << QString::fromUtf8(e.edit);
    return edits;
}

inline QList<Expected> everyKindProblems() {
    QList<Expected> out;
    for (const Expected& e : everyKind())
        if (e.place) out << e;
    return out;
}

// Replaces field `field` of line `line` of a route file whose texts hold no comma.
inline QByteArray withField(const QByteArray& bytes, int line, int field, const QByteArray& raw) {
    QList<QByteArray> lines = bytes.split('\n');
    QByteArray& l = lines[line - 1];
    l.chop(1);
    QList<QByteArray> fields = l.split(',');
    fields[field - 1] = raw;
    l = fields.join(',') + '\r';
    return lines.join('\n');
}

// The route with a problem of every kind as a file: the number beyond 32 bits, which the writer
// refuses, is put into the file as it would stand there.
inline QByteArray everyKindFile() {
    RouteDocument doc = cleanRoute();
    apply(doc, everyKindEdits());
    doc.oncoming[2].setCell(4, 3, QStringLiteral("0"));
    const WriteResult written = writeRouteFile(doc);
    if (written.error) return {};
    return withField(written.bytes, 61, 3, "99999999999");
}

} // namespace velmora::faults
