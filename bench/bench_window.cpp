// The window's running costs, each against a floor measured in the same process (or, for
// start-up and memory, in a process of the same kind): start-up, folder scans, load, save and the
// route check, the Viewer's running cost and latency, peak memory, and the panel slides and
// section jumps.
//
//   bench_window startup-floor             a QMainWindow showing one line of Japanese text in the
//                                          editor's font, the fonts set up inside the measurement
//   bench_window startup ROOT              first paint of the main window (startup) and the whole
//                                          canvas built with the event loop idle (ready)
//   bench_window scans SCANROOT            both folder scans (10,000 files each) vs QDirIterator
//   bench_window loadsave ROOT WORKDIR     load and save of a route with every cell filled, and the
//                                          route check of it; load and check against reading,
//                                          decoding and splitting the file, save against encoding
//   bench_window wheel ROOT WORKDIR        one wheel notch over the canvas and over the route grid
//                                          (the slower), with the full route loaded, until repainted
//   bench_window zoom ROOT WORKDIR         one zoom step of the whole window, re-laid out and repainted
//   bench_window diagram ROOT WORKDIR      the route diagram of the full route repainted in its window
//   bench_window undo ROOT WORKDIR         undo and then redo of an All Clear of the route table
//   bench_window recovery ROOT WORKDIR     the UI thread's part of writing the recovery file
//   bench_window editing ROOT WORKDIR      with the full route loaded: a paste of the whole route
//                                          table, a row inserted with its references renumbered
//                                          (route data and station), a find; each until repainted
//   bench_window viewer ROOT SECONDS       process CPU time of the running Viewer vs wall time
//   bench_window viewer-latency ROOT       a character typed into a position box until the
//                                          Viewer's frame that shows it is painted
//   bench_window memory-floor              peak resident memory of an empty QMainWindow process
//   bench_window memory ROOT               the same after start-up and loading the sample route
//   bench_window slides ROOT               each panel slide and section jump with its repaint
//   bench_window make-scan-root DIR        writes the install folder that `scans` reads
//
// Each prints lines "RESULT name ours floor [unit]"; scripts/bench repeats the runs and turns
// them into the GOAL lines. Run with QT_QPA_PLATFORM=offscreen.

#include "assets/asset_paths.h"
#include "editor/editing/table_editing.h"
#include "editor/editing/table_find.h"
#include "editor/editor.h"
#include "editor/entry/entry_controller.h"
#include "editor/history/history.h"
#include "editor/overview/overview_model.h"
#include "gui/editing_widgets.h"
#include "gui/fonts.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/overview_widgets.h"
#include "gui/viewer_window.h"
#include "routefile/cp932.h"
#include "routefile/route_check.h"
#include "routefile/route_file.h"
#include "viewer/viewer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace velmora;

namespace {

constexpr int kWindowWidth = 1018; // the main window's own size, 15270 x 11010 twips
constexpr int kWindowHeight = 734;

void result(const char* name, double ours, double floor, const char* unit = "s") {
    std::printf("RESULT %s %.6f %.6f %s\n", name, ours, floor, unit);
    std::fflush(stdout);
}

// The time this thread has run since start(), and the wall time. The machines are shared: an
// operation of a few milliseconds is often taken off its core part-way, so the wall time counts
// other processes' work. The CPU time of the user-interface thread is what the operation costs; on a
// machine of its own it is the wall time (every measured step runs on this thread, offscreen, with
// its files in the page cache). Floors are measured the same way.
class CpuTimer {
  public:
    void start() {
        cpu0_ = threadCpuSeconds();
        wall_.start();
    }
    double seconds() const { return threadCpuSeconds() - cpu0_; }
    double wallSeconds() const { return double(wall_.nsecsElapsed()) / 1e9; }

  private:
    static double threadCpuSeconds() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }
    double cpu0_ = 0;
    QElapsedTimer wall_;
};

double seconds(const CpuTimer& t) {
    return t.seconds();
}

double seconds(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e9;
}

// The minor page faults of this thread so far (memory touched for the first time).
long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Peak resident memory of this process in bytes (VmHWM).
double peakResident() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

