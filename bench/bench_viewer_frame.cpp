// Time to compose one Viewer frame: our compositor against the same frame drawn with
// QPainter's raster-operation composition modes, and against a memcpy floor that writes as
// many bytes as the frame's clear, background copies and masked-draw passes do.

#include "viewer/compositor.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace velmora;

namespace {

// A strip in the image convention: an ellipse-shaped picture with gradient colours, black
// outside it, and its mask (black inside, white outside) in the right half.
QImage strip(int w, int h, int seed) {
    QImage img(2 * w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / (w / 2.0);
            const double dy = (y - h / 2.0) / (h / 2.0);
            const bool inside = dx * dx + dy * dy <= 1.0;
            row[x] = inside ? qRgb((x + seed) & 255, (y * 3 + seed) & 255, (x ^ y) & 255) : 0xff000000u;
            row[w + x] = inside ? 0xff000000u : 0xffffffffu;
        }
    }
    return img;
}

QImage background(int seed) {
    QImage img(Compositor::kWidth, Compositor::kHeight, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x + seed) & 255, (y + 2 * seed) & 255, (x + y) & 255));
    return img;
}

struct Scene {
    QImage far, near, station, oncoming, crew, track, light;
    FramePlan plan;
};

Scene typicalScene() {
    Scene s;
    s.far = background(1);
    s.near = background(2);
    s.station = strip(400, 150, 3);
    s.oncoming = strip(900, 60, 4);
    s.crew = strip(300, 70, 5);
    s.track = strip(1000, 30, 6);
    s.light = strip(60, 100, 7);
    s.plan.far = &s.far;
    s.plan.farShown = true;
    s.plan.near = &s.near;
    s.plan.nearShown = true;
    s.plan.station = {&s.station, true, 300, 120, 400, 150};
    s.plan.oncoming = {&s.oncoming, true, 0, 230, 900, 60};
    s.plan.crew = {&s.crew, true, 500, 240, 300, 70};
    s.plan.track = {&s.track, true, 0, 310, 1000, 30};
    s.plan.light = {&s.light, true, 820, 230, 60, 100};
    return s;
}

// Every masked layer covers the whole frame, and the station is drawn a second time.
Scene worstScene() {
    Scene s;
    s.far = background(1);
    s.near = background(2);
    s.station = strip(1000, 350, 3);
    s.oncoming = strip(1000, 350, 4);
    s.crew = strip(1000, 350, 5);
    s.track = strip(1000, 350, 6);
    s.light = strip(1000, 350, 7);
    s.plan.far = &s.far;
    s.plan.farShown = true;
    s.plan.near = &s.near;
    s.plan.nearShown = true;
    for (auto [layer, image] :
         {std::pair{&s.plan.station, &s.station}, std::pair{&s.plan.oncoming, &s.oncoming},
          std::pair{&s.plan.crew, &s.crew}, std::pair{&s.plan.track, &s.track}})
        *layer = {image, true, 0, 0, 1000, 350};
    s.plan.light = {&s.light, true, 0, 0, 1000, 100}; // the light is always 100 high
    s.plan.stationType = StationType::Facing;
    return s;
}

// The same frame through QPainter: Source for the clear and the backgrounds, the AND and
// XOR raster operations for the two halves of each masked layer.
void painterMasked(QPainter& p, const MaskedLayer& l) {
    if (!l.shown || !l.image || l.image->isNull()) return;
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(QPoint(l.x, l.y), *l.image, QRect(l.w, 0, l.w, l.h));
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawImage(QPoint(l.x, l.y), *l.image, QRect(0, 0, l.w, l.h));
}

void painterCompose(QImage& back, const FramePlan& plan) {
    QPainter p(&back);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(back.rect(), Qt::white);
    if (plan.farShown)
        p.drawImage(QPoint(0, 0), *plan.far, QRect(0, 0, Compositor::kWidth, Compositor::kHeight));
    if (plan.nearShown)
        p.drawImage(QPoint(0, 0), *plan.near, QRect(0, 0, Compositor::kWidth, Compositor::kHeight));
    painterMasked(p, plan.station);
    if (plan.stationType == StationType::Outer) painterMasked(p, plan.station);
    painterMasked(p, plan.oncoming);
    painterMasked(p, plan.crew);
    if (plan.stationType == StationType::Inner) painterMasked(p, plan.station);
    painterMasked(p, plan.track);
    if (plan.stationType == StationType::Facing) painterMasked(p, plan.station);
    painterMasked(p, plan.light);
}

