#pragma once

// The route diagram: the whole route along its distance in one picture, drawn from the route
// tables alone (it knows nothing of the editor, so the window, the command line and the script
// runner draw the same picture).
//
// The horizontal axis is the distance from the first station, the sum of the "駅間距離" of the
// rows after it. Lanes from top to bottom: station names and ticks (stop or pass), the
// time-distance diagram of the timetable, the height profile from the gradients, the speed limits
// as a step line with their event and turnout marks, and the special track and scenery sections as
// bands. The diagram never draws a value where the route does not put it: each value stands within
// its section (one beyond it at the section's edge, with an arrow), and every route-data value the
// route check calls an error is drawn where it stands in the mark colour, with a mark.

#include "document/route_document.h"
#include "routefile/route_check.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

namespace velmora {

// Which way a value lies beyond the place it is drawn at (its section's end, the time axis).
enum class DiagramArrow : quint8 { None, Left, Right, Up, Down };

// A route-data row that is a station (the route check's rule: a "駅名" or a "駅No").
struct DiagramStation {
    int row = 0;                     // route-data row (ID row - 1)
    double distance = 0;             // metres from the first station
    QString name;                    // "駅名"
    bool pass = false;               // "停通" is "通過"
    std::optional<qint64> arrival;   // seconds from midnight as the parts give them, when given
    std::optional<qint64> departure; // (the route check's rule for 0:00:00)
    // The times as the route's cells write them ("60:00:00", "10:75:00"); empty: from the seconds.
    QString arrivalText, departureText;
    // A part beyond its range (hours 0-23, minutes and seconds 0-59), as the check finds it.
    bool arrivalOutOfRange = false, departureOutOfRange = false;
    bool marked = false;             // one of its station or time values is an error
};

// A point of the height profile; the line runs through the points in file order.
struct DiagramProfilePoint {
    double distance = 0;
    double height = 0;   // pixels of level change, summed from the start
    bool marked = false; // the stretch from the point before to this one comes from an error
    bool jump = false;   // a new stretch begins here (a value out of order), not joined to the one before
    bool operator==(const DiagramProfilePoint&) const = default;
};

// One step of the speed-limit line: a limit of `speed` km/h from `from` to `to` (a step that never
// applies, as one closed before its own start, has from == to: a tick where it stands).
struct DiagramLimit {
    double from = 0;
    double to = 0;
    int speed = 0;
    int code = 0;   // the code as entered (60, 351, ...)
    int branch = 0; // 0 none, 1 turnout to the left, 2 to the right
    int row = 0;
    bool marked = false;
};

// An event code of a speed-limit slot ("01" to "04"), or a code the list does not hold.
struct DiagramEvent {
    double distance = 0;
    int code = 0;
    int row = 0;
    bool marked = false;
};

enum class DiagramBandKind { Track, NearScenery, FarScenery };

struct DiagramBand {
    DiagramBandKind kind = DiagramBandKind::Track;
    double from = 0;
    double to = 0; // an end before the start (an error) is drawn at the start: to == from
    QString name;  // the image name of the row it refers to, or its number
    int row = 0;
    bool marked = false;
};

// A point of the train's way in the time-distance diagram.
struct DiagramRunPoint {
    double distance = 0;
    double time = 0; // seconds from midnight of the first time; runs past 24 h after midnight
    int row = 0;
    DiagramArrow arrow = DiagramArrow::None; // beyond the time axis: drawn at its edge
};

enum class DiagramLane : quint8 { Stations, Timetable, Profile, Limits, Bands };

// A value the route check calls an error, where the diagram draws it: every error of a
// route-data cell has one (a red diamond, with an arrow when the value lies beyond its place).
struct DiagramMark {
    int row = 0; // the route-data cell
    int col = 0;
    DiagramLane lane = DiagramLane::Stations;
    double distance = 0; // where along the axis (within the value's section)
    // Up the lane: the time (Timetable, within the axis), the height (Profile), the speed
    // (Limits; below 0 the event row at the top), the band's row 0-2 (Bands).
    double value = 0;
    DiagramArrow arrow = DiagramArrow::None;
};

struct RouteDiagram {
    QString routeName;
    QList<DiagramStation> stations;
    QList<DiagramProfilePoint> profile;
    QList<DiagramLimit> limits;
    QList<DiagramEvent> events;
    QList<DiagramBand> bands;
    QList<DiagramRunPoint> run;
    QList<DiagramMark> marks;
    double start = 0; // the axis: the first and the last place a row of the route stands at
    double end = 0;
    // The note drawn instead of a route (an empty route), or empty.
    QString note;
};

// The time axis reaches at most this far after the route's first time (and half a day before
// it); times beyond are drawn at its edge with an arrow.
inline constexpr double kDiagramTimeAfter = 48 * 3600.0;
inline constexpr double kDiagramTimeBefore = 12 * 3600.0;

// Gathers what the diagram shows from a route; the errors among problems mark the values they name.
RouteDiagram buildRouteDiagram(const RouteDocument& doc, const QList<RouteProblem>& problems = {});

// Where the lanes and the axis of a diagram stand inside an area.
struct DiagramLayout {
    QRectF plot; // the common horizontal extent of all lanes
    QRectF stations, timetable, profile, limits, bands;
    double axisY = 0; // the distance axis line
    double start = 0, end = 0;
    double timeMin = 0, timeMax = 0;
    double heightMin = 0, heightMax = 0;
    int speedMax = 0;