// Counts the events delivered to every object: the paint events tell when a change has reached
// the screen, all of them when the event loop has nothing left to do.
class PaintWatch : public QObject {
  public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;
    qint64 events = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        ++events;
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Delivers what a change has posted (the widgets' update requests, which paint them) until
// nothing more is pending; returns how many widgets were painted.
Q_NEVER_INLINE int settle(PaintWatch& watch, int paintsBefore) {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return watch.paints - paintsBefore;
}

void answerDialogs(MainWindow& w, const QString& path) {
    w.ui().answerMessage = [](const QString&, const QString&, MessageIcon) {};
    w.ui().answerFileDialog = [path](FileDialogMode) { return path; };
    w.ui().answerSave = [](const QString&) { return SaveChoice::Discard; };
}

// ---- start-up

// Shows a window at the main window's size and returns as soon as the event loop pass that
// painted it has ended.
void showAndPaint(QWidget& w, PaintWatch& watch) {
    const int before = watch.paints;
    w.resize(kWindowWidth, kWindowHeight);
    w.show();
    QElapsedTimer t;
    t.start();
    while (watch.paints == before && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (watch.paints == before) std::fprintf(stderr, "a window was not painted\n");
}

// The platform's own first-use costs (screen, style, backing store) go to neither figure: a plain
// window without text is shown and painted first in both processes.
void warmUp(PaintWatch& watch) {
    QMainWindow warm;
    showAndPaint(warm, watch);
}

// The floor of both start-up goals: what any window of this editor must pay to show its first
// line of Japanese text, the font set-up and the first glyphs included.
int startupFloor() {
    PaintWatch watch;
    warmUp(watch);
    CpuTimer t;
    t.start();
    {
        useJapaneseGothicFonts();
        QMainWindow window;
        window.setCentralWidget(new QLabel(u"路線ﾌｫﾙﾀﾞ名 列車ﾌｫﾙﾀﾞ名 読み込み 保存"_s));
        showAndPaint(window, watch);
    }
    const double floor = seconds(t);
    result("startup-floor", floor, floor);
    return 0;
}

int startup(const QString& root) {
    PaintWatch watch;
    warmUp(watch);
    CpuTimer t;
    t.start();
    useJapaneseGothicFonts(); // as the program's main does, before the window
    const double fonts = seconds(t);
    MainWindow window(root);
    const double built = seconds(t);
    showAndPaint(window, watch);
    const double ours = seconds(t);
    // Ready: every section of the canvas built (the grid of the last section exists) and a pass
    // of the event loop that finds nothing to deliver, so the first click is answered at once.
    while (t.wallSeconds() < 5) {
        const qint64 before = watch.events;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (watch.events == before && window.findChild<QWidget*>(u"MSFlexGrid5"_s)) break;
    }
    const double ready = seconds(t);
    const double readyWall = t.wallSeconds();
    if (!window.findChild<QWidget*>(u"MSFlexGrid5"_s)) {
        std::fprintf(stderr, "startup: the canvas was not completed\n");
        return 1;
    }
    // The same first screen painted again, every widget of it: what the first paint costs beyond
    // its first-use costs (glyphs rendered, the style's pixmaps, the backing store's pages).
    const int before = watch.paints;
    t.start();
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible()) w->update();
    const int repainted = settle(watch, before);
    const double again = seconds(t);
    std::printf("INFO startup: fonts %.1f ms, window built %.1f ms, shown and painted %.1f ms, "
                "rest of the canvas built and idle %.1f ms later (CPU; ready after %.1f ms of wall time); "
                "every widget (%d) painted again %.1f ms\n",
                fonts * 1e3, (built - fonts) * 1e3, (ours - built) * 1e3, (ready - ours) * 1e3,
                readyWall * 1e3, repainted, again * 1e3);
    result("startup", ours, ours);
    result("ready", ready, ready);
    return 0;
}

// ---- folder scans

const QString kScanRoute = u"大きな路線"_s;
const QString kScanTrain = u"大きな列車"_s;

// A route folder and a train folder with 10,000 files each, in the folder and its "day" folders.
int makeScanRoot(const QString& root) {
    const AssetPaths paths(root);
    const QString route = paths.routeDir(kScanRoute);
    const QString train = paths.trainDir(kScanTrain);
    auto touch = [](const QString& dir, const QString& name) {
        QFile f(dir + u'/' + name);
        return f.open(QIODevice::WriteOnly);
    };
    const QString routeSubs[] = {AssetPaths::dayOncoming(), AssetPaths::dayTrack(), AssetPaths::dayStation(),
                                 AssetPaths::dayNear(), AssetPaths::dayFar()};
    QDir().mkpath(route);
    for (int i = 0; i < 2000; ++i)
        if (!touch(route, u"発車ベル%1.wav"_s.arg(i, 4, 10, QChar(u'0')))) return 1;
    for (const QString& sub : routeSubs) {
        const QString dir = AssetPaths::join(route, sub);
        QDir().mkpath(dir);
        for (int i = 0; i < 1600; ++i)
            if (!touch(dir, u"画像%1.bmp"_s.arg(i, 4, 10, QChar(u'0')))) return 1;
    }
    const QString day = AssetPaths::join(train, u"day"_s);
    QDir().mkpath(day);
    for (int i = 0; i < 5000; ++i) {
        if (!touch(train, u"音%1.wav"_s.arg(i, 4, 10, QChar(u'0')))) return 1;
        if (!touch(day, (i % 10 == 9 ? u"車両%1開.bmp"_s : u"車両%1.bmp"_s).arg(i, 4, 10, QChar(u'0'))))
            return 1;
    }
    QDir().mkpath(paths.trainsDir());
    touch(paths.trainsDir(), u"ATC1.wav"_s);
    touch(paths.trainsDir(), u"前照灯.bmp"_s);
    return 0;
}

// The folders the two scans read, listed with QDirIterator and nothing else.
int listFolders(const QString& root) {
    const AssetPaths paths(root);
    const QString route = paths.routeDir(kScanRoute);
    const QString train = paths.trainDir(kScanTrain);
    QStringList dirs{route, train, AssetPaths::join(train, u"day"_s), paths.trainsDir()};
    for (const QString& sub : {AssetPaths::dayOncoming(), AssetPaths::dayTrack(), AssetPaths::dayStation(),
                               AssetPaths::dayNear(), AssetPaths::dayFar()})
        dirs << AssetPaths::join(route, sub);
    int n = 0;
    for (const QString& d : dirs) {
        QStringList names;
        QDirIterator it(d, QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            names.append(it.fileName());
        }
        n += int(names.size());
    }
    return n;
}

void chooseFolder(Editor& ed, const QString& combo, const QString& folder) {
    ComboBox& c = ed.combo(combo);
    c.dropDown();
    c.choose(int(c.items().indexOf(folder)));
}

int scans(const QString& root) {
    PaintWatch watch;
    MainWindow window(root);
    answerDialogs(window, QString());
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    double best = 1e9, bestFloor = 1e9;
    for (int rep = 0; rep < 5; ++rep) {
        CpuTimer t;
        t.start();
        const int listed = listFolders(root);
        bestFloor = std::min(bestFloor, seconds(t));

        const int before = watch.paints;
        t.start();
        chooseFolder(ed, u"Combo1"_s, kScanRoute);
        chooseFolder(ed, u"Combo2"_s, kScanTrain);
        settle(watch, before);
        best = std::min(best, seconds(t));
        if (listed < 20000 || ed.list(u"List1(0)"_s).count() != 1600 ||
            ed.list(u"List1(4)"_s).count() != 5000) {
            std::fprintf(stderr, "scans: the lists were not filled (%d files listed)\n", listed);
            return 1;
        }
    }
    result("scans", best, bestFloor);

    // A list of 5,000 items, scrolled a page at a time from top to bottom.
    QWidget* list = window.widget(u"List1(4)"_s);
    auto* view = qobject_cast<QAbstractItemView*>(list);
    if (view) {
        ed.button(u"Command7(2)"_s).click(); // the track section, where the list stands
        settle(watch, watch.paints);
        double worst = 0;
        for (int page = 1; page <= 19; ++page) {
            const int before = watch.paints;
            CpuTimer t;
            t.start();
            view->scrollTo(view->model()->index(page * 250, 0), QAbstractItemView::PositionAtTop);
            if (settle(watch, before) == 0) {
                std::fprintf(stderr, "scans: the list did not repaint\n");
                return 1;
            }
            worst = std::max(worst, seconds(t));
        }
        std::printf("INFO list scroll: slowest page %.2f ms\n", worst * 1e3);
    }
    return 0;
}

// ---- load and save

// Every field of the file holds a value of its kind; the folders are the sample's.
RouteDocument fullDocument(const QString& routeFolder, const QString& trainFolder) {
    RouteDocument doc = RouteDocument::blank();
    int n = 0;
    for (const RouteFileSlot& slot : routeFileSlots()) {
        ++n;
        QString value;
        switch (slot.type) {
        case RouteFieldType::Text:
            value = u"駅名%1"_s.arg(n);
            break;
        case RouteFieldType::Whole:
            value = QString::number(n % 2000);
            break;
        case RouteFieldType::Real:
            value = u"1.5"_s;
            break;
        case RouteFieldType::Handle:
            value = u"2"_s;
            break;
        }
        switch (slot.kind) {
        case RouteSlotKind::Banner:
            break;
        case RouteSlotKind::Basic:
            doc.basic[slot.basicField] = value;
            break;
        case RouteSlotKind::RunningSound:
            doc.runningSound[slot.oncoming] = value;
            break;
        case RouteSlotKind::Cell:
            doc.table(slot.table, slot.oncoming).setCell(slot.row, slot.col, value);
            break;
        }
    }
    doc.basic[RouteFolder] = routeFolder;
    doc.basic[TrainFolder] = trainFolder;
    return doc;
}

// The least any loader must do with a route file, the load floor: read it from disk, decode it and
// split it into its field strings (a quoted text without its quotes). Returns the number of fields.
Q_NEVER_INLINE qsizetype readDecodeSplit(const QString& path, QStringList& fields) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const cp932::DecodeResult decoded = cp932::decode(f.readAll());
    if (decoded.error) return -1;
    const QString& text = decoded.text;
    fields.clear();
    fields.reserve(kRouteFileFields);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype end;
        if (text[i] == u'"') {
            end = text.indexOf(u'"', i + 1);
            if (end < 0) return -1;
            fields.append(text.mid(i + 1, end - i - 1));
            ++end;
        } else {
            end = i;
            while (end < n && text[end] != u',' && text[end] != u'\r')
                ++end;
            fields.append(text.mid(i, end - i));
        }
        // Past the comma, or the line end.
        if (end < n && text[end] == u',')
            i = end + 1;
        else
            i = end + 2;
    }
    return fields.size();
}

