#include "diagram/route_diagram.h"

#include "routefile/numbers.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"
#include "routefile/value_rules.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace velmora {

namespace {

constexpr int kRouteRows = 36;
constexpr int kGradients = 4;
constexpr int kSpecials = 4;
constexpr int kLimitSlots = 11;
// A step back in time larger than this is the run passing midnight (as the route check takes it).
constexpr int kMidnightStep = 12 * 3600;
// The axis of a route without length: one kilometre, so that an empty route still shows a scale.
constexpr double kEmptyLength = 1000;
// The least height of the special-section lane: three rows of a 10-pixel caption and its margins.
constexpr double kBandLaneMin = 3 * 15 + 12;

int limitStartCol(int k) {
    return 78 + 2 * (k - 1);
}
int limitCodeCol(int k) {
    return 79 + 2 * (k - 1);
}
int gradientCol(int k) {
    return 16 + 3 * (k - 1);
}

double finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// A time of the axis as the clock shows it (the day left out).
QString timeText(double seconds) {
    const qint64 day = 24 * 3600;
    const qint64 s = (qint64(std::llround(std::clamp(seconds, -1e15, 1e15))) % day + day) % day;
    return u"%1:%2:%3"_s.arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

// A time as the route gives it, an hour beyond the day included (99999:00:00).
QString partsText(qint64 seconds) {
    const QString sign = seconds < 0 ? u"-"_s : QString();
    const qint64 s = seconds < 0 ? -seconds : seconds;
    return sign + u"%1:%2:%3"_s.arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
}

QString distanceText(double metres) {
    if (std::abs(metres) >= 1000) return u"%1 km"_s.arg(metres / 1000, 0, 'f', 3);
    return u"%1 m"_s.arg(formatReal(std::round(metres * 10) / 10));
}

QString eventName(int code) {
    switch (code) {
    case 0:
        return u"制限解除"_s;
    case 1:
        return u"デッドセクション予告"_s;
    case 2:
        return u"デッドセクション開始"_s;
    case 3:
        return u"デッドセクション終了"_s;
    case 4:
        return u"警笛"_s;
    }
    return u"一覧にない制限 %1"_s.arg(code);
}

// Reads the route-data table into the diagram's lists. Every value is drawn within its section
// (a value beyond it at the section's edge, with an arrow), and every route-data value that the
// route check calls an error gets a mark where it is drawn; so does every "No" that names a row of
// the station, track or scenery tables with an error.
class Builder {
  public:
    Builder(const RouteDocument& doc, const QList<RouteProblem>& problems) : doc_(doc) {
        const QList<RouteFileSlot>& layout = routeFileSlots();
        QSet<int> namedRowErrors; // rows of the station, track and scenery tables with an error
        for (const RouteProblem& p : problems) {
            if (p.severity != CheckSeverity::Error || p.slot < 0 || p.slot >= layout.size()) continue;
            const RouteFileSlot& s = layout[p.slot];
            if (s.kind != RouteSlotKind::Cell) continue;
            if (s.table == TableKind::RouteData)
                errors_.insert(s.row * 128 + s.col);
            else if (s.table != TableKind::Oncoming)
                namedRowErrors.insert(int(s.table) * 1024 + s.row);
        }
        // An error in a row of those tables stands where the route data names that row: its "No"
        // is marked as an error of its own would be.
        if (namedRowErrors.isEmpty()) return;
        for (int r = 1; r <= kRouteRows; ++r)
            for (int c = 1; c <= 98; ++c)
                if (const std::optional<TableKind> t = referredTable(c)) {
                    const qint32 no = whole(r, c);
                    if (no > 0 && namedRowErrors.contains(int(*t) * 1024 + no)) errors_.insert(r * 128 + c);
                }
    }

    RouteDiagram build() {
        RouteDiagram d;
        d.routeName = doc_.basic[RouteName];
        int last = 0;
        for (int r = 1; r <= kRouteRows; ++r)
            if (rowUsed(r)) last = r;
        // Where each row stands: the first at 0, each next one its "駅間距離" further.
        at_.fill(0.0, last + 2);
        for (int r = 2; r <= last; ++r)
            at_[r] = at_[r - 1] + distance(r, 8);
        for (int r = 1; r <= last; ++r) {
            // The section of a row reaches to the row below ("駅間距離" of that row); the last row
            // has none. A section of a length below 0 (an error) holds nothing.
            const double length = r < last ? std::max(0.0, distance(r + 1, 8)) : 0;
            station(d, r);
            gradients(d, r, at_[r], length);
            limits(d, r, at_[r], length);
            bands(d, r, at_[r], length);
        }
        timetable(d);
        // Errors of values without a place of their own (bells, main track and scenery, ...)
        // stand at their row.
        for (int r = 1; r <= last; ++r)
            for (int c = 1; c <= 98; ++c)
                if (error(r, c) && !marked_.contains(r * 128 + c))
                    addMark(d, r, c, DiagramLane::Stations, at_[r], 0, DiagramArrow::None);
        d.start = d.end = 0;
        for (int r = 1; r <= last; ++r) {
            d.start = std::min(d.start, at_[r]);
            d.end = std::max(d.end, at_[r]);
        }
        if (last == 0)
            d.note = u"路線データがありません（駅間距離の合計は 0 m です）"_s;
        else if (d.end - d.start <= 0)
            d.note = u"駅間距離が入っていません（駅間距離の合計は 0 m です）"_s;
        if (d.end - d.start <= 0) d.end = d.start + kEmptyLength;
        return d;
    }

  private:
    const QString& cell(int r, int c) const { return doc_.routeData.cell(r, c); }
    // A distance in metres; beyond what a route can hold it is kept at a bound that adds up safely.
    double distance(int r, int c) const { return std::clamp(finite(numberOfText(cell(r, c))), -1e12, 1e12); }
    // A value beyond 32 bits counts as 0 here (the check reports it).
    qint32 whole(int r, int c) const { return wholeValue(cell(r, c)).value_or(0); }
    bool error(int r, int c) const { return errors_.contains(r * 128 + c); }
    bool anyError(int r, int from, int to) const {
        for (int c = from; c <= to; ++c)
            if (error(r, c)) return true;
        return false;
    }

    bool rowUsed(int r) const {
        for (int c = 1; c <= 98; ++c) {
            const QString& t = cell(r, c);
            if (t.isEmpty()) continue;
            const std::optional<double> v = parseReal(t);
            if (!v || *v != 0) return true;
        }
        return false;
    }

    // A place within a section: clamped to it, with the arrow that says which way the value lies.
    struct Place {
        double at;
        DiagramArrow arrow;
    };
    static Place place(double sectionStart, double length, double value) {
        if (value < 0) return {sectionStart, DiagramArrow::Left};
        if (value > length) return {sectionStart + length, DiagramArrow::Right};
        return {sectionStart + value, DiagramArrow::None};
    }

    // A mark for cell (r, c) when the check calls it an error.
    void addMark(RouteDiagram& d, int r, int c, DiagramLane lane, double at, double value, DiagramArrow arrow) {
        if (!error(r, c)) return;
        d.marks.append({r, c, lane, at, value, arrow});
        marked_.insert(r * 128 + c);
    }

    void station(RouteDiagram& d, int r) {
        for (int c : {7, 8, 9, 10, 11, 12, 13, 14, 15, 40, 41, 58, 59, 76, 77})
            addMark(d, r, c, DiagramLane::Stations, at_[r], 0, DiagramArrow::None);
        if (!routeRowHasStation(doc_, r)) return;
        DiagramStation s;
        s.row = r;
        s.distance = at_[r];
        s.name = cell(r, 7);
        s.pass = cell(r, 9) == u"通過"_s;
        s.marked = anyError(r, 1, 15) || error(r, 40) || error(r, 41) || error(r, 58) || error(r, 59) ||
                   error(r, 76) || error(r, 77);
        stationIndex_[r] = int(d.stations.size());
        d.stations.append(s);
    }

    // Appends a point of the profile; one behind the line's end begins a new stretch.
    static void profilePoint(RouteDiagram& d, double at, double height, bool marked) {
        d.profile.append({at, height, marked, !d.profile.isEmpty() && at < d.profile.last().distance});
    }

    // A gradient changes the level by its amount from its distance on, evenly up to the next
    // gradient of the section (or the section's end): the profile is a line of ramps, in file
    // order; a gradient before the one before it (an error) begins a stretch of its own.
    void gradients(RouteDiagram& d, int r, double at, double length) {
        struct Change {
            int col;
            Place place;
            double amount;
            bool marked;
        };
        QList<Change> changes;
        for (int k = 1; k <= kGradients; ++k) {
            const int c = gradientCol(k);
            const double amount = std::clamp(finite(numberOfText(cell(r, c + 2))), -1e12, 1e12);
            const QString& way = cell(r, c + 1);
            const Place p = place(at, length, distance(r, c));
            if (amount == 0 || (way != u"high"_s && way != u"low"_s)) {
                // No change of level; an error among its values still stands where it says.
                const double h = d.profile.isEmpty() ? 0 : d.profile.last().height;
                for (int col = c; col <= c + 2; ++col)
                    addMark(d, r, col, DiagramLane::Profile, p.at, h, p.arrow);
                continue;
            }
            changes.append({c, p, way == u"high"_s ? amount : -amount, anyError(r, c, c + 2)});
        }
        if (changes.isEmpty()) return;
        double height = d.profile.isEmpty() ? 0 : d.profile.last().height;
        if (d.profile.isEmpty() || d.profile.last().distance != at) profilePoint(d, at, height, false);
        for (int i = 0; i < changes.size(); ++i) {
            const Change& ch = changes[i];
            const double from = ch.place.at;
            double to = i + 1 < changes.size() ? changes[i + 1].place.at : at + length;
            if (to < from) to = from; // the next one stands before it: a step here
            for (int col = ch.col; col <= ch.col + 2; ++col)
                addMark(d, r, col, DiagramLane::Profile, from, height, ch.place.arrow);
            profilePoint(d, from, height, ch.marked);
            height += ch.amount;
            profilePoint(d, to, height, ch.marked);
        }
    }

    void limits(RouteDiagram& d, int r, double at, double length) {
        int last = 0;
        for (int k = 1; k <= kLimitSlots; ++k)
            if (whole(r, limitStartCol(k)) != 0 || (k < kLimitSlots && whole(r, limitCodeCol(k)) != 0))
                last = k;
        // A limit holds from its start to the next slot's start; the last one used holds to the
        // end of the section. Every section starts without a limit. Slots between used ones follow
        // the file as it stands: an empty one lifts the limit from its start (0), so a limit that
        // the next slot closes before its own start never applies and is drawn as a tick.
        int speed = 0, code = 0, branch = 0;
        bool marked = false;
        double from = at;
        auto close = [&](double to, bool closingMarked) {
            if (speed > 0)
                d.limits.append({from, std::max(from, to), speed, code, branch, r,
                                 marked || closingMarked || to < from});
        };
        for (int k = 1; k <= last && k < kLimitSlots; ++k) {
            const Place p = place(at, length, distance(r, limitStartCol(k)));
            const int c = whole(r, limitCodeCol(k));
            const bool slotMarked = error(r, limitStartCol(k)) || error(r, limitCodeCol(k));
            if ((c >= 1 && c <= 4) || !isSpeedLimitCode(c)) {
                d.events.append({p.at, c, r, slotMarked || !isSpeedLimitCode(c)});
                addMark(d, r, limitStartCol(k), DiagramLane::Limits, p.at, -1, p.arrow);
                addMark(d, r, limitCodeCol(k), DiagramLane::Limits, p.at, -1, p.arrow);
                continue;
            }
            close(p.at, slotMarked);
            from = p.at;
            code = c;
            marked = slotMarked;
            if (c == 0) {
                speed = 0;
                branch = 0;
            } else if (c > 300) {
                speed = c / 10;
                branch = c % 10;
            } else {
                speed = c;
                branch = 0;
            }
            addMark(d, r, limitStartCol(k), DiagramLane::Limits, p.at, speed, p.arrow);
            addMark(d, r, limitCodeCol(k), DiagramLane::Limits, p.at, speed, p.arrow);
        }
        if (last == kLimitSlots) {
            const Place p = place(at, length, distance(r, limitStartCol(kLimitSlots)));
            addMark(d, r, limitStartCol(kLimitSlots), DiagramLane::Limits, p.at, speed, p.arrow);
            close(p.at, error(r, limitStartCol(kLimitSlots)));
        } else {
            close(at + length, false);
        }
    }

    void bands(RouteDiagram& d, int r, double at, double length) {
        struct Kind {
            DiagramBandKind kind;
            int noCol;
            int startCol;
            const Table* table;
        };
        QList<Kind> kinds;
        for (int k = 0; k < kSpecials; ++k)
            kinds.append({DiagramBandKind::Track, 28 + 3 * k, 29 + 3 * k, &doc_.track});
        for (int k = 0; k < kSpecials; ++k)
            kinds.append({DiagramBandKind::NearScenery, 42 + 4 * k, 44 + 4 * k, &doc_.nearScenery});
        for (int k = 0; k < kSpecials; ++k)
            kinds.append({DiagramBandKind::FarScenery, 60 + 4 * k, 62 + 4 * k, &doc_.farScenery});
        for (const Kind& k : kinds) {
            const double startValue = distance(r, k.startCol), endValue = distance(r, k.startCol + 1);
            const int no = whole(r, k.noCol);
            if (startValue == 0 && endValue == 0 && no == 0) continue;
            const Place from = place(at, length, startValue), to = place(at, length, endValue);
            QString name = no > 0 && no < k.table->rows() ? k.table->cell(no, 1) : QString();
            if (name.isEmpty()) name = QString::number(no);
            const double row = double(int(k.kind));
            d.bands.append({k.kind, from.at, std::max(from.at, to.at), name, r, anyError(r, k.noCol, k.startCol + 1)});
            for (int c = k.noCol; c <= k.startCol; ++c)
                addMark(d, r, c, DiagramLane::Bands, from.at, row, from.arrow);
            addMark(d, r, k.startCol + 1, DiagramLane::Bands, to.at, row, to.arrow);
        }
    }

    // The train's way: the times of the route check, in file order; a time earlier than the one
    // before by more than half a day is the next day. The axis holds from half a day before the
    // first time to two days after it; a time beyond (a part out of range) stands at its edge.
    void timetable(RouteDiagram& d) {
        const QList<TimetableTime> times = timetableTimes(doc_);
        std::optional<double> first;
        for (const TimetableTime& t : times)
            if (t.inRange) {
                first = double(t.seconds);
                break;
            }
        const double low = first ? *first - kDiagramTimeBefore : 0;
        const double high = first ? *first + kDiagramTimeAfter : kDiagramTimeAfter;
        double dayOffset = 0;
        std::optional<double> lastTime;
        for (const TimetableTime& t : times) {
            if (t.row >= at_.size()) continue; // (a row that is used holds every given time)
            double v = double(t.seconds) + dayOffset;
            if (t.inRange) {
                if (lastTime && *lastTime - v > kMidnightStep) {
                    dayOffset += 24 * 3600;
                    v += 24 * 3600;
                }
                lastTime = v;
            }
            const DiagramArrow arrow = v < low ? DiagramArrow::Up : v > high ? DiagramArrow::Down : DiagramArrow::None;
            v = std::clamp(v, low, high);
            const double at = at_[t.row];
            if (t.inRange) d.run.append({at, v, t.row, arrow});
            const int c = t.departure ? 4 : 1;
            for (int col = c; col <= c + 2; ++col)
                addMark(d, t.row, col, DiagramLane::Timetable, at, v, arrow);
            if (const auto it = stationIndex_.constFind(t.row); it != stationIndex_.cend()) {
                DiagramStation& s = d.stations[*it];
                (t.departure ? s.departure : s.arrival) = t.seconds;
                (t.departure ? s.departureText : s.arrivalText) = writtenTime(t.row, c);
                (t.departure ? s.departureOutOfRange : s.arrivalOutOfRange) = !t.inRange;
            }
        }
    }

    // A time as its three cells write it, each part by the whole-value rule.
    QString writtenTime(int r, int c) const {
        auto two = [](qint32 v) { return v >= 0 && v < 10 ? u"0"_s + QString::number(v) : QString::number(v); };
        return u"%1:%2:%3"_s.arg(wholeNumber(cell(r, c))).arg(two(wholeNumber(cell(r, c + 1))), two(wholeNumber(cell(r, c + 2))));
    }

    const RouteDocument& doc_;
    QSet<int> errors_;
    QSet<int> marked_;
    QList<double> at_;
    QHash<int, int> stationIndex_; // route-data row -> index in stations
};

// A step between labels of about `wanted` of them over span: 1, 2 or 5 times a power of ten.
double niceStep(double span, int wanted) {
    if (span <= 0) return 1;
    const double raw = span / wanted;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

// Nice time steps in seconds: at most eight lines over span, and at least 14 pixels apart in a
// lane of the given height.
double timeStep(double span, double laneHeight) {
    const double lines = std::clamp(std::floor(laneHeight / 14), 1.0, 8.0);
    for (double s : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0, 43200.0})
        if (span / s <= lines) return s;
    return std::ceil(span / lines / 43200.0) * 43200.0;
}

// Lines of a fixed width in pixels: the painter strokes them far faster than scaled pens.
QPen cosmetic(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCosmetic(true);
    return pen;
}

// A smoothed line through many points, one segment at a time: stroked as one polyline it costs the
// painter tens of milliseconds for a full route (the joins of the whole path), segment by segment a
// fraction of one.
void drawSegments(QPainter& p, const QPolygonF& line) {
    for (qsizetype i = 1; i < line.size(); ++i)
        p.drawLine(line[i - 1], line[i]);
}

DiagramSvgWriter& svgWriter() {
    static DiagramSvgWriter writer = nullptr;
    return writer;
}

} // namespace

RouteDiagram buildRouteDiagram(const RouteDocument& doc, const QList<RouteProblem>& problems) {
    return Builder(doc, problems).build();
}

// --- layout ----------------------------------------------------------------------------------

double DiagramLayout::x(double distance) const {
    return plot.left() + (distance - start) / (end - start) * plot.width();
}
double DiagramLayout::distanceAt(double px) const {
    return start + (px - plot.left()) / plot.width() * (end - start);
}
double DiagramLayout::timeY(double time) const {
    const double span = timeMax - timeMin;
    return timetable.top() + (span > 0 ? (time - timeMin) / span : 0.5) * timetable.height();
}
double DiagramLayout::heightY(double height) const {
    const double span = heightMax - heightMin;
    return profile.bottom() - (span > 0 ? (height - heightMin) / span : 0.5) * profile.height();
}
double DiagramLayout::speedY(double speed) const {
    return limits.bottom() - speed / speedMax * limits.height();
}

DiagramLayout layoutDiagram(const RouteDiagram& d, const QRectF& area) {
    DiagramLayout l;
    const double left = area.left() + 96, right = area.right() - 24;
    const double top = area.top() + 34, bottom = area.bottom() - 40;
    const double h = std::max(1.0, bottom - top);
    l.plot = QRectF(QPointF(left, top), QPointF(right, bottom));
    double y = top;
    // The special-section lane keeps room for its three row captions (up to a quarter of the
    // height); the other lanes share the rest.
    const double bandsH = std::max(h * 0.12, std::min(kBandLaneMin, h * 0.25));
    const double scale = (h - bandsH) / (h * 0.88);
    auto lane = [&](double share) {
        const QRectF r(left, y, right - left, h * share);
        y += h * share;
        return r.adjusted(0, 6, 0, -6);
    };
    l.stations = lane(0.16 * scale);
    l.timetable = lane(0.30 * scale);
    l.profile = lane(0.18 * scale);
    l.limits = lane(0.24 * scale);
    l.bands = lane(bandsH / h);
    l.axisY = bottom;
    l.start = d.start;
    l.end = d.end;
    // The time axis covers the train's way (which the builder keeps within two and a half days); a
    // time beyond it (a part out of range) stands at the lane's edge.
    bool anyTime = false;
    auto takeTime = [&](double t) {
        l.timeMin = anyTime ? std::min(l.timeMin, t) : t;
        l.timeMax = anyTime ? std::max(l.timeMax, t) : t;
        anyTime = true;
    };
    for (const DiagramRunPoint& p : d.run)
        takeTime(p.time);
    if (!anyTime)
        for (const DiagramMark& m : d.marks)
            if (m.lane == DiagramLane::Timetable) takeTime(m.value);
    if (anyTime) {
        const double step = timeStep(l.timeMax - l.timeMin, l.timetable.height());
        l.timeMin = std::floor(l.timeMin / step) * step;
        l.timeMax = std::max(l.timeMin + step, std::ceil(l.timeMax / step) * step);
    }
    for (const DiagramProfilePoint& p : d.profile) {
        l.heightMin = std::min(l.heightMin, p.height);
        l.heightMax = std::max(l.heightMax, p.height);
    }
    for (const DiagramMark& m : d.marks)
        if (m.lane == DiagramLane::Profile) {
            l.heightMin = std::min(l.heightMin, m.value);
            l.heightMax = std::max(l.heightMax, m.value);
        }
    int top_speed = 100;
    for (const DiagramLimit& lim : d.limits)
        top_speed = std::max(top_speed, lim.speed);
    l.speedMax = (top_speed + 19) / 20 * 20;
    return l;
}

namespace {

// Where a mark stands in its lane.
QPointF markPoint(const DiagramLayout& l, const DiagramMark& m) {
    const double x = std::round(l.x(m.distance));
    switch (m.lane) {
    case DiagramLane::Stations:
        return {x, std::round(l.stations.bottom() - 24)};
    case DiagramLane::Timetable:
        return {x, std::round(l.timeY(std::clamp(m.value, l.timeMin, l.timeMax)))};
    case DiagramLane::Profile:
        return {x, std::round(l.heightY(m.value))};
    case DiagramLane::Limits:
        return {x, std::round(m.value < 0 ? l.limits.top() + 7 : l.speedY(m.value))};
    case DiagramLane::Bands:
        return {x, std::round(l.bands.top() + (m.value + 0.5) * l.bands.height() / 3)};
    }
    return {x, l.axisY};
}

// An arrow head beside point c, pointing the way a value lies beyond where it is drawn.
void drawArrow(QPainter& p, const QPointF& c, DiagramArrow arrow, const QColor& colour) {
    if (arrow == DiagramArrow::None) return;
    QPolygonF head;
    switch (arrow) {
    case DiagramArrow::Right:
        head << c + QPointF(5, -5) << c + QPointF(13, 0) << c + QPointF(5, 5);
        break;
    case DiagramArrow::Left:
        head << c + QPointF(-5, -5) << c + QPointF(-13, 0) << c + QPointF(-5, 5);
        break;
    case DiagramArrow::Up:
        head << c + QPointF(-5, -5) << c + QPointF(0, -13) << c + QPointF(5, -5);
        break;
    case DiagramArrow::Down:
        head << c + QPointF(-5, 5) << c + QPointF(0, 13) << c + QPointF(5, 5);
        break;
    case DiagramArrow::None:
        break;
    }
    p.setPen(colour);
    p.setBrush(colour);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
}

// Draws texts at their baselines, or hands them to a sink: each text is placed here once, so the
// picture and the SVG's text elements stand at the same places.
class TextWriter {
  public:
    TextWriter(QPainter& p, const DiagramTextSink& sink) : p_(p), sink_(sink) {}

