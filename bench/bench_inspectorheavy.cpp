// What selecting a layer with many parts costs in the inspector, as the
// user meets it: the real inspector panel in its own 300 × 1000 window, a
// layer picked in the selection, and the time until the window's own
// repaint after it is done. Three kinds of heavy layer, each at three sizes:
// - a solid with 100, 1,000 and 5,000 masks (the Layer tab);
// - a solid with 50, 500 and 2,000 Gaussian blurs (the Effects tab);
// - a text layer whose one line holds 10 kB, 100 kB and 1 MB (the Layer
//   tab).
// Before each step the inspector shows another, plain layer. The time is
// reported in milliseconds and in plain 1920 × 1080 copies ("copies", see
// CopyTiming.h), on one core and on all cores, with the one-minute load
// average beside each figure ("load1"). The aim: ready within 100 ms at
// 1,000 masks or 500 effects, within 300 ms for 1 MB of text.

#include "CopyTiming.h"
#include "NoWindowServices.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "inspector/panel/InspectorPanel.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace benchsupport;

namespace {

enum class Heavy { masks, effects, text };

using InspectorTab = InspectorViewState::InspectorTab;

Layer heavyLayer(Heavy kind, int size, const Composition& composition)
{
    switch (kind) {
    case Heavy::masks: {
        Layer layer = LayerFactory::solidLayer(QMColor(0.2, 0.5, 0.8, 1), composition, QMTime::zero);
        layer.name = QStringLiteral("Masked");
        for (int i = 0; i < size; ++i)
            layer.masks.push_back(LayerMask(MaskPath::rectangle({40.0 + i % 200, 30.0 + i % 100}),
                                            QStringLiteral("Mask %1").arg(i + 1)));
        return layer;
    }
    case Heavy::effects: {
        Layer layer = LayerFactory::solidLayer(QMColor(0.8, 0.4, 0.2, 1), composition, QMTime::zero);
        layer.name = QStringLiteral("Blurred");
        for (int i = 0; i < size; ++i)
            layer.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
        return layer;
    }
    case Heavy::text: {
        Layer layer = LayerFactory::textLayer(composition, QMTime::zero);
        layer.name = QStringLiteral("Long Text");
        TextContent text = *layer.content.textContent();
        // One line of words, `size` bytes long.
        const QString words = QStringLiteral("quarterly results beat every forecast ");
        QString line;
        line.reserve(size);
        while (line.size() < size)
            line += words;
        line.truncate(size);
        text.string = line;
        layer.content = LayerContent::text(text);
        return layer;
    }
    }
    Q_UNREACHABLE();
}

QMProject heavyProject(Heavy kind, int size)
{
    Composition composition;
    Layer plain = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
    plain.name = QStringLiteral("Plain");
    composition.layers = {plain, heavyLayer(kind, size, composition)};
    return QMProject::make({.compositions = {composition}});
}

// The window that holds the inspector; it notes when its own repaint,
// children and all, has been done.
class InspectorWindow : public QWidget {
public:
    bool repainted = false;

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::UpdateRequest)
            repainted = true;
        return handled;
    }
};

struct Inspector {
    Inspector(Heavy kind, int size) : document(heavyProject(kind, size)), context(document, undo, services)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        panel = new InspectorPanel(context);
        layout->addWidget(panel);
        window.resize(300, 1000);
        context.editor().inspectorView().setInspectorTab(kind == Heavy::effects ? InspectorTab::effects
                                                                                : InspectorTab::layer);
        const Composition& composition = *context.composition();
        plainID = composition.layers.at(0).id;
        heavyID = composition.layers.at(1).id;
        context.editor().selection().selectLayer(plainID);
        window.show();
        settle();
    }

    // Runs the event loop until the window has repainted what changed.
    void settle()
    {
        window.repainted = false;
        window.update();
        while (!window.repainted)
            QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::processEvents(QEventLoop::AllEvents);
    }

    void select(const QUuid& id)
    {
        window.repainted = false;
        context.editor().selection().selectLayer(id);
        while (!window.repainted)
            QApplication::processEvents(QEventLoop::AllEvents);
    }

    ProjectDocument document;
    UndoManager undo;
    NoWindowServices services;
    WorkspaceContext context;
    InspectorWindow window;
    InspectorPanel* panel = nullptr;
    QUuid plainID;
    QUuid heavyID;
};

void BM_Inspector_SelectHeavyLayer(benchmark::State& state, Heavy kind, Cores cores)
{
    using Clock = std::chrono::steady_clock;
    auto inspector = std::make_unique<Inspector>(kind, int(state.range(0)));
    const std::vector<QImage> inputs = frames();
    const CoreLimit limit(cores);
    std::vector<double> copyTimes;
    std::vector<double> stepTimes;
    size_t turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(inputs[turn++ % inputs.size()]);
            benchmark::DoNotOptimize(copy.constBits());
        }
        const auto between = Clock::now();
        inspector->select(inspector->heavyID);
        const auto done = Clock::now();
        copyTimes.push_back(std::chrono::duration<double>(between - start).count());
        stepTimes.push_back(std::chrono::duration<double>(done - between).count());
        state.SetIterationTime(stepTimes.back());
        // Back to the plain layer, outside the timed step, for the next turn.
        inspector->select(inspector->plainID);
        inspector->settle();
    }
    if (!copyTimes.empty() && median(copyTimes) > 0)
        state.counters["copies"] = median(stepTimes) / median(copyTimes);
    state.counters["load1"] = oneMinuteLoad();
    inspector.reset();
    // Cards and sections let go by the panel are freed on the next turn of
    // the loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void registerSizes(benchmark::internal::Benchmark* benchmark, std::initializer_list<int> sizes)
{
    for (const int size : sizes)
        benchmark->Arg(size);
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, masksOneThread, Heavy::masks, Cores::one)->Apply([](auto* b) {
    registerSizes(b, {100, 1000, 5000});
});
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, masksAllCores, Heavy::masks, Cores::all)->Apply([](auto* b) {
    registerSizes(b, {100, 1000, 5000});
});
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, effectsOneThread, Heavy::effects, Cores::one)->Apply([](auto* b) {
    registerSizes(b, {50, 500, 2000});
});
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, effectsAllCores, Heavy::effects, Cores::all)->Apply([](auto* b) {
    registerSizes(b, {50, 500, 2000});
});
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, textOneThread, Heavy::text, Cores::one)->Apply([](auto* b) {
    registerSizes(b, {10'000, 100'000, 1'000'000});
});
BENCHMARK_CAPTURE(BM_Inspector_SelectHeavyLayer, textAllCores, Heavy::text, Cores::all)->Apply([](auto* b) {
    registerSizes(b, {10'000, 100'000, 1'000'000});
});

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    return runBenchmarks(&argc, argv, reporter) && !reporter.anyFailed() ? 0 : 1;
}
