#pragma once

#include "document/table.h"

#include <QString>
#include <array>

namespace velmora {

// The single values of the route, in the order the route file stores them.
enum BasicField : int {
    RouteFolder, TrainFolder, RouteName, RouteKind, Destination, CrewTrainName,
    Crew0Image, Crew0X, Crew0Y, Crew0MaskX, Crew0MaskY,
    Crew1Image, Crew1X, Crew1Y, Crew1MaskX, Crew1MaskY,
    Crew2Image, Crew2X, Crew2Y, Crew2MaskX, Crew2MaskY,
    CouplingSound,
    Crew3Image, Crew3X, Crew3Y, Crew3MaskX, Crew3MaskY,
    DoorOpenSound, DoorCloseSound,
    LightImage, LightX, LightY,
    MotorKind, IdlingSound, MotorSound1, MotorSound2, MotorSound3, MotorSound4, BrakeSound,
    Handle, MaxSpeed, Acceleration, HornSound, Atc, AtcSound1, AtcSound2, AtcSound3, LeaderSpeed,
    BasicFieldCount
};
static_assert(BasicFieldCount == 48);

enum class FieldKind { Text, Real, Handle };

struct BasicFieldInfo {
    QString name;    // field name, as in messages of the tools
    QString caption; // the label beside its control on the main window
    QString control; // the control that holds its text
    FieldKind kind;
    int line;        // 1-based line of the route file
};
const BasicFieldInfo& basicFieldInfo(int field);
// First field of CrewVehicle i (its Image); X, Y, MaskX, MaskY follow.
int crewField(int vehicle);

enum class TableKind { Oncoming, Track, Station, NearScenery, FarScenery, RouteData };
enum class ColumnKind { Id, Text, Whole };

struct TableInfo {
    TableKind kind;
    QString name;     // RouteDataTable, ...
    QString caption;  // the section title, for messages
    QString gridBase; // MSFlexGrid5, ... (MSFlexGrid1 is an array of nine)
    int rows;         // including the header row
    int cols;         // including the ID column
};
const TableInfo& tableInfo(TableKind kind);
ColumnKind columnKind(TableKind kind, int col);
// The header of a column as set-up writes it.
QString columnHeader(TableKind kind, int col);

constexpr int kOncomingTables = 9;
QString oncomingCaption(int k); // "対向車1", ...

// One whole route as the editor holds it: every value is text.
struct RouteDocument {
    std::array<QString, BasicFieldCount> basic;
    std::array<QString, kOncomingTables> runningSound;
    std::array<Table, kOncomingTables> oncoming;
    Table track;
    Table station;
    Table nearScenery;
    Table farScenery;
    Table routeData;

    RouteDocument();

    Table& table(TableKind kind, int oncomingIndex = 0);
    const Table& table(TableKind kind, int oncomingIndex = 0) const;

    // The document of a freshly started editor: headers, IDs, widths, alignments, initial values.
    static RouteDocument blank();
    void setUp();

    // Cells, basic values and running sounds equal (headers and view state ignored).
    bool sameContent(const RouteDocument& other) const;
};

// Empties the data cells of section i of "All Clear" (0 oncoming, 1 track, 2 station,
// 3 near scenery, 4 route data, 5 far scenery) and leaves the current cell on the last data cell.
// The running sound and the entry state are the editor's to reset.
void clearSection(RouteDocument& doc, int section, int currentOncoming);

} // namespace velmora
