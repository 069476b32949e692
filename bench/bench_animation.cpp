// Evaluating every animated property of 1,000 layers at one time, as the
// renderer does for each frame. The baseline is the same properties held
// constant (no keyframes), which measures the evaluation's fixed cost.

#include "model/animation/AnimatedProperty.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One layer's worth of channels: position, scale, anchor point (points),
// rotation, opacity, skew and four crop edges (numbers).
std::vector<AnimatedProperty> layerProperties(int layerIndex, bool animated)
{
    std::vector<AnimatedProperty> properties;
    auto numberChannel = [&](double base, InterpolationMode mode) {
        AnimatedProperty p = AnimatedProperty::fromDouble(base);
        if (animated) {
            // Six keys 0.8 s apart span 0 to 4 s. In layer 9, k = 2 on a base of 100 gives 100 + 6
            // + 9 % 7 = 108 at 1.6 s.
            for (int k = 0; k < 6; ++k)
                p.upsertKeyframe(PropertyValue::fromDouble(base + k * 3 + layerIndex % 7),
                                 QMTime::fromSeconds(k * 0.8), mode, std::nullopt);
        }
        return p;
    };
    auto pointChannel = [&](double x, double y) {
        AnimatedProperty p = AnimatedProperty::fromPoint(x, y);
        if (animated) {
            // x climbs by 40 a key while y alternates between its base and 30 above it, so both
            // coordinates change across every segment.
            for (int k = 0; k < 6; ++k)
                p.upsertKeyframe(PropertyValue::fromPoint({x + k * 40, y + (k % 2) * 30}),
                                 QMTime::fromSeconds(k * 0.8), InterpolationMode::bezier, BezierHandles::smooth);
        }
        return p;
    };
    properties.push_back(pointChannel(960, 540));
    properties.push_back(pointChannel(100, 100));
    properties.push_back(pointChannel(0.5, 0.5));
    properties.push_back(numberChannel(0, InterpolationMode::easeInOut));
    properties.push_back(numberChannel(100, InterpolationMode::linear));
    properties.push_back(numberChannel(0, InterpolationMode::easeIn));
    // These four bring the layer to ten properties, the count that the items total in evaluate()
    // relies on.
    for (int edge = 0; edge < 4; ++edge)
        properties.push_back(numberChannel(0, InterpolationMode::linear));
    return properties;
}

void evaluate(benchmark::State& state, bool animated)
{
    // Built before the timed loop, so that creating properties and inserting keyframes stays out
    // of the figure.
    std::vector<std::vector<AnimatedProperty>> layers;
    for (int i = 0; i < 1000; ++i)
        layers.push_back(layerProperties(i, animated));
    // Falls between the keys at 1.6 s and 2.4 s, so animated channels have to interpolate rather
    // than return a key's value or hold an end one.
    const QMTime t = QMTime::fromSeconds(2.345);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& layer : layers) {
            for (const AnimatedProperty& p : layer) {
                const PropertyValue v = p.valueAt(t);
                // A number adds itself and a point only its x; the sum serves just to make each
                // result used.
                if (auto d = v.doubleValue())
                    sum += *d;
                else if (auto pt = v.pointValue())
                    sum += pt->x;
            }
        }
        // Without this the compiler could drop the evaluations, as nothing else reads the sum.
        benchmark::DoNotOptimize(sum);
    }
    // 1,000 layers of ten properties: a pass of 500 µs would mean 50 ns a property.
    state.SetItemsProcessed(state.iterations() * 1000 * 10);
}

void BM_EvaluateAnimatedLayers(benchmark::State& state)
{
    evaluate(state, true);
}

void BM_EvaluateConstantLayers_Baseline(benchmark::State& state)
{
    evaluate(state, false);
}

BENCHMARK(BM_EvaluateAnimatedLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateConstantLayers_Baseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
