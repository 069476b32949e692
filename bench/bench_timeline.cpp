// What the timeline costs the interface thread, in a 1280 × 340 panel:
// - the repaint after one playhead update during playback (the strips where
//   the mark was and where it is now, with the rows beneath them);
// - the repaint after one scroll step of a row (the whole track area);
// each for a composition of 50 layers and one of 2,000, every tenth layer
// animated and its property rows open. The cost should follow the rows in
// view, not the number of layers, and stay a small part of a 60 Hz frame
// period (16.7 ms).
//
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores.

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "timeline/marks/TimelinePlayhead.h"
#include "timeline/overlays/PlayheadOverlay.h"
#include "timeline/TimelinePanel.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <map>
#include <memory>

using namespace benchsupport;

namespace {

const QSize panelSize(1280, 340);

Layer animatedSolid(const Composition& composition, int index)
{
    Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
    layer.timeRange = QMTimeRange(QMTime::fromSeconds(index % 10), QMTime::fromSeconds(1.5));
    if (index % 10 == 0) {
        AnimatedProperty opacity = AnimatedProperty::fromDouble(0);
        opacity.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                              Keyframe(QMTime::fromSeconds(1), PropertyValue::fromDouble(100))});
        layer.transform.opacity = opacity;
        layer.transform.rotation = opacity;
        EffectInstance blur(QStringLiteral("blur.gaussian"));
        blur.parameters[QStringLiteral("radius")] = opacity;
        layer.effects = {blur};
    }
    return layer;
}

// A window's context and a timeline panel over `layerCount` layers.
struct Timeline {
    explicit Timeline(int layerCount) : document(project(layerCount)), context(document, undo, services)
    {
        for (const Layer& layer : document.activeComposition()->layers) {
            if (layer.transform.opacity.isAnimated())
                context.editor().timelineView().expandPropertyRows(layer.id);
        }
        panel = std::make_unique<TimelinePanel>(context);
        panel->resize(panelSize);
        panel->show();
        QApplication::processEvents();
        overlay = panel->findChild<PlayheadOverlay*>();
        area = panel->findChild<TimelineTrackArea*>();
        // Every row item made once.
        panel->render(&window);
    }

    static QMProject project(int layerCount)
    {
        Composition composition;
        for (int i = 0; i < layerCount; ++i)
            composition.layers.push_back(animatedSolid(composition, i));
        return QMProject::make({.compositions = {composition}});
    }

    // The part of the panel the mark paints, in the panel's coordinates.
    QRect markRect() const
    {
        const QRect mark = TimelinePlayhead::paintedRect(overlay->playheadX(), overlay->markHeight()).toAlignedRect();
        return mark.intersected(overlay->rect()).translated(overlay->mapTo(panel.get(), QPoint()));
    }

    void render(const QRegion& region) { panel->render(&window, region.boundingRect().topLeft(), region); }

    ProjectDocument document;
    UndoManager undo;
    benchsupport::NoWindowServices services;
    WorkspaceContext context;
    std::unique_ptr<TimelinePanel> panel;
    PlayheadOverlay* overlay = nullptr;
    TimelineTrackArea* area = nullptr;
    QImage window{panelSize, QImage::Format_ARGB32_Premultiplied};
};

// The panels made so far; emptied before the application goes, since
// widgets must not outlive it.
std::map<int, std::unique_ptr<Timeline>>& madeTimelines()
{
    static std::map<int, std::unique_ptr<Timeline>> made;
    return made;
}

Timeline& timeline(int layerCount)
{
    std::unique_ptr<Timeline>& entry = madeTimelines()[layerCount];
    if (!entry)
        entry = std::make_unique<Timeline>(layerCount);
    return *entry;
}

void BM_Timeline_PlayheadStep(benchmark::State& state, Cores cores)
{
    Timeline& t = timeline(int(state.range(0)));
    qint64 frame = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        const QRect before = t.markRect();
        t.context.playback().seek(FrameRate::fps30.timeForFrame(++frame % 300));
        t.render(QRegion(before).united(t.markRect()));
        benchmark::DoNotOptimize(t.window.constBits());
    });
}

void BM_Timeline_ScrollStep(benchmark::State& state, Cores cores)
{
    Timeline& t = timeline(int(state.range(0)));
    QScrollBar* bar = t.area->verticalScrollBar();
    const QRegion rows(QRect(t.area->mapTo(t.panel.get(), QPoint()), t.area->size()));
    timeInCopies(state, cores, frames(), [&](size_t) {
        const int next = bar->value() + 34;
        bar->setValue(next > bar->maximum() ? 0 : next);
        t.render(rows);
        benchmark::DoNotOptimize(t.window.constBits());
    });
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Timeline_PlayheadStep, oneThread, Cores::one)
    ->Arg(50)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Timeline_PlayheadStep, allCores, Cores::all)
    ->Arg(50)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Timeline_ScrollStep, oneThread, Cores::one)
    ->Arg(50)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Timeline_ScrollStep, allCores, Cores::all)
    ->Arg(50)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeTimelines().clear();
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
