/*
 * Describes the fixed layout of a route (the 48 single values with their file lines and controls,
 * and the shape, headers and column kinds of each table) and builds the document that holds it.
 * The lookup functions serve from function-local statics built on first call. RouteDocument owns
 * nine oncoming tables and five others. setUp() writes headers, IDs, widths and alignments through
 * each table's current cell inside one batch per table, and blank() keeps one set-up document that
 * callers copy. sameContent() and clearSection() touch only the data cells from (1, 1).
 */
#include "document/route_document.h"

#include <QScopeGuard>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

std::array<BasicFieldInfo, BasicFieldCount> makeBasicInfo() {
    std::array<BasicFieldInfo, BasicFieldCount> f;
    auto set = [&](int i, const QString& name, const QString& caption, const QString& control, FieldKind kind,
                   int line) { f[i] = {name, caption, control, kind, line}; };
    set(RouteFolder, u"RouteFolder"_s, u"路線ﾌｫﾙﾀﾞ名"_s, u"Combo1"_s, FieldKind::Text, 3);
    set(TrainFolder, u"TrainFolder"_s, u"列車ﾌｫﾙﾀﾞ名"_s, u"Combo2"_s, FieldKind::Text, 4);
    set(RouteName, u"RouteName"_s, u"路線名"_s, u"Text1(0)"_s, FieldKind::Text, 5);
    set(RouteKind, u"RouteKind"_s, u"路線種類"_s, u"Text1(1)"_s, FieldKind::Text, 6);
    set(Destination, u"Destination"_s, u"行先"_s, u"Text1(2)"_s, FieldKind::Text, 7);
    set(CrewTrainName, u"CrewTrainName"_s, u"乗務車両名"_s, u"Text1(3)"_s, FieldKind::Text, 8);
    const QString crewCaptions[4] = {u"運転用機関車1"_s, u"運転用機関車2"_s, u"運転用機関車3"_s, u"乗 務 車(一般)"_s};
    const int crewLines[4] = {9, 10, 11, 13};
    for (int i = 0; i < 4; ++i) {
        // Crew vehicle i spans five consecutive fields from crewField(i). For i = 2 that is 16
        // (Crew2Image), then 17 to 20 for X, Y, MaskX and MaskY, with controls Text10(2),
        // Text11(2), Text2(2) and Text3(2).
        const int b = crewField(i);
        const QString n = u"CrewVehicle%1."_s.arg(i);
        const QString idx = u"(%1)"_s.arg(i);
        set(b, n + u"Image"_s, crewCaptions[i], u"Combo3"_s + idx, FieldKind::Text, crewLines[i]);
        set(b + 1, n + u"X"_s, crewCaptions[i] + u" Ｘ座標"_s, u"Text10"_s + idx, FieldKind::Real, crewLines[i]);
        set(b + 2, n + u"Y"_s, crewCaptions[i] + u" Ｙ座標"_s, u"Text11"_s + idx, FieldKind::Real, crewLines[i]);
        set(b + 3, n + u"MaskX"_s, crewCaptions[i] + u" Ｘマスク値"_s, u"Text2"_s + idx, FieldKind::Real,
            crewLines[i]);
        set(b + 4, n + u"MaskY"_s, crewCaptions[i] + u" Ｙマスク値"_s, u"Text3"_s + idx, FieldKind::Real,
            crewLines[i]);
    }
    set(CouplingSound, u"CouplingSound"_s, u"解結音"_s, u"Combo4(0)"_s, FieldKind::Text, 12);
    set(DoorOpenSound, u"DoorOpenSound"_s, u"ドア開音"_s, u"Combo5(0)"_s, FieldKind::Text, 13);
    set(DoorCloseSound, u"DoorCloseSound"_s, u"ドア閉音"_s, u"Combo5(1)"_s, FieldKind::Text, 13);
    set(LightImage, u"LightImage"_s, u"ラ イ ト"_s, u"Combo9"_s, FieldKind::Text, 14);
    set(LightX, u"LightX"_s, u"ラ イ ト Ｘ座標"_s, u"Text1(4)"_s, FieldKind::Real, 14);
    set(LightY, u"LightY"_s, u"ラ イ ト Ｙ座標"_s, u"Text1(12)"_s, FieldKind::Real, 14);
    set(MotorKind, u"MotorKind"_s, u"モーター種類"_s, u"Combo6(0)"_s, FieldKind::Text, 15);
    set(IdlingSound, u"IdlingSound"_s, u"ｱｲﾄﾞﾘﾝｸﾞ音"_s, u"Combo5(2)"_s, FieldKind::Text, 16);
    for (int i = 0; i < 4; ++i)
        set(MotorSound1 + i, u"MotorSound%1"_s.arg(i + 1), u"モーター音%1"_s.arg(i + 1), u"Combo5(%1)"_s.arg(3 + i),
            FieldKind::Text, 17 + i);
    set(BrakeSound, u"BrakeSound"_s, u"ブレーキ音"_s, u"Combo5(7)"_s, FieldKind::Text, 21);
    set(Handle, u"Handle"_s, u"ハンドル"_s, u"Combo6(1)"_s, FieldKind::Handle, 22);
    set(MaxSpeed, u"MaxSpeed"_s, u"最高速度"_s, u"Text1(13)"_s, FieldKind::Real, 23);
    set(Acceleration, u"Acceleration"_s, u"加速度"_s, u"Text1(14)"_s, FieldKind::Real, 24);
    set(HornSound, u"HornSound"_s, u"警   笛"_s, u"Combo5(8)"_s, FieldKind::Text, 25);
    set(Atc, u"Atc"_s, u"ATC"_s, u"Combo6(2)"_s, FieldKind::Text, 26);
    for (int i = 0; i < 3; ++i)
        set(AtcSound1 + i, u"AtcSound%1"_s.arg(i + 1), u"ATC動作音%1"_s.arg(i + 1), u"Combo4(%1)"_s.arg(1 + i),
            FieldKind::Text, 27);
    set(LeaderSpeed, u"LeaderSpeed"_s, u"先行車時速"_s, u"Text1(15)"_s, FieldKind::Real, 28);
    return f;
}

