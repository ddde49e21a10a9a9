#include "routefile/route_check.h"

#include "assets/asset_paths.h"
#include "assets/folder_listings.h"
#include "routefile/numbers.h"
#include "routefile/route_file.h"
#include "routefile/value_rules.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

#include "routefile/cp932.h"

#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#endif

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
// (A plain array per table: the checks look up a slot for every cell they read.)
struct SlotIndex {
    static constexpr int kTables = kOncomingTables + 5; // the oncoming tables 0-8, then the others
    struct Grid {
        int rows = 0;
        int cols = 0;
        std::vector<int> at; // [row * cols + col]; -1 for a cell the file does not hold
    };
    std::array<Grid, kTables> cells;
    std::array<int, BasicFieldCount> basic{};
    std::array<int, kOncomingTables> running{};

    static int tableIndex(TableKind t, int k) {
        if (t != TableKind::Oncoming) return kOncomingTables - 1 + int(t);
        return k >= 0 && k < kOncomingTables ? k : -1;
    }

    SlotIndex() {
        const QList<RouteFileSlot>& layout = routeFileSlots();
        for (const RouteFileSlot& s : layout)
            if (s.kind == RouteSlotKind::Cell) {
                Grid& g = cells[tableIndex(s.table, s.oncoming)];
                g.rows = std::max(g.rows, s.row + 1);
                g.cols = std::max(g.cols, s.col + 1);
            }
        for (Grid& g : cells)
            g.at.assign(size_t(g.rows) * size_t(g.cols), -1);
        for (int i = 0; i < layout.size(); ++i) {
            const RouteFileSlot& s = layout[i];
            if (s.kind == RouteSlotKind::Cell) {
                Grid& g = cells[tableIndex(s.table, s.oncoming)];
                g.at[size_t(s.row) * size_t(g.cols) + size_t(s.col)] = i;
            } else if (s.kind == RouteSlotKind::Basic) {
                basic[s.basicField] = i;
            } else if (s.kind == RouteSlotKind::RunningSound) {
                running[s.oncoming] = i;
            }
        }
    }

    int cell(TableKind t, int k, int r, int c) const {
        const int i = tableIndex(t, k);
        if (i < 0) return -1;
        const Grid& g = cells[i];
        return r >= 0 && r < g.rows && c >= 0 && c < g.cols ? g.at[size_t(r) * size_t(g.cols) + size_t(c)]
                                                            : -1;
    }
};

const SlotIndex& slotIndex() {
    static const SlotIndex index;
    return index;
}