int loadSave(const QString& root, const QString& work) {
    const QString path = work + u"/full-route.csv"_s;
    const WriteResult written = writeRouteFile(fullDocument(u"サンプル線"_s, u"サンプル電車"_s));
    if (written.error || saveRouteFileBytes(written.bytes, path)) {
        std::fprintf(stderr, "loadsave: cannot write the route\n");
        return 1;
    }
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    double bestLoad = 1e9, bestSave = 1e9, bestLoadFloor = 1e9, bestEncode = 1e9, bestRead = 1e9,
           bestWrite = 1e9;
    double bestLoadHandler = 1e9, bestSaveHandler = 1e9, bestCheck = 1e9, bestCheckNoFiles = 1e9,
           bestStore = 1e9;
    double bestCheckAgain = 1e9;
    long checkFaults = 1L << 30;
    long loadFaults = 1L << 30;
    double firstLoad = 0; // the folders read and every text of the grids measured for the first time
    qsizetype problems = 0;
    const QString saved = work + u"/saved-route.csv"_s;
    RouteCheckOptions checkOptions;
    checkOptions.assetRoot = root;
    for (int rep = 0; rep < 15; ++rep) {
        // Floors: the file read, decoded and split; the decoded text encoded again.
        CpuTimer t;
        QStringList fields;
        t.start();
        const qsizetype fieldCount = readDecodeSplit(path, fields);
        bestLoadFloor = std::min(bestLoadFloor, seconds(t));
        const cp932::DecodeResult text = cp932::decode(written.bytes);
        t.start();
        const cp932::EncodeResult bytes = cp932::encode(text.text);
        bestEncode = std::min(bestEncode, seconds(t));
        // The file layer alone, for the notes.
        t.start();
        const ReadResult read = readRouteFile(written.bytes);
        bestRead = std::min(bestRead, seconds(t));
        t.start();
        const WriteResult rewritten = writeRouteFile(read.document);
        bestWrite = std::min(bestWrite, seconds(t));
        t.start();
        saveRouteFileBytes(rewritten.bytes, work + u"/rewritten-route.csv"_s);
        bestStore = std::min(bestStore, seconds(t));
        if (fieldCount != kRouteFileFields || text.error || bytes.error || bytes.bytes != written.bytes ||
            rewritten.bytes != written.bytes) {
            std::fprintf(stderr, "loadsave: the floors do not give the file back (%lld fields)\n",
                         qlonglong(fieldCount));
            return 1;
        }

        answerDialogs(window, path);
        int before = watch.paints;
        const long loadFaultsBefore = minorFaults();
        t.start();
        ed.button(u"Command1"_s).click();
        loadFaults = std::min(loadFaults, minorFaults() - loadFaultsBefore);
        bestLoadHandler = std::min(bestLoadHandler, seconds(t));
        settle(watch, before);
        bestLoad = std::min(bestLoad, seconds(t));
        if (rep == 0) firstLoad = seconds(t);
        if (ed.document().routeData.cell(36, 98).isEmpty()) {
            std::fprintf(stderr, "loadsave: the route was not loaded\n");
            return 1;
        }

        // The check of the whole route, with and without the install folder's files.
        const RouteDocument loaded = ed.gatherDocument();
        const long faultsBefore = minorFaults();
        t.start();
        problems = checkRoute(loaded, checkOptions).size();
        bestCheck = std::min(bestCheck, seconds(t));
        checkFaults = std::min(checkFaults, minorFaults() - faultsBefore);
        t.start();
        checkRoute(loaded);
        bestCheckNoFiles = std::min(bestCheckNoFiles, seconds(t));
        t.start();
        checkRoute(loaded, checkOptions);
        bestCheckAgain = std::min(bestCheckAgain, seconds(t));

        answerDialogs(window, saved);
        before = watch.paints;
        t.start();
        ed.button(u"Command2"_s).click();
        bestSaveHandler = std::min(bestSaveHandler, seconds(t));
        settle(watch, before);
        bestSave = std::min(bestSave, seconds(t));
        QFile f(saved);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != written.bytes) {
            std::fprintf(stderr, "loadsave: the saved file differs from the loaded one\n");
            return 1;
        }
        // Start from an empty window again.
        for (int i = 0; i <= 5; ++i)
            ed.entryController().allClearClick(i);
        QCoreApplication::processEvents();
    }
    std::printf(
        "INFO loadsave: %lld bytes; file layer alone: read %.3f ms, write %.3f ms, the written bytes "
        "stored (temporary file, flush to disk, rename) %.3f ms; handlers without the repaint: load %.3f ms, "
        "save %.3f ms\n",
        qlonglong(written.bytes.size()), bestRead * 1e3, bestWrite * 1e3, bestStore * 1e3,
        bestLoadHandler * 1e3, bestSaveHandler * 1e3);
    std::printf("INFO load: the first of the process %.3f ms (which also builds the canvas below the first "
                "screen, lists the folders and measures every grid text afresh); the fewest page faults of a "
                "load's handler %ld\n",
                firstLoad * 1e3, loadFaults);
    std::printf("INFO check: %lld problems in %.3f ms (page faults: %ld); without the install folder's files "
                "%.3f ms; with them again right after %.3f ms\n",
                qlonglong(problems), bestCheck * 1e3, checkFaults, bestCheckNoFiles * 1e3, bestCheckAgain * 1e3);
    result("load", bestLoad, bestLoadFloor);
    result("save", bestSave, bestEncode);
    result("check", bestCheck, bestLoadFloor);
    return 0;
}

