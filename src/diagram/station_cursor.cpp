#include "diagram/station_cursor.h"

#include "routefile/numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

int stepStation(const RouteDiagram& diagram, int current, StationStep step) {
    const int count = int(diagram.stations.size());
    if (count == 0) return -1;
    const bool none = current < 0 || current >= count;
    switch (step) {
    case StationStep::First: return 0;
    case StationStep::Last: return count - 1;
    case StationStep::Next: return none ? 0 : std::min(current + 1, count - 1);
    case StationStep::Previous: return none ? count - 1 : std::max(current - 1, 0);
    }
    return -1;
}

QString describeStation(const RouteDiagram& diagram, int index) {
    if (index < 0 || index >= diagram.stations.size()) return {};
    const DiagramStation& s = diagram.stations[index];
    QString text = u"駅 %1/%2 ID %3「%4」%5"_s.arg(index + 1)
                       .arg(diagram.stations.size())
                       .arg(s.row - 1)
                       .arg(s.name, s.pass ? u"通過"_s : u"停車"_s);
    text += u" 距離 %1 m"_s.arg(formatReal(std::round(s.distance * 10) / 10));
    for (bool departure : {false, true})
        if (const QString t = stationTimeText(s, departure); !t.isEmpty()) text += u' ' + t;
    // The limit that holds from the station on (a step line: its start counts, its end does not),
    // and the row's limits that are errors.
    return text + u' ' + limitText(diagram, s.distance, s.row);
}

} // namespace velmora