inline int slotOf(TableKind table, int oncoming, int row, int col) {
    return slotIndex().cell(table, oncoming, row, col);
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

// The sentences of the problems; RouteProblem::message() makes each from its parts.
enum Form : int {
    Literal,                     // text: the whole message
    EmptyValue,                  // a required value is empty
    EmptyFolder,                 // a folder value is empty while values name files in it
    HandleNotOneOrTwo,           // text: the Handle
    NotInChoices,                // text: the value; a: the ChoiceList
    BadReference,                // a: the number; b: the last ID
    ReferredNameEmpty,           // a: the number; b: the slot of the referred name; text: its header
    NoStationImage,              // text: the station name
    NoTrack,                     // text: the station name
    TimeOutOfRange,              // a: the value; b: its largest
    StationDistanceNotAboveZero, // a: the distance
    DistanceBelowZero,           // a: the distance
    BeyondSection,               // a: the distance; b: the section's length
    LimitOutOfOrder,             // a: the start before; b: the start
    UnknownLimitCode,            // a: the code
    EndBeforeStart,              // a: the end; b: the start
    NoSectionImage,              // a: the start; b: the end
    GradientOutOfOrder,          // a: the distance before; b: the distance
    NotAFolderName,              // text: the name
    NotAFileName,                // text: the name
    FileMissing,                 // text: the file's path as shown; a: the FileExt
    FileMissingNameExists,       // as FileMissing; the name without its extension is there
    DistanceWithoutStationRow,   // a: the distance
    FileNameNotUtf8,             // text: the file's path as shown; a: the FileExt
    FolderNamesNotUtf8,          // text: the folder as shown; a: how many names
    StoredAsOther,               // text: the cell's text; a: the number stored; b: 1 when shown as a whole number
    TextTooLong,                 // a: the text's length
};

enum FileExt { Bmp, Wav };

QString extText(double ext) {
    return int(ext) == Wav ? u".wav"_s : u".bmp"_s;
}

// The lists of values the editor offers for a text column, and each list as a message shows it.
enum ChoiceList {
    Motor,
    AtcChoice,
    Behaviour,
    Density,
    Count,
    Crossing,
    Tunnel,
    StopPass,
    Platform,
    YesNo,
    Doors,
    HighLow,
    ChoiceListCount
};

struct Choices {
    QStringList values;
    QString joined;
};

const std::array<Choices, ChoiceListCount>& choiceLists() {
    static const std::array<Choices, ChoiceListCount> lists = [] {
        std::array<QStringList, ChoiceListCount> v;
        v[Motor] = {u"VVVF"_s, u"一般"_s};
        v[AtcChoice] = {u"搭載"_s, u"未搭載"_s};
        v[Behaviour] = {u"停車"_s, u"通過"_s, u"追越"_s, u"退避"_s, u"電留前"_s, u"電留中"_s, u"電留後"_s};
        v[Density] = {u"過密"_s, u"普通"_s, u"寡少"_s};
        v[Count] = {u"極多"_s, u"多"_s, u"普通"_s, u"少"_s, u"極少"_s};
        v[Crossing] = {u"Ｆ"_s};
        v[Tunnel] = {u"Ｔ"_s};
        v[StopPass] = {u"停車"_s, u"通過"_s};
        v[Platform] = {u"対向"_s, u"島内"_s, u"島外"_s};
        v[YesNo] = {u"有"_s, u"無"_s};
        v[Doors] = {u"開"_s, u"閉"_s};
        v[HighLow] = {u"high"_s, u"low"_s};
        std::array<Choices, ChoiceListCount> lists;
        for (int i = 0; i < ChoiceListCount; ++i)
            lists[i] = {v[i], v[i].join(u"、"_s)};
        return lists;
    }();
    return lists;
}


// The name of a slot's value as routeSlotPlace gives it with the route's document, from the header
// the editor shows over a cell's column (empty: the set-up header; for a station column of an
// oncoming table, its number: "駅N").
QString placeName(int slot, const QString& header) {
    const RouteFileSlot& s = routeFileSlots()[slot];
    if (s.kind != RouteSlotKind::Cell) return routeSlotPlace(s);
    const int id = s.table == TableKind::RouteData ? s.row - 1 : s.row;
    const QString section = s.table == TableKind::Oncoming
                                ? u"対向併走車「%1」"_s.arg(oncomingCaption(s.oncoming))
                                : routeSectionName(s.table);
    const QString gap = section.endsWith(u'）') || section.endsWith(u'」') ? QString() : u" "_s;
    const bool stationColumn = s.table == TableKind::Oncoming && s.col >= 9;
    const QString column = !header.isEmpty() && !(stationColumn && header == QString::number(s.col - 8))
                               ? header
                           : stationColumn ? u"駅%1"_s.arg(s.col - 8)
                                           : columnHeader(s.table, s.col);
    return u"%1%2ID %3 の「%4」"_s.arg(section, gap, QString::number(id), column);
}

// The value of a text of ASCII digits (at most nine) after an optional "-": what numberOfText and
// wholeValue give for it; nullopt for any other text.
std::optional<qint32> plainWhole(const QString& text) {
    const qsizetype n = text.size();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype first = n > 0 && p[0] == u'-' ? 1 : 0;
    if (n == first || n - first > 9) return std::nullopt;
    qint32 v = 0;
    for (qsizetype i = first; i < n; ++i) {
        if (p[i] < u'0' || p[i] > u'9') return std::nullopt;
        v = v * 10 + (p[i] - u'0');
    }
    return first ? -v : v;
}

// The names in a folder that are not UTF-8, as code page 932 reads them (the names of a zip made on
// Windows and unpacked without converting them); a name that is not code page 932 either is kept
// as its bytes read as Latin-1. Only systems whose file names are bytes can hold such names.
QStringList namesNotUtf8(const QString& dir) {
    QStringList names;
#ifdef Q_OS_UNIX
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (!d) return names;
    while (const dirent* e = ::readdir(d)) {
        const QByteArrayView raw(e->d_name);
        if (std::all_of(raw.begin(), raw.end(), [](char c) { return uchar(c) < 0x80; })) continue;
        QStringDecoder utf8(QStringDecoder::Utf8);
        (void)QString(utf8(raw));
        if (!utf8.hasError()) continue;
        const cp932::DecodeResult r = cp932::decode(raw);
        names << (r.error ? QString::fromLatin1(raw) : r.text);
    }
    ::closedir(d);
#else
    Q_UNUSED(dir);
#endif
    return names;
}

// The listings of the install folder's folders, kept between checks: the editor checks the route
// after every pause in typing, and reading a dozen folders each time took as long as the rest of
// the check. A kept listing is given again while the folder at its path has the identity and the
// times it had when it was read (an entry added, removed or renamed changes the folder's times;
// another folder moved to the path is another file). As with the editor's own kept listings, a
// listing is kept only when the folder's times were at least two seconds old when it was read (a
// change within the same tick of a coarse clock would leave them unchanged) and none of its
// entries was a symbolic link (whose target can change without the folder).
class KeptListings {
  public:
    static QStringList list(const QString& dir, FolderListings::Kind kind) {
        return instance().get(dir, kind == FolderListings::Kind::Files ? kFiles : kSubFolders);
    }
    // The folder's names that are not UTF-8 (namesNotUtf8), kept by the same rule: a route that
    // names missing files looks for them after every edit.
    static QStringList notUtf8(const QString& dir) { return instance().get(dir, kNotUtf8); }

  private:
    enum Which { kFiles, kSubFolders, kNotUtf8 };
    static KeptListings& instance() {
        static KeptListings kept;
        return kept;
    }
    static QStringList read(const QString& dir, Which which, bool* symLinks = nullptr) {
        if (which == kNotUtf8) return namesNotUtf8(dir);
        const auto kind = which == kFiles ? FolderListings::Kind::Files : FolderListings::Kind::SubFolders;
        return FolderListings::read(dir, kind, QString(), symLinks);
    }

#ifdef Q_OS_UNIX
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        Stamp stamp;
        QStringList names;
    };
    static constexpr qint64 kSettledNs = FolderListings::kSettledMs * 1'000'000;
    static constexpr int kMostKept = 64; // an install folder's route and train folders, and some

    static bool stampOf(const QString& dir, Stamp& stamp) {
        struct stat st;
        if (dir.isEmpty() || ::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.modified = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
        stamp.changed = qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
        return true;
    }

    QStringList get(const QString& dir, Which which) {
        QHash<QString, Kept>& kept = kept_[which];
        Stamp before;
        if (!stampOf(dir, before)) return read(dir, which);
        {
            const QMutexLocker lock(&mutex_);
            const auto found = kept.constFind(dir);
            if (found != kept.cend() && found->stamp == before) return found->names;
        }
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const qint64 listedAt = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
        bool symLinks = false;
        QStringList names = read(dir, which, &symLinks);
        Stamp after;
        const bool keep = !symLinks && stampOf(dir, after) && after == before &&
                          listedAt - before.modified >= kSettledNs && listedAt - before.changed >= kSettledNs;
        const QMutexLocker lock(&mutex_);
        if (keep) {
            if (kept.size() >= kMostKept) kept.clear();
            kept.insert(dir, {before, names});
        } else {
            kept.remove(dir);
        }
        return names;
    }

    QMutex mutex_;
    QHash<QString, Kept> kept_[3]; // by Which
#else
    QStringList get(const QString& dir, Which which) { return read(dir, which); }
#endif
};

// One folder of the install folder whose files the route names.
struct AssetGroup {
    QString dir;       // full path; empty when its folder is missing
    QString shown;     // the folder relative to the install folder, for messages
    FileExt ext;
    QList<int> values; // the slots of the values naming files in it
};

class Checker {
  public:
    Checker(const RouteDocument& doc, const RouteCheckOptions& options) : doc_(doc), options_(options) {
        // Names of the values as the editor shows them after a load: the station columns of the
        // oncoming tables are headed by the station names.
        for (int j = 1; j <= kRouteRows; ++j) {
            const QString& name = doc.routeData.cell(j, 7);
            if (name != QString::number(j)) stationHeaders_[j] = name;
        }
        problems_.reserve(1024);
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
        numberTexts();
        cellLengths();
        if (options_.assetRoot)
            assets(*options_.assetRoot);
        else
            note(
                u"インストールフォルダの指定（--asset-root）がないため、フォルダと画像・音のファイルは確かめていません"_s);
        return inFileOrder();
    }

  private:
    // --- reporting -------------------------------------------------------------------------

    // The problems by line and field, those of one field in the order found. Slot i is field i of
    // the file, so the problems are sorted by slot (those without one, at line 0, first): counted
    // per slot, then each swapped straight to its place, in the list itself.
    QList<RouteProblem> inFileOrder() {
        const int n = int(problems_.size());
        std::vector<int> start(kRouteFileFields + 2, 0);
        for (const RouteProblem& p : std::as_const(problems_))
            ++start[p.slot + 2];
        for (int i = 1; i < int(start.size()); ++i)
            start[i] += start[i - 1];
        std::vector<int> to(n);
        bool sorted = true;
        for (int i = 0; i < n; ++i) {
            to[i] = start[problems_.at(i).slot + 1]++;
            sorted = sorted && to[i] == i;
        }
        if (sorted) return std::move(problems_);
        // A problem is relocatable (Q_RELOCATABLE_TYPE): it is swapped as bytes.
        auto* bytes = reinterpret_cast<std::byte*>(problems_.data());
        constexpr size_t size = sizeof(RouteProblem);
        std::byte held[size];
        for (int i = 0; i < n; ++i)
            while (to[i] != i) {
                const int j = to[i];
                std::memcpy(held, bytes + i * size, size);
                std::memcpy(bytes + i * size, bytes + j * size, size);
                std::memcpy(bytes + j * size, held, size);
                std::swap(to[i], to[j]);
            }
        return std::move(problems_);
    }

    // A problem with its sentence; the caller fills in the sentence's parts. Nothing here makes
    // text: the message is made when it is read.
    RouteProblem& add(CheckSeverity severity, CheckKind kind, int slot, Form form) {
        RouteProblem& p = problems_.emplace_back();
        p.severity = severity;
        p.kind = kind;
        p.slot = slot;
        if (slot >= 0) {
            const RouteFileSlot& s = layout_[slot];
            p.line = s.line;
            p.field = s.field;
            p.header = headerOf(s);
        }
        p.sentence = form;
        return p;
    }
    RouteProblem& error(CheckKind kind, int slot, Form form) {
        return add(CheckSeverity::Error, kind, slot, form);
    }
    RouteProblem& warning(CheckKind kind, int slot, Form form) {
        return add(CheckSeverity::Warning, kind, slot, form);
    }
    // A problem whose message is made at once (the rare ones).
    void add(CheckSeverity severity, CheckKind kind, int slot, const QString& message) {
        add(severity, kind, slot, Literal).text = message;
    }
    void error(CheckKind kind, int slot, const QString& message) {
        add(CheckSeverity::Error, kind, slot, message);
    }
    void warning(CheckKind kind, int slot, const QString& message) {
        add(CheckSeverity::Warning, kind, slot, message);
    }
    void note(const QString& message) { add(CheckSeverity::Note, CheckKind::MissingFolder, -1, message); }

    // The header the editor shows over the column of a cell slot when it is not the set-up header
    // (the station names over the station columns of the oncoming tables); empty otherwise.
    const QString& headerOf(const RouteFileSlot& s) {
        static const QString none;
        if (s.kind != RouteSlotKind::Cell) return none;
        if (s.table == TableKind::Oncoming && s.col >= 9) return stationHeaders_[s.col - 8];
        Q_ASSERT(s.col < kMaxCols);
        const int key =
            (s.table == TableKind::Oncoming ? s.oncoming : kOncomingTables - 1 + int(s.table)) * kMaxCols +
            s.col;
        if (!headerIndex_[key]) {
            const QString& shown = doc_.table(s.table, s.oncoming).cell(0, s.col);
            if (!shown.isEmpty() && shown != columnHeader(s.table, s.col)) {
                headers_.append(shown);
                headerIndex_[key] = quint16(headers_.size());
            } else {
                headerIndex_[key] = kSetUpHeader;
            }
        }
        return headerIndex_[key] == kSetUpHeader ? none : headers_[headerIndex_[key] - 1];
    }
    QString place(int slot) { return placeName(slot, headerOf(layout_[slot])); }
    int slotOf(TableKind table, int oncoming, int row, int col) const { return index_.cell(table, oncoming, row, col); }
    int routeSlot(int r, int c) const { return slotOf(TableKind::RouteData, 0, r, c); }
    // The route data's cells are read for nearly every check: read in place, not through a call.
    const QString& route(int r, int c) const {
        static const QString none;
        const Table& t = doc_.routeData;
        return t.inRange(r, c) ? t.rowCells(r)[c] : none;
    }
    // Most number cells hold a plain whole number; it is read without the general parse.
    double number(int r, int c) const {
        const QString& t = route(r, c);
        const std::optional<qint32> v = plainWhole(t);
        return v ? double(*v) : numberOfText(t);
    }
    qint32 whole(int r, int c) const {
        const QString& t = route(r, c);
        const std::optional<qint32> v = plainWhole(t);
        return v ? *v : wholeNumber(t);
    }
    static std::optional<qint32> wholeOf(const QString& t) {
        const std::optional<qint32> v = plainWhole(t);
        return v ? v : wholeValue(t);
    }
    static QString rowName(int r) { return u"路線データ入力 ID %1"_s.arg(r - 1); }

    bool hasStation(int r) const { return routeRowHasStation(doc_, r); }

    // --- checks ----------------------------------------------------------------------------

    void unsavable() {
        for (const RouteFileError& e : routeFileProblems(doc_))
            error(CheckKind::Unsavable, e.slot, e.message);
    }

    // Every cell of every table below its header row, ID column left out: the tables' own columns
    // only (a table wider than the file's never counts).
    template <class Visit>
    void forEachCell(Visit visit) const {
        for (TableKind kind : {TableKind::Oncoming, TableKind::Track, TableKind::Station, TableKind::NearScenery,
                               TableKind::FarScenery, TableKind::RouteData}) {
            const int tables = kind == TableKind::Oncoming ? kOncomingTables : 1;
            for (int k = 0; k < tables; ++k) {
                const Table& t = doc_.table(kind, k);
                const int cols = std::min(t.cols(), tableInfo(kind).cols);
                for (int r = 1; r < t.rows(); ++r) {
                    const QString* row = t.rowCells(r);
                    for (int c = 1; c < cols; ++c)
                        visit(kind, k, r, c, row[c]);
                }
            }
        }
    }

    // A number cell holds a text; the file stores its whole value. A text that shows another number
    // ("1,234", "12.5", "10:05:00") would be saved as a number the author never saw. Most cells are
    // empty or plain digits and cost one look.
    void numberTexts() {
        forEachCell([this](TableKind kind, int k, int r, int c, const QString& text) {
            if (text.isEmpty() || plainWhole(text) || columnKind(kind, c) != ColumnKind::Whole || storedAsShown(text))
                return;
            RouteProblem& p = warning(CheckKind::NumberAsStored, slotOf(kind, k, r, c), StoredAsOther);
            p.text = text;
            p.a = wholeNumber(text);
            const std::optional<QString> whole = wholeCellText(text);
            p.b = whole ? 1 : 0;
        });
    }

    // A file written elsewhere may hold a cell longer than typing or a paste lets a cell take. It
    // is kept whole (a load never cuts the author's data) and said here, by its length alone.
    void cellLengths() {
        forEachCell([this](TableKind kind, int k, int r, int c, const QString& text) {
            if (text.size() > kMaxCellText)
                warning(CheckKind::CellTooLong, slotOf(kind, k, r, c), TextTooLong).a = double(text.size());
        });
    }

    void requiredValues() {
        // With an install folder, the folder check says it together with what it means there.
        if (!options_.assetRoot)
            for (int f : {int(RouteFolder), int(TrainFolder)})
                if (doc_.basic[f].isEmpty()) warning(CheckKind::EmptyRequired, basicSlot(f), EmptyValue);
        for (int f : {int(AtcSound2), int(AtcSound3)})
            if (doc_.basic[f].isEmpty()) warning(CheckKind::EmptyRequired, basicSlot(f), EmptyValue);
        const std::optional<double> handle = handleValue(doc_.basic[Handle]);
        if (handle && *handle != 1 && *handle != 2)
            warning(CheckKind::NotInList, basicSlot(Handle), HandleNotOneOrTwo).text = doc_.basic[Handle];
    }

    // The lists hold one to seven values: looking through them, lengths first, is quicker than
    // hashing the text.
    static bool inList(const QString& text, ChoiceList list) {
        for (const QString& v : choiceLists()[list].values)
            if (v.size() == text.size() && v == text) return true;
        return false;
    }

    void listValue(int slot, const QString& text, ChoiceList list) {
        if (text.isEmpty() || inList(text, list)) return;
        notInList(slot, text, list);
    }

    void notInList(int slot, const QString& text, ChoiceList list) {
        RouteProblem& p = warning(CheckKind::NotInList, slot, NotInChoices);
        p.text = text;
        p.a = list;
    }

    // The columns first to last of every data row of a table, each value judged against list. Most
    // of a full route's problems come from here (the oncoming tables' 36 behaviour columns): the
    // rows are read straight from the table and a cell's slot is looked up only for a problem.
    void listColumns(TableKind table, int oncoming, int first, int last, ChoiceList list) {
        const Table& t = doc_.table(table, oncoming);
        if (last >= t.cols()) {
            // Not the set-up shape: the cells beyond the table read as empty.
            for (int r = 1; r < t.rows(); ++r)
                for (int c = first; c <= last; ++c)
                    listValue(slotOf(table, oncoming, r, c), t.cell(r, c), list);
            return;
        }
        for (int r = 1; r < t.rows(); ++r) {
            const QString* row = t.rowCells(r);
            for (int c = first; c <= last; ++c) {
                const QString& text = row[c];
                if (!text.isEmpty() && !inList(text, list)) notInList(slotOf(table, oncoming, r, c), text, list);
            }
        }
    }

    void textLists() {
        listValue(basicSlot(MotorKind), doc_.basic[MotorKind], Motor);
        listValue(basicSlot(Atc), doc_.basic[Atc], AtcChoice);
        for (int k = 0; k < kOncomingTables; ++k) {
            // Row by row, as the file holds them: density, count, then the behaviour columns.
            const Table& t = doc_.oncoming[k];
            if (t.cols() <= 44) {
                for (int r = 1; r < t.rows(); ++r) {
                    listValue(slotOf(TableKind::Oncoming, k, r, 4), t.cell(r, 4), Density);
                    listValue(slotOf(TableKind::Oncoming, k, r, 5), t.cell(r, 5), Count);
                    for (int c = 9; c <= 44; ++c)
                        listValue(slotOf(TableKind::Oncoming, k, r, c), t.cell(r, c), Behaviour);
                }
                continue;
            }
            for (int r = 1; r < t.rows(); ++r) {
                const QString* row = t.rowCells(r);
                listValue(slotOf(TableKind::Oncoming, k, r, 4), row[4], Density);
                listValue(slotOf(TableKind::Oncoming, k, r, 5), row[5], Count);
                for (int c = 9; c <= 44; ++c) {
                    const QString& text = row[c];
                    if (!text.isEmpty() && !inList(text, Behaviour))
                        notInList(slotOf(TableKind::Oncoming, k, r, c), text, Behaviour);
                }
            }
        }
        listColumns(TableKind::Track, 0, 7, 7, Crossing);
        listColumns(TableKind::NearScenery, 0, 2, 2, Tunnel);

        const std::pair<int, ChoiceList> routeLists[] = {
            {9, StopPass}, {11, Platform}, {12, YesNo}, {13, YesNo}, {14, Doors}};
        for (int r = 1; r <= kRouteRows; ++r) {
            for (const auto& [c, list] : routeLists)
                listValue(routeSlot(r, c), route(r, c), list);
            for (int k = 1; k <= kGradients; ++k)
                listValue(routeSlot(r, gradientDistanceCol(k) + 1), route(r, gradientDistanceCol(k) + 1),
                          HighLow);
        }
    }

    void references() {
        struct Ref {
            int col;
            TableKind target;
        };
        QList<Ref> refs;
        for (int c = 1; c < tableInfo(TableKind::RouteData).cols; ++c)
            if (const std::optional<TableKind> t = referredTable(c)) refs.append({c, *t});
        for (int r = 1; r <= kRouteRows; ++r) {
            for (const Ref& ref : refs) {
                const std::optional<qint32> v = wholeOf(route(r, ref.col));
                if (!v || *v == 0) continue; // beyond 32 bits: the writer's refusal says it
                const Table& target = doc_.table(ref.target);
                const int slot = routeSlot(r, ref.col);
                if (*v < 1 || *v >= target.rows()) {
                    RouteProblem& p = error(CheckKind::BadReference, slot, BadReference);
                    p.a = *v;
                    p.b = target.rows() - 1;
                } else if (target.cell(*v, 1).isEmpty()) {
                    const int named = slotOf(ref.target, 0, *v, 1);
                    RouteProblem& p = error(CheckKind::EmptyReference, slot, ReferredNameEmpty);
                    p.a = *v;
                    p.b = named;
                    p.text = headerOf(layout_[named]);
                }
            }
            if (!route(r, 7).isEmpty()) {
                if (whole(r, 10) == 0)
                    warning(CheckKind::MissingReference, routeSlot(r, 10), NoStationImage).text = route(r, 7);
                if (whole(r, 15) == 0)
                    warning(CheckKind::MissingReference, routeSlot(r, 15), NoTrack).text = route(r, 7);
            }
        }
    }

    void times() {
        // Each part within its range: an hour 0-23, a minute or second 0-59.
        for (int r = 1; r <= kRouteRows; ++r)
            for (int c = 1; c <= 6; ++c) {
                const qint32 v = whole(r, c);
                const int top = c == 1 || c == 4 ? 23 : 59;
                if (v < 0 || v > top) {
                    RouteProblem& p = error(CheckKind::TimeRange, routeSlot(r, c), TimeOutOfRange);
                    p.a = v;
                    p.b = top;
                }
            }
        // The order of the given times (those with a part out of range are left to the message
        // above).
        struct Last {
            qint64 seconds;
            int row;
            bool departure;
        };
        std::optional<Last> last;
        for (const TimetableTime& time : timetableTimes(doc_)) {
            if (!time.inRange) continue;
            const int r = time.row;
            const qint64 t = time.seconds;
            const QString what = time.departure ? u"発時刻"_s : u"着時刻"_s;
            if (last && t < last->seconds && last->seconds - t <= kMidnightStep) {
                const QString before = last->departure ? u"発時刻"_s : u"着時刻"_s;
                const QString message =
                    last->row == r ? u"%1 の%2 %3 が%4 %5 より前です（着時刻が発時刻の後です）"_s.arg(
                                         rowName(r), what, timeText(int(t)), before, timeText(int(last->seconds)))
                                   : u"%1 の%2 %3 が ID %4 の%5 %6 より前です"_s.arg(
                                         rowName(r), what, timeText(int(t)), QString::number(last->row - 1),
                                         before, timeText(int(last->seconds)));
                error(CheckKind::TimeOrder, routeSlot(r, time.departure ? 4 : 1), message);
            }
            last = Last{t, r, time.departure};
        }
    }

    void stationDistances() {
        // The first row is the starting station: it has no station before it.
        for (int r = 2; r <= kRouteRows; ++r)
            if (hasStation(r) && !(number(r, 8) > 0))
                error(CheckKind::StationDistance, routeSlot(r, 8), StationDistanceNotAboveZero).a =
                    number(r, 8);
            else if (!hasStation(r) && number(r, 8) != 0)
                warning(CheckKind::DistanceWithoutStation, routeSlot(r, 8), DistanceWithoutStationRow).a =
                    number(r, 8);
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
                if (v < 0) {
                    warning(CheckKind::NegativeDistance, slot, DistanceBelowZero).a = v;
                } else if (length < v) {
                    RouteProblem& p = error(CheckKind::SectionLength, slot, BeyondSection);
                    p.a = v;
                    p.b = length;
                }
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
                if (start < before) {
                    RouteProblem& p =
                        error(CheckKind::LimitOrder, routeSlot(r, limitStartCol(k)), LimitOutOfOrder);
                    p.a = before;
                    p.b = start;
                }
            }
            for (int k = 1; k < kLimitSlots; ++k) {
                const std::optional<qint32> code = wholeOf(route(r, limitCodeCol(k)));
                if (!code || isSpeedLimitCode(*code)) continue;
                error(CheckKind::LimitCode, routeSlot(r, limitCodeCol(k)), UnknownLimitCode).a = *code;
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
                if (end < start) {
                    RouteProblem& p = error(CheckKind::SectionEnd, routeSlot(r, s.start + 1), EndBeforeStart);
                    p.a = end;
                    p.b = start;
                }
                const bool image =
                    std::any_of(s.numbers.begin(), s.numbers.end(), [&](int c) { return whole(r, c) != 0; });
                if ((start != 0 || end != 0) && !image) {
                    RouteProblem& p = warning(CheckKind::SectionWithoutImage, routeSlot(r, s.numbers.first()),
                                              NoSectionImage);
                    p.a = start;
                    p.b = end;
                }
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
                if (distance < before) {
                    RouteProblem& p = error(CheckKind::GradientOrder, routeSlot(r, gradientDistanceCol(k)),
                                            GradientOutOfOrder);
                    p.a = before;
                    p.b = distance;
                }
            }
        }
    }

    // --- the install folder ----------------------------------------------------------------

    // The folder `name` among the sub-folders of parent: exact, else one that differs only in
    // letter case (reported), else empty (reported). Non-plain names are reported and never used.
    QString folder(const QString& parent, const QString& shownParent, int slot, bool hasNames) {
        const QString name = doc_.basic[layout_[slot].basicField];
        if (name.isEmpty()) {
            add(hasNames ? CheckSeverity::Error : CheckSeverity::Warning, CheckKind::MissingFolder, slot,
                hasNames ? EmptyFolder : EmptyValue);
            return {};
        }
        if (!isPlainName(name)) {
            error(CheckKind::NotAName, slot, NotAFolderName).text = name;
            return {};
        }
        const QStringList names = subFoldersOf(parent);
        if (names.contains(name)) return AssetPaths::join(parent, name);
        for (const QString& n : names)
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                warning(CheckKind::LetterCase, slot,
                        u"%1「%2」のフォルダは大文字小文字の違う「%3/%4」しかありません"_s.arg(
                            place(slot), name, shownParent, n));
                return AssetPaths::join(parent, n);
            }
        if (KeptListings::notUtf8(parent).contains(name, Qt::CaseInsensitive)) {
            warning(CheckKind::NameEncoding, slot,
                    u"%1「%2」: フォルダ「%3/%2」の名前が UTF-8 ではなく Windows の文字コード（cp932）のままです。"
                    u"「%3」で convmv -f cp932 -t utf8 -r --notest * を実行して名前を直してください"_s.arg(
                        place(slot), name, shownParent));
            return {};
        }
        error(CheckKind::MissingFolder, slot,
              u"%1「%2」のフォルダ「%3/%2」がありません"_s.arg(place(slot), name, shownParent));
        return {};
    }

    static QStringList subFoldersOf(const QString& dir) {
        return KeptListings::list(dir, FolderListings::Kind::SubFolders);
    }

    const QStringList& filesOf(const QString& dir) {
        auto it = listings_.find(dir);
        if (it == listings_.end())
            it = listings_.insert(dir, KeptListings::list(dir, FolderListings::Kind::Files));
        return *it;
    }

    void checkGroup(const AssetGroup& g) {
        const QString ext = extText(g.ext);
        // The folder's names that are not UTF-8, looked up once a group and only when a file is missing.
        std::optional<QStringList> notUtf8Names;
        auto notUtf8 = [&]() -> const QStringList& {
            if (!notUtf8Names) notUtf8Names = notUtf8Of(g.dir);
            return *notUtf8Names;
        };
        const QString shownSlash = g.shown + u'/';
        for (int slot : g.values) {
            const RouteFileSlot& s = layout_[slot];
            const QString name = s.kind == RouteSlotKind::Basic ? doc_.basic[s.basicField]
                                 : s.kind == RouteSlotKind::RunningSound
                                     ? doc_.runningSound[s.oncoming]
                                     : doc_.table(s.table, s.oncoming).cell(s.row, s.col);
            if (name.isEmpty()) continue;
            // The path as messages show it; the file's name is its end.
            QString path;
            path.reserve(shownSlash.size() + name.size() + ext.size());
            path.append(shownSlash).append(name).append(ext);
            const QString file =
                QString::fromRawData(path.constData() + shownSlash.size(), name.size() + ext.size());
            if (!isPlainName(file)) {
                error(CheckKind::NotAName, slot, NotAFileName).text = name;
                continue;
            }
            if (g.dir.isEmpty()) continue; // its folder is missing: reported once at the folder
            const QStringList& files = filesOf(g.dir);
            if (files.contains(file)) continue;
            const auto other = std::find_if(files.begin(), files.end(), [&](const QString& f) {
                return f.compare(file, Qt::CaseInsensitive) == 0;
            });
            if (other != files.end()) {
                warning(CheckKind::LetterCase, slot,
                        u"%1の「%2」: 「%3」は大文字小文字の違う「%4」しかありません"_s.arg(place(slot), name,
                                                                                            path, *other));
            } else if (notUtf8().contains(file, Qt::CaseInsensitive)) {
                // The file is there, its name in the bytes of another code page.
                RouteProblem& p = warning(CheckKind::NameEncoding, slot, FileNameNotUtf8);
                p.text = path;
                p.a = g.ext;
            } else {
                RouteProblem& p = error(CheckKind::MissingFile, slot,
                                        files.contains(name) ? FileMissingNameExists : FileMissing);
                p.text = path;
                p.a = g.ext;
                const QStringList& others = notUtf8();
                if (!others.isEmpty() && !encodingReported_.contains(g.dir)) {
                    // A name the route gives differently may still be one of them: said once a folder.
                    encodingReported_.insert(g.dir);
                    RouteProblem& w = warning(CheckKind::NameEncoding, slot, FolderNamesNotUtf8);
                    w.text = g.shown;
                    w.a = double(others.size());
                }
            }
        }
    }

    // The names of a folder that are not UTF-8, read once a check (only for a folder missing a file).
    const QStringList& notUtf8Of(const QString& dir) {
        auto it = notUtf8_.find(dir);
        if (it == notUtf8_.end()) it = notUtf8_.insert(dir, KeptListings::notUtf8(dir));
        return *it;
    }

    void assets(const QString& root) {
        const AssetPaths paths(root);
        const QString routeMaterial = u"路線素材"_s;
        const QString trains = u"列車"_s;

        QList<int> routeSounds, oncoming, track, station, nearImages, farImages;
        for (int k = 0; k < kOncomingTables; ++k) {
            routeSounds.append(runningSoundSlot(k));
            for (int r = 1; r <= 10; ++r)
                oncoming.append(slotOf(TableKind::Oncoming, k, r, 1));
        }
        for (int r = 1; r <= kRouteRows; ++r)
            routeSounds << routeSlot(r, 76) << routeSlot(r, 77);
        QList<int> trainSounds;
        for (int r = 1; r < doc_.track.rows(); ++r) {
            track.append(slotOf(TableKind::Track, 0, r, 1));
            trainSounds.append(slotOf(TableKind::Track, 0, r, 6));
        }
        for (int r = 1; r < doc_.station.rows(); ++r)
            station.append(slotOf(TableKind::Station, 0, r, 1));
        for (int r = 1; r < doc_.nearScenery.rows(); ++r)
            nearImages.append(slotOf(TableKind::NearScenery, 0, r, 1));
        for (int r = 1; r < doc_.farScenery.rows(); ++r)
            farImages.append(slotOf(TableKind::FarScenery, 0, r, 1));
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
                    const RouteFileSlot& s = layout_[slot];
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
        const FileExt bmp = Bmp;
        const FileExt wav = Wav;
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
            if (subFoldersOf(t).contains(u"day"_s))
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
    // The layout and its index, looked up once per check instead of once per cell.
    const QList<RouteFileSlot>& layout_ = routeFileSlots();
    const SlotIndex& index_ = slotIndex();
    std::array<QString, kRouteRows + 1> stationHeaders_; // [station column - 8]
    // Headers of the other columns, looked at once each: [table (oncoming 0-8, then the others) * kMaxCols +
    // col]. 0: not looked at yet; kSetUpHeader: the set-up header; else 1 + its index in headers_.
    static constexpr int kMaxCols = 128;
    static constexpr quint16 kSetUpHeader = 0xffff;
    std::array<quint16, (kOncomingTables + 5) * kMaxCols> headerIndex_{};
    QList<QString> headers_;
    const RouteCheckOptions& options_;
    QHash<QString, QStringList> listings_;
    QHash<QString, QStringList> notUtf8_;
    QSet<QString> encodingReported_;
    QList<RouteProblem> problems_;
};

} // namespace

