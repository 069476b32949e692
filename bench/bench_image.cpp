// The image pipeline against the cheapest thing it could do: each benchmark
// reports its time per iteration as a multiple of one plain copy of a
// 1920 × 1080 image ("copies"), measured in the same run on the same machine.

#include "CopyTiming.h"
#include "model/layer/MaskRasterizer.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Image.h"
#include "platform/image/ParallelRows.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace imaging;
using namespace benchsupport;

namespace {

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GaussianBlurRadius12(benchmark::State& state)
{
    const Image source = Image::fromQImage(frame());
    timeInCopies(state, [&] {
        const Image blurred = gaussianBlur(source, 12);
        benchmark::DoNotOptimize(blurred.extent());
    });
}
BENCHMARK(BM_GaussianBlurRadius12)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same on one thread, to show what the shared pool adds.
void BM_GaussianBlurRadius12OneThread(benchmark::State& state)
{
    const Image source = Image::fromQImage(frame());
    const int threads = imagePool().maxThreadCount();
    imagePool().setMaxThreadCount(1);
    timeInCopies(state, [&] {
        const Image blurred = gaussianBlur(source, 12);
        benchmark::DoNotOptimize(blurred.extent());
    });
    imagePool().setMaxThreadCount(threads);
}
BENCHMARK(BM_GaussianBlurRadius12OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Four closed Bézier outlines across the frame, each feathered by 20 pixels.
std::vector<LayerMask> featheredMasks()
{
    std::vector<LayerMask> masks;
    const QMPoint centres[4] = {{480, 300}, {1400, 320}, {700, 760}, {1500, 820}};
    for (int i = 0; i < 4; ++i) {
        const QMPoint c = centres[i];
        const double rx = 260 + 40 * i;
        const double ry = 180 + 30 * i;
        const double k = 0.55;
        LayerMask mask(MaskPath(true, {
                                          MaskVertex(c + QMPoint(0, -ry), {-rx * k, 0}, {rx * k * 1.4, 0}),
                                          MaskVertex(c + QMPoint(rx, 0), {0, -ry * k}, {0, ry * k}),
                                          MaskVertex(c + QMPoint(-rx * 0.2, ry), {rx * k, 0}, {-rx * k, 0}),
                                          MaskVertex(c + QMPoint(-rx, 0), {0, ry * k * 1.3}, {0, -ry * k}),
                                      }),
                       QStringLiteral("Mask"), true, i == 2);
        mask.feather = AnimatedProperty::fromDouble(20);
        masks.push_back(mask);
    }
    return masks;
}

void BM_FeatheredMatteFourMasks(benchmark::State& state)
{
    const std::vector<LayerMask> masks = featheredMasks();
    timeInCopies(state, [&] {
        const auto matte = MaskRasterizer::image(masks, QMTime::zero, QSizeF(frameWidth, frameHeight));
        benchmark::DoNotOptimize(matte->extent());
    });
}
BENCHMARK(BM_FeatheredMatteFourMasks)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same outlines with hard edges, drawn together into one bitmap.
void BM_HardMatteFourMasks(benchmark::State& state)
{
    std::vector<LayerMask> masks = featheredMasks();
    for (LayerMask& mask : masks)
        mask.feather = AnimatedProperty::fromDouble(0);
    timeInCopies(state, [&] {
        const auto matte = MaskRasterizer::image(masks, QMTime::zero, QSizeF(frameWidth, frameHeight));
        benchmark::DoNotOptimize(matte->extent());
    });
}
BENCHMARK(BM_HardMatteFourMasks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
