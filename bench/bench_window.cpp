// The window's running costs, each against a floor measured in the same process (or, for
// memory, in a process of the same kind): start-up, folder scans, load and save, the Viewer's
// running cost, peak memory, and the panel slides and section jumps.
//
//   bench_window startup ROOT              first paint of the main window vs an empty QMainWindow
//   bench_window startup-fonts-first ROOT  the same with the fonts loaded beforehand (a note only)
//   bench_window scans SCANROOT            both folder scans (10,000 files each) vs QDirIterator
//   bench_window loadsave ROOT WORKDIR     load and save of a route with every cell filled vs the
//                                          code page 932 codec alone
//   bench_window viewer ROOT SECONDS       process CPU time of the running Viewer vs wall time
//   bench_window memory-floor              peak resident memory of an empty QMainWindow process
//   bench_window memory ROOT               the same after start-up and loading the sample route
//   bench_window slides ROOT               each panel slide and section jump with its repaint
//   bench_window make-scan-root DIR        writes the install folder that `scans` reads
//
// Each prints lines "RESULT name ours floor [unit]"; scripts/bench repeats the runs and turns
// them into the GOAL lines. Run with QT_QPA_PLATFORM=offscreen.

#include "app/editor.h"
#include "app/widgets/fonts.h"
#include "app/widgets/main_window.h"
#include "app/widgets/viewer_window.h"
#include "assets/asset_paths.h"
#include "routefile/cp932.h"
#include "routefile/route_file.h"
#include "viewer/viewer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