std::optional<TableKind> referredTable(int col) {
    if (col == 10) return TableKind::Station;
    if (col == 15 || (col >= 28 && col <= 37 && (col - 28) % 3 == 0)) return TableKind::Track;
    if (col == 40 || col == 41 || (col >= 42 && col <= 57 && (col - 42) % 4 < 2))
        return TableKind::NearScenery;
    if (col == 58 || col == 59 || (col >= 60 && col <= 75 && (col - 60) % 4 < 2))
        return TableKind::FarScenery;
    return std::nullopt;
}

int cellSlot(TableKind table, int oncoming, int row, int col) {
    return slotOf(table, oncoming, row, col);
}

int basicSlot(int field) {
    return slotIndex().basic[field];
}

int runningSoundSlot(int oncoming) {
    return slotIndex().running[oncoming];
}

bool isSpeedLimitCode(qint64 code) {
    static constexpr qint64 codes[] = {0,   1,   2,   3,   4,   25,  30,  35,  40,  45,  55,  60,  65,  70,
                                       75,  80,  85,  90,  95,  100, 105, 110, 115, 120, 130, 140, 150, 160,
                                       170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300,
                                       351, 352, 401, 402, 451, 452, 501, 502, 551, 552, 601, 602};
    static_assert(std::is_sorted(std::begin(codes), std::end(codes)));
    return std::binary_search(std::begin(codes), std::end(codes), code);
}

