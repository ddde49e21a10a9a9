#include "diagram/route_diagram.h"

#include "routefile/numbers.h"
#include "routefile/route_file.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>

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

QString timeText(double seconds) {
    const int s = int(std::lround(seconds)) % (24 * 3600);
    return u"%1:%2:%3"_s.arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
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

// Reads the route-data table into the diagram's lists.
class Builder {
  public:
    Builder(const RouteDocument& doc, const QList<RouteProblem>& problems) : doc_(doc) {
        const QList<RouteFileSlot>& layout = routeFileSlots();
        for (const RouteProblem& p : problems) {
            if (p.severity != CheckSeverity::Error || p.slot < 0 || p.slot >= layout.size()) continue;
            const RouteFileSlot& s = layout[p.slot];
            if (s.kind == RouteSlotKind::Cell && s.table == TableKind::RouteData)
                errors_.insert(s.row * 128 + s.col);
        }
    }

    RouteDiagram build() {
        RouteDiagram d;
        d.routeName = doc_.basic[RouteName];
        int last = 0;
        for (int r = 1; r <= kRouteRows; ++r)
            if (rowUsed(r)) last = r;
        // Where each row's station stands: the first at 0, each next one "駅間距離" further.
        QList<double> at(last + 2, 0.0);
        for (int r = 2; r <= last; ++r)
            at[r] = at[r - 1] + number(r, 8);
        for (int r = 1; r <= last; ++r) {
            // The section of a row is as long as the "駅間距離" of the row below; the last has none.
            const double length = r < last ? number(r + 1, 8) : 0;
            station(d, r, at[r]);
            gradients(d, r, at[r], length);
            limits(d, r, at[r], length);
            bands(d, r, at[r]);
        }
        timetable(d);
        extent(d);
        if (last == 0)
            d.note = u"路線データがありません（駅間距離の合計は 0 m です）"_s;
        else if (d.end - d.start <= 0)
            d.note = u"駅間距離が入っていません（駅間距離の合計は 0 m です）"_s;
        if (d.end - d.start <= 0) d.end = d.start + kEmptyLength;
        return d;
    }

  private:
    const QString& cell(int r, int c) const { return doc_.routeData.cell(r, c); }
    double number(int r, int c) const { return finite(numberOfText(cell(r, c))); }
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

    std::optional<int> time(int r, int first) const {
        const int h = whole(r, first), m = whole(r, first + 1), s = whole(r, first + 2);
        // 0:00:00 stands for a time not given, as in the route check.
        if (h == 0 && m == 0 && s == 0) return std::nullopt;
        return h * 3600 + m * 60 + s;
    }

    void station(RouteDiagram& d, int r, double at) {
        DiagramStation s;
        s.row = r;
        s.distance = at;
        s.name = cell(r, 7);
        s.pass = cell(r, 9) == u"通過"_s;
        s.arrival = time(r, 1);
        s.departure = time(r, 4);
        s.marked = anyError(r, 1, 14);
        d.stations.append(s);
    }

    // A gradient changes the level by its amount from its distance on, evenly up to the next
    // gradient of the section (or the section's end): the profile is a line of ramps.
    void gradients(RouteDiagram& d, int r, double at, double length) {
        struct Change {
            double distance;
            double amount;
            bool marked;
        };
        QList<Change> changes;
        for (int k = 1; k <= kGradients; ++k) {
            const int c = gradientCol(k);
            const double amount = number(r, c + 2);
            const QString& way = cell(r, c + 1);
            if (amount == 0 || (way != u"high"_s && way != u"low"_s)) continue;
            changes.append({number(r, c), way == u"high"_s ? amount : -amount, anyError(r, c, c + 2)});
        }
        if (changes.isEmpty()) return;
        double height = d.profile.isEmpty() ? 0 : d.profile.last().height;
        if (d.profile.isEmpty() || d.profile.last().distance != at) d.profile.append({at, height});
        for (int i = 0; i < changes.size(); ++i) {
            const double from = at + changes[i].distance;
            double to = i + 1 < changes.size() ? at + changes[i + 1].distance
                                               : at + std::max(length, changes[i].distance);
            if (to <= from) to = from; // out of order (an error): the change is drawn as a step
            d.profile.append({from, height});
            height += changes[i].amount;
            d.profile.append({to, height});
        }
    }

    void limits(RouteDiagram& d, int r, double at, double length) {
        int last = 0;
        for (int k = 1; k <= kLimitSlots; ++k)
            if (whole(r, limitStartCol(k)) != 0 || (k < kLimitSlots && whole(r, limitCodeCol(k)) != 0))
                last = k;
        // A limit holds from its start to the next slot's start; the last one used holds to the
        // end of the section. Every section starts without a limit.
        int speed = 0, code = 0, branch = 0;
        bool marked = false;
        double from = 0;
        // Slots between used ones follow the file as it stands: an empty one lifts the limit from
        // its start (0), so a limit closed at its own start leaves no step.
        auto close = [&](double to, bool closingMarked) {
            if (speed > 0 && to != from)
                d.limits.append({at + from, at + to, speed, code, branch, r, marked || closingMarked});
        };
        for (int k = 1; k <= last && k < kLimitSlots; ++k) {
            const double start = number(r, limitStartCol(k));
            const int c = whole(r, limitCodeCol(k));
            const bool slotMarked = error(r, limitStartCol(k)) || error(r, limitCodeCol(k));
            if ((c >= 1 && c <= 4) || !isSpeedLimitCode(c)) {
                d.events.append({at + start, c, r, slotMarked || !isSpeedLimitCode(c)});
                continue;
            }
            close(start, slotMarked);
            from = start;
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
        }
        const double end =
            last == kLimitSlots ? number(r, limitStartCol(kLimitSlots)) : std::max(length, from);
        close(std::max(end, from), last == kLimitSlots && error(r, limitStartCol(kLimitSlots)));
    }

    void bands(RouteDiagram& d, int r, double at) {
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
            const double start = number(r, k.startCol), end = number(r, k.startCol + 1);
            const int no = whole(r, k.noCol);
            if (start == 0 && end == 0 && no == 0) continue;
            QString name = no > 0 && no < k.table->rows() ? k.table->cell(no, 1) : QString();
            if (name.isEmpty()) name = QString::number(no);
            d.bands.append({k.kind, at + start, at + end, name, r, anyError(r, k.noCol, k.startCol + 1)});
        }
    }

    // The train's way: each station's arrival and departure; a time earlier than the one before
    // by more than half a day is the next day.
    void timetable(RouteDiagram& d) {
        double dayOffset = 0;
        std::optional<double> lastTime;
        for (const DiagramStation& s : d.stations)
            for (const std::optional<int>& t : {s.arrival, s.departure}) {
                if (!t) continue;
                double v = *t + dayOffset;
                if (lastTime && *lastTime - v > kMidnightStep) {
                    dayOffset += 24 * 3600;
                    v += 24 * 3600;
                }
                d.run.append({s.distance, v, s.row});
                lastTime = v;
            }
    }

    static void extent(RouteDiagram& d) {
        bool any = false;
        auto take = [&](double v) {
            if (!any) {
                d.start = d.end = v;
                any = true;
            }
            d.start = std::min(d.start, v);
            d.end = std::max(d.end, v);
        };
        take(0);
        for (const DiagramStation& s : d.stations)
            take(s.distance);
        for (const DiagramProfilePoint& p : d.profile)
            take(p.distance);
        for (const DiagramLimit& l : d.limits) {
            take(l.from);
            take(l.to);
        }
        for (const DiagramEvent& e : d.events)
            take(e.distance);
        for (const DiagramBand& b : d.bands) {
            take(b.from);
            take(b.to);
        }
    }

    const RouteDocument& doc_;
    QSet<int> errors_;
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

// Nice time steps in seconds.
double timeStep(double span) {
    for (double s : {60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0, 10800.0, 21600.0})
        if (span / s <= 8) return s;
    return 43200.0;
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
    auto lane = [&](double share) {
        const QRectF r(left, y, right - left, h * share);
        y += h * share;
        return r.adjusted(0, 6, 0, -6);
    };
    l.stations = lane(0.16);
    l.timetable = lane(0.30);
    l.profile = lane(0.18);
    l.limits = lane(0.24);
    l.bands = lane(0.12);
    l.axisY = bottom;
    l.start = d.start;
    l.end = d.end;
    if (!d.run.isEmpty()) {
        l.timeMin = l.timeMax = d.run.first().time;
        for (const DiagramRunPoint& p : d.run) {
            l.timeMin = std::min(l.timeMin, p.time);
            l.timeMax = std::max(l.timeMax, p.time);
        }
        const double step = timeStep(l.timeMax - l.timeMin);
        l.timeMin = std::floor(l.timeMin / step) * step;
        l.timeMax = std::max(l.timeMin + step, std::ceil(l.timeMax / step) * step);
    }
    for (const DiagramProfilePoint& p : d.profile) {
        l.heightMin = std::min(l.heightMin, p.height);
        l.heightMax = std::max(l.heightMax, p.height);
    }
    int top_speed = 100;
    for (const DiagramLimit& lim : d.limits)
        top_speed = std::max(top_speed, lim.speed);
    l.speedMax = (top_speed + 19) / 20 * 20;
    return l;
}

// --- painting --------------------------------------------------------------------------------

void paintRouteDiagram(QPainter& p, const QRectF& area, const RouteDiagram& d, std::optional<double> hover) {
    namespace C = diagram_colours;
    const DiagramLayout l = layoutDiagram(d, area);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(area, C::background);
    QFont font = p.font();
    // Japanese names need a Japanese face; the first one present is used, else the default.
    font.setFamilies({u"Noto Sans CJK JP"_s, u"Noto Sans JP"_s, u"IPAPGothic"_s, u"Meiryo"_s,
                      u"MS UI Gothic"_s, font.family()});
    font.setPixelSize(12);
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
        p.drawText(QRectF(area.left() + 4, r.top(), 88, 16), Qt::AlignLeft | Qt::AlignTop, name);
    }
    if (!d.routeName.isEmpty()) {
        QFont title = font;
        title.setPixelSize(16);
        title.setBold(true);
        p.setFont(title);
        p.drawText(QRectF(l.plot.left(), area.top() + 6, l.plot.width(), 24),
                   Qt::AlignLeft | Qt::AlignVCenter, d.routeName);
        p.setFont(font);
    }

    // Distance axis.
    p.setPen(axis);
    p.drawLine(QPointF(l.plot.left(), l.axisY), QPointF(l.plot.right(), l.axisY));
    const double span = l.end - l.start;
    const double step = niceStep(span, 10);
    const bool km = span >= 2000;
    for (double v = std::ceil(l.start / step) * step; v <= l.end + step * 1e-9; v += step) {
        const double x = std::round(l.x(v));
        p.setPen(grid);
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.axisY));
        p.setPen(axis);
        p.drawLine(QPointF(x, l.axisY), QPointF(x, l.axisY + 5));
        const QString label =
            km ? u"%1 km"_s.arg(formatReal(std::round(v) / 1000)) : u"%1 m"_s.arg(formatReal(v));
        p.drawText(QRectF(x - 50, l.axisY + 6, 100, 16), Qt::AlignHCenter | Qt::AlignTop, label);
    }

    if (!d.note.isEmpty()) {
        p.setPen(text);
        p.drawText(l.plot.adjusted(0, 0, 0, -20), Qt::AlignCenter, d.note);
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
    // Names in route order (after the ticks, so that text follows the route in the picture's order).
    for (const DiagramStation& s : d.stations) {
        if (s.name.isEmpty()) continue;
        const double x = std::round(l.x(s.distance));
        p.save();
        p.translate(x + 2, l.stations.bottom() - 32);
        p.rotate(-35);
        p.setPen(s.marked ? C::mark : text);
        p.drawText(QPointF(0, 0), s.name);
        p.restore();
    }

    // Time-distance diagram.
    if (!d.run.isEmpty()) {
        const double ts = timeStep(l.timeMax - l.timeMin);
        for (double t = l.timeMin; t <= l.timeMax + 1e-6; t += ts) {
            const double y = std::round(l.timeY(t));
            p.setPen(grid);
            p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
            p.setPen(text);
            p.drawText(QRectF(area.left() + 4, y - 8, 88, 16), Qt::AlignRight | Qt::AlignVCenter,
                       timeText(t).chopped(3));
        }
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(cosmetic(C::run, 2));
        QPolygonF line;
        for (const DiagramRunPoint& pt : d.run)
            line << QPointF(l.x(pt.distance), l.timeY(pt.time));
        drawSegments(p, line);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // Height profile.
    if (!d.profile.isEmpty()) {
        p.setPen(grid);
        const double zero = std::round(l.heightY(0));
        p.drawLine(QPointF(l.plot.left(), zero), QPointF(l.plot.right(), zero));
        p.setPen(text);
        p.drawText(QRectF(area.left() + 4, l.profile.bottom() - 16, 88, 16), Qt::AlignRight | Qt::AlignBottom,
                   u"%1"_s.arg(formatReal(l.heightMin)));
        p.drawText(QRectF(area.left() + 4, l.profile.top() + 14, 88, 16), Qt::AlignRight | Qt::AlignTop,
                   u"+%1"_s.arg(formatReal(l.heightMax)));
        QPolygonF line;
        auto add = [&line](const QPointF& pt) {
            if (line.isEmpty() || line.last() != pt) line << pt;
        };
        add(QPointF(l.x(l.start), l.heightY(0)));
        for (const DiagramProfilePoint& pt : d.profile)
            add(QPointF(l.x(pt.distance), l.heightY(pt.height)));
        add(QPointF(l.x(l.end), l.heightY(d.profile.last().height)));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(cosmetic(C::profile, 2));
        drawSegments(p, line);
        p.setRenderHint(QPainter::Antialiasing, false);
    }

    // Speed limits: the speed scale, each step, turnouts and events.
    for (int v = 0; v <= l.speedMax; v += l.speedMax > 160 ? 50 : 20) {
        const double y = std::round(l.speedY(v));
        p.setPen(grid);
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(text);
        p.drawText(QRectF(area.left() + 4, y - 8, 88, 16), Qt::AlignRight | Qt::AlignVCenter,
                   u"%1 km/h"_s.arg(v));
    }
    for (const DiagramLimit& lim : d.limits) {
        const QColor c = lim.marked ? C::mark : C::limit;
        const double y = std::round(l.speedY(lim.speed));
        const double x0 = std::round(l.x(std::min(lim.from, lim.to))),
                     x1 = std::round(l.x(std::max(lim.from, lim.to)));
        p.fillRect(QRectF(x0, y - 1, std::max(1.0, x1 - x0), 3), c);
        p.fillRect(QRectF(x0 - 1, y, 3, std::round(l.limits.bottom()) - y),
                   QColor(c.red(), c.green(), c.blue(), 90));
        if (lim.branch) {
            // A turnout: a short line leaving the step to its side, and the code.
            p.setPen(QPen(c, 2));
            const double dir = lim.branch == 1 ? -1 : 1;
            p.drawLine(QPointF(x0, y), QPointF(x0 + 14, y + 10 * dir));
            p.drawText(QPointF(x0 + 16, y + (dir < 0 ? -12 : 22)), QString::number(lim.code));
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
        p.drawText(QPointF(x + 6, y + 10), u"%1"_s.arg(e.code, 2, 10, QChar(u'0')));
    }

    // Special sections: one row per kind.
    const double rowH = l.bands.height() / 3;
    const QList<std::pair<DiagramBandKind, QColor>> bandKinds = {
        {DiagramBandKind::Track, QColor(150, 110, 60)},
        {DiagramBandKind::NearScenery, QColor(60, 150, 90)},
        {DiagramBandKind::FarScenery, QColor(90, 120, 190)}};
    const QStringList bandNames = {u"線路"_s, u"近景"_s, u"遠景"_s};
    for (int i = 0; i < 3; ++i) {
        const double y = l.bands.top() + i * rowH;
        p.setPen(text);
        p.drawText(QRectF(area.left() + 4, y, 88, rowH), Qt::AlignRight | Qt::AlignVCenter, bandNames[i]);
        for (const DiagramBand& b : d.bands) {
            if (b.kind != bandKinds[i].first) continue;
            const double x0 = std::round(l.x(std::min(b.from, b.to))),
                         x1 = std::round(l.x(std::max(b.from, b.to)));
            const QRectF r(x0, y + 2, std::max(2.0, x1 - x0), rowH - 4);
            p.fillRect(r, b.marked ? C::mark : bandKinds[i].second);
            if (r.width() > 30) {
                p.setPen(Qt::white);
                p.drawText(r.adjusted(3, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           QFontMetricsF(p.font()).elidedText(b.name, Qt::ElideRight, r.width() - 5));
            }
        }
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
    if (point.x() < l.plot.left() - 4 || point.x() > l.plot.right() + 4 || point.y() < l.plot.top() ||
        point.y() > l.axisY)
        return hit;
    hit.inPlot = true;
    hit.distance = std::clamp(l.distanceAt(point.x()), l.start, l.end);
    QStringList parts;
    parts << distanceText(hit.distance);
    // The nearest station within six pixels.
    double best = 7;
    for (const DiagramStation& s : d.stations) {
        const double dx = std::abs(l.x(s.distance) - point.x());
        if (dx < best) {
            best = dx;
            hit.stationRow = s.row;
        }
    }
    for (const DiagramStation& s : d.stations)
        if (s.row == hit.stationRow) {
            // On a station the values are the station's own.
            hit.distance = s.distance;
            parts[0] = distanceText(s.distance);
            QString st = u"ID %1「%2」%3"_s.arg(s.row - 1).arg(s.name, s.pass ? u"通過"_s : u"停車"_s);
            if (s.arrival) st += u" 着 "_s + timeText(*s.arrival);
            if (s.departure) st += u" 発 "_s + timeText(*s.departure);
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
    QString limit = u"制限なし"_s;
    for (const DiagramLimit& lim : d.limits)
        if (hit.distance >= lim.from && hit.distance < lim.to)
            limit =
                u"制限 %1 km/h"_s.arg(lim.speed) + (lim.branch ? u"（分岐 %1）"_s.arg(lim.code) : QString());
    parts << limit;
    for (const DiagramEvent& e : d.events)
        if (std::abs(l.x(e.distance) - point.x()) < 6) parts << eventName(e.code);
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
    if (size.width() < 200 || size.height() < 150 || size.width() > 20000 || size.height() > 20000) {
        if (error) *error = u"the size must be from 200x150 to 20000x20000"_s;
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