    // A text aligned within a rectangle (one line).
    void inRect(const QRectF& r, int flags, const QString& text) {
        const QFontMetricsF fm(p_.font());
        const double w = fm.horizontalAdvance(text);
        double x = r.left();
        if (flags & Qt::AlignRight)
            x = r.right() - w;
        else if (flags & Qt::AlignHCenter)
            x = r.center().x() - w / 2;
        double y = r.top() + fm.ascent();
        if (flags & Qt::AlignBottom)
            y = r.bottom() - fm.descent();
        else if (flags & Qt::AlignVCenter)
            y = r.center().y() - (fm.ascent() + fm.descent()) / 2 + fm.ascent();
        at(QPointF(x, y), 0, text);
    }

    // A text whose baseline starts at point, turned by angle degrees.
    void at(const QPointF& point, double angle, const QString& text) {
        if (text.isEmpty()) return;
        if (sink_) {
            sink_({point, angle, text, p_.font(), p_.pen().color()});
            return;
        }
        p_.save();
        p_.translate(point);
        p_.rotate(angle);
        p_.drawText(QPointF(0, 0), text);
        p_.restore();
    }

  private:
    QPainter& p_;
    const DiagramTextSink& sink_;
};

} // namespace

// --- painting --------------------------------------------------------------------------------

QFont diagramFont(const QFont& base) {
    QFont font = base;
    // Japanese names need a Japanese face; the first one present is used, else the default.
    font.setFamilies({u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s, u"IPAPGothic"_s, u"Meiryo"_s,
                      u"MS UI Gothic"_s, base.family()});
    font.setPixelSize(12);
    return font;
}

QList<DiagramNamePlace> placeStationNames(const RouteDiagram& d, const DiagramLayout& l, const QFont& font) {
    const QFontMetricsF fm(font);
    const double angle = kDiagramNameAngle * std::numbers::pi / 180;
    // Two names whose baselines start dx apart on one line are clear of each other when the
    // second lies a whole line height across the first's baseline, or starts past its end.
    const double across = std::abs(std::sin(angle)), along = std::cos(angle);
    const double y = l.stations.bottom() - 32;
    QList<DiagramNamePlace> names;
    double lastX = -1e300, lastWidth = 0;
    for (int i = 0; i < d.stations.size(); ++i) {
        const DiagramStation& s = d.stations[i];
        if (s.name.isEmpty()) continue;
        const double tickX = std::round(l.x(s.distance));
        const double width = fm.horizontalAdvance(s.name);
        const double gap = std::min(fm.height() / across, lastWidth / along) + 1;
        const double x = std::max(tickX + 2, names.isEmpty() ? tickX + 2 : lastX + gap);
        DiagramNamePlace n;
        n.station = i;
        n.at = QPointF(x, y);
        n.tick = QPointF(tickX + 0.5, l.stations.bottom() - 28);
        n.leader = x > tickX + 2.5;
        QTransform t;
        t.translate(x, y);
        t.rotate(kDiagramNameAngle);
        n.box = t.map(QPolygonF(QRectF(0, -fm.ascent(), width, fm.height())));
        names.append(n);
        lastX = x;
        lastWidth = width;
    }
    // Names that would run past the picture's right edge move back left, each still clear of the
    // one after it (the margin right of the plot is 24 pixels).
    double limit = l.plot.right();
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        DiagramNamePlace& n = names[i];
        limit = std::min(limit, l.plot.right() + 22 - fm.horizontalAdvance(d.stations[n.station].name) * along);
        if (n.at.x() > limit) {
            const QPointF shift(limit - n.at.x(), 0);
            n.at += shift;
            n.box.translate(shift);
            n.leader = std::abs(n.at.x() - (n.tick.x() + 1.5)) > 1;
        }
        if (i > 0) {
            const double width = fm.horizontalAdvance(d.stations[names[i - 1].station].name);
            limit = n.at.x() - (std::min(fm.height() / across, width / along) + 1);
        }
    }
    return names;
}

