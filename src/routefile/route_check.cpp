#include "routefile/route_check.h"

#include "assets/asset_controller.h"
#include "assets/asset_paths.h"
#include "entry/entry_messages.h"
#include "routefile/numbers.h"
#include "routefile/route_file.h"

#include <QDir>
#include <QHash>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

constexpr int kRouteRows = 36;
constexpr int kLimitSlots = 11; // start distances; codes for slots 1..10
constexpr int kGradients = 4;
constexpr int kSpecials = 4;
// A step back in time larger than this is taken as the run passing midnight.
constexpr int kMidnightStep = 12 * 3600;

int limitStartCol(int k) {
    return 78 + 2 * (k - 1);
} // k = 1..11
int limitCodeCol(int k) {
    return 79 + 2 * (k - 1);
} // k = 1..10
int gradientDistanceCol(int k) {
    return 16 + 3 * (k - 1);
}

// The live messages span two lines; a report line holds one.
QString oneLine(QString text) {
    return text.replace(u"\r\n"_s, u" / "_s);
}

// Index of every slot of the layout by what it holds.
struct SlotIndex {
    QHash<quint64, int> cells;
    std::array<int, BasicFieldCount> basic{};
    std::array<int, kOncomingTables> running{};

    static quint64 key(TableKind t, int k, int r, int c) {
        return (quint64(t) << 48) | (quint64(k) << 32) | (quint64(r) << 16) | quint64(c);
    }

    SlotIndex() {
        const QList<RouteFileSlot>& layout = routeFileSlots();
        for (int i = 0; i < layout.size(); ++i) {
            const RouteFileSlot& s = layout[i];
            if (s.kind == RouteSlotKind::Cell)
                cells.insert(key(s.table, s.table == TableKind::Oncoming ? s.oncoming : 0, s.row, s.col), i);
            else if (s.kind == RouteSlotKind::Basic)
                basic[s.basicField] = i;
            else if (s.kind == RouteSlotKind::RunningSound)
                running[s.oncoming] = i;
        }
    }
};

const SlotIndex& slotIndex() {
    static const SlotIndex index;
    return index;
}