// Bytes each pass of a frame writes: the clear, each background copy, and two passes (AND,
// XOR) for each masked draw.
std::vector<size_t> passBytes(const FramePlan& plan) {
    const size_t frame = size_t(Compositor::kWidth) * Compositor::kHeight * 4;
    std::vector<size_t> passes{frame};
    if (plan.farShown) passes.push_back(frame);
    if (plan.nearShown) passes.push_back(frame);
    auto masked = [&](const MaskedLayer& l) {
        if (l.shown) {
            passes.push_back(size_t(l.w) * l.h * 4);
            passes.push_back(size_t(l.w) * l.h * 4);
        }
    };
    masked(plan.station);
    if (plan.stationType != StationType::None) masked(plan.station);
    masked(plan.oncoming);
    masked(plan.crew);
    masked(plan.track);
    masked(plan.light);
    return passes;
}

void BM_Compositor(benchmark::State& state, Scene (*make)()) {
    const Scene scene = make();
    QImage back = Compositor::makeBackBuffer();
    for (auto _ : state) {
        Compositor::compose(back, scene.plan);
        benchmark::DoNotOptimize(back.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_QPainter(benchmark::State& state, Scene (*make)()) {
    const Scene scene = make();
    QImage back = Compositor::makeBackBuffer();
    for (auto _ : state) {
        painterCompose(back, scene.plan);
        benchmark::DoNotOptimize(back.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyFloor(benchmark::State& state, Scene (*make)()) {
    const std::vector<size_t> passes = passBytes(make().plan);
    const size_t largest = Compositor::kWidth * size_t(Compositor::kHeight) * 4;
    std::vector<char> from(largest, 1);
    std::vector<char> to(largest, 0);
    for (auto _ : state) {
        for (size_t bytes : passes) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(to.data());
    }
}

BENCHMARK_CAPTURE(BM_Compositor, typical, &typicalScene)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_QPainter, typical, &typicalScene)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_MemcpyFloor, typical, &typicalScene)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Compositor, worst, &worstScene)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_QPainter, worst, &worstScene)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_MemcpyFloor, worst, &worstScene)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// Keeps each benchmark's best times per iteration over its repetitions for the summary: on a
// busy machine the fastest run is the one least disturbed by other work.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    struct Times {
        double real = 0;
        double cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const auto it = times.find(name);
            if (it == times.end()) {
                times[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            } else {
                it->second.real = std::min(it->second.real, run.GetAdjustedRealTime());
                it->second.cpu = std::min(it->second.cpu, run.GetAdjustedCPUTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Times> times;
};

bool samePixels(const char* name, Scene (*make)()) {
    const Scene scene = make();
    QImage ours = Compositor::makeBackBuffer();
    QImage painted = Compositor::makeBackBuffer();
    Compositor::compose(ours, scene.plan);
    painterCompose(painted, scene.plan);
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (ours.pixel(x, y) != painted.pixel(x, y)) {
                std::fprintf(stderr, "%s scene: pixel (%d, %d) differs: ours %08x, QPainter %08x\n", name, x,
                             y, ours.pixel(x, y), painted.pixel(x, y));
                return false;
            }
        }
    }
    std::printf("%s scene: our frame and the QPainter frame are identical\n", name);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (!samePixels("typical", &typicalScene) || !samePixels("worst", &worstScene)) return 1;

    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // CPU time is the whole process's, so QPainter's worker threads count too; on a machine
    // that other work keeps busy it is the steadier of the two figures.
    for (const bool cpu : {false, true}) {
        std::printf("\n%s time per frame, best of the repetitions:\n", cpu ? "Process CPU" : "Wall-clock");
        std::printf("%-8s %12s %12s %12s %14s %14s\n", "scene", "ours us", "QPainter us", "memcpy us",
                    "QPainter/ours", "ours/memcpy");
        for (const char* scene : {"typical", "worst"}) {
            const std::string suffix = std::string("/") + scene;
            const auto& t = reporter.times;
            const auto ours = t.find("BM_Compositor" + suffix);
            const auto painter = t.find("BM_QPainter" + suffix);
            const auto floor = t.find("BM_MemcpyFloor" + suffix);
            if (ours == t.end() || painter == t.end() || floor == t.end()) continue; // filtered out
            auto pick = [cpu](const RecordingReporter::Times& x) { return cpu ? x.cpu : x.real; };
            std::printf("%-8s %12.1f %12.1f %12.1f %14.2f %14.2f\n", scene, pick(ours->second),
                        pick(painter->second), pick(floor->second),
                        pick(painter->second) / pick(ours->second), pick(ours->second) / pick(floor->second));
        }
    }
    return 0;
}
