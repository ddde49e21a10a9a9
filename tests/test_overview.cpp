// The route diagram (what it gathers from a route and where it draws it, read back from the
// pictures), velmora-route chart, the runner's chart, and the problems model following edits.
#include "diagram/route_diagram.h"
#include "diagram/station_cursor.h"
#include "editor/assets/asset_controller.h"
#include "editor/editor.h"
#include "editor/overview/overview_model.h"
#include "routefile/route_file.h"
#include "runner/script_runner.h"
#include "testsupport.h"

#ifdef VELMORA_HAVE_SVG
#include "diagram/svg/route_diagram_svg.h"
#endif

#include <QDir>
#include <QPainter>
#include <QGuiApplication>
#include <QTransform>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Sets route-data cells: {ID, column, text}.
struct Cell {
    int id;
    int col;
    const char* text;
};
RouteDocument route(std::initializer_list<Cell> cells) {
    RouteDocument doc = RouteDocument::blank();
    for (const Cell& c : cells)
        doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
    return doc;
}

// Three stations 1000 m and 2000 m apart; the middle one is passed.
RouteDocument threeStations() {
    return route({{0, 7, "始発"},
                  {0, 9, "停車"},
                  {1, 7, "通過駅"},
                  {1, 8, "1000"},
                  {1, 9, "通過"},
                  {2, 7, "終点"},
                  {2, 8, "2000"},
                  {2, 9, "停車"}});
}

// The centres of the runs of pixels of one colour along row y.
QList<int> runsOnRow(const QImage& image, int y, const QColor& colour) {
    QList<int> centres;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool on = x < image.width() && image.pixelColor(x, y) == colour;
        if (on && start < 0) start = x;
        if (!on && start >= 0) {
            centres << (start + x - 1) / 2;
            start = -1;
        }
    }
    return centres;
}

// The topmost pixel of the (smoothed) profile line in column x within [top, bottom], or -1.
int profileOnColumn(const QImage& image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.green() - c.red() > 40 && c.green() - c.blue() > 40) return y;
    }
    return -1;
}

QString steps(const RouteDiagram& d) {
    QStringList out;
    for (const DiagramLimit& l : d.limits)
        out << u"%1-%2:%3%4"_s.arg(l.from).arg(l.to).arg(l.speed).arg(l.branch == 1   ? u"L"_s
                                                                      : l.branch == 2 ? u"R"_s
                                                                                      : QString());
    return out.join(u' ');
}

QString events(const RouteDiagram& d) {
    QStringList out;
    for (const DiagramEvent& e : d.events)
        out << u"%1:%2%3"_s.arg(e.distance).arg(e.code).arg(e.marked ? u"!"_s : QString());
    return out.join(u' ');
}


// The marks of a diagram as "ID:col@distance" with the arrow (> < ^ v), in row and column order.
QString marks(const RouteDiagram& d) {
    QList<DiagramMark> list = d.marks;
    std::sort(list.begin(), list.end(), [](const DiagramMark& a, const DiagramMark& b) {
        return std::pair(a.row, a.col) < std::pair(b.row, b.col);
    });
    QStringList out;
    for (const DiagramMark& m : list) {
        const QString arrow = m.arrow == DiagramArrow::Right  ? u">"_s
                              : m.arrow == DiagramArrow::Left ? u"<"_s
                              : m.arrow == DiagramArrow::Up   ? u"^"_s
                              : m.arrow == DiagramArrow::Down ? u"v"_s
                                                              : QString();
        out << u"%1:%2@%3%4"_s.arg(m.row - 1).arg(m.col).arg(m.distance).arg(arrow);
    }
    return out.join(u' ');
}

QRectF laneRect(const DiagramLayout& l, DiagramLane lane) {
    switch (lane) {
    case DiagramLane::Stations:
        return l.stations;
    case DiagramLane::Timetable:
        return l.timetable;
    case DiagramLane::Profile:
        return l.profile;
    case DiagramLane::Limits:
        return l.limits;
    case DiagramLane::Bands:
        return l.bands;
    }
    return {};
}

// Whether column x holds a pixel of the colour within the rows top..bottom.
bool colourInColumn(const QImage& image, int x, double top, double bottom, const QColor& colour) {
    for (int y = std::max(0, int(top)); y <= std::min(image.height() - 1, int(bottom)); ++y)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// The run of the timetable as "distance@seconds".
QString runOf(const RouteDiagram& d) {
    QStringList out;
    for (const DiagramRunPoint& p : d.run)
        out << u"%1@%2"_s.arg(p.distance).arg(p.time);
    return out.join(u' ');
}

struct ToolRun {
    int exitCode = -1;
    QString err;
};
ToolRun runTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-route"), args);
    ToolRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool saveRoute(const RouteDocument& doc, const QString& path) {
    const WriteResult w = writeRouteFile(doc);
    return !w.error && !saveRouteFileBytes(w.bytes, path);
}

} // namespace

Q_DECLARE_METATYPE(Cell)

class TestOverview : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
#ifdef VELMORA_HAVE_SVG
        installRouteDiagramSvg();