DiagramCaptions bandCaptions(const DiagramLayout& l, const QFont& font) {
    static const QStringList names = {u"線路"_s, u"近景"_s, u"遠景"_s};
    const double rowH = l.bands.height() / 3;
    const double right = l.plot.left() - 4;
    DiagramCaptions c;
    c.font = font;
    // The largest size up to the diagram's own at which a caption fits its row.
    for (int px = font.pixelSize(); px >= 8; --px) {
        c.font.setPixelSize(px);
        if (QFontMetricsF(c.font).height() <= rowH) break;
    }
    const QFontMetricsF fm(c.font);
    const bool fits = fm.height() <= rowH;
    // Rows too low for any readable size (a small picture): each caption shortened to its first
    // letter, side by side at the right of the column, each at the height of its row.
    double end = right;
    for (int i = 2; i >= 0; --i) {
        const QString text = fits ? names[i] : names[i].left(1);
        const double w = fm.horizontalAdvance(text);
        const double top = l.bands.top() + i * rowH + (rowH - fm.height()) / 2;
        c.texts.prepend(text);
        c.boxes.prepend(QRectF((fits ? right : end) - w, top, w, fm.height()));
        end -= w + 3;
    }
    return c;
}

void paintRouteDiagram(QPainter& p, const QRectF& area, const RouteDiagram& d, std::optional<double> hover,
                       const DiagramTextSink& sink) {
    namespace C = diagram_colours;
    const DiagramLayout l = layoutDiagram(d, area);
    TextWriter texts(p, sink);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, C::background);
    const QFont font = diagramFont(p.font());
    p.setFont(font);
    const QColor grid(225, 225, 225), axis(60, 60, 60), text(40, 40, 40);

    // Lane frames and names.
    const QList<std::pair<QRectF, QString>> lanes = {{l.stations, u"駅"_s},
                                                     {l.timetable, u"ダイヤ"_s},
                                                     {l.profile, u"勾配"_s},
                                                     {l.limits, u"制限"_s},
                                                     {l.bands, u"特殊区間"_s}};
    for (const auto& [r, name] : lanes) {
        p.setPen(grid);
        p.drawLine(QPointF(r.left(), r.bottom() + 6), QPointF(r.right(), r.bottom() + 6));
        p.setPen(text);
        texts.inRect(QRectF(area.left() + 4, r.top(), 88, 16), Qt::AlignLeft | Qt::AlignTop, name);
    }
    if (!d.routeName.isEmpty()) {
        QFont title = font;
        title.setPixelSize(16);
        title.setBold(true);
        p.setFont(title);
        texts.inRect(QRectF(l.plot.left(), area.top() + 6, l.plot.width(), 24), Qt::AlignLeft | Qt::AlignVCenter,
                     d.routeName);
        p.setFont(font);
    }

    // Distance axis.
    p.setPen(axis);
    p.drawLine(QPointF(l.plot.left(), l.axisY), QPointF(l.plot.right(), l.axisY));
    const double span = l.end - l.start;
    const double step = niceStep(span, 10);
    const bool km = span >= 2000;
    const double firstTick = std::ceil(l.start / step) * step;
    const int ticks = int(std::min(100.0, std::floor((l.end - firstTick) / step + 1e-9)));
    for (int i = 0; i <= ticks; ++i) {
        const double v = firstTick + i * step;
        const double x = std::round(l.x(v));
        p.setPen(grid);
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.axisY));
        p.setPen(axis);
        p.drawLine(QPointF(x, l.axisY), QPointF(x, l.axisY + 5));
        const QString label =
            km ? u"%1 km"_s.arg(formatReal(std::round(v) / 1000)) : u"%1 m"_s.arg(formatReal(v));
        texts.inRect(QRectF(x - 50, l.axisY + 6, 100, 16), Qt::AlignHCenter | Qt::AlignTop, label);
    }

    if (!d.note.isEmpty()) {
        p.setPen(text);
        texts.inRect(l.plot.adjusted(0, 0, 0, -20), Qt::AlignCenter, d.note);
    }

    // Stations: a tick through the lane, a dot (filled for a stop), the name above; a faint line
    // down through the other lanes.
    for (const DiagramStation& s : d.stations) {
        const double x = std::round(l.x(s.distance));
        const QColor c = s.marked ? C::mark : s.pass ? C::pass : C::stop;
        p.setPen(QColor(235, 235, 245));
        p.drawLine(QPointF(x, l.stations.bottom()), QPointF(x, l.bands.bottom()));
        const double tickTop = l.stations.bottom() - 24;
        p.fillRect(QRectF(x - 1, tickTop, 3, l.stations.bottom() - tickTop), c);
        p.setPen(c);
        p.setBrush(s.pass ? QBrush(C::background) : QBrush(c));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawEllipse(QPointF(x + 0.5, tickTop), 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::NoBrush);
    }
    // Names in route order (after the ticks, so that text follows the route in the picture's order);
    // a name moved clear of the one before is tied to its tick by a leader line.
    for (const DiagramNamePlace& n : placeStationNames(d, l, font)) {
        const DiagramStation& s = d.stations[n.station];
        p.setPen(s.marked ? C::mark : text);
        if (n.leader) {
            p.setPen(QPen(s.marked ? C::mark : QColor(150, 150, 150), 1));
            p.drawLine(n.tick, n.at + QPointF(-1, 0));
            p.setPen(s.marked ? C::mark : text);
        }
        texts.at(n.at, kDiagramNameAngle, s.name);
    }

    // Time-distance diagram.
    if (!d.run.isEmpty() || l.timeMax > l.timeMin) {
        const double ts = timeStep(l.timeMax - l.timeMin, l.timetable.height());
        const int lines = int(std::min(50.0, std::round((l.timeMax - l.timeMin) / ts)));
        for (int i = 0; i <= lines; ++i) {
            const double t = l.timeMin + i * ts;
            const double y = std::round(l.timeY(t));
            p.setPen(grid);
            p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
            p.setPen(text);
            texts.inRect(QRectF(area.left() + 4, y - 8, 88, 16), Qt::AlignRight | Qt::AlignVCenter,
                         timeText(t).chopped(3));
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(cosmetic(C::run, 2));
        QPolygonF line;
        for (const DiagramRunPoint& pt : d.run)
            line << QPointF(l.x(pt.distance), l.timeY(pt.time));
        drawSegments(p, line);
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const DiagramRunPoint& pt : d.run)
            drawArrow(p, QPointF(std::round(l.x(pt.distance)), std::round(l.timeY(pt.time))), pt.arrow, C::run);
    }

    // Height profile: stretches in file order, those from errors marked.
    if (!d.profile.isEmpty()) {
        p.setPen(grid);
        const double zero = std::round(l.heightY(0));
        p.drawLine(QPointF(l.plot.left(), zero), QPointF(l.plot.right(), zero));
        p.setPen(text);
        texts.inRect(QRectF(area.left() + 4, l.profile.bottom() - 16, 88, 16), Qt::AlignRight | Qt::AlignBottom,
                     u"%1"_s.arg(formatReal(l.heightMin)));
        texts.inRect(QRectF(area.left() + 4, l.profile.top() + 14, 88, 16), Qt::AlignRight | Qt::AlignTop,
                     u"+%1"_s.arg(formatReal(l.heightMax)));
        p.setRenderHint(QPainter::Antialiasing, true);
        const QPen plain = cosmetic(C::profile, 2), marked = cosmetic(C::mark, 2);
        auto segment = [&](const QPointF& a, const QPointF& b, bool red) {
            if (a == b) return;
            p.setPen(red ? marked : plain);
            p.drawLine(a, b);
        };
        QPointF at(l.x(l.start), l.heightY(0));
        for (const DiagramProfilePoint& pt : d.profile) {
            const QPointF next(l.x(pt.distance), l.heightY(pt.height));
            if (!pt.jump) segment(at, next, pt.marked);
            at = next;
        }
        segment(at, QPointF(l.x(l.end), at.y()), false);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // Speed limits: the speed scale, each step, turnouts and events.
    for (int v = 0; v <= l.speedMax; v += l.speedMax > 160 ? 50 : 20) {
        const double y = std::round(l.speedY(v));
        p.setPen(grid);
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(text);
        texts.inRect(QRectF(area.left() + 4, y - 8, 88, 16), Qt::AlignRight | Qt::AlignVCenter,
                     u"%1 km/h"_s.arg(v));
    }
    for (const DiagramLimit& lim : d.limits) {
        const QColor c = lim.marked ? C::mark : C::limit;
        const double y = std::round(l.speedY(lim.speed));
        const double x0 = std::round(l.x(lim.from)), x1 = std::round(l.x(lim.to));
        if (x1 > x0) {
            p.fillRect(QRectF(x0, y - 1, x1 - x0, 3), c);
        } else {
            // A step without length: a short tick where it stands.
            p.fillRect(QRectF(x0 - 3, y - 1, 7, 3), c);
        }
        p.fillRect(QRectF(x0 - 1, y, 3, std::round(l.limits.bottom()) - y), QColor(c.red(), c.green(), c.blue(), 90));
        if (lim.branch) {
            // A turnout: a short line leaving the step to its side, and the code.
            p.setPen(QPen(c, 2));
            const double dir = lim.branch == 1 ? -1 : 1;
            p.drawLine(QPointF(x0, y), QPointF(x0 + 14, y + 10 * dir));
            texts.at(QPointF(x0 + 16, y + (dir < 0 ? -12 : 22)), 0, QString::number(lim.code));
        }
    }
    for (const DiagramEvent& e : d.events) {
        const double x = std::round(l.x(e.distance));
        const QColor c = e.marked ? C::mark : QColor(90, 0, 140);
        QPolygonF tri;
        const double y = l.limits.top() + 2;
        tri << QPointF(x, y + 10) << QPointF(x - 5, y) << QPointF(x + 5, y);
        p.setPen(c);
        p.setBrush(c);
        p.drawPolygon(tri);
        p.setBrush(Qt::NoBrush);
        texts.at(QPointF(x + 6, y + 10), 0, u"%1"_s.arg(e.code, 2, 10, QChar(u'0')));
    }

    // Special sections: one row per kind.
    const double rowH = l.bands.height() / 3;
    const QList<std::pair<DiagramBandKind, QColor>> bandKinds = {
        {DiagramBandKind::Track, QColor(150, 110, 60)},
        {DiagramBandKind::NearScenery, QColor(60, 150, 90)},
        {DiagramBandKind::FarScenery, QColor(90, 120, 190)}};
    const DiagramCaptions captions = bandCaptions(l, font);
    for (int i = 0; i < 3; ++i) {
        const double y = l.bands.top() + i * rowH;
        p.setPen(text);
        p.setFont(captions.font);
        texts.at(QPointF(captions.boxes[i].left(), captions.boxes[i].top() + QFontMetricsF(captions.font).ascent()),
                 0, captions.texts[i]);
        p.setFont(font);
        for (const DiagramBand& b : d.bands) {
            if (b.kind != bandKinds[i].first) continue;
            const double x0 = std::round(l.x(b.from)), x1 = std::round(l.x(b.to));
            const QRectF r(x0, y + 2, std::max(2.0, x1 - x0), rowH - 4);
            p.fillRect(r, b.marked ? C::mark : bandKinds[i].second);
            if (r.width() > 30) {
                p.setPen(Qt::white);
                texts.inRect(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(p.font()).elidedText(b.name, Qt::ElideRight, r.width() - 5));
            }
        }
    }

    // The errors: a diamond where each stands, with an arrow when it lies beyond.
    for (const DiagramMark& m : d.marks) {
        const QPointF c = markPoint(l, m);
        QPolygonF diamond;
        diamond << c + QPointF(0, -5) << c + QPointF(5, 0) << c + QPointF(0, 5) << c + QPointF(-5, 0);
        p.setPen(C::mark);
        p.setBrush(C::mark);
        p.drawPolygon(diamond);
        p.setBrush(Qt::NoBrush);
        DiagramArrow arrow = m.arrow;
        if (m.lane == DiagramLane::Timetable && m.value < l.timeMin) arrow = DiagramArrow::Up;
        if (m.lane == DiagramLane::Timetable && m.value > l.timeMax) arrow = DiagramArrow::Down;
        drawArrow(p, c, arrow, C::mark);
    }

    if (hover && *hover >= l.start && *hover <= l.end) {
        const double x = std::round(l.x(*hover));
        p.setPen(QPen(QColor(0, 0, 0, 120), 1, Qt::DashLine));
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.axisY));
    }
    p.restore();
}