    double x(double distance) const;
    double distanceAt(double x) const;
    double timeY(double time) const;
    double heightY(double height) const;
    double speedY(double speed) const;
};
DiagramLayout layoutDiagram(const RouteDiagram& diagram, const QRectF& area);

// The colours of the things a test or a reader looks for.
namespace diagram_colours {
inline const QColor background{255, 255, 255};
inline const QColor stop{0, 70, 170};    // tick of a stopping station
inline const QColor pass{130, 130, 130}; // tick of a passed station
inline const QColor profile{40, 140, 40};
inline const QColor limit{210, 80, 0};
inline const QColor run{20, 20, 120};
inline const QColor mark{220, 0, 0}; // a value the check reports as an error
} // namespace diagram_colours

// A text of the diagram: its baseline's start, the angle of the baseline (degrees, clockwise), the
// font and the colour.
struct DiagramText {
    QPointF at;
    double angle = 0;
    QString text;
    QFont font;
    QColor colour;
};
using DiagramTextSink = std::function<void(const DiagramText&)>;

// Draws the diagram into area; hoverDistance draws the guide line of the pointer (the window's).
// With a text sink, the texts go to it instead of the painter (the SVG writer writes each one as a
// whole text element).
void paintRouteDiagram(QPainter& painter, const QRectF& area, const RouteDiagram& diagram,
                       std::optional<double> hoverDistance = std::nullopt, const DiagramTextSink& texts = {});

// The font of the diagram's texts: a Japanese face at 12 pixels over base.
QFont diagramFont(const QFont& base);

// Where a station's name is drawn: its baseline's start, turned like all names, and the box it
// covers. Names whose boxes would meet (stations at one distance, or a few pixels apart) move
// along the lane, each clear of the one before, and a leader line ties each moved name to its tick.
struct DiagramNamePlace {
    int station = 0;   // index into stations
    QPointF at;        // the baseline's start
    QPolygonF box;     // the text's box, turned
    QPointF tick;      // the top of the station's tick
    bool leader = false;
};
inline constexpr double kDiagramNameAngle = -35;
QList<DiagramNamePlace> placeStationNames(const RouteDiagram& diagram, const DiagramLayout& layout,
                                          const QFont& font);

// The row captions of the special-section lane ("線路", "近景", "遠景"): each one's rectangle
// and the font they are drawn in, smaller where the rows are low (and shortened side by side
// below any readable size), so that they never meet.
struct DiagramCaptions {
    QFont font;
    QStringList texts;   // the captions, top to bottom ("線" for "線路" where rows are too low)
    QList<QRectF> boxes; // the text's box of each caption
};
DiagramCaptions bandCaptions(const DiagramLayout& layout, const QFont& font);

// What stands under a point of the area: the distance, the values of each lane there as text, and
// the route-data row of a station within a few pixels (-1 when none). Stations at one distance
// stand in one stack (their rows in route order): on the tick, stationRow is the first of them;
// on a name, the stack holds only that station.
struct DiagramHit {
    bool inPlot = false;
    double distance = 0;
    QString text;
    int stationRow = -1;
    QList<int> stack;
};
DiagramHit hitRouteDiagram(const RouteDiagram& diagram, const QRectF& area, const QPointF& point);

// What a reader is told of a station's time: the time as the route writes it, never folded into a
// day ("着 60:00:00 範囲外"); empty when the station has no such time.
QString stationTimeText(const DiagramStation& station, bool departure);
// What a reader is told of the speed limits at a distance: the limit that holds there ("制限 60
// km/h", "制限なし"), then every limit and event of route-data row `row` that the check calls an
// error, with its value and "エラー" (a red mark is never read as "制限なし" alone).
QString limitText(const RouteDiagram& diagram, double distance, int row);

// The diagram as a picture of the given size.
QImage renderRouteDiagram(const RouteDiagram& diagram, const QSize& size);

// The default picture size of the command line and the runner, and the sizes a picture may have.
inline constexpr QSize kDefaultDiagramSize{1600, 900};
inline constexpr QSize kMinDiagramSize{200, 150};
inline constexpr int kMaxDiagramSide = 8192;

// Writes the diagram of a route to a .png or .svg file (by the suffix). SVG needs the writer that
// the programs with Qt Svg install (setDiagramSvgWriter); false with a reason in error otherwise.
bool writeRouteDiagram(const RouteDiagram& diagram, const QString& path, const QSize& size, QString* error);

using DiagramSvgWriter = bool (*)(const RouteDiagram& diagram, const QString& path, const QSize& size,
                                  QString* error);
void setDiagramSvgWriter(DiagramSvgWriter writer);

} // namespace velmora
