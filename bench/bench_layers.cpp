// Making layers in bulk and one at a time, as the layer commands do, at
// 500, 2,000 and 8,000 layers, to show how the cost grows with the stack:
// - Duplicate Layers with every layer selected: one undo step that copies
//   them all, each above its source under the next free name (the stack
//   holds titles named as adding them names them: "Title", "Title 2", …, so
//   every copy looks for its number among thousands). Aim: 0.3 s or less at
//   8,000 layers, and growth in step with the count.
// - Add Solid Layer on a stack of that many layers: one undo step of its own,
//   which copies the project value, finds a free name and puts the layer on
//   top; the median of 50 adds.
// Baseline of each: copying the stack's layers as values, every layer
// cloned (what going once through a plain list of that many layers costs).
//
// Wall-clock time on all cores and pinned to one core.

#include "CopyTiming.h"
#include "RatioReporter.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <string>
#include <vector>

using namespace benchsupport;

namespace {

// `count` titles named as adding them one by one names them.
QMProject stackOf(int count)
{
    Composition composition = Composition::make({.name = QStringLiteral("Main")});
    std::vector<Layer> layers;
    layers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString name = i == 0 ? QStringLiteral("Title") : QStringLiteral("Title %1").arg(i + 1);
        layers.emplace_back(name, LayerContent::text(TextContent()),
                            QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
    }
    composition.layers = CowVector<Layer>(std::move(layers));
    return QMProject::make({.compositions = {composition}});
}

std::vector<QUuid> idsOf(const Composition& composition)
{
    std::vector<QUuid> ids;
    ids.reserve(composition.layers.size());
    for (const Layer& layer : composition.layers)
        ids.push_back(layer.id);
    return ids;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_DuplicateAllLayers(benchmark::State& state, Cores cores)
{
    const int count = int(state.range(0));
    const QMProject project = stackOf(count);
    const CoreLimit limit(cores);
    for (auto _ : state) {
        ProjectDocument document(project);
        UndoManager undo;
        const std::vector<QUuid> ids = idsOf(*document.activeComposition());
        const auto start = Clock::now();
        document.duplicateLayers(ids, undo);
        state.SetIterationTime(since(start));
        if (document.activeComposition()->layers.size() != size_t(2 * count)) {
            state.SkipWithError("not every layer was copied");
            return;
        }
    }
    state.counters["layers"] = count;
}

void BM_AddSolidLayer(benchmark::State& state, Cores cores)
{
    const int count = int(state.range(0));
    const CoreLimit limit(cores);
    ProjectDocument document(stackOf(count));
    UndoManager undo;
    for (auto _ : state) {
        const auto start = Clock::now();
        document.addSolidLayer(QMColor(1, 0, 0, 1), QMTime::zero, undo);
        state.SetIterationTime(since(start));
    }
    state.counters["layers"] = count;
}

// Every layer of the stack copied as a value, once.
void BM_CopyLayers_Baseline(benchmark::State& state, Cores cores)
{
    const int count = int(state.range(0));
    const QMProject project = stackOf(count);
    const CowVector<Layer>& layers = project.activeComposition()->layers;
    const CoreLimit limit(cores);
    for (auto _ : state) {
        const auto start = Clock::now();
        std::vector<Layer> copies = layers.toVector();
        benchmark::DoNotOptimize(copies.data());
        state.SetIterationTime(since(start));
    }
}

struct Pair {
    std::string label;
    std::string measured;
    std::string baseline;
};

std::vector<Pair> registerLayerBenchmarks()
{
    std::vector<Pair> pairs;
    for (const Cores cores : {Cores::all, Cores::one}) {
        const std::string suffix = std::string("/") + coresName(cores);
        for (const int count : {500, 2000, 8000}) {
            const std::string size = std::string("/").append(std::to_string(count));
            const std::string duplicate = "BM_DuplicateAllLayers" + suffix;
            const std::string add = "BM_AddSolidLayer" + suffix;
            const std::string copy = "BM_CopyLayers_Baseline" + suffix;
            benchmark::RegisterBenchmark(duplicate.c_str(), BM_DuplicateAllLayers, cores)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(3)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(add.c_str(), BM_AddSolidLayer, cores)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(50)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
            benchmark::RegisterBenchmark(copy.c_str(), BM_CopyLayers_Baseline, cores)
                ->Arg(count)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(10)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
            const auto name = [&](const std::string& base, int iterations) {
                return base + size + "/iterations:" + std::to_string(iterations) + "/repeats:3/manual_time";
            };
            pairs.push_back({"duplicate every layer / copy every layer, " + std::to_string(count) + suffix,
                             name(duplicate, 3), name(copy, 10)});
            pairs.push_back({"add one solid / copy every layer, " + std::to_string(count) + suffix, name(add, 50),
                             name(copy, 10)});
        }
    }
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const std::vector<Pair> pairs = registerLayerBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const Pair& pair : pairs)
        reporter.printRatio(pair.label, pair.measured, pair.baseline);
    return reporter.anyFailed() ? 1 : 0;
}