DiagramHit hitRouteDiagram(const RouteDiagram& d, const QRectF& area, const QPointF& point) {
    DiagramHit hit;
    const DiagramLayout l = layoutDiagram(d, area);
    // A name under the point is its station alone, wherever the name reaches.
    for (const DiagramNamePlace& n : placeStationNames(d, l, diagramFont(QGuiApplication::font())))
        if (n.box.containsPoint(point, Qt::OddEvenFill)) hit.stack = {d.stations[n.station].row};
    if (hit.stack.isEmpty() && (point.x() < l.plot.left() - 4 || point.x() > l.plot.right() + 4 ||
                                point.y() < l.plot.top() || point.y() > l.axisY))
        return hit;
    hit.inPlot = true;
    hit.distance = std::clamp(l.distanceAt(point.x()), l.start, l.end);
    QStringList parts;
    parts << distanceText(hit.distance);
    // Off a name: the stations of the nearest tick within six pixels, all those that stand at its
    // distance.
    if (hit.stack.isEmpty()) {
        double best = 7;
        std::optional<double> at;
        for (const DiagramStation& s : d.stations) {
            const double dx = std::abs(l.x(s.distance) - point.x());
            if (dx < best) {
                best = dx;
                at = s.distance;
            }
        }
        for (const DiagramStation& s : d.stations)
            if (at && std::abs(l.x(s.distance) - l.x(*at)) < 0.5) hit.stack.append(s.row);
    }
    if (!hit.stack.isEmpty()) hit.stationRow = hit.stack.first();
    for (const DiagramStation& s : d.stations)
        if (hit.stack.contains(s.row)) {
            // On a station the values are the station's own.
            hit.distance = s.distance;
            parts[0] = distanceText(s.distance);
            QString st = u"ID %1「%2」%3"_s.arg(s.row - 1).arg(s.name, s.pass ? u"通過"_s : u"停車"_s);
            for (bool departure : {false, true})
                if (const QString t = stationTimeText(s, departure); !t.isEmpty()) st += u' ' + t;
            parts << st;
        }
    if (!d.profile.isEmpty()) {
        double h = 0;
        for (int i = 0; i < d.profile.size(); ++i) {
            const DiagramProfilePoint& pt = d.profile[i];
            if (pt.distance > hit.distance) {
                if (i > 0 && pt.distance > d.profile[i - 1].distance) {
                    const DiagramProfilePoint& a = d.profile[i - 1];
                    h = a.height +
                        (pt.height - a.height) * (hit.distance - a.distance) / (pt.distance - a.distance);
                }
                break;
            }
            h = pt.height;
        }
        parts << u"高さ %1"_s.arg(formatReal(std::round(h * 10) / 10));
    }
    parts << limitText(d, hit.distance, hit.stationRow);
    for (const DiagramEvent& e : d.events)
        if (std::abs(l.x(e.distance) - point.x()) < 6 && !(e.marked && e.row == hit.stationRow))
            parts << eventName(e.code) + (e.marked ? u" エラー"_s : QString());
    for (const DiagramBand& b : d.bands)
        if (hit.distance >= std::min(b.from, b.to) && hit.distance <= std::max(b.from, b.to)) {
            const QString kind = b.kind == DiagramBandKind::Track         ? u"特殊線路"_s
                                 : b.kind == DiagramBandKind::NearScenery ? u"特殊近景"_s
                                                                          : u"特殊遠景"_s;
            parts << u"%1「%2」"_s.arg(kind, b.name);
        }
    if (l.timetable.contains(point) && d.run.size() >= 1)
        parts << u"時刻 %1"_s.arg(timeText(l.timeMin + (point.y() - l.timetable.top()) /
                                                           l.timetable.height() * (l.timeMax - l.timeMin)));
    hit.text = parts.join(u"　"_s);
    return hit;
}