// ---- the full route in a shown window

// Loads the full route into a shown window; false when it did not load.
bool loadFullRoute(MainWindow& window, PaintWatch& watch, const QString& path) {
    answerDialogs(window, path);
    const int before = watch.paints;
    window.editor().button(u"Command1"_s).click();
    settle(watch, before);
    return !window.editor().document().routeData.cell(36, 98).isEmpty();
}

QString writeFullRoute(const QString& work) {
    const QString path = work + u"/full-route.csv"_s;
    const WriteResult written = writeRouteFile(fullDocument(u"サンプル線"_s, u"サンプル電車"_s));
    if (written.error || saveRouteFileBytes(written.bytes, path)) return {};
    return path;
}

// ---- wheel and zoom

// One wheel notch over a widget (negative: towards the user, down the page), until repainted; the
// CPU time, or -1 when nothing was repainted.
double wheelStep(QWidget* target, PaintWatch& watch, int delta) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    const int before = watch.paints;
    CpuTimer t;
    t.start();
    QApplication::sendEvent(target, &e);
    return settle(watch, before) > 0 ? seconds(t) : -1;
}

int wheel(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "wheel: the route was not loaded\n");
        return 1;
    }
    // Over the canvas: the first screen, four notches down and four up, three times; the first
    // round warms the caches of the widgets, as in the slides.
    QWidget* canvas = window.widget(u"Picture2"_s);
    double canvasWorst = 0;
    for (int rep = 0; rep < 3; ++rep)
        for (int delta : {-120, -120, -120, -120, 120, 120, 120, 120}) {
            const double s = wheelStep(canvas, watch, delta);
            if (s < 0) {
                std::fprintf(stderr, "wheel: the canvas did not scroll\n");
                return 1;
            }
            if (rep > 0) canvasWorst = std::max(canvasWorst, s);
        }
    // Over the route grid, in its section: its rows scroll.
    ed.button(u"Command7(6)"_s).click();
    settle(watch, watch.paints);
    GridView* grid = window.grid(u"MSFlexGrid5"_s);
    QWidget* rows = grid->scrollView()->viewport();
    if (rows->visibleRegion().isEmpty()) {
        std::fprintf(stderr, "wheel: the route grid is not in view\n");
        return 1;
    }
    double gridWorst = 0;
    for (int rep = 0; rep < 3; ++rep)
        for (int delta : {-120, -120, 120, 120}) {
            const double s = wheelStep(rows, watch, delta);
            if (s < 0) {
                std::fprintf(stderr, "wheel: the route grid did not scroll\n");
                return 1;
            }
            if (rep > 0) gridWorst = std::max(gridWorst, s);
        }
    std::printf("INFO wheel: slowest notch over the canvas %.2f ms, over the route grid %.2f ms\n",
                canvasWorst * 1e3, gridWorst * 1e3);
    result("wheel", std::max(canvasWorst, gridWorst), 1.0 / 60.0);
    return 0;
}

