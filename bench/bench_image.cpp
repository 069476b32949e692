// The image pipeline against the cheapest thing it could do: each benchmark
// reports its time per iteration as a multiple of one plain copy of a
// 1920 × 1080 image ("copies"), measured in the same iterations on the same
// machine, once on one thread against a copy on one thread and once on all
// cores against a copy over all cores.

#include "CopyTiming.h"
#include "model/layer/MaskRasterizer.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Image.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace imaging;
using namespace benchsupport;

namespace {

// Both ways: "<name>/oneThread" and "<name>/allCores".
#define QM_BENCHMARK_BOTH_WAYS(function)                                                                              \
    BENCHMARK_CAPTURE(function, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();               \
    BENCHMARK_CAPTURE(function, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime()

QM_BENCHMARK_BOTH_WAYS(BM_PlainCopy);

void BM_GaussianBlurRadius12(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const Image blurred = gaussianBlur(sources[i], 12);
        benchmark::DoNotOptimize(blurred.extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_GaussianBlurRadius12);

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
        LayerMask mask(MaskPath(true,
                                {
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

void BM_FeatheredMatteFourMasks(benchmark::State& state, Cores cores)
{
    const std::vector<LayerMask> masks = featheredMasks();
    timeInCopies(state, cores, frames(), [&](size_t) {
        const auto matte = MaskRasterizer::image(masks, QMTime::zero, QSizeF(frameWidth, frameHeight));
        benchmark::DoNotOptimize(matte->extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_FeatheredMatteFourMasks);

// The same outlines with hard edges, drawn together into one bitmap.
void BM_HardMatteFourMasks(benchmark::State& state, Cores cores)
{
    std::vector<LayerMask> masks = featheredMasks();
    for (LayerMask& mask : masks)
        mask.feather = AnimatedProperty::fromDouble(0);
    timeInCopies(state, cores, frames(), [&](size_t) {
        const auto matte = MaskRasterizer::image(masks, QMTime::zero, QSizeF(frameWidth, frameHeight));
        benchmark::DoNotOptimize(matte->extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_HardMatteFourMasks);

} // namespace

BENCHMARK_MAIN();
