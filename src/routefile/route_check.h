#pragma once

// Route checking beyond the editor's live checks: the whole route at once, as the game will meet it.
// The live checks judge one box at the moment it changes; these judge every row of every table of a
// loaded route, with the same rules where the editor has one (the section length, the order of the
// speed-limit starts and of the gradient distances) and a few that the editor leaves to the author
// (references to empty rows, times, files that are not in the install folder).
//
// Every problem is tied to the field of the route file where the value stands (its line and field),
// and names the value as the editor shows it: table, row ID and column header.

#include "document/route_document.h"

#include <QList>
#include <QString>
#include <optional>

namespace velmora {

enum class CheckSeverity : quint8 {
    Error,   // the game would meet a wrong value, or the file cannot be saved again
    Warning, // probably a mistake, but the route can run (or works on one system and not another)
    Note,    // information about the check itself
};

// What a problem is about, for callers that filter (the message says it all for people).
enum class CheckKind : quint8 {
    Unsavable,           // the writer refuses the value (quote, line break, no Shift-JIS code, range)
    EmptyReference,      // a "No" column names a row whose name is empty
    BadReference,        // a "No" column names no row of its table at all
    MissingReference,    // a row with a station has no station image or no main track
    MissingFolder,       // the route or train folder is empty or not in the install folder
    MissingFile,         // an image or sound name without its file
    LetterCase,          // the file exists only with other letter case
    NotAName,            // a name that cannot be part of a path (separator, "..")
    EmptyRequired,       // a required value of the basic settings is empty
    TimeRange,           // an hour above 23, a minute or second above 59, or a negative time
    TimeOrder,           // a time before the time before it (arrival after departure included)
    StationDistance,     // "駅間距離" not above 0 for a row that has a station
    SectionLength,       // a distance beyond the length of its section
    NegativeDistance,    // a distance below 0
    LimitOrder,          // a speed-limit start below the start of the limit before it
    LimitCode,           // a speed-limit code that is not one of the list
    SectionEnd,          // a special section that ends before it starts
    SectionWithoutImage, // a special section with distances but no track or scenery number
    GradientOrder,       // a gradient distance below the one before it
    NotInList,           // a text that is not one of the values the editor offers for its column
    DistanceWithoutStation, // a "駅間距離" on a row with neither station name nor station image
    NameEncoding,        // a name on disk that is not UTF-8 (a Windows zip unpacked as it was)
    NumberAsStored,      // a number cell whose text the file stores as another number ("1,234" as 1)
    CellTooLong,         // a cell text longer than the editor lets a cell take (a file from elsewhere)
};

struct RouteProblem {
    CheckSeverity severity = CheckSeverity::Error;
    CheckKind kind = CheckKind::Unsavable;
    int line = 0;  // 1-based line of the route file; 0 when the problem has no field
    int field = 0; // 1-based field within that line
    int slot = -1; // index into routeFileSlots(); -1 when none

    // The problem in one Japanese sentence, naming the value as the editor shows it (table, row ID
    // and column header). Made on each call from the parts below: a full route has thousands of
    // problems, and a reader looks at a screenful of them.
    QString message() const;

    // What the message is made of, as the check found it (kept small: a full route has thousands).
    quint8 sentence = 0; // which sentence
    QString header;      // the header the editor shows over the value's column when it is not the set-up one
    QString text;        // the value concerned, or the whole message of a sentence without parts
    double a = 0;        // numbers of the sentence (values, limits, a slot)
    double b = 0;
};

struct RouteCheckOptions {
    // The install folder. Without one, the checks of folders and files are left out and one Note
    // says so.
    std::optional<QString> assetRoot;
};

// Every problem of a route, in file order (line, field), the problems of one field in the order of
// the checks. The document is one read by readRouteFile (or held by the editor).
} // namespace velmora

// A problem's strings move with it: the lists of a full route grow without copying them.
Q_DECLARE_TYPEINFO(velmora::RouteProblem, Q_RELOCATABLE_TYPE);

namespace velmora {

QList<RouteProblem> checkRoute(const RouteDocument& doc, const RouteCheckOptions& options = {});

// "error", "warning" or "note".
QString severityName(CheckSeverity severity);

// The index into routeFileSlots() of a table cell, a basic field and a running sound.
int cellSlot(TableKind table, int oncoming, int row, int col);
int basicSlot(int field);
int runningSoundSlot(int oncoming);

// Whether a route-data row (1-36) is a station: it has a "駅名" or a "駅No". Other rows place
// values along the route but are not stations.
bool routeRowHasStation(const RouteDocument& doc, int row);

// A time of the timetable as the check reads it.
struct TimetableTime {
    int row = 0;            // route-data row (1-36)
    bool departure = false; // "発" (else "着")
    qint64 seconds = 0;     // hours * 3600 + minutes * 60 + seconds, whatever the parts hold
    bool inRange = true;    // every part within 0-23 (hours) or 0-59
};
// The given times of the route in file order. 0:00:00 counts as not given (the first arrival, the
// last departure, a station passed without times), except on a stopping station whose other time
// is given when given times stand before and after it: there it is midnight.
QList<TimetableTime> timetableTimes(const RouteDocument& doc);

// The table whose row a "No" column of the route data names (駅No, 主線路No, the special-track Nos,
// the near- and far-scenery Nos); nullopt for other columns.
std::optional<TableKind> referredTable(int col);

// True when a whole value is one of the speed-limit codes ("00" to "04", the speeds, the turnouts).
bool isSpeedLimitCode(qint64 code);

} // namespace velmora
