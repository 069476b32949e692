// What the layer list and the keyframe rows cost the interface thread, in
// a 1280 × 340 timeline panel:
// - one change of a group drag that moves 2,000 selected keyframes on 100
//   layers: the live document step and the repaint of the rows in view;
// - one scroll step of a row in a composition of 5,000 layers: placing the
//   blocks in view (making the ones that come into view) and repainting the
//   layer list.
// Both should stay well inside a 60 Hz frame period (16.7 ms).
//
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores.

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "model/project/MediaAsset.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "timeline/keyframes/TimelinePropertyKeyframeRow.h"
#include "timeline/TimelinePanel.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

#include <memory>

using namespace benchsupport;

namespace {

const QSize listPanelSize(1280, 340);

// `keyframes` opacity keyframes a frame apart from 1 s on.
Layer keyedSolid(const Composition& composition, int keyframes)
{
    Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
    layer.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(20));
    if (keyframes > 0) {
        AnimatedProperty opacity = AnimatedProperty::fromDouble(0);
        std::vector<Keyframe> keys;
        for (int i = 0; i < keyframes; ++i)
            keys.emplace_back(FrameRate::fps30.timeForFrame(30 + i), PropertyValue::fromDouble(i % 2));
        opacity.setKeyframes(keys);
        layer.transform.opacity = opacity;
    }
    return layer;
}

struct ListTimeline {
    ListTimeline(int layerCount, int keyframesPerLayer)
        : document(project(layerCount, keyframesPerLayer)), context(document, undo, services)
    {
        context.editor().timelineView().setPixelsPerSecond(300);
        panel = std::make_unique<TimelinePanel>(context);
        panel->resize(listPanelSize);
        panel->show();
        QApplication::processEvents();
        area = panel->findChild<TimelineTrackArea*>();
        list = panel->findChild<QWidget*>(QLatin1String(TimelinePartNames::layerList));
        panel->render(&window);
    }

    static QMProject project(int layerCount, int keyframesPerLayer)
    {
        Composition composition = Composition::make({.duration = QMTime::fromSeconds(60)});
        for (int i = 0; i < layerCount; ++i)
            composition.layers.push_back(keyedSolid(composition, keyframesPerLayer));
        return QMProject::make({.compositions = {composition}});
    }

    QRegion regionOf(const QWidget* widget) const
    {
        return QRegion(QRect(widget->mapTo(panel.get(), QPoint()), widget->size()));
    }
    void render(const QRegion& region) { panel->render(&window, region.boundingRect().topLeft(), region); }

    ProjectDocument document;
    UndoManager undo;
    benchsupport::NoWindowServices services;
    WorkspaceContext context;
    std::unique_ptr<TimelinePanel> panel;
    TimelineTrackArea* area = nullptr;
    QWidget* list = nullptr;
    QImage window{listPanelSize, QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<ListTimeline>& madeListTimeline()
{
    static std::unique_ptr<ListTimeline> made;
    return made;
}

void BM_LayerList_GroupDragStep(benchmark::State& state, Cores cores)
{
    madeListTimeline() = std::make_unique<ListTimeline>(100, 20);
    ListTimeline& t = *madeListTimeline();
    const Composition& composition = *t.document.activeComposition();
    QSet<QUuid> selection;
    for (const Layer& layer : composition.layers) {
        for (const Keyframe& keyframe : layer.transform.opacity.keyframes)
            selection.insert(keyframe.id);
    }
    t.context.editor().selection().setSelectedKeyframes(selection);
    t.context.editor().timelineView().expandPropertyRows(composition.layers[0].id);
    QApplication::processEvents();
    TrackRowSlot row;
    for (const TrackRowSlot& slot : t.area->rows().rows()) {
        if (slot.kind == TrackRowSlot::Kind::propertyCurve)
            row = slot;
    }
    TimelineTrackItem* item = t.area->item(row.key());
    const QPointF press(t.context.editor().timelineView().pixelsPerSecond() * 1.0, row.top + row.height / 2);
    item->press(TrackPointer{press, press, {}});
    item->move(TrackPointer{press + QPointF(3, 0), press, {}});
    const QRegion rows = t.regionOf(t.area);
    int step = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        // Back and forth over a few frames, so every change moves them all.
        const double dx = 30.0 * ((++step % 6) + 1);
        item->move(TrackPointer{press + QPointF(dx, 0), press, {}});
        t.render(rows);
        benchmark::DoNotOptimize(t.window.constBits());
    });
    item->release(TrackPointer{press, press, {}});
    madeListTimeline().reset();
}

void BM_LayerList_ScrollStep(benchmark::State& state, Cores cores)
{
    madeListTimeline() = std::make_unique<ListTimeline>(5000, 0);
    ListTimeline& t = *madeListTimeline();
    QScrollBar* bar = t.area->verticalScrollBar();
    const QRegion column = t.regionOf(t.list);
    timeInCopies(state, cores, frames(), [&](size_t) {
        const int next = bar->value() + 34;
        bar->setValue(next > bar->maximum() ? 0 : next);
        t.render(column);
        benchmark::DoNotOptimize(t.window.constBits());
    });
    madeListTimeline().reset();
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerList_GroupDragStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerList_GroupDragStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerList_ScrollStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerList_ScrollStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeListTimeline().reset();
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