double seconds(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Peak resident memory of this process in bytes (VmHWM).
double peakResident() {
    QFile f(u"/proc/self/status"_s);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

// Counts the paint events of every widget, to tell when a change has reached the screen.
class PaintWatch : public QObject {
public:
    PaintWatch() { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Delivers what a change has posted (the widgets' update requests, which paint them) until
// nothing more is pending; returns how many widgets were painted.
int settle(PaintWatch& watch, int paintsBefore) {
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
    if (watch.paints == before)
        std::fprintf(stderr, "a window was not painted\n");
}

// fontsFirst: the warm-up window also shows a line of Japanese text, so that the font database and
// the Japanese face are loaded before either figure is taken (a note, not the goal: the goal counts
// them in ours, since the empty window never needs them).
int startup(const QString& root, bool fontsFirst) {
    PaintWatch watch;
    {
        // The platform's own first-use costs (screen, style) go to neither figure.
        QMainWindow warm;
        if (fontsFirst) {
            useJapaneseGothicFonts();
            warm.setCentralWidget(new QLabel(u"路線フォルダ名 読み込み 0123"_s));
        }
        showAndPaint(warm, watch);
    }
    QElapsedTimer t;
    t.start();
    {
        QMainWindow empty;
        showAndPaint(empty, watch);
    }
    const double floor = seconds(t);
    t.start();
    useJapaneseGothicFonts();
    const double fonts = seconds(t);
    MainWindow window(root);
    const double built = seconds(t);
    showAndPaint(window, watch);
    const double ours = seconds(t);
    if (fontsFirst) {
        std::printf("INFO startup with the fonts loaded before: %.1f ms / %.1f ms = %.2f\n", ours * 1e3,
                    floor * 1e3, ours / floor);
        return 0;
    }
    // Then the sections below the first screen, which the window builds right after.
    window.widget(u"MSFlexGrid5"_s);
    settle(watch, watch.paints);
    const double complete = seconds(t);
    // The same first screen painted again, every widget of it: what the first paint costs beyond
    // its first-use costs (glyphs rendered, the style's pixmaps, the backing store's pages).
    const int before = watch.paints;
    t.start();
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible())
            w->update();
    const int repainted = settle(watch, before);
    const double again = seconds(t);
    std::printf("INFO startup: fonts %.1f ms, window built %.1f ms, shown and painted %.1f ms, "
                "rest of the canvas built %.1f ms later; every widget (%d) painted again %.1f ms\n",
                fonts * 1e3, (built - fonts) * 1e3, (ours - built) * 1e3, (complete - ours) * 1e3, repainted,
                again * 1e3);
    result("startup", ours, floor);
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
        if (!touch(route, u"発車ベル%1.wav"_s.arg(i, 4, 10, QChar(u'0'))))
            return 1;
    for (const QString& sub : routeSubs) {
        const QString dir = AssetPaths::join(route, sub);
        QDir().mkpath(dir);
        for (int i = 0; i < 1600; ++i)
            if (!touch(dir, u"画像%1.bmp"_s.arg(i, 4, 10, QChar(u'0'))))
                return 1;
    }
    const QString day = AssetPaths::join(train, u"day"_s);
    QDir().mkpath(day);
    for (int i = 0; i < 5000; ++i) {
        if (!touch(train, u"音%1.wav"_s.arg(i, 4, 10, QChar(u'0'))))
            return 1;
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
        QElapsedTimer t;
        t.start();
        const int listed = listFolders(root);
        bestFloor = std::min(bestFloor, seconds(t));

        const int before = watch.paints;
        t.start();
        chooseFolder(ed, u"Combo1"_s, kScanRoute);
        chooseFolder(ed, u"Combo2"_s, kScanTrain);
        settle(watch, before);
        best = std::min(best, seconds(t));
        if (listed < 20000 || ed.list(u"List1(0)"_s).count() != 1600 || ed.list(u"List1(4)"_s).count() != 5000) {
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
            QElapsedTimer t;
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
        case RouteFieldType::Text: value = u"駅名%1"_s.arg(n); break;
        case RouteFieldType::Whole: value = QString::number(n % 2000); break;
        case RouteFieldType::Real: value = u"1.5"_s; break;
        case RouteFieldType::Handle: value = u"2"_s; break;
        }
        switch (slot.kind) {
        case RouteSlotKind::Banner: break;
        case RouteSlotKind::Basic: doc.basic[slot.basicField] = value; break;
        case RouteSlotKind::RunningSound: doc.runningSound[slot.oncoming] = value; break;
        case RouteSlotKind::Cell: doc.table(slot.table, slot.oncoming).setCell(slot.row, slot.col, value); break;
        }
    }
    doc.basic[RouteFolder] = routeFolder;
    doc.basic[TrainFolder] = trainFolder;
    return doc;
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
    double bestLoad = 1e9, bestSave = 1e9, bestDecode = 1e9, bestEncode = 1e9, bestRead = 1e9, bestWrite = 1e9;
    double bestLoadHandler = 1e9, bestSaveHandler = 1e9;
    const QString saved = work + u"/saved-route.csv"_s;
    for (int rep = 0; rep < 15; ++rep) {
        // Floors: the bytes through the codec, both ways.
        QElapsedTimer t;
        t.start();
        const cp932::DecodeResult text = cp932::decode(written.bytes);
        bestDecode = std::min(bestDecode, seconds(t));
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
        if (text.error || bytes.error || bytes.bytes != written.bytes || rewritten.bytes != written.bytes) {
            std::fprintf(stderr, "loadsave: the codec does not give the same bytes back\n");
            return 1;
        }

        answerDialogs(window, path);
        int before = watch.paints;
        t.start();
        ed.button(u"Command1"_s).click();
        bestLoadHandler = std::min(bestLoadHandler, seconds(t));
        settle(watch, before);
        bestLoad = std::min(bestLoad, seconds(t));
        if (ed.document().routeData.cell(36, 98).isEmpty()) {
            std::fprintf(stderr, "loadsave: the route was not loaded\n");
            return 1;
        }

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
            ed.allClearClick(i);
        QCoreApplication::processEvents();
    }
    std::printf("INFO loadsave: %lld bytes; file layer alone: read %.3f ms, write %.3f ms; "
                "handlers without the repaint: load %.3f ms, save %.3f ms\n",
                qlonglong(written.bytes.size()), bestRead * 1e3, bestWrite * 1e3, bestLoadHandler * 1e3,
                bestSaveHandler * 1e3);
    result("load", bestLoad, bestDecode);
    result("save", bestSave, bestEncode);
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
    for (auto layer : {Viewer::Layer::Far, Viewer::Layer::Near, Viewer::Layer::Station, Viewer::Layer::Oncoming,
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
        actions.push_back({"oncoming panel", [&ed, k] { ed.label(Editor::element(u"Label5"_s, k)).click(); }});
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
            QElapsedTimer t;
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

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    if (mode == u"startup"_s && args.size() == 2)
        return startup(args[1], false);
    if (mode == u"startup-fonts-first"_s && args.size() == 2)
        return startup(args[1], true);
    if (mode == u"make-scan-root"_s && args.size() == 2)
        return makeScanRoot(args[1]);
    if (mode == u"scans"_s && args.size() == 2)
        return scans(args[1]);
    if (mode == u"loadsave"_s && args.size() == 3)
        return loadSave(args[1], args[2]);
    if (mode == u"viewer"_s && args.size() == 3)
        return viewer(args[1], args[2].toDouble());
    if (mode == u"memory-floor"_s)
        return memoryFloor();
    if (mode == u"memory"_s && args.size() == 2)
        return memory(args[1]);
    if (mode == u"slides"_s && args.size() == 2)
        return slides(args[1]);
    std::fprintf(stderr, "usage: bench_window startup|startup-fonts-first|scans|loadsave|viewer|memory-floor|memory|slides|make-scan-root ...\n");
    return 2;
}