#endif
    }

    void stationTicksStandAtTheirDistances() {
        const RouteDiagram d = buildRouteDiagram(threeStations());
        QCOMPARE(d.stations.size(), 3);
        QCOMPARE(d.start, 0.0);
        QCOMPARE(d.end, 3000.0);
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        const int y = int(l.stations.bottom()) - 5;
        const QList<int> stops = runsOnRow(image, y, diagram_colours::stop);
        const QList<int> passes = runsOnRow(image, y, diagram_colours::pass);
        QCOMPARE(stops.size(), 2);
        QCOMPARE(passes.size(), 1);
        // The first at the left end of the plot, the last at its right end, the passed one a third
        // of the way: 1000 m of 3000 m.
        QCOMPARE(stops[0], qRound(l.plot.left()));
        QCOMPARE(stops[1], qRound(l.plot.right()));
        QVERIFY(std::abs((passes[0] - stops[0]) * 3 - (stops[1] - stops[0])) <= 3);
    }

    void profileFollowsTheGradients() {
        // Up 10 from 200 m, down 4 from 600 m, in a section of 1000 m.
        RouteDocument doc = threeStations();
        for (const Cell& c : {Cell{0, 16, "200"}, Cell{0, 17, "high"}, Cell{0, 18, "10"}, Cell{0, 19, "600"},
                              Cell{0, 20, "low"}, Cell{0, 21, "4"}})
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const RouteDiagram d = buildRouteDiagram(doc);
        const QList<DiagramProfilePoint> want = {{0, 0}, {200, 0}, {600, 10}, {600, 10}, {1000, 6}};
        QCOMPARE(d.profile, want);
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        auto lineY = [&](double distance) {
            return profileOnColumn(image, qRound(l.x(distance)), int(l.profile.top()),
                                   int(l.profile.bottom()));
        };
        const int flat = lineY(100), rising = lineY(400), top = lineY(600), falling = lineY(900),
                  after = lineY(2000);
        QVERIFY(flat > 0 && rising > 0 && top > 0 && falling > 0 && after > 0);
        QVERIFY2(rising < flat && top < rising, "up from 200 m");
        QVERIFY2(falling > top && after > falling, "down from 600 m");
    }

    void speedLimitSteps_data() {
        QTest::addColumn<QList<Cell>>("cells");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("events");
        // Row ID 0's section is 1000 m long, ID 1's 2000 m.
        QTest::newRow("limit and release")
            << QList<Cell>{{0, 78, "100"}, {0, 79, "60"}, {0, 80, "500"}, {0, 81, "00"}} << u"100-500:60"_s
            << QString();
        QTest::newRow("to the section end")
            << QList<Cell>{{0, 78, "100"}, {0, 79, "60"}} << u"100-1000:60"_s << QString();
        QTest::newRow("one after another")
            << QList<Cell>{{0, 79, "90"}, {0, 80, "300"}, {0, 81, "45"}, {0, 82, "700"}, {0, 83, "0"}}
            << u"0-300:90 300-700:45"_s << QString();
        QTest::newRow("turnouts left and right")
            << QList<Cell>{{0, 78, "200"}, {0, 79, "351"}, {0, 80, "400"}, {0, 81, "602"}, {0, 82, "800"}}
            << u"200-400:35L 400-800:60R"_s << QString();
        QTest::newRow("events keep the limit") << QList<Cell>{{0, 78, "100"}, {0, 79, "80"},  {0, 80, "300"},
                                                              {0, 81, "04"},  {0, 82, "600"}, {0, 83, "00"}}
                                               << u"100-600:80"_s << u"300:4"_s;
        QTest::newRow("dead section") << QList<Cell>{{0, 78, "100"}, {0, 79, "01"},  {0, 80, "200"},
                                                     {0, 81, "02"},  {0, 82, "300"}, {0, 83, "03"}}
                                      << QString() << u"100:1 200:2 300:3"_s;
        QTest::newRow("a code not in the list is marked")
            << QList<Cell>{{0, 78, "100"}, {0, 79, "50"}} << QString() << u"100:50!"_s;
        // Slot 1 holds only until slot 2 begins (at 0, lifting it): a tick where it stands; slot 11
        // closes slot 10.
        QTest::newRow("empty slots between, slot 11")
            << QList<Cell>{{1, 79, "70"}, {1, 96, "500"}, {1, 97, "40"}, {1, 98, "900"}} << u"1000-1000:70 1500-1900:40"_s
            << QString();
        QTest::newRow("each section starts without a limit")
            << QList<Cell>{{0, 78, "500"}, {0, 79, "60"}, {1, 78, "1000"}, {1, 79, "45"}}
            << u"500-1000:60 2000-3000:45"_s << QString();
    }

    void speedLimitSteps() {
        QFETCH(QList<Cell>, cells);
        QFETCH(QString, steps);
        QFETCH(QString, events);
        RouteDocument doc = threeStations();
        for (const Cell& c : cells)
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        QCOMPARE(::steps(d), steps);
        QCOMPARE(::events(d), events);
        // Each step is drawn at its speed over its stretch.
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        for (const DiagramLimit& lim : d.limits) {
            const QColor got =
                image.pixelColor(qRound(l.x((lim.from + lim.to) / 2)), qRound(l.speedY(lim.speed)));
            QCOMPARE(got, diagram_colours::limit);
        }
    }

    void errorsAreDrawnWhereTheyStandMarked() {
        // A distance below 0 puts the station before the first one; the check calls it an error.
        RouteDocument doc = threeStations();
        doc.routeData.setCell(3, 8, u"-500"_s);
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        QCOMPARE(d.stations[2].distance, 500.0);
        QVERIFY(d.stations[2].marked);
        QVERIFY(!d.stations[1].marked);
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        QCOMPARE(image.pixelColor(qRound(l.x(500)), int(l.stations.bottom()) - 5), diagram_colours::mark);
    }


    // Every route-data value the check calls an error is drawn where the route puts it (within its
    // section, at the section's edge with an arrow when it lies beyond), in the mark colour; the
    // diagram draws nothing where the route puts nothing.
    void errorsStandWhereTheRoutePutsThem_data() {
        QTest::addColumn<QList<Cell>>("cells");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("steps");
        // Row ID 0's section is 1000 m long, ID 1's 2000 m, the last station (ID 2, at 3000 m) has none.
        QTest::newRow("limit beyond its section") << QList<Cell>{{0, 78, "1500"}, {0, 79, "60"}}
                                                  << u"0:78@1000>"_s << u"1000-1000:60"_s;
        QTest::newRow("limits on the last station's row")
            << QList<Cell>{{2, 78, "100"}, {2, 79, "60"}, {2, 80, "200"}, {2, 81, "00"}}
            << u"2:78@3000> 2:80@3000>"_s << u"3000-3000:60"_s;
        QTest::newRow("gradients out of order")
            << QList<Cell>{{0, 16, "600"}, {0, 17, "high"}, {0, 18, "10"}, {0, 19, "200"}, {0, 20, "low"}, {0, 21, "4"}}
            << u"0:19@200"_s << QString();
        QTest::newRow("gradient beyond its section")
            << QList<Cell>{{1, 16, "2500"}, {1, 17, "high"}, {1, 18, "5"}} << u"1:16@3000>"_s << QString();
        QTest::newRow("an empty slot between lifts the limit from 0 m")
            << QList<Cell>{{0, 78, "300"}, {0, 79, "60"}, {0, 82, "600"}, {0, 83, "45"}} << u"0:80@0"_s
            << u"300-300:60 600-1000:45"_s;
        QTest::newRow("hour 99999") << QList<Cell>{{0, 4, "10"}, {1, 1, "99999"}} << u"1:1@1000v"_s << QString();
        QTest::newRow("hour 2000000000")
            << QList<Cell>{{0, 4, "10"}, {1, 4, "2000000000"}} << u"1:4@1000v"_s << QString();
        QTest::newRow("negative minute") << QList<Cell>{{0, 4, "1"}, {1, 2, "-3000"}} << u"1:2@1000^"_s << QString();
        QTest::newRow("special section ending before its start")
            << QList<Cell>{{0, 28, "1"}, {0, 29, "500"}, {0, 30, "400"}} << u"0:28@500 0:30@400"_s << QString();
        QTest::newRow("main track not in its table") << QList<Cell>{{0, 15, "16"}} << u"0:15@0"_s << QString();
        QTest::newRow("a distance on a row without a station is no error")
            << QList<Cell>{{1, 7, ""}, {1, 9, ""}} << QString() << QString();
    }

    void errorsStandWhereTheRoutePutsThem() {
        QFETCH(QList<Cell>, cells);
        QFETCH(QString, marks);
        QFETCH(QString, steps);
        RouteDocument doc = threeStations();
        for (const Cell& c : cells)
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const QList<RouteProblem> problems = checkRoute(doc);
        const RouteDiagram d = buildRouteDiagram(doc, problems);
        QCOMPARE(::marks(d), marks);
        if (!steps.isEmpty()) QCOMPARE(::steps(d), steps);
        // Every error of a route-data cell has its mark.
        QSet<std::pair<int, int>> errors, marked;
        for (const RouteProblem& p : problems) {
            if (p.severity != CheckSeverity::Error) continue;
            const RouteFileSlot& s = routeFileSlots()[p.slot];
            if (s.kind == RouteSlotKind::Cell && s.table == TableKind::RouteData) errors.insert({s.row, s.col});
        }
        for (const DiagramMark& m : d.marks)
            marked.insert({m.row, m.col});
        QCOMPARE(marked, errors);
        // The profile never runs backwards: a stretch behind the one before begins anew.
        for (qsizetype i = 1; i < d.profile.size(); ++i)
            QVERIFY(d.profile[i].jump || d.profile[i].distance >= d.profile[i - 1].distance);
        // Each mark in the picture: red in its lane at its distance, the arrow beyond it.
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        for (const DiagramMark& m : d.marks) {
            const QRectF lane = laneRect(l, m.lane).adjusted(0, -14, 0, 14);
            const int x = qRound(l.x(m.distance));
            QVERIFY2(colourInColumn(image, x, lane.top(), lane.bottom(), diagram_colours::mark),
                     qPrintable(u"%1:%2"_s.arg(m.row - 1).arg(m.col)));
            if (m.arrow == DiagramArrow::Right || m.arrow == DiagramArrow::Left)
                QVERIFY(colourInColumn(image, x + (m.arrow == DiagramArrow::Right ? 9 : -9), lane.top(),
                                       lane.bottom(), diagram_colours::mark));
        }
        // A limit is drawn only over the stretch where it holds.
        for (const DiagramLimit& lim : d.limits) {
            const int y = qRound(l.speedY(lim.speed));
            for (int x = qRound(l.plot.left()) + 5; x < qRound(l.plot.right()) - 5; x += 3) {
                const double at = l.distanceAt(x);
                // (A tick or a mark's arrow reaches 13 pixels beside its place: 40 m here.)
                if (at >= lim.from - 40 && at <= lim.to + 40) continue;
                bool other = false;
                for (const DiagramLimit& o : d.limits)
                    other = other || (o.speed == lim.speed && at >= o.from - 40 && at <= o.to + 40);
                if (other) continue;
                QVERIFY2(image.pixelColor(x, y) != diagram_colours::limit &&
                             image.pixelColor(x, y) != diagram_colours::mark,
                         qPrintable(u"%1 km/h drawn at %2 m"_s.arg(lim.speed).arg(at)));
            }
        }
    }

    // An error in a row of the station, track or scenery tables is marked where the route data
    // names that row, and the station or band that names it is drawn marked; a row named nowhere
    // has no place in the picture.
    void errorsOfNamedRowsStandWhereTheyAreNamed() {
        RouteDocument doc = threeStations();
        // Names the route file cannot store (a character beyond code page 932).
        doc.station.setCell(2, 1, u"駅\U0001F683"_s);   // named by ID 1's 駅No
        doc.nearScenery.setCell(3, 1, u"ｶﾅ\U0001F333"_s); // named by ID 0's special near section 1
        doc.farScenery.setCell(4, 1, u"e\U0001F304"_s);   // named nowhere
        doc.routeData.setCell(2, 10, u"2"_s);
        doc.routeData.setCell(1, 42, u"3"_s);
        doc.routeData.setCell(1, 44, u"200"_s);
        doc.routeData.setCell(1, 45, u"600"_s);
        const QList<RouteProblem> problems = checkRoute(doc);
        int otherTables = 0;
        for (const RouteProblem& p : problems) {
            const RouteFileSlot& s = routeFileSlots()[p.slot];
            if (p.severity == CheckSeverity::Error && s.kind == RouteSlotKind::Cell) {
                QVERIFY2(s.table != TableKind::RouteData, qPrintable(p.message()));
                ++otherTables;
            }
        }
        QCOMPARE(otherTables, 3);
        const RouteDiagram d = buildRouteDiagram(doc, problems);
        QCOMPARE(::marks(d), u"0:42@200 1:10@1000"_s);
        QCOMPARE(d.stations.size(), 3);
        QVERIFY(!d.stations[0].marked);
        QVERIFY(d.stations[1].marked);
        QVERIFY(!d.stations[2].marked);
        QCOMPARE(d.bands.size(), 1);
        QVERIFY(d.bands[0].marked);
    }

    void rowsWithoutAStationAreNoStations() {
        // ID 1 has a distance but neither name nor station image: no tick, no name, a warning.
        RouteDocument doc = threeStations();
        doc.routeData.setCell(2, 7, QString());
        doc.routeData.setCell(2, 9, QString());
        const QList<RouteProblem> problems = checkRoute(doc);
        const RouteDiagram d = buildRouteDiagram(doc, problems);
        QCOMPARE(d.stations.size(), 2);
        QCOMPARE(d.end, 3000.0);
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        const int y = int(l.stations.bottom()) - 5;
        QCOMPARE(runsOnRow(image, y, diagram_colours::stop).size(), 2);
        QCOMPARE(runsOnRow(image, y, diagram_colours::pass).size(), 0);
        const auto warning = std::find_if(problems.begin(), problems.end(), [](const RouteProblem& p) {
            return p.kind == CheckKind::DistanceWithoutStation;
        });
        QVERIFY(warning != problems.end());
        QCOMPARE(warning->severity, CheckSeverity::Warning);
        QCOMPARE(warning->message(),
                 u"路線データ入力 ID 1 の「駅間距離」が 1000 ですが、この行には「駅名」も「駅No」もありません（駅のない行は駅として扱われません）"_s);
        QCOMPARE(hitRouteDiagram(d, QRectF(0, 0, 1600, 900), QPointF(l.x(1000), l.limits.center().y())).stationRow, -1);
    }

    void timeAxisHoldsTwoDaysAtMost_data() {
        QTest::addColumn<QList<Cell>>("cells");
        QTest::addColumn<QString>("run");
        // 10:00 at the first station, 10:30 at the last; the middle one as given.
        QTest::newRow("hour 99999") << QList<Cell>{{1, 1, "99999"}} << u"0@36000 3000@37800"_s;
        QTest::newRow("hour 2000000000") << QList<Cell>{{1, 4, "2000000000"}} << u"0@36000 3000@37800"_s;
    }

    void timeAxisHoldsTwoDaysAtMost() {
        QFETCH(QList<Cell>, cells);
        QFETCH(QString, run);
        RouteDocument doc = threeStations();
        doc.routeData.setCell(1, 4, u"10"_s);
        doc.routeData.setCell(3, 1, u"10"_s);
        doc.routeData.setCell(3, 2, u"30"_s);
        for (const Cell& c : cells)
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        // The time out of range is no point of the train's way (its mark says where it lies).
        QCOMPARE(runOf(d), run);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        QVERIFY(l.timeMin >= 36000 - kDiagramTimeBefore - 3600);
        QVERIFY(l.timeMax <= 36000 + kDiagramTimeAfter + 43200);
        // A screenful of grid lines at most: count the grey lines crossing the lane's left edge.
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        const int x = qRound(l.plot.left()) + 40;
        int lines = 0;
        for (int y = int(l.timetable.top()) - 2; y <= int(l.timetable.bottom()) + 2; ++y)
            if (image.pixelColor(x, y) == QColor(225, 225, 225) && image.pixelColor(x, y - 1) != QColor(225, 225, 225))
                ++lines;
        QVERIFY2(lines >= 2 && lines <= 9, qPrintable(QString::number(lines)));
    }

    void timesBeyondTwoDaysStandAtTheEdge() {
        // Each step back of more than 12 hours passes midnight, so no time is an error; the last
        // two lie more than 48 hours after the first and stand at the axis' end with an arrow.
        const RouteDocument doc =
            route({{0, 7, "一"}, {0, 4, "10"},  {1, 7, "二"},  {1, 8, "1000"}, {1, 1, "22"}, {1, 2, "1"},
                   {1, 4, "10"}, {1, 6, "30"},  {2, 7, "三"},  {2, 8, "1000"}, {2, 1, "22"}, {2, 2, "2"},
                   {2, 4, "10"}, {2, 5, "1"},   {3, 7, "四"},  {3, 8, "1000"}, {3, 1, "10"}, {3, 2, "30"}});
        const QList<RouteProblem> problems = checkRoute(doc);
        for (const RouteProblem& p : problems)
            QVERIFY2(p.severity != CheckSeverity::Error, qPrintable(p.message()));
        const RouteDiagram d = buildRouteDiagram(doc, problems);
        QCOMPARE(runOf(d), u"0@36000 1000@79260 1000@122430 2000@165720 2000@208800 3000@208800"_s);
        QCOMPARE(d.run[3].arrow, DiagramArrow::None);
        QCOMPARE(d.run[4].arrow, DiagramArrow::Down);
        QCOMPARE(d.run[5].arrow, DiagramArrow::Down);
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 1600, 900));
        QVERIFY(l.timeMax - l.timeMin <= kDiagramTimeAfter + 43200);
        // The arrow below the last point, in the run's colour.
        const QImage image = renderRouteDiagram(d, kDefaultDiagramSize);
        QCOMPARE(image.pixelColor(qRound(l.x(3000)), qRound(l.timeY(208800)) + 9), diagram_colours::run);
    }

    void midnightDepartureKeepsTheStop() {
        // Departing at 0:00:00 from a stop between 23:58 and 0:10: the stop is drawn, no error.
        RouteDocument doc = threeStations();
        for (const Cell& c : {Cell{0, 4, "23"}, Cell{0, 5, "50"}, Cell{1, 1, "23"}, Cell{1, 2, "58"},
                              Cell{1, 9, "停車"}, Cell{2, 1, "0"}, Cell{2, 2, "10"}})
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const QList<RouteProblem> problems = checkRoute(doc);
        for (const RouteProblem& p : problems)
            QVERIFY2(p.severity != CheckSeverity::Error, qPrintable(p.message()));
        const RouteDiagram d = buildRouteDiagram(doc, problems);
        QCOMPARE(runOf(d), u"0@85800 1000@86280 1000@86400 3000@87000"_s);
        QCOMPARE(d.stations[1].departure, std::optional<qint64>(0));
        // A passed station without times stays without them.
        doc.routeData.setCell(2, 9, u"通過"_s);
        QCOMPARE(runOf(buildRouteDiagram(doc, checkRoute(doc))), u"0@85800 1000@86280 3000@87000"_s);
    }

    void svgNamesAreWholeTexts() {
        // Names mixing scripts (kanji, kana, half-width kana, ASCII, XML's own characters) are one
        // text element each, found whole.
        RouteDocument doc = route({{0, 7, "みなと駅"},
                                   {1, 7, "ﾐﾅﾄ前ｶﾅ"},
                                   {1, 8, "1000"},
                                   {2, 7, "Tokyo駅 & <2>"},
                                   {2, 8, "2000"}});
#ifndef VELMORA_HAVE_SVG
        QSKIP("this build draws no SVG (built without Qt Svg)");
#endif
        doc.basic[RouteName] = u"サンプル線"_s;
        const QString in = dir_.filePath(u"names.csv"_s);
        QVERIFY(saveRoute(doc, in));
        const QString svg = dir_.filePath(u"names.svg"_s);
        QCOMPARE(runTool({u"chart"_s, in, svg}).exitCode, 0);
        QFile f(svg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&f);
        QStringList texts;
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text"_s)
                texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (const QString& name : {u"サンプル線"_s, u"みなと駅"_s, u"ﾐﾅﾄ前ｶﾅ"_s, u"Tokyo駅 & <2>"_s})
            QVERIFY2(texts.count(name) == 1, qPrintable(name + u" in "_s + texts.join(u'|')));
        const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
        if (xmllint.isEmpty()) QSKIP("xmllint is not installed; the names were read back with QXmlStreamReader");
        QProcess p;
        p.start(xmllint, {u"--xpath"_s, u"string(//*[local-name()='text'][.='みなと駅'])"_s, svg});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), u"みなと駅"_s);
    }


    void problemsFollowTheInstallFolder() {
        // The route names a sound that the install folder lacks; the file appearing there, and
        // another install folder that holds it, each check the route again without an edit.
        QTemporaryDir first, second;
        QVERIFY(QDir(first.path()).mkpath(u"列車"_s) && QDir(second.path()).mkpath(u"列車"_s));
        QVERIFY(test::touch(second.filePath(u"列車/ATC.wav"_s)));
        ScriptRunner runner(first.path());
        Editor& ed = runner.editor();
        ed.formLoad();
        OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
        ed.setBasicText(AtcSound2, u"ATC"_s);
        model.checkNow();
        QCOMPARE(model.count(CheckSeverity::Error), 1);
        QVERIFY(test::touch(first.filePath(u"列車/ATC.wav"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(model.count(CheckSeverity::Error), 0, 10000);
        QVERIFY(QFile::remove(first.filePath(u"列車/ATC.wav"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(model.count(CheckSeverity::Error), 1, 10000);
        ed.assets().changeRoot(second.path());
        QTRY_COMPARE_WITH_TIMEOUT(model.count(CheckSeverity::Error), 0, 10000);
    }

    void toolsRunWithoutADisplay() {
        // A platform that is not there (Wayland without a compositor) and no X display: every
        // command still runs, drawing on the offscreen platform.
        const QString in = dir_.filePath(u"nodisplay.csv"_s);
        QVERIFY(saveRoute(threeStations(), in));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"wayland"_s);
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.insert(u"XDG_RUNTIME_DIR"_s, dir_.path());
        auto run = [&](const QString& tool, const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(VELMORA_TOOLS_DIR "/") + tool, args);
            p.closeWriteChannel();
            if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return -1;
            return p.exitCode();
        };
        const QString png = dir_.filePath(u"nodisplay.png"_s), svg = dir_.filePath(u"nodisplay.svg"_s);
        QCOMPARE(run(u"velmora-route"_s, {u"chart"_s, in, png}), 0);
        QCOMPARE(QImage(png).size(), kDefaultDiagramSize);
#ifdef VELMORA_HAVE_SVG
        QCOMPARE(run(u"velmora-route"_s, {u"chart"_s, in, svg}), 0);
#endif
        QCOMPARE(run(u"velmora-route"_s, {u"chart"_s, in}), 2);
        QCOMPARE(run(u"velmora-route"_s, {u"check"_s, in}), 0);
        QCOMPARE(run(u"velmora-route"_s, {u"--help"_s}), 0);
        QCOMPARE(run(u"velmora-route"_s, {u"dump"_s, in}), 0);
        QCOMPARE(run(u"velmora-script"_s, {u"-"_s}), 0);
    }

    void mistypedInstallFolderIsRefused_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("says");
        QTest::newRow("check, no such folder") << u"velmora-route"_s << u"NOSUCH"_s << u"does not exist"_s;
        QTest::newRow("check, not an install folder")
            << u"velmora-route"_s << u"EMPTY"_s << u"no folder \"路線素材\" nor \"列車\""_s;
        QTest::newRow("check, without 列車") << u"velmora-route"_s << u"HALF"_s << u"no folder \"列車\""_s;
        QTest::newRow("script, no such folder") << u"velmora-script"_s << u"NOSUCH"_s << u"does not exist"_s;
        QTest::newRow("script, not an install folder")
            << u"velmora-script"_s << u"EMPTY"_s << u"no folder \"路線素材\" nor \"列車\""_s;
    }

    void mistypedInstallFolderIsRefused() {
        QFETCH(QString, tool);
        QFETCH(QString, folder);
        QFETCH(QString, says);
        QTemporaryDir tmp;
        QVERIFY(QDir(tmp.path()).mkpath(u"EMPTY"_s) && QDir(tmp.path()).mkpath(u"HALF/路線素材"_s));
        const QString in = tmp.filePath(u"r.csv"_s);
        QVERIFY(saveRoute(threeStations(), in));
        QStringList args = {u"--asset-root"_s, tmp.filePath(folder)};
        args += tool == u"velmora-route"_s ? QStringList{u"check"_s, in} : QStringList{u"-"_s};
        if (tool == u"velmora-route"_s) args.move(2, 0); // check --asset-root DIR IN
        QProcess p;
        p.start(QStringLiteral(VELMORA_TOOLS_DIR "/") + tool, args);
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(says) && err.contains(QDir::toNativeSeparators(tmp.filePath(folder))), qPrintable(err));
    }

    void emptyRouteDrawsAnAxisAndANote() {
        const RouteDiagram d = buildRouteDiagram(RouteDocument::blank());
        QVERIFY(d.stations.isEmpty());
        QCOMPARE(d.note, u"路線データがありません（駅間距離の合計は 0 m です）"_s);
        QCOMPARE(d.end - d.start, 1000.0);
        const QImage image = renderRouteDiagram(d, QSize(800, 450));
        const DiagramLayout l = layoutDiagram(d, QRectF(0, 0, 800, 450));
        QVERIFY(image.pixelColor(qRound(l.plot.center().x()), qRound(l.axisY)) !=
                diagram_colours::background);
        // One station without distances: the same axis, another note.
        const RouteDiagram one = buildRouteDiagram(route({{0, 7, "駅"}}));
        QCOMPARE(one.stations.size(), 1);
        QCOMPARE(one.note, u"駅間距離が入っていません（駅間距離の合計は 0 m です）"_s);
    }

    void hoverNamesTheValuesAndTheStation() {
        RouteDocument doc = threeStations();
        doc.routeData.setCell(1, 78, u"100"_s);
        doc.routeData.setCell(1, 79, u"60"_s);
        const RouteDiagram d = buildRouteDiagram(doc);
        const QRectF area(0, 0, 1600, 900);
        const DiagramLayout l = layoutDiagram(d, area);
        const DiagramHit atStation = hitRouteDiagram(d, area, QPointF(l.x(1000) + 2, l.limits.center().y()));
        QCOMPARE(atStation.stationRow, 2);
        QVERIFY2(atStation.text.contains(u"通過駅"_s), qPrintable(atStation.text));
        const DiagramHit between = hitRouteDiagram(d, area, QPointF(l.x(500), l.limits.center().y()));
        QCOMPARE(between.stationRow, -1);
        QVERIFY2(between.text.contains(u"制限 60 km/h"_s), qPrintable(between.text));
        QVERIFY(!hitRouteDiagram(d, area, QPointF(2, 2)).inPlot);
    }

    // A station is read as the file holds it: a time beyond the day is not folded into the clock,
    // and a limit the check marks red is read with its value, never as "制限なし" alone.
    void stationIsReadAsTheFileHoldsIt_data() {
        QTest::addColumn<QList<Cell>>("cells"); // on the passed station (ID 1) and its section
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("neverSays");
        QTest::newRow("hours beyond the day")
            << QList<Cell>{{1, 1, "60"}, {1, 4, "60"}, {1, 5, "1"}} << u"着 60:00:00 範囲外 発 60:01:00 範囲外"_s
            << u"12:0"_s;
        QTest::newRow("hour 99999") << QList<Cell>{{1, 1, "99999"}} << u"着 99999:00:00 範囲外"_s << u"15:00:00"_s;
        QTest::newRow("minutes beyond the hour") << QList<Cell>{{1, 1, "10"}, {1, 2, "75"}}
                                                 << u"着 10:75:00 範囲外"_s << u"11:15"_s;
        QTest::newRow("a time in range") << QList<Cell>{{1, 1, "10"}, {1, 2, "5"}} << u"着 10:05:00"_s
                                         << u"範囲外"_s;
        QTest::newRow("limit beyond its section") << QList<Cell>{{1, 78, "5000"}, {1, 79, "60"}}
                                                  << u"制限 60 km/h エラー"_s << u"制限なし"_s;
        QTest::newRow("code not in the list") << QList<Cell>{{1, 78, "100"}, {1, 79, "77"}}
                                              << u"一覧にない制限 77 エラー"_s << u"制限なし"_s;
        QTest::newRow("limits out of order")
            << QList<Cell>{{1, 78, "500"}, {1, 79, "60"}, {1, 80, "100"}, {1, 81, "45"}} << u"エラー"_s
            << u"制限なし"_s;
        QTest::newRow("a limit in order") << QList<Cell>{{1, 78, "0"}, {1, 79, "60"}} << u"制限 60 km/h"_s
                                          << u"エラー"_s;
    }
    void stationIsReadAsTheFileHoldsIt() {
        QFETCH(QList<Cell>, cells);
        QFETCH(QString, says);
        QFETCH(QString, neverSays);
        RouteDocument doc = threeStations();
        for (const Cell& c : cells)
            doc.routeData.setCell(c.id + 1, c.col, QString::fromUtf8(c.text));
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        QCOMPARE(d.stations.size(), 3);
        const QString described = describeStation(d, 1);
        QVERIFY2(described.contains(says) && !described.contains(neverSays), qPrintable(described));
        // The pointer on the station reads the same words.
        const QRectF area(0, 0, 1600, 900);
        const DiagramLayout l = layoutDiagram(d, area);
        const DiagramHit hit = hitRouteDiagram(d, area, QPointF(l.x(1000), l.limits.center().y()));
        QCOMPARE(hit.stationRow, 2);
        QVERIFY2(hit.text.contains(says) && !hit.text.contains(neverSays), qPrintable(hit.text));
    }

    // Stations at one distance (or a metre apart) print each name clear of the others, in the
    // picture and in the SVG, and each name is clicked on its own.
    void stationsAtOneDistanceAreEachReadable_data() {
        QTest::addColumn<QString>("apart"); // "駅間距離" of the last station
        QTest::newRow("at one distance") << u"0"_s;
        QTest::newRow("one metre apart") << u"1"_s;
    }
    void stationsAtOneDistanceAreEachReadable() {
        QFETCH(QString, apart);
        RouteDocument doc = threeStations();
        doc.routeData.setCell(3, 8, apart);
        doc.routeData.setCell(4, 7, u"四番目の駅"_s); // a third at one distance with the last
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        QCOMPARE(d.stations.size(), 4);
        const QStringList names{u"通過駅"_s, u"終点"_s, u"四番目の駅"_s};
        // The box a text covers, from where it is drawn and its font alone.
        auto box = [](QPointF at, double angle, const QString& text, const QFont& font) {
            QTransform t;
            t.translate(at.x(), at.y());
            t.rotate(angle);
            return t.map(QPolygonF(QFontMetricsF(font).boundingRect(text)));
        };
        auto disjoint = [&](const QList<QPolygonF>& boxes, const char* where) {
            QCOMPARE(boxes.size(), names.size());
            for (int i = 0; i < boxes.size(); ++i)
                for (int j = i + 1; j < boxes.size(); ++j)
                    QVERIFY2(!boxes[i].intersects(boxes[j]),
                             qPrintable(u"%1: %2 and %3"_s.arg(QLatin1StringView(where), names[i], names[j])));
        };
        // The picture: where its texts are drawn, and ink in each name's box.
        QImage image(kDefaultDiagramSize, QImage::Format_RGB32);
        QList<QPolygonF> drawn;
        {
            QPainter p(&image);
            paintRouteDiagram(p, QRectF(image.rect()), d, std::nullopt, [&](const DiagramText& t) {
                if (names.contains(t.text)) drawn << box(t.at, t.angle, t.text, t.font);
            });
        }
        disjoint(drawn, "PNG");
        const QString png = dir_.filePath(u"stack.png"_s);
        QVERIFY(writeRouteDiagram(d, png, kDefaultDiagramSize, nullptr));
        const QImage picture(png);
        for (const QPolygonF& b : drawn) {
            const QRect r = b.boundingRect().toRect();
            int ink = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (b.containsPoint(QPointF(x, y), Qt::OddEvenFill) && picture.pixelColor(x, y) != diagram_colours::background)
                        ++ink;
            QVERIFY(ink > 20);
        }
#ifdef VELMORA_HAVE_SVG
        const QString svg = dir_.filePath(u"stack.svg"_s);
        QVERIFY(writeRouteDiagram(d, svg, kDefaultDiagramSize, nullptr));
        static const QRegularExpression element(
            uR"re(<text x="0" y="0" transform="translate\(([-\d.]+),([-\d.]+)\)(?: rotate\(([-\d.]+)\))?"[^>]*font-size="(\d+)"[^>]*>([^<]*)</text>)re"_s);
        QList<QPolygonF> written;
        const QString text = QString::fromUtf8(test::readAll(svg));
        for (const QRegularExpressionMatch& m : element.globalMatch(text))
            if (names.contains(m.captured(5))) {
                QFont font = diagramFont(QGuiApplication::font());
                font.setPixelSize(m.captured(4).toInt());
                written << box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()), m.captured(3).toDouble(),
                               m.captured(5), font);
            }
        disjoint(written, "SVG");
#endif
        // Each name is clicked on its own; the tick holds the stack in route order.
        const QRectF area(QPointF(0, 0), QSizeF(kDefaultDiagramSize));
        for (int i = 0; i < drawn.size(); ++i)
            QCOMPARE(hitRouteDiagram(d, area, drawn[i].boundingRect().center()).stack, QList<int>{d.stations[i + 1].row});
        const DiagramLayout l = layoutDiagram(d, area);
        const QList<int> stack = hitRouteDiagram(d, area, QPointF(l.x(d.stations[3].distance), l.limits.center().y())).stack;
        QCOMPARE(stack, apart == u"0"_s ? (QList<int>{2, 3, 4}) : (QList<int>{3, 4}));
    }

    // The special-section rows' captions never meet, however low the picture or window.
    void laneCaptionsNeverMeet_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest picture") << kMinDiagramSize;
        QTest::newRow("smallest window") << QSize(480, 320);
        QTest::newRow("stepped aside") << QSize(900, 470);
        QTest::newRow("ordinary") << QSize(1200, 680);
        QTest::newRow("default picture") << kDefaultDiagramSize;
    }
    void laneCaptionsNeverMeet() {
        QFETCH(QSize, size);
        RouteDocument doc = threeStations();
        doc.routeData.setCell(1, 28, u"1"_s); // a special track band, so the lane has content
        doc.routeData.setCell(1, 30, u"500"_s);
        const RouteDiagram d = buildRouteDiagram(doc, checkRoute(doc));
        QImage image(size, QImage::Format_RGB32);
        QList<QRectF> boxes; // the row captions first, then the other texts of the left column
        QStringList seen;
        QList<QRectF> others;
        QStringList otherTexts;
        QPainter p(&image);
        const DiagramLayout l = layoutDiagram(d, QRectF(image.rect()));
        static const QStringList captions{u"線路"_s, u"近景"_s, u"遠景"_s, u"線"_s, u"近"_s, u"遠"_s};
        paintRouteDiagram(p, QRectF(image.rect()), d, std::nullopt, [&](const DiagramText& t) {
            const QRectF b = QFontMetricsF(t.font).boundingRect(t.text).translated(t.at);
            if (t.at.x() >= l.plot.left()) return;
            (captions.contains(t.text) ? boxes : others) << b;
            (captions.contains(t.text) ? seen : otherTexts) << t.text;
        });
        QCOMPARE(seen.size(), 3);
        for (int i = 0; i < boxes.size(); ++i) {
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), qPrintable(seen[i] + u" / "_s + seen[j]));
            // In a window, clear of the lane names and scales beside them as well.
            if (size.height() >= 320)
                for (int j = 0; j < others.size(); ++j)
                    QVERIFY2(!boxes[i].intersects(others[j]), qPrintable(seen[i] + u" / "_s + otherTexts[j]));
        }
        // Where the window can be, the captions are whole.
        if (size.height() >= 320)
            for (const QString& caption : {u"線路"_s, u"近景"_s, u"遠景"_s})
                QVERIFY2(seen.contains(caption), qPrintable(seen.join(u',')));
    }

    void chartCommand() {
        const QString in = dir_.filePath(u"three.csv"_s);
        QVERIFY(saveRoute(threeStations(), in));
        const QString svg = dir_.filePath(u"three.svg"_s);
        ToolRun r = runTool({u"chart"_s, in, svg});
#ifndef VELMORA_HAVE_SVG
        // A build without Qt Svg (the Windows one) refuses SVG with its reason and writes PNG.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u"SVG"_s), qPrintable(r.err));
        QVERIFY(!QFile::exists(svg));
#else
        QCOMPARE(r.exitCode, 0);
        // The station names are text elements, in route order.
        const QString text = QString::fromUtf8(test::readAll(svg));
        QStringList names;
        static const QRegularExpression element(u"<text[^>]*>([^<]*)</text>"_s);
        for (const QRegularExpressionMatch& m : element.globalMatch(text))
            if (QStringList{u"始発"_s, u"通過駅"_s, u"終点"_s}.contains(m.captured(1)))
                names << m.captured(1);
        QCOMPARE(names, (QStringList{u"始発"_s, u"通過駅"_s, u"終点"_s}));
        QVERIFY(text.contains(u"width=\"1600"_s) || text.contains(u"viewBox=\"0 0 1600 900\""_s));
#endif

        const QString png = dir_.filePath(u"three.png"_s);
        r = runTool({u"chart"_s, u"--size"_s, u"800x450"_s, in, png});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QImage(png).size(), QSize(800, 450));
        QCOMPARE(runTool({u"chart"_s, in, png}).exitCode, 0);
        QCOMPARE(QImage(png).size(), kDefaultDiagramSize);
    }

    void chartCommandRefuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no size") << QStringList{u"IN"_s, u"OUT.png"_s, u"--size"_s} << 2;
        QTest::newRow("size not WxH") << QStringList{u"IN"_s, u"OUT.png"_s, u"--size=16x"_s} << 2;
        QTest::newRow("size too small") << QStringList{u"IN"_s, u"OUT.png"_s, u"--size=10x10"_s} << 2;
        QTest::newRow("size beyond 8192") << QStringList{u"IN"_s, u"OUT.png"_s, u"--size=8193x900"_s} << 2;
        QTest::newRow("size far beyond") << QStringList{u"IN"_s, u"OUT.png"_s, u"--size=20000x20000"_s} << 2;
        QTest::newRow("other picture kind") << QStringList{u"IN"_s, u"OUT.jpg"_s} << 2;
        QTest::newRow("one argument") << QStringList{u"IN"_s} << 2;
        QTest::newRow("unreadable route") << QStringList{u"MISSING"_s, u"OUT.png"_s} << 1;
        QTest::newRow("unwritable picture") << QStringList{u"IN"_s, u"NODIR/OUT.png"_s} << 1;
    }

    void chartCommandRefuses() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const QString in = dir_.filePath(u"refuse.csv"_s);
        QVERIFY(saveRoute(threeStations(), in));
        for (QString& a : args) {
            if (a == u"IN") a = in;
            if (a.startsWith(u"OUT") || a.startsWith(u"NODIR") || a == u"MISSING") a = dir_.filePath(a);
        }
        const ToolRun r = runTool(QStringList{u"chart"_s} + args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(!QFile::exists(dir_.filePath(u"OUT.png"_s)));
    }

    void runnerChartsTheRouteBeingEdited() {
        const QString svg = dir_.filePath(u"runner.svg"_s);
        const QString png = dir_.filePath(u"runner.png"_s);
        int rc = -1;
        const QString out = ScriptRunner::runToString(
            dir_.path(),
#ifdef VELMORA_HAVE_SVG
            u"click MSFlexGrid5 1 7\ntype Text8 \"起点\"\nchart \"%1\"\nchart \"%2\"\n"_s.arg(svg, png), &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(out, QString());
        QVERIFY(QString::fromUtf8(test::readAll(svg)).contains(u">起点</text>"_s));
#else
            u"click MSFlexGrid5 1 7\ntype Text8 \"起点\"\nchart \"%1\"\n"_s.arg(png), &rc);
        QCOMPARE(rc, 0);
        QCOMPARE(out, QString());
        Q_UNUSED(svg);
#endif
        QCOMPARE(QImage(png).size(), kDefaultDiagramSize);
        ScriptRunner::runToString(dir_.path(), u"chart \"%1\"\n"_s.arg(dir_.filePath(u"x.gif"_s)), &rc);
        QCOMPARE(rc, 2);
    }

    void problemsFollowEditsAfterAPause() {
        ScriptRunner runner(dir_.path());
        Editor& ed = runner.editor();
        ed.formLoad();
        OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
        model.checkNow();
        const int warnings = model.count(CheckSeverity::Warning);
        QCOMPARE(model.count(CheckSeverity::Error), 0);
        QCOMPARE(model.statusText(), u"エラー 0　警告 %1"_s.arg(warnings));
        QSignalSpy updated(&model, &OverviewModel::updated);
        // Several edits in a row make one check, after the pause.
        ed.setBasicText(AtcSound2, u"A"_s);
        ed.setBasicText(AtcSound2, u"AT"_s);
        ed.setBasicText(AtcSound2, u"ATC"_s);
        QVERIFY(model.pending());
        QCOMPARE(updated.count(), 0);
        QTRY_VERIFY(!model.pending());
        QCOMPARE(updated.count(), 1);
        // Now a missing file, named from the install folder.
        QCOMPARE(model.count(CheckSeverity::Error), 1);
        const auto error =
            std::find_if(model.problems().begin(), model.problems().end(),
                         [](const RouteProblem& p) { return p.severity == CheckSeverity::Error; });
        QVERIFY2(error->message().endsWith(u"「ATC」: 「列車/ATC.wav」がありません"_s),
                 qPrintable(error->message()));
        QCOMPARE(model.count(CheckSeverity::Warning), warnings - 1);
        QCOMPARE(model.diagram().note.isEmpty(), false);
        // The place columns of the panel.
        const ProblemPlace place = OverviewModel::placeOf(*error, model.document());
        QCOMPARE(place.table, u"基本初期設定"_s);
        QCOMPARE(place.column, u"ATC動作音2"_s);
        // An edit that fixes it removes it; an event that changes nothing checks nothing.
        ed.setBasicText(AtcSound2, QString());
        QTRY_COMPARE(model.count(CheckSeverity::Error), 0);
        const int before = updated.count();
        ed.button(u"Command7(6)"_s).click();
        QTRY_VERIFY(!model.pending());
        QCOMPARE(updated.count(), before);
    }

    void slowChecksRunOffTheThreadOnACopy() {
        ScriptRunner runner(dir_.path());
        Editor& ed = runner.editor();
        ed.formLoad();
        OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
        model.setInlineBudgetMs(-1);
        model.checkNow();
        QSignalSpy updated(&model, &OverviewModel::updated);
        ed.setBasicText(AtcSound2, u"ATC"_s);
        QTRY_VERIFY(!model.pending());
        QCOMPARE(updated.count(), 1);
        QVERIFY(model.lastRanOffThread());
        QCOMPARE(model.count(CheckSeverity::Error), 1);
        QCOMPARE(model.document().basic[AtcSound2], u"ATC"_s);
        // An edit after a check has set off: the newest route is the one that ends up checked.
        ed.setBasicText(AtcSound3, u"ATC"_s);
        QTest::qWait(OverviewModel::kDelayMs + 20);
        ed.setBasicText(AtcSound2, QString());
        QTRY_VERIFY(!model.pending());
        QCOMPARE(model.document().basic[AtcSound2], QString());
        QCOMPARE(model.document().basic[AtcSound3], u"ATC"_s);
        QCOMPARE(model.count(CheckSeverity::Error), 1);
        // Opening the diagram checks as the live check does: off the thread, without waiting.
        ed.setBasicText(AtcSound3, QString());
        model.checkSoon();
        QVERIFY(model.pending());
        QCOMPARE(model.count(CheckSeverity::Error), 1);
        QTRY_VERIFY(!model.pending());
        QVERIFY(model.lastRanOffThread());
        QCOMPARE(model.count(CheckSeverity::Error), 0);
    }

    void gotoCellShowsTheCell_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("oncoming");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("canvas");
        QTest::newRow("last station column of an oncoming table")
            << int(TableKind::Oncoming) << 4 << 3 << 44 << -10440;
        QTest::newRow("last limit start of the last route row")
            << int(TableKind::RouteData) << 0 << 36 << 98 << -47880;
        QTest::newRow("special far scenery end") << int(TableKind::RouteData) << 0 << 20 << 75 << -47880;
        QTest::newRow("station table") << int(TableKind::Station) << 0 << 10 << 5 << -25080;
        QTest::newRow("last far scenery row") << int(TableKind::FarScenery) << 0 << 50 << 1 << -38880;
    }

    void gotoCellShowsTheCell() {
        QFETCH(int, table);
        QFETCH(int, oncoming);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(int, canvas);
        ScriptRunner runner(dir_.path());
        Editor& ed = runner.editor();
        ed.formLoad();
        OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
        const TableKind kind = TableKind(table);
        model.gotoCell(kind, oncoming, row, col);
        QCOMPARE(ed.picture(u"Picture2"_s).top(), canvas);
        const Table& t = ed.gridOf(kind, oncoming).table();
        QCOMPARE(t.row(), row);
        QCOMPARE(t.col(), col);
        if (kind == TableKind::Oncoming) QCOMPARE(ed.entry().currentOncoming, oncoming);
        // In view: the column stands right of the frozen ones within the grid's width, the row
        // at or below the top row and within the rows the grid shows.
        QVERIFY(col < t.fixedCols() || (t.leftCol() <= col && t.leftCol() >= t.fixedCols()));
        int twips = 0;
        for (int c = 0; c < t.fixedCols(); ++c)
            twips += t.colWidth(c);
        for (int c = t.leftCol(); c <= col; ++c)
            twips += t.colWidth(c);
        QVERIFY2(twips / 15 <= 922, qPrintable(QString::number(twips / 15)));
        QVERIFY(t.topRow() <= row);
        QVERIFY(row - t.topRow() < 33);
    }

    // A jump to a route-data column on either side of each border between the input boxes' panels
    // shows that column's own panel (and hides the others), and a column typed into a box readies
    // the box that writes it: what is typed lands in the cell jumped to. The panel of each column
    // is read off the window's layout of the boxes, written out here.
    void gotoBorderColumnReadiesItsOwnPanel_data() {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("panel"); // Picture4(panel)
        QTest::addColumn<QString>("box"); // empty: the column is filled from a list
        QTest::newRow("14 開閉") << 14 << 0 << QString();
        QTest::newRow("15 主線路No") << 15 << 1 << QString();
        QTest::newRow("27 勾配値4") << 27 << 1 << u"Text14(3)"_s;
        QTest::newRow("28 特殊線路1No") << 28 << 1 << QString();
        QTest::newRow("39 特線4区間終") << 39 << 1 << u"Text18(1)"_s;
        QTest::newRow("40 主近景１No") << 40 << 2 << QString();
        QTest::newRow("41 主近景２No") << 41 << 2 << QString();
        QTest::newRow("42 特殊近景1aNo") << 42 << 2 << QString();
        QTest::newRow("57 特近4区間終") << 57 << 2 << u"Text19(7)"_s;
        QTest::newRow("58 主遠景１No") << 58 << 3 << QString();
        QTest::newRow("59 主遠景２No") << 59 << 3 << QString();
        QTest::newRow("60 特殊遠景1aNo") << 60 << 3 << QString();
        QTest::newRow("75 特遠4区間終") << 75 << 3 << u"Text4(7)"_s;
        QTest::newRow("76 発車ベルOn") << 76 << 4 << QString();
    }

    void gotoBorderColumnReadiesItsOwnPanel() {
        QFETCH(int, col);
        QFETCH(int, panel);
        QFETCH(QString, box);
        ScriptRunner runner(dir_.path());
        Editor& ed = runner.editor();
        ed.formLoad();
        OverviewModel model(ed, ed.history(), ed.assets(), ed.navigation());
        // The section below row 5 is 1000 m long, so that a distance typed there stands.
        ed.document().routeData.setCell(6, 8, u"1000"_s);
        // Coming from the speed-limit panel, whose box has the focus.
        model.gotoCell(TableKind::RouteData, 0, 5, 78);
        QCOMPARE(ed.focus(), u"Text21"_s);
        model.gotoCell(TableKind::RouteData, 0, 5, col);
        for (int i = 0; i < 6; ++i)
            QVERIFY2(ed.picture(Editor::element(u"Picture4"_s, i)).left() == (i == panel ? 232 : 950),
                     qPrintable(u"Picture4(%1) at %2"_s.arg(i).arg(ed.picture(Editor::element(u"Picture4"_s, i)).left())));
        const Table& t = ed.gridOf(TableKind::RouteData).table();
        QCOMPARE(t.row(), 5);
        QCOMPARE(t.col(), col);
        if (box.isEmpty()) return;
        QCOMPARE(ed.focus(), box);
        ed.textBox(box).setText(u"12"_s);
        QCOMPARE(t.cell(5, col), u"12"_s);
    }

  private:
    QTemporaryDir dir_;
};

QTEST_MAIN(TestOverview)
#include "test_overview.moc"