// Layout: columns 0 to 15 have fixed names; 16 to 27 are four gradient triples; 28 to 39 four
// special-track triples; 40 and 41 the main near scenery; 42 to 57 four special-near quads; 58 and
// 59 the main far scenery; 60 to 75 four special-far quads; 76 and 77 the departure bell.
const QStringList& routeDataHeaders() {
    static const QStringList headers = [] {
        QStringList h = {u"ID"_s, u"着時"_s, u"着分"_s, u"着秒"_s, u"発時"_s, u"発分"_s, u"発秒"_s, u"駅名"_s,
                         u"駅間距離"_s, u"停通"_s, u"駅No"_s, u"駅型"_s, u"追越"_s, u"待機"_s, u"開閉"_s,
                         u"主線路No"_s};
        for (int k = 1; k <= 4; ++k)
            h << u"勾配距離%1"_s.arg(k) << u"勾配%1"_s.arg(k) << u"勾配値%1"_s.arg(k);
        for (int k = 1; k <= 4; ++k)
            h << u"特殊線路%1No"_s.arg(k) << u"特線%1区間始"_s.arg(k) << u"特線%1区間終"_s.arg(k);
        h << u"主近景１No"_s << u"主近景２No"_s;
        for (int k = 1; k <= 4; ++k)
            h << u"特殊近景%1aNo"_s.arg(k) << u"特殊近景%1bNo"_s.arg(k) << u"特近%1区間始"_s.arg(k)
              << u"特近%1区間終"_s.arg(k);
        h << u"主遠景１No"_s << u"主遠景２No"_s;
        for (int k = 1; k <= 4; ++k)
            h << u"特殊遠景%1aNo"_s.arg(k) << u"特殊遠景%1bNo"_s.arg(k) << u"特遠%1区間始"_s.arg(k)
              << u"特遠%1区間終"_s.arg(k);
        h << u"発車ベルOn"_s << u"発車ベルOff"_s;
        // Columns 78 to 98 alternate: even c is a limit start distance, odd c a limit. So 78 gives
        // distance 1, 79 limit 1 and 98 distance 11, which makes eleven distances and ten limits.
        for (int c = 78; c <= 98; ++c)
            h << (c % 2 == 0 ? u"制限開始距離%1"_s.arg((c - 78) / 2 + 1) : u"制限%1"_s.arg((c - 79) / 2 + 1));
        Q_ASSERT(h.size() == 99);
        return h;
    }();
    return headers;
}

