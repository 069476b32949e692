// One undoable edit and one live drag step on a project of 500 layers (each
// with a few keyframed properties), next to one copy of that project value:
// every change step copies and compares the whole project, so its cost is
// measured against the copy it starts with. For scale, the copy that sharing
// avoids (every layer cloned) is measured too.

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int layerCount = 500;

QMProject largeProject()
{
    Composition comp = Composition::make({.name = QStringLiteral("Large")});
    std::vector<Layer> layers;
    layers.reserve(layerCount);
    for (int i = 0; i < layerCount; ++i) {
        Layer layer(QStringLiteral("Layer %1").arg(i), LayerContent::solid(SolidContent(QMSize{1920, 1080})),
                    QMTimeRange(QMTime::fromSeconds(i * 0.02), QMTime::fromSeconds(10)));
        for (AnimatedProperty* property :
             {&layer.transform.position, &layer.transform.rotation, &layer.transform.scale}) {
            const bool point = property != &layer.transform.rotation;
            for (int k = 0; k < 10; ++k) {
                const double v = i + k * 3.5;
                property->keyframes.push_back(
                    Keyframe(QMTime::fromSeconds(k * 0.5),
                             point ? PropertyValue::fromPoint({v, v / 2}) : PropertyValue::fromDouble(v)));
            }
        }
        layers.push_back(std::move(layer));
    }
    comp.layers = CowVector<Layer>(std::move(layers));
    return QMProject::make({.name = QStringLiteral("Bench"), .compositions = CowVector<Composition>({comp})});
}

const QMProject& project()
{
    static const QMProject p = largeProject();
    return p;
}

QUuid middleLayerID()
{
    return project().activeComposition()->layers[layerCount / 2].id;
}

void BM_CopyProject(benchmark::State& state)
{
    const QMProject& source = project();
    for (auto _ : state) {
        QMProject copy = source;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyProject);

void BM_CopyProjectUnshared(benchmark::State& state)
{
    const QMProject& source = project();
    for (auto _ : state) {
        QMProject copy = source;
        copy.updateActiveComposition([](Composition& c) { c.layers = CowVector<Layer>(c.layers.toVector()); });
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyProjectUnshared);

// `perform` through `updateLayer`, registering an undo step each time; the
// history keeps its last 100 steps, as a long session would.
void BM_PerformOpacityChange(benchmark::State& state)
{
    ProjectDocument document{project()};
    UndoManager undo;
    undo.setLevelsOfUndo(100);
    const QUuid id = middleLayerID();
    const QString name = QStringLiteral("Change Opacity");
    double value = 0;
    for (auto _ : state) {
        value = value == 40 ? 60 : 40;
        document.updateLayer(id, name, undo,
                             [&](Layer& layer) { layer.transform.opacity = AnimatedProperty::fromDouble(value); });
    }
    benchmark::DoNotOptimize(document.revision());
}
BENCHMARK(BM_PerformOpacityChange);

// One live step of an open drag: copy, change one layer, compare.
void BM_DragStep(benchmark::State& state)
{
    ProjectDocument document{project()};
    UndoManager undo;
    const QUuid id = middleLayerID();
    document.beginInteraction();
    double value = 0;
    for (auto _ : state) {
        value = value >= 100 ? 0 : value + 1;
        document.updateInteraction([&](QMProject& p) {
            p.updateActiveComposition([&](Composition& c) {
                c.update(id, [&](Layer& layer) { layer.transform.opacity = AnimatedProperty::fromDouble(value); });
            });
        });
    }
    document.endInteraction(QStringLiteral("Change Opacity"), undo);
    benchmark::DoNotOptimize(document.revision());
}
BENCHMARK(BM_DragStep);

} // namespace

BENCHMARK_MAIN();