QString stationTimeText(const DiagramStation& s, bool departure) {
    const std::optional<qint64>& seconds = departure ? s.departure : s.arrival;
    if (!seconds) return {};
    const QString& written = departure ? s.departureText : s.arrivalText;
    const bool outOfRange = departure ? s.departureOutOfRange : s.arrivalOutOfRange;
    return (departure ? u"発 "_s : u"着 "_s) + (written.isEmpty() ? partsText(*seconds) : written) +
           (outOfRange ? u" 範囲外"_s : QString());
}

QString limitText(const RouteDiagram& d, double distance, int row) {
    const DiagramLimit* holding = nullptr;
    for (const DiagramLimit& lim : d.limits)
        if (distance >= lim.from && distance < lim.to) holding = &lim;
    auto limitWords = [](const DiagramLimit& lim) {
        return u"制限 %1 km/h"_s.arg(lim.speed) + (lim.branch ? u"（分岐 %1）"_s.arg(lim.code) : QString()) +
               (lim.marked ? u" エラー"_s : QString());
    };
    QStringList parts;
    if (holding) parts << limitWords(*holding);
    for (const DiagramLimit& lim : d.limits)
        if (lim.marked && lim.row == row && &lim != holding) parts << limitWords(lim);
    for (const DiagramEvent& e : d.events)
        if (e.marked && e.row == row) parts << eventName(e.code) + u" エラー"_s;
    // "制限なし" only where no limit stands at all, not beside one that is an error.
    return parts.isEmpty() ? u"制限なし"_s : parts.join(u' ');
}