// Widths reach only the first widths.size() columns; the rest keep the width the table was built
// with. Headers go through the current cell, which is left on (0, last header column).
void setUpColumns(Table& t, const QVector<int>& widths, const QStringList& headers) {
    for (int c = 0; c < widths.size(); ++c)
        t.setColWidth(c, widths[c]);
    for (int c = 0; c < headers.size(); ++c) {
        t.setCurrent(0, c);
        t.setText(headers[c]);
        t.setCellAlignment(4);
    }
}

// Row r gets r - 1 + firstId, so firstId 0 makes row 1 read 0 and firstId 1 makes it read 1. The
// current cell ends on (last row, 0).
void writeIds(Table& t, int firstId) {
    for (int r = 1; r < t.rows(); ++r) {
        t.setCurrent(r, 0);
        t.setCellAlignment(4);
        t.setText(QString::number(r - 1 + firstId));
    }
}

} // namespace

// field must be a BasicField from 0 to 47; the index is not range checked.
const BasicFieldInfo& basicFieldInfo(int field) {
    static const auto info = makeBasicInfo();
    return info[field];
}

// vehicle must be 0 to 3. The first fields are not evenly spaced because CouplingSound lies
// between vehicles 2 and 3: Crew2Image is 16, but Crew3Image is 22.
int crewField(int vehicle) {
    static constexpr int first[4] = {Crew0Image, Crew1Image, Crew2Image, Crew3Image};
    return first[vehicle];
}

// Indexed by the enum's value, so the entries must stay in TableKind order. Their rows and cols
// match the sizes the RouteDocument constructor gives each table.
const TableInfo& tableInfo(TableKind kind) {
    static const TableInfo infos[] = {
        {TableKind::Oncoming, u"OncomingTable"_s, u"対向車初期設定"_s, u"MSFlexGrid1"_s, 11, 45},
        {TableKind::Track, u"TrackTable"_s, u"線路初期設定"_s, u"MSFlexGrid2"_s, 16, 8},
        {TableKind::Station, u"StationTable"_s, u"駅初期設定"_s, u"MSFlexGrid3"_s, 11, 6},
        {TableKind::NearScenery, u"NearSceneryTable"_s, u"近景初期設定"_s, u"MSFlexGrid4"_s, 51, 3},
        {TableKind::FarScenery, u"FarSceneryTable"_s, u"遠景初期設定"_s, u"MSFlexGrid6"_s, 51, 2},
        {TableKind::RouteData, u"RouteDataTable"_s, u"路線データ入力"_s, u"MSFlexGrid5"_s, 37, 99},
    };
    return infos[static_cast<int>(kind)];
}

// For route data, every column is a whole number except 7, 9, 11 to 14, the second column of each
// gradient triple (17, 20, 23, 26) and the bell pair 76 and 77.
ColumnKind columnKind(TableKind kind, int col) {
    if (col == 0)
        return ColumnKind::Id;
    switch (kind) {
    case TableKind::Oncoming:
        return (col == 3 || (col >= 6 && col <= 8)) ? ColumnKind::Whole : ColumnKind::Text;
    case TableKind::Track:
        return (col >= 2 && col <= 5) ? ColumnKind::Whole : ColumnKind::Text;
    case TableKind::Station:
        return col >= 2 ? ColumnKind::Whole : ColumnKind::Text;
    case TableKind::NearScenery:
    case TableKind::FarScenery:
        return ColumnKind::Text;
    case TableKind::RouteData:
        switch (col) {
        case 7: case 9: case 11: case 12: case 13: case 14: case 17: case 20: case 23: case 26: case 76: case 77:
            return ColumnKind::Text;
        default:
            return ColumnKind::Whole;
        }
    }
    // Reached only for a value outside the enum.
    return ColumnKind::Text;
}

