#include "diagram/station_cursor.h"

#include "routefile/numbers.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {
QString clockText(int seconds) {
    const int s = ((seconds % 86400) + 86400) % 86400;
    return u"%1:%2:%3"_s.arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}
} // namespace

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
    if (s.arrival) text += u" 着 "_s + clockText(*s.arrival);
    if (s.departure) text += u" 発 "_s + clockText(*s.departure);
    // The limit that holds from the station on (a step line: its start counts, its end does not).
    QString limit = u"制限なし"_s;
    for (const DiagramLimit& lim : diagram.limits)
        if (s.distance >= lim.from && s.distance < lim.to) limit = u"制限 %1 km/h"_s.arg(lim.speed);
    return text + u' ' + limit;
}

} // namespace velmora