int zoom(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "zoom: the route was not loaded\n");
        return 1;
    }
    auto* in = window.findChild<QAction*>(u"mnuZoomIn"_s);
    auto* out = window.findChild<QAction*>(u"mnuZoomOut"_s);
    if (!in || !out) {
        std::fprintf(stderr, "zoom: no zoom items in the menu\n");
        return 1;
    }
    // 100 % to 150 % and back, three times; the first round renders the glyphs of each size for the
    // first time (a note), the others count.
    double worst = 0, firstWorst = 0;
    int worstPercent = 0;
    for (int rep = 0; rep < 3; ++rep)
        for (QAction* step : {in, in, out, out}) {
            const int before = watch.paints;
            CpuTimer t;
            t.start();
            step->trigger();
            if (settle(watch, before) == 0) {
                std::fprintf(stderr, "zoom: a step painted nothing\n");
                return 1;
            }
            const double s = seconds(t);
            if (rep == 0) {
                firstWorst = std::max(firstWorst, s);
            } else if (s > worst) {
                worst = s;
                worstPercent = window.zoom().percent();
            }
        }
    std::printf(
        "INFO zoom: slowest step %.1f ms (to %d %%); in the first round, glyphs of each size new, %.1f ms\n",
        worst * 1e3, worstPercent, firstWorst * 1e3);
    result("zoom", worst, 2.0 / 60.0);
    return 0;
}

// ---- the route diagram

int diagram(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "diagram: the route was not loaded\n");
        return 1;
    }
    auto* overview = window.findChild<OverviewWidgets*>();
    if (!overview) {
        std::fprintf(stderr, "diagram: the window has no route diagram\n");
        return 1;
    }
    overview->model().checkNow();
    CpuTimer t;
    t.start();
    int before = watch.paints;
    overview->showDiagram();
    settle(watch, before);
    const double opened = seconds(t);
    auto* view = overview->diagramWindow()->findChild<DiagramView*>();
    if (!view || !view->isVisible()) {
        std::fprintf(stderr, "diagram: the diagram is not shown\n");
        return 1;
    }
    // The diagram painted again in its window, as after each edit: the slowest of ten, the first
    // round warming the caches.
    double worst = 0;
    for (int rep = 0; rep < 11; ++rep) {
        before = watch.paints;
        t.start();
        view->update();
        if (settle(watch, before) == 0) {
            std::fprintf(stderr, "diagram: the diagram did not repaint\n");
            return 1;
        }
        if (rep > 0) worst = std::max(worst, seconds(t));
    }
    std::printf("INFO diagram: %d x %d pixels; window opened and first painted %.1f ms; repainted %.2f ms\n",
                view->width(), view->height(), opened * 1e3, worst * 1e3);
    result("diagram", worst, 1.0 / 60.0);
    return 0;
}

// ---- undo and redo, the recovery file

int undoRedo(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "undo: the route was not loaded\n");
        return 1;
    }
    // The route-data section, where its grid and its All Clear stand.
    ed.button(u"Command7(6)"_s).click();
    settle(watch, watch.paints);
    double best = 1e9, bestUndo = 1e9, bestRedo = 1e9;
    for (int rep = 0; rep < 10; ++rep) {
        ed.button(u"AllClear(4)"_s).click();
        settle(watch, watch.paints);
        if (!ed.document().routeData.cell(36, 98).isEmpty()) {
            std::fprintf(stderr, "undo: All Clear left the route table\n");
            return 1;
        }
        CpuTimer t;
        t.start();
        int before = watch.paints;
        ed.undo();
        if (settle(watch, before) == 0 || ed.document().routeData.cell(36, 98).isEmpty()) {
            std::fprintf(stderr, "undo: the undo did not come back\n");
            return 1;
        }
        const double undone = seconds(t);
        before = watch.paints;
        ed.redo();
        if (settle(watch, before) == 0 || !ed.document().routeData.cell(36, 98).isEmpty()) {
            std::fprintf(stderr, "undo: the redo did not clear again\n");
            return 1;
        }
        const double both = seconds(t);
        best = std::min(best, both);
        bestUndo = std::min(bestUndo, undone);
        bestRedo = std::min(bestRedo, both - undone);
        ed.undo(); // the full table again for the next round
        settle(watch, watch.paints);
    }
    std::printf("INFO undo: undo %.2f ms, redo %.2f ms, each with its repaint\n", bestUndo * 1e3,
                bestRedo * 1e3);
    result("undo", best, 1.0 / 60.0);
    return 0;
}