// Oncoming columns 9 to 44 are headed by plain numbers 1 to 36 (col - 8). The scenery list has
// three headers, but far scenery has two columns, so its column 2 is cut off by
// tableInfo(kind).cols and comes back empty, as does any column out of range.
QString columnHeader(TableKind kind, int col) {
    static const QStringList oncoming = [] {
        QStringList h = {u"ID"_s, u"列車名"_s, u"路線名"_s, u"速度"_s, u"ダイヤ"_s, u"本数"_s, u"Ｙ座標"_s,
                         u"Ｘマスク値"_s, u"Ｙマスク値"_s};
        for (int j = 9; j <= 44; ++j)
            h << QString::number(j - 8);
        return h;
    }();
    static const QStringList track = {u"ID"_s, u"線路名"_s, u"Ｘ座標"_s, u"Ｙ座標"_s,
                                      u"Ｘマスク値"_s, u"Ｙマスク値"_s, u"走行音"_s, u"踏切"_s};
    static const QStringList station = {u"ID"_s, u"駅名"_s, u"Ｘ座標"_s, u"Ｙ座標"_s, u"Ｘマスク値"_s, u"Ｙマスク値"_s};
    static const QStringList scenery = {u"ID"_s, u"背景名"_s, u"トンネル"_s};
    const QStringList* list = nullptr;
    switch (kind) {
    case TableKind::Oncoming: list = &oncoming; break;
    case TableKind::Track: list = &track; break;
    case TableKind::Station: list = &station; break;
    case TableKind::NearScenery:
    case TableKind::FarScenery: list = &scenery; break;
    case TableKind::RouteData: list = &routeDataHeaders(); break;
    }
    return col >= 0 && col < list->size() && col < tableInfo(kind).cols ? list->at(col) : QString();
}

QString oncomingCaption(int k) {
    static const QString captions[kOncomingTables] = {u"対向車1"_s, u"併走車1"_s, u"対向車2"_s,
                                                     u"併走車2"_s, u"本線対向車"_s, u"対向車3"_s,
                                                     u"併走車3"_s, u"退避車(単線用)"_s, u"追越車"_s};
    // Any k outside 0 to 8 gives an empty string.
    return k >= 0 && k < kOncomingTables ? captions[k] : QString();
}

// Sizes repeat tableInfo's rows and cols, 11 by 45 for each oncoming table. No listener is set
// yet, so the layout notice from each oncoming assignment reaches no one.
RouteDocument::RouteDocument()
    : track(16, 8), station(11, 6), nearScenery(51, 3), farScenery(51, 2), routeData(37, 99) {
    for (Table& t : oncoming)
        t = Table(11, 45);
}

// k is read only for Oncoming and is not range checked; the last return is reached only for a
// value outside the enum.
Table& RouteDocument::table(TableKind kind, int k) {
    switch (kind) {
    case TableKind::Oncoming: return oncoming[k];
    case TableKind::Track: return track;
    case TableKind::Station: return station;
    case TableKind::NearScenery: return nearScenery;
    case TableKind::FarScenery: return farScenery;
    case TableKind::RouteData: return routeData;
    }
    return routeData;
}

const Table& RouteDocument::table(TableKind kind, int k) const {
    // Reuses the non-const overload; the result is handed back as const, so nothing is written
    // through it.
    return const_cast<RouteDocument*>(this)->table(kind, k);
}

RouteDocument RouteDocument::blank() {
    // Set up once per program: the copies share its cells until they are written.
    static const RouteDocument setUpOnce = [] {
        RouteDocument doc;
        doc.setUp();
        return doc;
    }();
    return setUpOnce;
}

