#pragma once

// The route diagram without a pointer: the keys step from station to station, and a screen
// reader reads the station the keyboard stands on (name, distance, times, limit). The window's
// diagram keeps only the index; what a step does and what is read are worked out here.

#include "diagram/route_diagram.h"

#include <QString>

namespace velmora {

enum class StationStep { Next, Previous, First, Last };

// The station (index into diagram.stations) a step leads to from current; current -1 (none yet)
// goes to the first station on Next and First, the last on Previous and Last. A step past either
// end stays; -1 when the diagram has no stations.
int stepStation(const RouteDiagram& diagram, int current, StationStep step);

// What a screen reader says for a station: "駅 2/5 ID 1「乙」停車 距離 800 m 着 10:05:00 発 10:06:00
// 制限 60 km/h"; empty for an index out of range.
QString describeStation(const RouteDiagram& diagram, int index);

} // namespace velmora
