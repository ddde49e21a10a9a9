// Bitmaps from arbitrary bytes: MeasureImage reads only the header, the Viewer's loader refuses
// what it cannot decode within its limits, and whatever it loads composes at any position and
// mask size without touching memory outside the images.
#include "fuzz_common.h"

#include "editor/assets/asset_controller.h"
#include "editor/editor.h"
#include "runner/script_runner.h"
#include "viewer/bitmap_loader.h"
#include "viewer/compositor.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::initQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first 24 bytes place the layers; the rest is the file.
    FuzzedDataProvider in(data, std::min<size_t>(size, 24));
    const size_t head = std::min<size_t>(size, 24);
    const QByteArray file(reinterpret_cast<const char*>(data + head), qsizetype(size - head));
    const QString path = fuzz::scratch() + QStringLiteral("/image.bmp");
    FUZZ_CHECK(fuzz::writeFile(path, file), "scratch file written");

    static ScriptRunner* runner = new ScriptRunner(fuzz::scratch());
    const auto measure = runner->editor().assets().measureImage(path, false);
    if (measure) {
        FUZZ_CHECK(measure->width > 0 && measure->height > 0, "a measure is positive");
        FUZZ_CHECK(!measure->halfWidthText().isEmpty(), "a half width text");
    }

    const QImage image = BitmapLoader::load(path);
    if (image.isNull())
        return 0;
    FUZZ_CHECK(image.width() <= BitmapLoader::kMaxSide && image.height() <= BitmapLoader::kMaxSide,
               "within the loader's limits");
    FUZZ_CHECK(image.format() == Compositor::toLayerFormat(image).format(), "kept in the layer format");

    auto layer = [&](MaskedLayer& l) {
        l.image = &image;
        l.shown = in.ConsumeBool();
        l.x = in.ConsumeIntegralInRange<int>(-2000, 2000);
        l.y = in.ConsumeIntegralInRange<int>(-2000, 2000);
        l.w = in.ConsumeBool() ? image.width() / 2 : in.ConsumeIntegral<int>();
        l.h = in.ConsumeBool() ? image.height() : in.ConsumeIntegral<int>();
    };
    FramePlan plan;
    plan.far = &image;
    plan.farShown = in.ConsumeBool();
    plan.near = &image;
    plan.nearShown = in.ConsumeBool();
    layer(plan.station);
    layer(plan.oncoming);
    layer(plan.crew);
    layer(plan.track);
    layer(plan.light);
    plan.stationType = StationType(in.ConsumeIntegralInRange<int>(0, 3));
    QImage back = Compositor::makeBackBuffer();
    Compositor::compose(back, plan);
    FUZZ_CHECK(back.width() == Compositor::kWidth && back.height() == Compositor::kHeight, "the frame keeps its size");
    return 0;
}