void RouteDocument::setUp() {
    // Every table is set up in one batch: its view follows once, not once per cell.
    QVector<Table*> tables = {&track, &station, &nearScenery, &farScenery, &routeData};
    for (Table& t : oncoming)
        tables << &t;
    for (Table* t : tables)
        t->beginBatch();
    // The guard ends every batch on any exit from setUp, even by an exception, so each table sends
    // at most one layoutChanged.
    auto done = qScopeGuard([&] {
        for (Table* t : tables)
            t->endBatch();
    });
    basic.fill(QString());
    runningSound.fill(QString());
    // Handle starts as the full-width zero; every other basic value and every running sound starts
    // empty.
    basic[Handle] = u"０"_s;

    // Columns 0 to 8 have their own widths, and resize pads columns 9 to 44 with 600.
    QVector<int> oncomingWidths = {300, 1350, 1200, 600, 750, 750, 750, 900, 900};
    oncomingWidths.resize(45, 600);
    for (Table& t : oncoming) {
        QStringList headers;
        for (int c = 0; c < 45; ++c)
            headers << columnHeader(TableKind::Oncoming, c);
        setUpColumns(t, oncomingWidths, headers);
        // In each data row, column 1 gets alignment 0 through the current cell, and columns 2 to
        // 44 get alignment 4 directly.
        for (int r = 1; r <= 10; ++r) {
            t.setCurrent(r, 1);
            t.setCellAlignment(0);
            for (int c = 2; c <= 44; ++c)
                t.setCellAlignment(r, c, 4);
        }
        writeIds(t, 1);
    }

    // Track: columns 4 to 6 keep the grid's own width.
    {
        QStringList headers;
        for (int c = 0; c < 8; ++c)
            headers << columnHeader(TableKind::Track, c);
        setUpColumns(track, {300, 1500, 600, 600}, headers);
        track.setColWidth(7, 600);
        // Track writes its own IDs here instead of through writeIds, together with a 0 in column 2
        // of rows 1 to 15. The current cell ends on (15, 2).
        for (int r = 1; r <= 15; ++r) {
            track.setCurrent(r, 0);
            track.setCellAlignment(4);
            track.setText(QString::number(r));
            track.setCurrent(r, 2);
            track.setText(u"0"_s);
            track.setCellAlignment(r, 6, 1);
            track.setCellAlignment(r, 7, 4);
        }
    }
    // Headers for every column of t, then widths, then IDs from 1. Used for station and both
    // scenery tables.
    auto simple = [](Table& t, TableKind kind, const QVector<int>& widths) {
        QStringList headers;
        for (int c = 0; c < t.cols(); ++c)
            headers << columnHeader(kind, c);
        setUpColumns(t, widths, headers);
        writeIds(t, 1);
    };
    simple(station, TableKind::Station, {300, 1500, 600, 600});
    simple(nearScenery, TableKind::NearScenery, {300, 1500, 750});
    simple(farScenery, TableKind::FarScenery, {300, 1500});

    {
        // These are 28 widths for columns 0 to 27. The resize gives columns 28 to 77 a width of
        // 1200, and the loop appends 21 more: 1350 for each even distance column and 600 for each
        // odd limit column, 99 in all.
        QVector<int> w = {300, 450, 450, 450, 450, 450, 450, 1200, 900, 600, 600, 600, 600, 600, 600, 900, 900,
                          600, 750, 900, 600, 750, 900, 600, 750, 900, 600, 750};
        w.resize(78, 1200);
        for (int c = 78; c <= 98; ++c)
            w << (c % 2 == 0 ? 1350 : 600);
        QStringList headers;
        for (int c = 0; c < 99; ++c)
            headers << columnHeader(TableKind::RouteData, c);
        setUpColumns(routeData, w, headers);
        // Route-data IDs start at 0, unlike the other tables.
        writeIds(routeData, 0);
        for (int r = 1; r <= 36; ++r) {
            for (int c : {7, 9, 10, 11, 12, 13, 14, 15, 17, 20, 23, 26})
                routeData.setCellAlignment(r, c, 4);
        }
    }
}

bool RouteDocument::sameContent(const RouteDocument& other) const {
    // Basic values and running sounds are compared first; the tables follow, and the first
    // difference ends the comparison.
    if (basic != other.basic || runningSound != other.runningSound)
        return false;
    // Walks a's shape from row 1 and column 1. b.cell() returns an empty string for a cell outside
    // b.
    auto sameData = [](const Table& a, const Table& b) {
        for (int r = 1; r < a.rows(); ++r)
            for (int c = 1; c < a.cols(); ++c)
                if (a.cell(r, c) != b.cell(r, c))
                    return false;
        return true;
    };
    for (int k = 0; k < kOncomingTables; ++k)
        if (!sameData(oncoming[k], other.oncoming[k]))
            return false;
    return sameData(track, other.track) && sameData(station, other.station) &&
           sameData(nearScenery, other.nearScenery) && sameData(farScenery, other.farScenery) &&
           sameData(routeData, other.routeData);
}

void clearSection(RouteDocument& doc, int section, int currentOncoming) {
    Table* t = nullptr;
    // An unknown section returns untouched. currentOncoming picks the table for section 0 only and
    // is not range checked.
    switch (section) {
    case 0: t = &doc.oncoming[currentOncoming]; break;
    case 1: t = &doc.track; break;
    case 2: t = &doc.station; break;
    case 3: t = &doc.nearScenery; break;
    case 4: t = &doc.routeData; break;
    case 5: t = &doc.farScenery; break;
    default: return;
    }
    // Inside the batch, changed cells only mark the table dirty and moves of the current cell go
    // unreported. The view hears one layoutChanged at endBatch, and only if some cell was not
    // already empty.
    t->beginBatch();
    // Column after column, as the button does; the current cell ends on the last data cell.
    for (int c = 1; c < t->cols(); ++c)
        for (int r = 1; r < t->rows(); ++r) {
            t->setCurrent(r, c);
            t->setText(QString());
        }
    t->endBatch();
}

} // namespace velmora