bool routeRowHasStation(const RouteDocument& doc, int row) {
    const Table& t = doc.routeData;
    if (!t.inRange(row, 10)) return false;
    const QString& no = t.cell(row, 10);
    const std::optional<qint32> plain = plainWhole(no);
    return !t.cell(row, 7).isEmpty() || (plain ? *plain : wholeNumber(no)) != 0;
}

QList<TimetableTime> timetableTimes(const RouteDocument& doc) {
    const Table& t = doc.routeData;
    auto part = [&](int r, int c) -> qint64 {
        if (!t.inRange(r, c)) return 0;
        const QString& text = t.cell(r, c);
        const std::optional<qint32> plain = plainWhole(text);
        return plain ? *plain : wholeNumber(text);
    };
    struct Read {
        TimetableTime time;
        bool zero; // 0:00:00
    };
    QList<Read> all;
    for (int r = 1; r <= kRouteRows; ++r)
        for (bool departure : {false, true}) {
            const int first = departure ? 4 : 1;
            const qint64 h = part(r, first), m = part(r, first + 1), s = part(r, first + 2);
            Read read;
            read.time.row = r;
            read.time.departure = departure;
            read.time.seconds = h * 3600 + m * 60 + s;
            read.time.inRange = h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
            read.zero = h == 0 && m == 0 && s == 0;
            all.append(read);
        }
    QList<TimetableTime> times;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Read& read = all[i];
        if (read.zero) {
            // Midnight only where a stopping station's other time is given and times stand on
            // both sides (the other time of its row is one of them).
            const int r = read.time.row;
            const Read& other = all[read.time.departure ? i - 1 : i + 1];
            if (other.zero || !routeRowHasStation(doc, r) || t.cell(r, 9) == u"通過"_s) continue;
            const auto given = [](const Read& x) { return !x.zero; };
            const bool before = std::any_of(all.begin(), all.begin() + i, given);
            const bool after = std::any_of(all.begin() + i + 1, all.end(), given);
            if (!before || !after) continue;
        }
        times.append(read.time);
    }
    return times;
}