QString timeText(int seconds) {
    return u"%1:%2:%3"_s.arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

// Generalises the editor's gradient message to distances k - 1 and k (the editor compares 1 and 2).
QString gradientOrderMessage(int id, int k, qint32 before, qint32 distance) {
    if (k == 2) return gradientMessage(id, before, distance);
    return u"ID"_s + QString::number(id) + u"の勾配距離%1"_s.arg(k) + u" - "_s + u"勾配距離%1"_s.arg(k - 1) +
           u" = "_s + QString::number(qint64(distance) - qint64(before)) + u"です"_s + u"\r\n"_s +
           u"勾配距離%1"_s.arg(k) + u"は"_s + QString::number(before) + u"以上で入力してください"_s;
}

// One folder of the install folder whose files the route names.
struct AssetGroup {
    QString dir;       // full path; empty when its folder is missing
    QString shown;     // the folder relative to the install folder, for messages
    QString ext;       // ".bmp" or ".wav"
    QList<int> values; // the slots of the values naming files in it
};

class Checker {
  public:
    Checker(const RouteDocument& doc, const RouteCheckOptions& options)
        : doc_(doc), shown_(doc), options_(options) {
        // Names of the values as the editor shows them after a load: the station columns of the
        // oncoming tables are headed by the station names.
        for (Table& t : shown_.oncoming)
            for (int j = 9; j <= 44; ++j)
                t.setCell(0, j, doc.routeData.cell(j - 8, 7));
    }

    QList<RouteProblem> run() {
        unsavable();
        requiredValues();
        textLists();
        references();
        times();
        stationDistances();
        sectionLengths();
        speedLimits();
        specialSections();
        gradients();
        if (options_.assetRoot)
            assets(*options_.assetRoot);
        else
            note(
                u"インストールフォルダの指定（--asset-root）がないため、フォルダと画像・音のファイルは確かめていません"_s);
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const RouteProblem& a, const RouteProblem& b) {
                             return a.line != b.line ? a.line < b.line : a.field < b.field;
                         });
        return problems_;
    }

  private:
    // --- reporting -------------------------------------------------------------------------

    void add(CheckSeverity severity, CheckKind kind, int slot, const QString& message) {
        RouteProblem p;
        p.severity = severity;
        p.kind = kind;
        p.slot = slot;
        if (slot >= 0) {
            const RouteFileSlot& s = routeFileSlots()[slot];
            p.line = s.line;
            p.field = s.field;
        }
        p.message = message;
        problems_.append(p);
    }
    void error(CheckKind kind, int slot, const QString& message) {
        add(CheckSeverity::Error, kind, slot, message);
    }
    void warning(CheckKind kind, int slot, const QString& message) {
        add(CheckSeverity::Warning, kind, slot, message);
    }
    void note(const QString& message) { add(CheckSeverity::Note, CheckKind::MissingFolder, -1, message); }

    QString place(int slot) const { return routeSlotPlace(routeFileSlots()[slot], &shown_); }
    int routeSlot(int r, int c) const { return cellSlot(TableKind::RouteData, 0, r, c); }
    QString routePlace(int r, int c) const { return place(routeSlot(r, c)); }
    const QString& route(int r, int c) const { return doc_.routeData.cell(r, c); }
    double number(int r, int c) const { return numberOfText(route(r, c)); }
    qint32 whole(int r, int c) const { return wholeNumber(route(r, c)); }
    static QString rowName(int r) { return u"路線データ入力 ID %1"_s.arg(r - 1); }

    bool hasStation(int r) const { return !route(r, 7).isEmpty() || whole(r, 10) != 0; }

    // --- checks ----------------------------------------------------------------------------

    void unsavable() {
        for (const RouteFileError& e : routeFileProblems(doc_))
            error(CheckKind::Unsavable, e.slot, e.message);
    }

    void requiredValues() {
        // With an install folder, the folder check says it together with what it means there.
        if (!options_.assetRoot)
            for (int f : {int(RouteFolder), int(TrainFolder)})
                if (doc_.basic[f].isEmpty())
                    warning(CheckKind::EmptyRequired, basicSlot(f),
                            u"%1が空です（必須の項目です）"_s.arg(place(basicSlot(f))));
        for (int f : {int(AtcSound2), int(AtcSound3)})
            if (doc_.basic[f].isEmpty())
                warning(CheckKind::EmptyRequired, basicSlot(f),
                        u"%1が空です（必須の項目です）"_s.arg(place(basicSlot(f))));
        const std::optional<double> handle = handleValue(doc_.basic[Handle]);
        if (handle && *handle != 1 && *handle != 2)
            warning(CheckKind::NotInList, basicSlot(Handle),
                    u"%1の「%2」は「１」でも「２」でもありません"_s.arg(place(basicSlot(Handle)),
                                                                        doc_.basic[Handle]));
    }

    void listValue(int slot, const QString& text, const QStringList& values) {
        if (text.isEmpty() || values.contains(text)) return;
        warning(
            CheckKind::NotInList, slot,
            u"%1の「%2」はエディタの選択肢（%3）にありません"_s.arg(place(slot), text, values.join(u"、"_s)));
    }

    void textLists() {
        const QStringList motor = {u"VVVF"_s, u"一般"_s};
        const QStringList atc = {u"搭載"_s, u"未搭載"_s};
        listValue(basicSlot(MotorKind), doc_.basic[MotorKind], motor);
        listValue(basicSlot(Atc), doc_.basic[Atc], atc);

        const QStringList behaviour = {u"停車"_s,   u"通過"_s,   u"追越"_s,  u"退避"_s,
                                       u"電留前"_s, u"電留中"_s, u"電留後"_s};
        const QStringList density = {u"過密"_s, u"普通"_s, u"寡少"_s};
        const QStringList count = {u"極多"_s, u"多"_s, u"普通"_s, u"少"_s, u"極少"_s};
        for (int k = 0; k < kOncomingTables; ++k) {
            const Table& t = doc_.oncoming[k];
            for (int r = 1; r < t.rows(); ++r) {
                listValue(cellSlot(TableKind::Oncoming, k, r, 4), t.cell(r, 4), density);
                listValue(cellSlot(TableKind::Oncoming, k, r, 5), t.cell(r, 5), count);
                for (int c = 9; c <= 44; ++c)
                    listValue(cellSlot(TableKind::Oncoming, k, r, c), t.cell(r, c), behaviour);
            }
        }
        for (int r = 1; r < doc_.track.rows(); ++r)
            listValue(cellSlot(TableKind::Track, 0, r, 7), doc_.track.cell(r, 7), {u"Ｆ"_s});
        for (int r = 1; r < doc_.nearScenery.rows(); ++r)
            listValue(cellSlot(TableKind::NearScenery, 0, r, 2), doc_.nearScenery.cell(r, 2), {u"Ｔ"_s});

        const QStringList yesNo = {u"有"_s, u"無"_s};
        const QList<std::pair<int, QStringList>> routeLists = {{9, {u"停車"_s, u"通過"_s}},
                                                               {11, {u"対向"_s, u"島内"_s, u"島外"_s}},
                                                               {12, yesNo},
                                                               {13, yesNo},
                                                               {14, {u"開"_s, u"閉"_s}}};
        for (int r = 1; r <= kRouteRows; ++r) {
            for (const auto& [c, values] : routeLists)
                listValue(routeSlot(r, c), route(r, c), values);
            for (int k = 1; k <= kGradients; ++k)
                listValue(routeSlot(r, gradientDistanceCol(k) + 1), route(r, gradientDistanceCol(k) + 1),
                          {u"high"_s, u"low"_s});
        }
    }

    void references() {
        struct Ref {
            int col;
            TableKind target;
        };
        QList<Ref> refs = {{10, TableKind::Station}, {15, TableKind::Track}};
        for (int k = 0; k < kSpecials; ++k)
            refs.append({28 + 3 * k, TableKind::Track});
        for (int c : {40, 41})
            refs.append({c, TableKind::NearScenery});
        for (int k = 0; k < kSpecials; ++k) {
            refs.append({42 + 4 * k, TableKind::NearScenery});
            refs.append({43 + 4 * k, TableKind::NearScenery});
        }
        for (int c : {58, 59})
            refs.append({c, TableKind::FarScenery});
        for (int k = 0; k < kSpecials; ++k) {
            refs.append({60 + 4 * k, TableKind::FarScenery});
            refs.append({61 + 4 * k, TableKind::FarScenery});
        }
        for (int r = 1; r <= kRouteRows; ++r) {
            for (const Ref& ref : refs) {
                const std::optional<qint32> v = wholeValue(route(r, ref.col));
                if (!v || *v == 0) continue; // beyond 32 bits: the writer's refusal says it
                const Table& target = doc_.table(ref.target);
                const int slot = routeSlot(r, ref.col);
                if (*v < 1 || *v >= target.rows()) {
                    error(CheckKind::BadReference, slot,
                          u"%1の %2 は%3の ID（1～%4）にありません"_s.arg(
                              place(slot), QString::number(*v), tableInfo(ref.target).caption,
                              QString::number(target.rows() - 1)));
                } else if (target.cell(*v, 1).isEmpty()) {
                    error(CheckKind::EmptyReference, slot,
                          u"%1の %2 が指す%3が空です"_s.arg(place(slot), QString::number(*v),
                                                            place(cellSlot(ref.target, 0, *v, 1))));
                }
            }
            if (!route(r, 7).isEmpty()) {
                if (whole(r, 10) == 0)
                    warning(CheckKind::MissingReference, routeSlot(r, 10),
                            u"%1が 0 です。駅名「%2」の行に駅の画像がありません"_s.arg(routePlace(r, 10),
                                                                                       route(r, 7)));
                if (whole(r, 15) == 0)
                    warning(CheckKind::MissingReference, routeSlot(r, 15),
                            u"%1が 0 です。駅名「%2」の区間に線路がありません"_s.arg(routePlace(r, 15),
                                                                                     route(r, 7)));
            }
        }
    }

    void times() {
        struct Last {
            int seconds;
            int row;
            bool departure;
        };
        std::optional<Last> last;
        for (int r = 1; r <= kRouteRows; ++r) {
            for (bool departure : {false, true}) {
                const int first = departure ? 4 : 1;
                bool inRange = true;
                bool given = false;
                int parts[3];
                for (int i = 0; i < 3; ++i) {
                    const int c = first + i;
                    const qint32 v = whole(r, c);
                    const int top = i == 0 ? 23 : 59;
                    if (v < 0 || v > top) {
                        inRange = false;
                        error(CheckKind::TimeRange, routeSlot(r, c),
                              u"%1の %2 は 0～%3 の範囲にありません"_s.arg(
                                  routePlace(r, c), QString::number(v), QString::number(top)));
                    }
                    parts[i] = v;
                    given = given || v != 0;
                }
                // 0:00:00 stands for a time not given (the first arrival, the last departure).
                if (!inRange || !given) continue;
                const int t = parts[0] * 3600 + parts[1] * 60 + parts[2];
                const QString what = departure ? u"発時刻"_s : u"着時刻"_s;
                if (last && t < last->seconds && last->seconds - t <= kMidnightStep) {
                    const QString before = last->departure ? u"発時刻"_s : u"着時刻"_s;
                    const QString message =
                        last->row == r ? u"%1 の%2 %3 が%4 %5 より前です（着時刻が発時刻の後です）"_s.arg(
                                             rowName(r), what, timeText(t), before, timeText(last->seconds))
                                       : u"%1 の%2 %3 が ID %4 の%5 %6 より前です"_s.arg(
                                             rowName(r), what, timeText(t), QString::number(last->row - 1),
                                             before, timeText(last->seconds));
                    error(CheckKind::TimeOrder, routeSlot(r, first), message);
                }
                last = Last{t, r, departure};
            }
        }
    }

    void stationDistances() {
        // The first row is the starting station: it has no station before it.
        for (int r = 2; r <= kRouteRows; ++r)
            if (hasStation(r) && !(number(r, 8) > 0))
                error(CheckKind::StationDistance, routeSlot(r, 8),
                      u"%1が %2 です。駅のある行では前の駅からの距離を 0 より大きく入れてください"_s.arg(
                          routePlace(r, 8), formatReal(number(r, 8))));
    }

    static QList<int> distanceCols() {
        QList<int> cols;
        for (int k = 1; k <= kGradients; ++k)
            cols.append(gradientDistanceCol(k));
        for (int k = 0; k < kSpecials; ++k)
            cols << 29 + 3 * k << 30 + 3 * k;
        for (int k = 0; k < kSpecials; ++k)
            cols << 44 + 4 * k << 45 + 4 * k;
        for (int k = 0; k < kSpecials; ++k)
            cols << 62 + 4 * k << 63 + 4 * k;
        for (int k = 1; k <= kLimitSlots; ++k)
            cols.append(limitStartCol(k));
        return cols;
    }

    void sectionLengths() {
        static const QList<int> cols = distanceCols();
        for (int r = 1; r <= kRouteRows; ++r) {
            // As in the editor: the section of a row is as long as the "駅間距離" of the row below;
            // the last row has none, so its length is 0.
            const double length = r < kRouteRows ? number(r + 1, 8) : 0;
            for (int c : cols) {
                const double v = number(r, c);
                if (v == 0) continue; // 0 is also what an unused distance holds
                const int slot = routeSlot(r, c);
                if (v < 0)
                    warning(CheckKind::NegativeDistance, slot,
                            u"%1が %2 です。距離は駅からのメートルで、0 以上です"_s.arg(place(slot),
                                                                                        formatReal(v)));
                else if (length < v)
                    error(CheckKind::SectionLength, slot,
                          u"%1の %2: %3"_s.arg(place(slot), formatReal(v), oneLine(distanceMessage(length))));
            }
        }
    }

    void speedLimits() {
        for (int r = 1; r <= kRouteRows; ++r) {
            // Slots after the last one that holds anything are unused.
            int last = 0;
            for (int k = 1; k <= kLimitSlots; ++k)
                if (whole(r, limitStartCol(k)) != 0 || (k < kLimitSlots && whole(r, limitCodeCol(k)) != 0))
                    last = k;
            for (int k = 2; k <= last; ++k) {
                const qint32 before = whole(r, limitStartCol(k - 1));
                const qint32 start = whole(r, limitStartCol(k));
                if (start < before)
                    error(CheckKind::LimitOrder, routeSlot(r, limitStartCol(k)),
                          u"%1: %2"_s.arg(routePlace(r, limitStartCol(k)),
                                          oneLine(orderMessage(r - 1, k, before, start))));
            }
            for (int k = 1; k < kLimitSlots; ++k) {
                const std::optional<qint32> code = wholeValue(route(r, limitCodeCol(k)));
                if (!code || isSpeedLimitCode(*code)) continue;
                error(CheckKind::LimitCode, routeSlot(r, limitCodeCol(k)),
                      u"%1の %2 は制限の一覧にない値です%3"_s.arg(
                          routePlace(r, limitCodeCol(k)), QString::number(*code),
                          *code == 50 ? u"（50 はありません）"_s : QString()));
            }
        }
    }

    void specialSections() {
        struct Section {
            QList<int> numbers; // the "No" columns that give it an image
            int start;
        };
        QList<Section> sections;
        for (int k = 0; k < kSpecials; ++k)
            sections.append({{28 + 3 * k}, 29 + 3 * k});
        for (int k = 0; k < kSpecials; ++k)
            sections.append({{42 + 4 * k, 43 + 4 * k}, 44 + 4 * k});
        for (int k = 0; k < kSpecials; ++k)
            sections.append({{60 + 4 * k, 61 + 4 * k}, 62 + 4 * k});
        for (int r = 1; r <= kRouteRows; ++r) {
            for (const Section& s : sections) {
                const double start = number(r, s.start);
                const double end = number(r, s.start + 1);
                if (end < start)
                    error(CheckKind::SectionEnd, routeSlot(r, s.start + 1),
                          u"%1%2 が「%3」%4 より前です"_s.arg(routePlace(r, s.start + 1), formatReal(end),
                                                              columnHeader(TableKind::RouteData, s.start),
                                                              formatReal(start)));
                const bool image =
                    std::any_of(s.numbers.begin(), s.numbers.end(), [&](int c) { return whole(r, c) != 0; });
                if ((start != 0 || end != 0) && !image)
                    warning(CheckKind::SectionWithoutImage, routeSlot(r, s.numbers.first()),
                            u"%1が 0 です。%2 と %3 の区間に画像がありません"_s.arg(
                                routePlace(r, s.numbers.first()), formatReal(start), formatReal(end)));
            }
        }
    }

    void gradients() {
        for (int r = 1; r <= kRouteRows; ++r) {
            int last = 0;
            for (int k = 1; k <= kGradients; ++k) {
                const int c = gradientDistanceCol(k);
                if (whole(r, c) != 0 || !route(r, c + 1).isEmpty() || whole(r, c + 2) != 0) last = k;
            }
            for (int k = 2; k <= last; ++k) {
                const qint32 before = whole(r, gradientDistanceCol(k - 1));
                const qint32 distance = whole(r, gradientDistanceCol(k));
                if (distance < before)
                    error(CheckKind::GradientOrder, routeSlot(r, gradientDistanceCol(k)),
                          u"%1: %2"_s.arg(routePlace(r, gradientDistanceCol(k)),
                                          oneLine(gradientOrderMessage(r - 1, k, before, distance))));
            }
        }
    }

    // --- the install folder ----------------------------------------------------------------

    // The folder `name` among the sub-folders of parent: exact, else one that differs only in
    // letter case (reported), else empty (reported). Non-plain names are reported and never used.
    QString folder(const QString& parent, const QString& shownParent, int slot, bool hasNames) {
        const QString name = doc_.basic[routeFileSlots()[slot].basicField];
        if (name.isEmpty()) {
            add(hasNames ? CheckSeverity::Error : CheckSeverity::Warning, CheckKind::MissingFolder, slot,
                hasNames ? u"%1が空です。画像や音はこのフォルダから読まれます"_s.arg(place(slot))
                         : u"%1が空です（必須の項目です）"_s.arg(place(slot)));
            return {};
        }
        if (!isPlainName(name)) {
            error(CheckKind::NotAName, slot, u"%1の「%2」はフォルダ名になりません"_s.arg(place(slot), name));
            return {};
        }
        const QStringList names = AssetController::listSubFolders(parent);
        if (names.contains(name)) return AssetPaths::join(parent, name);
        for (const QString& n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                warning(CheckKind::LetterCase, slot,
                        u"%1「%2」のフォルダは大文字小文字の違う「%3/%4」しかありません"_s.arg(
                            place(slot), name, shownParent, n));
                return AssetPaths::join(parent, n);
            }
        error(CheckKind::MissingFolder, slot,
              u"%1「%2」のフォルダ「%3/%2」がありません"_s.arg(place(slot), name, shownParent));
        return {};
    }

    const QStringList& filesOf(const QString& dir) {
        auto it = listings_.find(dir);
        if (it == listings_.end()) it = listings_.insert(dir, AssetController::listFiles(dir));
        return *it;
    }

    void checkGroup(const AssetGroup& g) {
        for (int slot : g.values) {
            const RouteFileSlot& s = routeFileSlots()[slot];
            const QString name = s.kind == RouteSlotKind::Basic ? doc_.basic[s.basicField]
                                 : s.kind == RouteSlotKind::RunningSound
                                     ? doc_.runningSound[s.oncoming]
                                     : doc_.table(s.table, s.oncoming).cell(s.row, s.col);
            if (name.isEmpty()) continue;
            if (!isPlainName(name + g.ext)) {
                error(CheckKind::NotAName, slot,
                      u"%1の「%2」はファイル名になりません"_s.arg(place(slot), name));
                continue;
            }
            if (g.dir.isEmpty()) continue; // its folder is missing: reported once at the folder
            const QStringList& files = filesOf(g.dir);
            const QString file = name + g.ext;
            const QString path = g.shown + u'/' + file;
            if (files.contains(file)) continue;
            const auto other = std::find_if(files.begin(), files.end(), [&](const QString& f) {
                return f.compare(file, Qt::CaseInsensitive) == 0;
            });
            if (other != files.end()) {
                warning(CheckKind::LetterCase, slot,
                        u"%1の「%2」: 「%3」は大文字小文字の違う「%4」しかありません"_s.arg(place(slot), name,
                                                                                            path, *other));
            } else if (files.contains(name)) {
                error(CheckKind::MissingFile, slot,
                      u"%1の「%2」: 「%3」がありません（「%4」はあります）"_s.arg(place(slot), name, path,
                                                                                  name));
            } else {
                error(CheckKind::MissingFile, slot,
                      u"%1の「%2」: 「%3」がありません"_s.arg(place(slot), name, path));
            }
        }
    }

    void assets(const QString& root) {
        const AssetPaths paths(root);
        const QString routeMaterial = u"路線素材"_s;
        const QString trains = u"列車"_s;

        QList<int> routeSounds, oncoming, track, station, nearImages, farImages;
        for (int k = 0; k < kOncomingTables; ++k) {
            routeSounds.append(runningSoundSlot(k));
            for (int r = 1; r <= 10; ++r)
                oncoming.append(cellSlot(TableKind::Oncoming, k, r, 1));
        }
        for (int r = 1; r <= kRouteRows; ++r)
            routeSounds << routeSlot(r, 76) << routeSlot(r, 77);
        QList<int> trainSounds;
        for (int r = 1; r < doc_.track.rows(); ++r) {
            track.append(cellSlot(TableKind::Track, 0, r, 1));
            trainSounds.append(cellSlot(TableKind::Track, 0, r, 6));
        }
        for (int r = 1; r < doc_.station.rows(); ++r)
            station.append(cellSlot(TableKind::Station, 0, r, 1));
        for (int r = 1; r < doc_.nearScenery.rows(); ++r)
            nearImages.append(cellSlot(TableKind::NearScenery, 0, r, 1));
        for (int r = 1; r < doc_.farScenery.rows(); ++r)
            farImages.append(cellSlot(TableKind::FarScenery, 0, r, 1));
        for (int f : {DoorOpenSound, DoorCloseSound, IdlingSound, MotorSound1, MotorSound2, MotorSound3,
                      MotorSound4, BrakeSound, HornSound})
            trainSounds.append(basicSlot(f));
        QList<int> crewImages;
        for (int i = 0; i < 4; ++i)
            crewImages.append(basicSlot(crewField(i)));
        const QList<int> sharedSounds = {basicSlot(CouplingSound), basicSlot(AtcSound1), basicSlot(AtcSound2),
                                         basicSlot(AtcSound3)};
        const QList<int> lightImages = {basicSlot(LightImage)};

        auto anyName = [&](std::initializer_list<const QList<int>*> lists) {
            for (const QList<int>* l : lists)
                for (int slot : *l) {
                    const RouteFileSlot& s = routeFileSlots()[slot];
                    const QString& v = s.kind == RouteSlotKind::Basic ? doc_.basic[s.basicField]
                                       : s.kind == RouteSlotKind::RunningSound
                                           ? doc_.runningSound[s.oncoming]
                                           : doc_.table(s.table, s.oncoming).cell(s.row, s.col);
                    if (!v.isEmpty()) return true;
                }
            return false;
        };

        const QString r =
            folder(paths.routeMaterialDir(), routeMaterial, basicSlot(RouteFolder),
                   anyName({&routeSounds, &oncoming, &track, &station, &nearImages, &farImages}));
        const QString shownR = routeMaterial + u'/' + (r.isEmpty() ? QString() : QDir(r).dirName());
        auto sub = [](const QString& dir, const QString& s) {
            return dir.isEmpty() ? QString() : AssetPaths::join(dir, s);
        };
        const QString bmp = u".bmp"_s;
        const QString wav = u".wav"_s;
        checkGroup({r, shownR, wav, routeSounds});
        checkGroup(
            {sub(r, AssetPaths::dayOncoming()), shownR + u'/' + AssetPaths::dayOncoming(), bmp, oncoming});
        checkGroup({sub(r, AssetPaths::dayTrack()), shownR + u'/' + AssetPaths::dayTrack(), bmp, track});
        checkGroup(
            {sub(r, AssetPaths::dayStation()), shownR + u'/' + AssetPaths::dayStation(), bmp, station});
        checkGroup({sub(r, AssetPaths::dayNear()), shownR + u'/' + AssetPaths::dayNear(), bmp, nearImages});
        checkGroup({sub(r, AssetPaths::dayFar()), shownR + u'/' + AssetPaths::dayFar(), bmp, farImages});

        const QString t =
            folder(paths.trainsDir(), trains, basicSlot(TrainFolder), anyName({&trainSounds, &crewImages}));
        const QString shownT = trains + u'/' + (t.isEmpty() ? QString() : QDir(t).dirName());
        QString day;
        if (!t.isEmpty()) {
            // The editor asks for the "day" folder by this exact name.
            if (AssetController::listSubFolders(t).contains(u"day"_s))
                day = AssetPaths::join(t, u"day"_s);
            else
                error(CheckKind::MissingFolder, basicSlot(TrainFolder),
                      u"%1「%2」: dayフォルダを作成してください"_s.arg(place(basicSlot(TrainFolder)),
                                                                       doc_.basic[TrainFolder]));
        }
        checkGroup({t, shownT, wav, trainSounds});
        checkGroup({day, shownT + u"/day"_s, bmp, crewImages});
        // Shared by every train: no folder value of the route stands for it, so each name is reported.
        checkGroup({paths.trainsDir(), trains, wav, sharedSounds});
        checkGroup({paths.trainsDir(), trains, bmp, lightImages});
    }

    const RouteDocument& doc_;
    RouteDocument shown_;
    const RouteCheckOptions& options_;
    QHash<QString, QStringList> listings_;
    QList<RouteProblem> problems_;
};

} // namespace

int cellSlot(TableKind table, int oncoming, int row, int col) {
    return slotIndex().cells.value(
        SlotIndex::key(table, table == TableKind::Oncoming ? oncoming : 0, row, col), -1);
}

int basicSlot(int field) {
    return slotIndex().basic[field];
}

int runningSoundSlot(int oncoming) {
    return slotIndex().running[oncoming];
}

bool isSpeedLimitCode(qint64 code) {
    static const QList<qint64> codes = {0,   1,   2,   3,   4,   25,  30,  35,  40,  45,  55,  60,  65,  70,
                                        75,  80,  85,  90,  95,  100, 105, 110, 115, 120, 130, 140, 150, 160,
                                        170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300,
                                        351, 352, 401, 402, 451, 452, 501, 502, 551, 552, 601, 602};
    return codes.contains(code);
}

QString severityName(CheckSeverity severity) {
    switch (severity) {
    case CheckSeverity::Error:
        return u"error"_s;
    case CheckSeverity::Warning:
        return u"warning"_s;
    case CheckSeverity::Note:
        return u"note"_s;
    }
    return {};
}

QList<RouteProblem> checkRoute(const RouteDocument& doc, const RouteCheckOptions& options) {
    return Checker(doc, options).run();
}

} // namespace velmora
