// Time to compare and to merge full routes (every cell of every table holding a value), against the
// floor of reading the route files they come from. Each figure is the median of many runs in this
// process. Prints one line a goal:
//   GOAL diff: ours=…ms floor=…ms ratio=… limit=50ms
// where ours is reading the files and comparing (or merging), floor reading them alone; the goal is
// ours under 50 ms. Exit 1 when a goal is missed.

#include "editing/row_edit.h"
#include "routediff/route_diff.h"
#include "routediff/route_merge.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

// Every value of the route filled: names in the text columns, numbers in the number columns.
RouteDocument fullRoute() {
    RouteDocument doc = RouteDocument::blank();
    for (int f = 0; f < BasicFieldCount; ++f)
        doc.basic[f] = basicFieldInfo(f).kind == FieldKind::Text ? u"値%1"_s.arg(f) : QString::number(f + 1);
    for (int k = 0; k < kOncomingTables; ++k)
        doc.runningSound[k] = u"走行音%1.wav"_s.arg(k);
    auto fill = [](Table& t, TableKind kind, int salt) {
        for (int r = 1; r < t.rows(); ++r)
            for (int c = 1; c < t.cols(); ++c)
                t.setCell(r, c, columnKind(kind, c) == ColumnKind::Whole ? QString::number((r * 7 + c + salt) % 90 + 1)
                                                                         : u"名%1_%2_%3"_s.arg(salt).arg(r).arg(c));
    };
    for (int k = 0; k < kOncomingTables; ++k)
        fill(doc.oncoming[k], TableKind::Oncoming, k);
    fill(doc.track, TableKind::Track, 10);
    fill(doc.station, TableKind::Station, 11);
    fill(doc.nearScenery, TableKind::NearScenery, 12);
    fill(doc.farScenery, TableKind::FarScenery, 13);
    fill(doc.routeData, TableKind::RouteData, 14);
    return doc;
}

// Changes of a day's work: cells in every table, a row moved, a row deleted.
RouteDocument edited(RouteDocument doc, int salt, bool rows) {
    for (int i = 0; i < 60; ++i) {
        Table& t = doc.routeData;
        t.setCell(1 + (i * 5 + salt) % (t.rows() - 1), 16 + (i * 11 + salt) % 10, QString::number(500 + i + salt));
    }
    for (int k = 0; k < kOncomingTables; ++k)
        doc.oncoming[k].setCell(1 + salt % 9, 2, QString::number(70 + salt));
    if (rows) {
        applyRowMap(doc, TableKind::Station, 0, moveMap(doc.station.rows(), 3, 4));
        applyRowMap(doc, TableKind::NearScenery, 0, deleteMap(doc.nearScenery.rows(), 20));
    }
    return doc;
}

double medianMs(const std::function<void()>& f, int runs = 21) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

bool write(const QString& path, const RouteDocument& doc) {
    QFile f(path);
    const QByteArray bytes = writeRouteFile(doc).bytes;
    return !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.filePath(u"base.csv"_s), ours = dir.filePath(u"ours.csv"_s),
                  theirs = dir.filePath(u"theirs.csv"_s);
    const RouteDocument b = fullRoute();
    if (!write(base, b) || !write(ours, edited(b, 1, true)) || !write(theirs, edited(b, 2, false))) {
        std::fprintf(stderr, "cannot write the routes\n");
        return 2;
    }
    int sink = 0;
    const double read2 = medianMs([&] { sink += readRouteFile(base).error ? 1 : 0, sink += readRouteFile(ours).error ? 1 : 0; });
    const double diff = medianMs([&] {
        sink += int(diffRoutes(readRouteFile(base).document, readRouteFile(ours).document).changes.size());
    });
    const double read3 = medianMs([&] {
        for (const QString& p : {base, ours, theirs})
            sink += readRouteFile(p).error ? 1 : 0;
    });
    MergeResult last;
    const double merge = medianMs([&] {
        last = mergeRoutes(readRouteFile(base).document, readRouteFile(ours).document, readRouteFile(theirs).document);
    });
    // A merge of two sides without check errors also checks the merged route; the three checks
    // cost about three times this.
    const double check = medianMs([&] { sink += int(checkRoute(b).size()); }, 5);
    std::printf("INFO one route check of the full route %.2fms\n", check);
    const RouteDiff d = diffRoutes(b, readRouteFile(ours).document);
    std::printf("INFO diff lines %lld, merge conflicts %lld (%d)\n", qlonglong(d.changes.size()),
                qlonglong(last.conflicts.size()), sink);
    int missed = 0;
    for (const auto& [name, ours_, floor] : {std::tuple{"diff", diff, read2}, std::tuple{"merge", merge, read3}}) {
        std::printf("GOAL %s: ours=%.2fms floor=%.2fms ratio=%.3g limit=50ms\n", name, ours_, floor, ours_ / floor);
        missed += ours_ < 50.0 ? 0 : 1;
    }
    return missed ? 1 : 0;
}