// ---- recovery file

int recovery(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    const QString data = work + u"/data"_s;
    QDir(data).removeRecursively(); // no recovery file of an earlier run is offered
    MainWindow window(root, AssetRootSource::Option, nullptr, data);
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "recovery: the route was not loaded\n");
        return 1;
    }
    // A recovery file is written for a modified route: the near scenery cleared, the rest full.
    ed.button(u"AllClear(3)"_s).click();
    settle(watch, watch.paints);
    if (!ed.isModified()) {
        std::fprintf(stderr, "recovery: the route is not modified\n");
        return 1;
    }
    double best = 1e9, bestWait = 1e9;
    for (int rep = 0; rep < 10; ++rep) {
        CpuTimer t;
        t.start();
        ed.writeRecovery();
        best = std::min(best, seconds(t));
        t.start();
        ed.writeRecovery(true);
        bestWait = std::min(bestWait, t.wallSeconds());
    }
    std::printf("INFO recovery: the UI thread's part %.3f ms; a write waited for until on disk %.2f ms\n",
                best * 1e3, bestWait * 1e3);
    result("recovery", best, 1.0 / 60.0);
    return 0;
}

// ---- the Viewer

// Every layer in view: both backgrounds, a station, an oncoming train, the crew car, the track
// and the light, as the user has them while aligning a scene.
void typicalScene(Editor& ed) {
    chooseFolder(ed, u"Combo1"_s, u"サンプル線"_s);
    chooseFolder(ed, u"Combo2"_s, u"サンプル電車"_s);
    ViewerScene& s = ed.scene();
    s.farNames[1] = u"山並み"_s;
    s.farRow = 1;
    s.farShown = 1;
    s.nearNames[1] = u"田園"_s;
    s.nearRow = 1;
    s.nearShown = 1;
    s.stationNames[1] = u"島式ホーム"_s;
    s.stationMaskW[1] = 400;
    s.stationMaskH[1] = 90;
    s.stationRow = 1;
    s.stationShown = 1;
    s.oncomingNames[1] = u"通勤電車"_s;
    s.oncomingMaskW[1] = 360;
    s.oncomingMaskH[1] = 70;
    s.oncomingRow = 1;
    s.oncomingShown = 1;
    s.trackNames[1] = u"複線"_s;
    s.trackMaskW[1] = 1000;
    s.trackMaskH[1] = 40;
    s.trackRow = 1;
    s.trackShown = 1;
    ed.textBox(u"Text6"_s).setText(u"300"_s);
    ed.textBox(u"Text7"_s).setText(u"210"_s);
    ed.textBox(u"Text5"_s).setText(u"250"_s);
    ed.textBox(u"Text12"_s).setText(u"300"_s);
    ed.combo(u"Combo3(3)"_s).setText(u"先頭車"_s);
    s.crewMaskRow = 0;
    s.crewPosRow = 0;
    s.crewShown = 1;
    ed.textBox(u"Text10(0)"_s).setText(u"500"_s);
    ed.textBox(u"Text11(0)"_s).setText(u"240"_s);
    ed.textBox(u"Text2(0)"_s).setText(u"400"_s);
    ed.textBox(u"Text3(0)"_s).setText(u"80"_s);
    ed.combo(u"Combo9"_s).setText(u"前照灯"_s);
    s.lightHalfWidth = 60;
    s.lightShown = 1;
    ed.textBox(u"Text1(4)"_s).setText(u"640"_s);
    ed.textBox(u"Text1(12)"_s).setText(u"270"_s);
}

