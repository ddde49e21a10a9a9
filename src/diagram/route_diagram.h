#pragma once

// The route diagram: the whole route along its distance in one picture, drawn from the route
// tables alone (it knows nothing of the editor, so the window, the command line and the script
// runner draw the same picture).
//
// The horizontal axis is the distance from the first station, the sum of the "駅間距離" of the
// rows after it. Lanes from top to bottom: station names and ticks (stop or pass), the
// time-distance diagram of the timetable, the height profile from the gradients, the speed limits
// as a step line with their event and turnout marks, and the special track and scenery sections as
// bands. A value the route check reports as an error is drawn where it stands, in the mark colour.

#include "document/route_document.h"
#include "routefile/route_check.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <optional>

class QPainter;

namespace velmora {

// One row of the route-data table that stands on the route (a station, or a position without one).
struct DiagramStation {
    int row = 0;                  // route-data row (ID row - 1)
    double distance = 0;          // metres from the first station
    QString name;                 // "駅名"
    bool pass = false;            // "停通" is "通過"
    std::optional<int> arrival;   // seconds of the day, when given
    std::optional<int> departure; // seconds of the day, when given
    bool marked = false;          // one of its station or time values is an error
};

struct DiagramProfilePoint {
    double distance = 0;
    double height = 0; // pixels of level change, summed from the start
    bool operator==(const DiagramProfilePoint&) const = default;
};

// One step of the speed-limit line: a limit of `speed` km/h from `from` to `to`.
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
    double to = 0;
    QString name; // the image name of the row it refers to, or its number
    int row = 0;
    bool marked = false;
};

// A point of the train's way in the time-distance diagram.
struct DiagramRunPoint {
    double distance = 0;
    double time = 0; // seconds from midnight of the first time; runs past 24 h after midnight
    int row = 0;
};

struct RouteDiagram {
    QString routeName;
    QList<DiagramStation> stations;
    QList<DiagramProfilePoint> profile;
    QList<DiagramLimit> limits;
    QList<DiagramEvent> events;
    QList<DiagramBand> bands;
    QList<DiagramRunPoint> run;
    double start = 0; // the axis: the smallest and largest distance that anything stands at
    double end = 0;
    // The note drawn instead of a route (an empty route), or empty.
    QString note;
};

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

// Draws the diagram into area; hoverDistance draws the guide line of the pointer (the window's).
void paintRouteDiagram(QPainter& painter, const QRectF& area, const RouteDiagram& diagram,
                       std::optional<double> hoverDistance = std::nullopt);

// What stands under a point of the area: the distance, the values of each lane there as text, and
// the route-data row of a station within a few pixels (-1 when none).
struct DiagramHit {
    bool inPlot = false;
    double distance = 0;
    QString text;
    int stationRow = -1;
};
DiagramHit hitRouteDiagram(const RouteDiagram& diagram, const QRectF& area, const QPointF& point);

// The diagram as a picture of the given size.
QImage renderRouteDiagram(const RouteDiagram& diagram, const QSize& size);

// The default picture size of the command line and the runner.
inline constexpr QSize kDefaultDiagramSize{1600, 900};

// Writes the diagram of a route to a .png or .svg file (by the suffix). SVG needs the writer that
// the programs with Qt Svg install (setDiagramSvgWriter); false with a reason in error otherwise.
bool writeRouteDiagram(const RouteDiagram& diagram, const QString& path, const QSize& size, QString* error);

using DiagramSvgWriter = bool (*)(const RouteDiagram& diagram, const QString& path, const QSize& size,
                                  QString* error);
void setDiagramSvgWriter(DiagramSvgWriter writer);

} // namespace velmora
