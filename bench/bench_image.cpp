// The image pipeline against the cheapest thing it could do: each benchmark
// reports its time per iteration as a multiple of one plain copy of a
// 1920 × 1080 image ("copies"), measured in the same iterations on the same
// machine, once on one thread against a copy on one thread and once on all
// cores against a copy over all cores.

#include "CopyTiming.h"
#include "model/layer/MaskRasterizer.h"
#include "platform/image/AffineTransform.h"
#include "platform/image/BlendModes.h"
#include "platform/image/Compositing.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Image.h"
#include "platform/image/Opacity.h"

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

// A layer of frame size turned 10° and shrunk to 80 % about the frame's
// centre, as the frame compositor places it; QPainter's smooth transform of
// the same bitmap into a frame is what one would reach for instead.
QTransform layerPlacement()
{
    return QTransform()
        .translate(frameWidth / 2.0, frameHeight / 2.0)
        .rotate(10)
        .scale(0.8, 0.8)
        .translate(-frameWidth / 2.0, -frameHeight / 2.0);
}

void BM_PlaceLayerTurnedAndShrunk(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    const QTransform placement = layerPlacement();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const Image placed = transformed(sources[i], placement, QRect(0, 0, frameWidth, frameHeight));
        benchmark::DoNotOptimize(placed.extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_PlaceLayerTurnedAndShrunk);

void BM_QPainterPlaceLayerTurnedAndShrunk(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    const QTransform placement = layerPlacement();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        QImage frame(frameWidth, frameHeight, workingFormat);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(placement);
        painter.drawImage(0, 0, inputs[i]);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_QPainterPlaceLayerTurnedAndShrunk);

// One frame multiplied over another (the next in the list, equally far
// out of cache).
void BM_MultiplyBlend(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const Image out = blended(sources[i], sources[(i + 1) % sources.size()], BlendKernel::multiply);
        benchmark::DoNotOptimize(out.extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_MultiplyBlend);

// QPainter's multiply draws into its destination in place, so it is given
// a fresh copy of the backdrop to draw into, as a result of its own would be.
void BM_QPainterMultiplyBlend(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        QImage frame = inputs[(i + 1) % inputs.size()].copy();
        QPainter painter(&frame);
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.drawImage(0, 0, inputs[i]);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_QPainterMultiplyBlend);

// Plain drawing of one frame over another, the compositor's most common
// step, against QPainter's source-over into a copy of the backdrop.
void BM_SourceOverCompositing(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const Image out = sourceOverCompositing(sources[i], sources[(i + 1) % sources.size()]);
        benchmark::DoNotOptimize(out.extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_SourceOverCompositing);

void BM_QPainterSourceOver(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        QImage frame = inputs[(i + 1) % inputs.size()].copy();
        QPainter painter(&frame);
        painter.drawImage(0, 0, inputs[i]);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_QPainterSourceOver);

void BM_WithOpacity(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    std::vector<Image> sources;
    for (const QImage& input : inputs)
        sources.push_back(Image::fromQImage(input));
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const Image faded = withOpacity(sources[i], 0.6);
        benchmark::DoNotOptimize(faded.extent());
    });
}
QM_BENCHMARK_BOTH_WAYS(BM_WithOpacity);

} // namespace

BENCHMARK_MAIN();