QString RouteProblem::message() const {
    const RouteProblem& p = *this;
    if (p.sentence == Literal) return p.text;
    const QString place = slot >= 0 ? placeName(slot, p.header) : QString();
    const RouteFileSlot* s = slot >= 0 ? &routeFileSlots()[slot] : nullptr;
    switch (Form(p.sentence)) {
    case Literal:
        break;
    case EmptyValue:
        return u"%1が空です（必須の項目です）"_s.arg(place);
    case EmptyFolder:
        return u"%1が空です。画像や音はこのフォルダから読まれます"_s.arg(place);
    case HandleNotOneOrTwo:
        return u"%1の「%2」は「１」でも「２」でもありません"_s.arg(place, p.text);
    case NotInChoices:
        return u"%1の「%2」はエディタの選択肢（%3）にありません"_s.arg(place, p.text,
                                                                       choiceLists()[int(p.a)].joined);
    case BadReference:
        return u"%1の %2 は%3の ID（1～%4）にありません"_s.arg(place, QString::number(qint32(p.a)),
                                                               tableInfo(*referredTable(s->col)).caption,
                                                               QString::number(qint32(p.b)));
    case ReferredNameEmpty:
        return u"%1の %2 が指す%3が空です"_s.arg(place, QString::number(qint32(p.a)),
                                                 placeName(int(p.b), p.text));
    case NoStationImage:
        return u"%1が 0 です。駅名「%2」の行に駅の画像がありません"_s.arg(place, p.text);
    case NoTrack:
        return u"%1が 0 です。駅名「%2」の区間に線路がありません"_s.arg(place, p.text);
    case TimeOutOfRange:
        return u"%1の %2 は 0～%3 の範囲にありません"_s.arg(place, QString::number(qint32(p.a)),
                                                            QString::number(qint32(p.b)));
    case StationDistanceNotAboveZero:
        return u"%1が %2 です。駅のある行では前の駅からの距離を 0 より大きく入れてください"_s.arg(
            place, formatReal(p.a));
    case DistanceWithoutStationRow:
        return u"%1が %2 ですが、この行には「駅名」も「駅No」もありません（駅のない行は駅として扱われません）"_s.arg(
            place, formatReal(p.a));
    case FileNameNotUtf8: {
        const QString name = p.text.sliced(p.text.lastIndexOf(u'/') + 1).chopped(extText(p.a).size());
        const QString folder = p.text.first(p.text.lastIndexOf(u'/'));
        return u"%1の「%2」: 「%3」の名前が UTF-8 ではなく Windows の文字コード（cp932）のままです。"
               u"フォルダ「%4」で convmv -f cp932 -t utf8 --notest * を実行して名前を直してください"_s.arg(
                   place, name, p.text, folder);
    }
    case StoredAsOther:
        return p.b != 0
                   ? u"%1の「%2」はルートファイルに %3 として保存されます。桁区切りなしで「%4」と入れてください"_s.arg(
                         place, p.text, QString::number(qint64(p.a)), *wholeCellText(p.text))
                   : u"%1の「%2」は整数ではないため、ルートファイルに %3 として保存されます"_s.arg(
                         place, p.text, QString::number(qint64(p.a)));
    case TextTooLong:
        return u"%1の文字列は %2 文字あり、エディタで 1 つのセルに入れられる %3 文字を超えています。"
               u"値は読み込んだまま保存されます（編集するには %3 文字以内に短くしてください）"_s.arg(
                   place, countText(qint64(p.a)), countText(kMaxCellText));
    case FolderNamesNotUtf8:
        return u"%1: フォルダ「%2」に UTF-8 でない名前が %3 個あります（Windows で作った zip をそのまま展開したものなど）。"
               u"convmv -f cp932 -t utf8 --notest * をそのフォルダで実行して名前を直してください"_s.arg(
                   place, p.text, QString::number(qint64(p.a)));
    case DistanceBelowZero:
        return u"%1が %2 です。距離は駅からのメートルで、0 以上です"_s.arg(place, formatReal(p.a));
    case BeyondSection:
        return u"%1の %2: %3"_s.arg(place, formatReal(p.a), oneLine(distanceMessage(p.b)));
    case LimitOutOfOrder:
        return u"%1: %2"_s.arg(place, oneLine(orderMessage(s->row - 1, (s->col - limitStartCol(1)) / 2 + 1,
                                                           qint32(p.a), qint32(p.b))));
    case UnknownLimitCode: {
        const qint32 code = qint32(p.a);
        return u"%1の %2 は制限の一覧にない値です%3"_s.arg(place, QString::number(code),
                                                           code == 50 ? u"（50 はありません）"_s : QString());
    }
    case EndBeforeStart:
        return u"%1%2 が「%3」%4 より前です"_s.arg(
            place, formatReal(p.a), columnHeader(TableKind::RouteData, s->col - 1), formatReal(p.b));
    case NoSectionImage:
        return u"%1が 0 です。%2 と %3 の区間に画像がありません"_s.arg(place, formatReal(p.a),
                                                                       formatReal(p.b));
    case GradientOutOfOrder:
        return u"%1: %2"_s.arg(
            place, oneLine(gradientOrderMessage(s->row - 1, (s->col - gradientDistanceCol(1)) / 3 + 1,
                                                qint32(p.a), qint32(p.b))));
    case NotAFolderName:
        return u"%1の「%2」はフォルダ名になりません"_s.arg(place, p.text);
    case NotAFileName:
        return u"%1の「%2」はファイル名になりません"_s.arg(place, p.text);
    case FileMissing:
    case FileMissingNameExists: {
        // The name is the path's last part without its extension: a plain name holds no "/".
        const QString name = p.text.sliced(p.text.lastIndexOf(u'/') + 1).chopped(extText(p.a).size());
        if (p.sentence == FileMissing) return u"%1の「%2」: 「%3」がありません"_s.arg(place, name, p.text);
        return u"%1の「%2」: 「%3」がありません（「%4」はあります）"_s.arg(place, name, p.text, name);
    }
    }
    return p.text;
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