QImage renderRouteDiagram(const RouteDiagram& d, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(diagram_colours::background);
    QPainter p(&image);
    paintRouteDiagram(p, QRectF(QPointF(0, 0), QSizeF(size)), d);
    p.end();
    return image;
}

void setDiagramSvgWriter(DiagramSvgWriter writer) {
    svgWriter() = writer;
}

bool writeRouteDiagram(const RouteDiagram& d, const QString& path, const QSize& size, QString* error) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (size.width() < kMinDiagramSize.width() || size.height() < kMinDiagramSize.height() ||
        size.width() > kMaxDiagramSide || size.height() > kMaxDiagramSide) {
        if (error)
            *error = u"the size must be from %1x%2 to %3x%3, not %4x%5"_s.arg(kMinDiagramSize.width())
                         .arg(kMinDiagramSize.height())
                         .arg(kMaxDiagramSide)
                         .arg(size.width())
                         .arg(size.height());
        return false;
    }
    // Text needs the fonts of Qt Gui; a program without them gets a reason, not a crash.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (error) *error = u"drawing needs a QGuiApplication"_s;
        return false;
    }
    if (suffix == u"svg"_s) {
        if (!svgWriter()) {
            if (error) *error = u"SVG output is not built into this program (Qt Svg)"_s;
            return false;
        }
        return svgWriter()(d, path, size, error);
    }
    if (suffix != u"png"_s) {
        if (error) *error = u"the file name must end in .svg or .png"_s;
        return false;
    }
    if (!renderRouteDiagram(d, size).save(path, "PNG")) {
        if (error) *error = u"cannot write %1"_s.arg(path);
        return false;
    }
    return true;
}

} // namespace velmora