int viewer(const QString& root, double secondsToRun) {
    PaintWatch watch;
    MainWindow window(root);
    answerDialogs(window, QString());
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    typicalScene(ed);
    ed.button(u"Command6"_s).click();
    if (!window.viewerWindow()->isVisible()) {
        std::fprintf(stderr, "viewer: the Viewer did not open\n");
        return 1;
    }
    Viewer& model = ed.viewerModel();
    for (auto layer :
         {Viewer::Layer::Far, Viewer::Layer::Near, Viewer::Layer::Station, Viewer::Layer::Oncoming,
          Viewer::Layer::Crew, Viewer::Layer::Track, Viewer::Layer::Light})
        if (!model.isLoaded(layer)) {
            std::fprintf(stderr, "viewer: layer %d was not loaded\n", int(layer));
            return 1;
        }
    // The first frames settle the window; then the run is measured.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();

    std::vector<qint64> frames;
    frames.reserve(size_t(secondsToRun * 50));
    QElapsedTimer wall;
    // Frames are paced where the cycle starts them; when each one reaches the window depends on
    // how long the machine lets its drawing run.
    QObject::connect(&model, &Viewer::frameReady, &loop,
                     [&] { frames.push_back(model.cycle().lastFrameSteadyNs()); });
    const double cpu0 = processCpuSeconds();
    wall.start();
    QTimer::singleShot(int(secondsToRun * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processCpuSeconds() - cpu0;
    const double elapsed = seconds(wall);
    double closest = 1e9;
    for (size_t i = 1; i < frames.size(); ++i)
        closest = std::min(closest, double(frames[i] - frames[i - 1]) / 1e6);
    std::printf("INFO viewer: %zu frames in %.2f s (%.1f a second), closest %.2f ms apart\n", frames.size(),
                elapsed, double(frames.size()) / elapsed, closest);
    result("viewer", cpu, elapsed);
    result("viewer-pacing", closest / 1e3, 0.025);
    return 0;
}

// A character typed into a position box until the Viewer's frame that shows it is painted. The
// keystrokes fall at every point of the compose cycle (0 to 24 ms after a frame); the slowest
// counts, since the user meets every phase.
class DisplayPaints : public QObject {
  public:
    explicit DisplayPaints(QWidget* display) { display->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void typeKey(QWidget* box, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

int viewerLatency(const QString& root) {
    PaintWatch watch;
    MainWindow window(root);
    answerDialogs(window, QString());
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    typicalScene(ed);
    ed.button(u"Command6"_s).click();
    ViewerWindow* viewerWindow = window.viewerWindow();
    if (!viewerWindow->isVisible()) {
        std::fprintf(stderr, "viewer-latency: the Viewer did not open\n");
        return 1;
    }
    Viewer& model = ed.viewerModel();
    waitMs(500);
    // The station's X position: the box the user types into while aligning a station.
    QWidget* box = window.widget(u"Text6"_s);
    box->setFocus();
    typeKey(box, Qt::Key_End, QString());
    DisplayPaints display(viewerWindow->display());
    int frames = 0;
    QObject::connect(&model, &Viewer::frameReady, &window, [&frames] { ++frames; });
    // Waits until a frame composed after now has been painted; returns false after two seconds.
    auto untilShown = [&] {
        const int frameBefore = frames;
        int paintBefore = display.paints;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (frames == frameBefore)
                paintBefore = display.paints; // a paint of an older frame does not count
            else if (display.paints > paintBefore)
                return true;
        }
        return false;
    };
    std::vector<double> latencies;
    for (int i = 0; i < 25; ++i) {
        // From 300 to 30x: one character removed, then the measured one typed.
        typeKey(box, Qt::Key_Backspace, QString());
        if (!untilShown()) break;
        waitMs(i % 25);
        const int digit = i % 10;
        QElapsedTimer t;
        t.start();
        typeKey(box, Qt::Key(Qt::Key_0 + digit), QString::number(digit));
        if (!untilShown()) break;
        latencies.push_back(seconds(t));
        if (ed.textBox(u"Text6"_s).text() != u"30"_s + QString::number(digit)) {
            std::fprintf(stderr, "viewer-latency: the box did not take the key\n");
            return 1;
        }
    }
    if (latencies.size() != 25) {
        std::fprintf(stderr, "viewer-latency: no frame showed a typed character\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("INFO viewer-latency: %zu keystrokes, median %.1f ms, slowest %.1f ms\n", latencies.size(),
                latencies[latencies.size() / 2] * 1e3, latencies.back() * 1e3);
    result("viewer-latency", latencies.back(), 0.025);
    return 0;
}

// ---- memory

int memoryFloor() {
    PaintWatch watch;
    QMainWindow empty;
    showAndPaint(empty, watch);
    result("memory-floor", peakResident(), peakResident(), "bytes");
    return 0;
}

int memory(const QString& root) {
    PaintWatch watch;
    useJapaneseGothicFonts();
    MainWindow window(root);
    answerDialogs(window, root + u"/サンプル路線.csv"_s);
    showAndPaint(window, watch);
    const int before = watch.paints;
    window.editor().button(u"Command1"_s).click();
    settle(watch, before);
    if (window.editor().document().routeData.cell(1, 7).isEmpty()) {
        std::fprintf(stderr, "memory: the sample route was not loaded\n");
        return 1;
    }
    result("memory", peakResident(), peakResident(), "bytes");
    return 0;
}

// ---- slides and jumps

int slides(const QString& root) {
    PaintWatch watch;
    MainWindow window(root);
    answerDialogs(window, QString());
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    struct Action {
        const char* what;
        std::function<void()> run;
    };
    std::vector<Action> actions;
    auto jump = [&ed](int k) { ed.button(Editor::element(u"Command7"_s, k)).click(); };
    // Each label is clicked where the user sees it: in its own section.
    actions.push_back({"section jump", [jump] { jump(1); }});
    for (int k : {3, 8, 0, 5})
        actions.push_back(
            {"oncoming panel", [&ed, k] { ed.label(Editor::element(u"Label5"_s, k)).click(); }});
    actions.push_back({"section jump", [jump] { jump(6); }});
    for (int j : {1, 7, 12, 16, 18, 3})
        actions.push_back({"route box", [&ed, j] { ed.label(Editor::element(u"Label2"_s, j)).click(); }});
    for (int k : {0, 3, 5, 2, 4})
        actions.push_back({"section jump", [jump, k] { jump(k); }});
    double worst = 0;
    const char* worstWhat = "";
    for (int rep = 0; rep < 3; ++rep) {
        for (const Action& a : actions) {
            const int before = watch.paints;
            CpuTimer t;
            t.start();
            a.run();
            if (settle(watch, before) == 0) {
                std::fprintf(stderr, "slides: a %s painted nothing\n", a.what);
                return 1;
            }
            const double s = seconds(t);
            if (rep > 0 && s > worst) { // the first round warms the caches of the widgets
                worst = s;
                worstWhat = a.what;
            }
        }
    }
    std::printf("INFO slides: slowest is a %s\n", worstWhat);
    result("slides", worst, 2.0 / 60.0);
    return 0;
}

// ---- spreadsheet editing

int editing(const QString& root, const QString& work) {
    const QString path = writeFullRoute(work);
    PaintWatch watch;
    MainWindow window(root);
    showAndPaint(window, watch);
    Editor& ed = window.editor();
    if (path.isEmpty() || !loadFullRoute(window, watch, path)) {
        std::fprintf(stderr, "editing: the route was not loaded\n");
        return 1;
    }
    TableEditing& e = ed.editing();
    GridControl& route = ed.grid(u"MSFlexGrid5"_s);
    GridControl& station = ed.grid(u"MSFlexGrid3"_s);
    Table& t = route.table();
    ed.button(u"Command7(6)"_s).click();
    settle(watch, watch.paints);
    // The whole route table as the clipboard holds it.
    e.selectAll(route);
    e.setActiveGrid(&route);
    e.copy();
    const QString text = e.clipboard().text();
    const Table full = t;

    double bestPaste = 1e9, bestFloor = 1e9, bestRoute = 1e9, bestStation = 1e9, bestFind = 1e9;
    for (int rep = 0; rep < 10; ++rep) {
        // The route-data section in view (the find of the last round went elsewhere).
        ed.button(u"Command7(6)"_s).click();
        settle(watch, watch.paints);
        // Floor: the same cells written straight into the table and repainted.
        ed.button(u"AllClear(4)"_s).click();
        settle(watch, watch.paints);
        CpuTimer f;
        f.start();
        int before = watch.paints;
        t.setDataCells(full);
        settle(watch, before);
        bestFloor = std::min(bestFloor, seconds(f));

        ed.button(u"AllClear(4)"_s).click();
        settle(watch, watch.paints);
        route.click(1, 1);
        e.selectAll(route);
        CpuTimer p;
        p.start();
        before = watch.paints;
        e.paste();
        const int painted = settle(watch, before);
        if (painted == 0 || !t.sameCells(full)) {

            std::fprintf(stderr, "editing: the paste did not give the table back\n");
            return 1;
        }
        bestPaste = std::min(bestPaste, seconds(p));

        // An insert needs an empty last row: emptied first (not timed), undone after.
        for (GridControl* g : {&route, &station}) {
            const int last = g->table().rows() - 1;
            g->click(last, 0);
            e.setActiveGrid(g);
            e.deleteRange();
            if (g == &route) {
                // The last section's column of every oncoming table belongs to the last row too.
                History::Scope one(ed.history());
                for (int k = 0; k < kOncomingTables; ++k) {
                    GridControl& o = ed.grid(Editor::element(u"MSFlexGrid1"_s, k));
                    e.select(o, 1, 44, 10, 44);
                    e.deleteRange();
                }
            }
            g->click(2, 0);
            settle(watch, watch.paints);
            CpuTimer i;
            i.start();
            before = watch.paints;
            if (!e.insertRow(*g, 2) || settle(watch, before) == 0) {
                std::fprintf(stderr, "editing: the insert was refused\n");
                return 1;
            }
            (g == &route ? bestRoute : bestStation) = std::min(g == &route ? bestRoute : bestStation, seconds(i));
            ed.undo();
            ed.undo();
            if (g == &route) ed.undo();
            settle(watch, watch.paints);
        }

        // Find: every table, the basic settings and the running sounds, and the jump repainted.
        TableFind& find = window.findChild<EditingWidgets*>(u"editing"_s)->find();
        CpuTimer s;
        s.start();
        before = watch.paints;
        const int n = find.find(u"駅名3"_s);
        settle(watch, before);
        if (n == 0) {
            std::fprintf(stderr, "editing: find found nothing\n");
            return 1;
        }
        bestFind = std::min(bestFind, seconds(s));
    }
    std::printf("INFO editing: paste of 36x98 cells %.2f ms (the same cells written directly and repainted %.2f ms); "
                "insert of a route row %.2f ms, of a station row %.2f ms; find %.2f ms; each with its repaint\n",
                bestPaste * 1e3, bestFloor * 1e3, bestRoute * 1e3, bestStation * 1e3, bestFind * 1e3);
    result("paste", bestPaste, 1.0 / 60.0);
    result("insert-row", std::max(bestRoute, bestStation), 1.0 / 60.0);
    result("find", bestFind, 1.0 / 60.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == u"startup-floor"_s) return startupFloor();
    if (mode == u"startup"_s && args.size() == 2) return startup(args[1]);
    if (mode == u"make-scan-root"_s && args.size() == 2) return makeScanRoot(args[1]);
    if (mode == u"scans"_s && args.size() == 2) return scans(args[1]);
    if (mode == u"loadsave"_s && args.size() == 3) return loadSave(args[1], args[2]);
    if (mode == u"viewer"_s && args.size() == 3) return viewer(args[1], args[2].toDouble());
    if (mode == u"viewer-latency"_s && args.size() == 2) return viewerLatency(args[1]);
    if (mode == u"wheel"_s && args.size() == 3) return wheel(args[1], args[2]);
    if (mode == u"zoom"_s && args.size() == 3) return zoom(args[1], args[2]);
    if (mode == u"diagram"_s && args.size() == 3) return diagram(args[1], args[2]);
    if (mode == u"undo"_s && args.size() == 3) return undoRedo(args[1], args[2]);
    if (mode == u"recovery"_s && args.size() == 3) return recovery(args[1], args[2]);
    if (mode == u"editing"_s && args.size() == 3) return editing(args[1], args[2]);
    if (mode == u"memory-floor"_s) return memoryFloor();
    if (mode == u"memory"_s && args.size() == 2) return memory(args[1]);
    if (mode == u"slides"_s && args.size() == 2) return slides(args[1]);
    std::fprintf(stderr, "usage: bench_window "
                         "startup-floor|startup|scans|loadsave|wheel|zoom|diagram|undo|recovery|editing|viewer|"
                         "viewer-latency|memory-floor|memory|slides|"
                         "make-scan-root ...\n");
    return 2;
}
