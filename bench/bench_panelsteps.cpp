// What a step in the timeline, the graph editor, the stage and the
// inspector costs in a real document window, at three project sizes, timed
// as the user meets it: from the step through the end of the window's own
// repaint (every event the step posts handled, the paints included). A
// step's cost should follow the rows, curves and layers it changes, not the
// number of layers or clips the project holds.
//
// In layers compositions whose layers mostly start past the playhead's steps
// (32 × 18 solids), and in sequences:
// - timeline playhead step: "Next Frame" in a layers composition of 500,
//   2,000 or 8,000 layers, the top rows in view;
// - graph editor keyframe drag: one move of a keyframe drag in the graph
//   editor, four selected layers' 24 curves of 20 keyframes each shown, in
//   the same compositions;
// - sequence playhead step: "Next Frame" in a sequence of 300, 1,000 or
//   4,000 clips;
// - sequence move step: one move of a drag of 20 selected clips (median and
//   90th percentile), and the release that ends it as one undo step.
//
// In compositions of 500, 2,000 or 8,000 solids of which three in ten show
// at the playhead, 64 × 64 ones on a grid or whole frames (1920 × 1080) one
// over the other ("BM_Shown…"): the graph editor's keyframe drag step as
// above, the move step of one clip on the timeline and its release, the
// move step of a layer dragged on the stage, and Select All, Duplicate and
// Delete of every layer. Each of these runs alone in a fresh process of this
// program, so that its peak resident memory ("peak_MiB", opening the window
// included; "open_MiB" is what the open window held) is its own (the other
// benchmarks' counts from the making of their window); a process
// that passes QM_BENCH_MEMORY_CAP_MIB (default 4096) of resident memory is
// stopped and its benchmark fails, so that a runaway never takes the
// machine's memory.
//
// The inspector's tabs with 20,000 text layers ("BM_InspectorTab…", in a
// fresh process each too): Select All with the tab shown, until the window
// has repainted.
//
// The footage is solid colour, so that no decoding runs beside the steps.
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores, with the
// load average beside it; the summary prints the growth from the smallest
// project to the largest. QM_BENCH_TINY=1 runs everything once or twice on
// small projects, to check that it runs.

#include "ChildProcess.h"
#include "CopyTiming.h"
#include "PanelWindow.h"
#include "RatioReporter.h"
#include "ShownSolids.h"
#include "TinyRun.h"

#include "document/LayerFactory.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "timeline/graph/GraphCanvasLayout.h"
#include "timeline/graph/GraphEditorCanvas.h"
#include "ui/state/EditorState.h"
#include "workspace/commands/WindowCommands.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QScrollBar>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace benchsupport;

namespace {

using Window = PanelWindow;

constexpr double clipSeconds = 1.5;

// A small solid, so that drawing the stage's frame stays cheap beside the
// step. Made directly: the factory's choice of a free name is not what is
// measured here.
Layer solid(int index, const QMTimeRange& range)
{
    Layer layer(QStringLiteral("Solid %1").arg(index + 1), LayerContent::solid(SolidContent(QMSize{32, 18})), range);
    layer.transform.position = AnimatedProperty::fromPoint(40.0 + (index % 50) * 36, 40.0 + (index % 27) * 38);
    return layer;
}

// `layerCount` solids three seconds long, starting every second and a
// half over a minute; the four on top have their position, scale, rotation
// and opacity keyframed (24 curves of 20 keyframes), and every fiftieth
// layer its opacity. The layers past the first 500 start in the second
// minute, past the playhead's steps: the stage draws the same frames at
// every size (its own cost is the player's, measured by its benchmarks).
QMProject layersProject(int layerCount)
{
    Composition composition = Composition::make({.duration = QMTime::fromSeconds(120)});
    for (int i = 0; i < layerCount; ++i) {
        const double later = i < 500 ? 0 : 60;
        Layer layer =
            solid(i, QMTimeRange(QMTime::fromSeconds(later + (i % 40) * clipSeconds), QMTime::fromSeconds(3)));
        if (i < 4)
            keyframeTransform(layer, i);
        else if (i % 50 == 0)
            layer.transform.opacity = keyframed(i, 3, false);
        composition.layers.push_back(std::move(layer));
    }
    return QMProject::make({.compositions = CowVector<Composition>{std::move(composition)}});
}

// The composition of shownSolids in a project of its own.
QMProject shownLayersProject(int layerCount, SolidSize size)
{
    return QMProject::make({.compositions = CowVector<Composition>{shownSolidsComposition(layerCount, size)}});
}

// `layerCount` text layers as the factory makes them, each with a title of
// its own in one of three fonts, on a grid; three in ten show at the
// playhead, as in shownLayersProject.
QMProject textLayersProject(int layerCount)
{
    Composition composition = Composition::make({.duration = QMTime::fromSeconds(60)});
    const QString fonts[] = {QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"),
                             QStringLiteral("DejaVuSans")};
    std::vector<Layer> layers;
    layers.reserve(size_t(layerCount));
    for (int i = 0; i < layerCount; ++i) {
        Layer layer = LayerFactory::textLayer(composition, QMTime::zero);
        layer.name = QStringLiteral("Title %1").arg(i + 1);
        TextContent text = *layer.content.textContent();
        text.string = layer.name;
        text.fontName = fonts[i % 3];
        text.fontSize = 24;
        layer.content = LayerContent::text(text);
        if (!showsAtPlayhead(i))
            layer.timeRange = QMTimeRange(QMTime::fromSeconds(5 + (i % 40) * 1.25), QMTime::fromSeconds(3));
        layer.transform.position = AnimatedProperty::fromPoint(80.0 + (i % 12) * 150, 40.0 + (i / 12 % 26) * 40);
        layers.push_back(std::move(layer));
    }
    composition.layers = CowVector<Layer>(std::move(layers));
    return QMProject::make({.compositions = CowVector<Composition>{std::move(composition)}});
}

// `clipCount` solid clips a second and a half long, end to end: 15 tracks
// of 20, 25 of 40 or 50 of 80.
struct SequenceShape {
    int tracks;
    int clipsPerTrack;
};

SequenceShape sequenceShape(int clipCount)
{
    const int perTrack = clipCount <= 300 ? 20 : clipCount <= 1000 ? 40 : 80;
    return {std::max(1, clipCount / perTrack), perTrack};
}

QMProject sequenceProject(int clipCount)
{
    const SequenceShape shape = sequenceShape(clipCount);
    Composition sequence = Composition::make(
        {.duration = QMTime::fromSeconds(shape.clipsPerTrack * clipSeconds), .editingMode = EditingMode::sequence});
    sequence.tracks.clear();
    for (int t = 0; t < shape.tracks; ++t)
        sequence.tracks.push_back(SequenceTrack(QStringLiteral("V%1").arg(shape.tracks - t)));
    for (int t = 0; t < shape.tracks; ++t) {
        for (int c = 0; c < shape.clipsPerTrack; ++c) {
            Layer clip = solid(t * shape.clipsPerTrack + c,
                               QMTimeRange(QMTime::fromSeconds(c * clipSeconds), QMTime::fromSeconds(clipSeconds)));
            clip.trackID = sequence.tracks[size_t(t)].id;
            sequence.layers.push_back(std::move(clip));
        }
    }
    return QMProject::make({.compositions = CowVector<Composition>{std::move(sequence)}});
}

// The windows made so far, by what they hold; emptied before the
// application goes, since widgets must not outlive it.
std::map<std::string, std::unique_ptr<Window>>& madeWindows()
{
    static std::map<std::string, std::unique_ptr<Window>> made;
    return made;
}

// One window at a time: the one asked for, made when it is not the last.
// The peak resident memory counts from when it is made.
template <class Make>
Window& window(const std::string& key, Make make)
{
    std::map<std::string, std::unique_ptr<Window>>& made = madeWindows();
    if (!made.count(key)) {
        made.clear();
        restartPeakMemory();
        made.emplace(key, std::make_unique<Window>(make()));
    }
    return *made.at(key);
}

Window& layersWindow(int layerCount)
{
    return window("layers" + std::to_string(layerCount), [&] { return layersProject(layerCount); });
}

Window& sequenceWindow(int clipCount)
{
    return window("sequence" + std::to_string(clipCount), [&] { return sequenceProject(clipCount); });
}

// The window over a composition whose layers show, and what it held once
// open ("open_MiB").
Window& shownWindow(benchmark::State& state, int layerCount, SolidSize size)
{
    Window& w = window(std::string("shown") + solidSizeName(size) + std::to_string(layerCount),
                       [&] { return shownLayersProject(layerCount, size); });
    state.counters["open_MiB"] = statusMiB("VmRSS");
    return w;
}

// "Next Frame" and "Previous Frame" as the window's commands run them.
void playheadSteps(benchmark::State& state, Cores cores, Window& w)
{
    w.window->playback().seek(QMTime::zero);
    w.settle();
    int steps = 0;
    timeSteps(state, cores, [&] {
        // A hundred frames on, then a hundred back: the mark stays in view.
        w.window->commands().run(++steps % 200 < 100 ? "stepForward" : "stepBackward");
        w.settle();
    });
}

void BM_TimelinePlayheadStep(benchmark::State& state, Cores cores)
{
    playheadSteps(state, cores, layersWindow(int(state.range(0))));
}

// The window handling its events with nothing changed: what every step
// pays before its own work.
void BM_WindowIdle(benchmark::State& state, Cores cores)
{
    Window& w = layersWindow(int(state.range(0)));
    w.settle();
    timeSteps(state, cores, [&] { w.settle(); });
}

void BM_SequencePlayheadStep(benchmark::State& state, Cores cores)
{
    playheadSteps(state, cores, sequenceWindow(int(state.range(0))));
}

// The graph editor on, over the four keyframed layers, a drag under way on
// a keyframe in the middle of the first curve.
struct GraphDrag {
    explicit GraphDrag(Window& w) : window(w)
    {
        const Composition& composition = *w.document.activeComposition();
        std::vector<QUuid> animated;
        for (size_t i = 0; i < 4; ++i)
            animated.push_back(composition.layers[i].id);
        w.window->editor().selection().selectLayers(animated);
        w.window->editor().timelineView().setGraphEditorVisible(true);
        w.settle();
        canvas = w.window->findChild<GraphEditorCanvas*>(QLatin1String(TimelinePartNames::graphCanvas));
        if (!canvas)
            return;
        const GraphCanvasLayout layout =
            GraphCanvasLayout::make(canvas->inputs(), {}, std::nullopt, QRectF(QPointF(), QSizeF(canvas->size())));
        if (layout.markers.size() < 10)
            return;
        grabbed = layout.markers[5].centre - canvas->inputs().offset;
        w.send(canvas, QEvent::MouseButtonPress, grabbed, Qt::LeftButton, Qt::LeftButton);
        w.send(canvas, QEvent::MouseMove, grabbed + QPointF(6, 6), Qt::NoButton, Qt::LeftButton);
        w.settle();
        ok = w.document.isInteracting() && canvas->inputs().curves.size() == 24;
    }
    ~GraphDrag()
    {
        if (!canvas)
            return;
        window.send(canvas, QEvent::MouseButtonRelease, grabbed, Qt::LeftButton, Qt::NoButton);
        window.settle();
        window.undo.undo();
        window.window->editor().timelineView().setGraphEditorVisible(false);
        window.window->editor().selection().selectLayers({});
        window.settle();
    }

    void step(int n)
    {
        // Back and forth within a few points, never onto a neighbour.
        const QPointF by(4 + (n % 7), 6 + (n % 11) * 2);
        window.send(canvas, QEvent::MouseMove, grabbed + by, Qt::NoButton, Qt::LeftButton);
        window.settle();
    }

    Window& window;
    GraphEditorCanvas* canvas = nullptr;
    QPointF grabbed;
    bool ok = false;
};

void graphDragSteps(benchmark::State& state, Cores cores, Window& w)
{
    GraphDrag drag(w);
    if (!drag.ok) {
        state.SkipWithError("the drag did not begin as set up");
        return;
    }
    int n = 0;
    w.waitForPlayer();
    timeSteps(state, cores, [&] { drag.step(++n); });
}

void BM_GraphKeyframeDragStep(benchmark::State& state, Cores cores)
{
    graphDragSteps(state, cores, layersWindow(int(state.range(0))));
}

// The 20 clips: the second of each track in view and then the third, the
// top track's first.
std::vector<QUuid> twentyClips(Window& w)
{
    const Composition& sequence = *w.document.activeComposition();
    const SequenceShape shape = sequenceShape(int(sequence.layers.size()));
    const int rowsInView = std::max(1, int(w.trackArea->viewport()->height() / 34));
    std::vector<QUuid> selected;
    for (int column = 1; int(selected.size()) < 20 && column < shape.clipsPerTrack; ++column) {
        for (int t = 0; t < std::min(shape.tracks, rowsInView) && int(selected.size()) < 20; ++t)
            selected.push_back(sequence.layers[size_t(t * shape.clipsPerTrack + column)].id);
    }
    return selected;
}

// Where the top track's second clip is, in the track area's viewport.
QPointF secondClip(Window& w)
{
    const double pixelsPerSecond = w.window->editor().timelineView().pixelsPerSecond();
    const double rowHeight = w.window->editor().timelineView().timelineRowHeight();
    return QPointF(clipSeconds * 1.5 * pixelsPerSecond, rowHeight / 2);
}

// The middle of the clip bar of the layer at `index` of a layers
// composition, in the track area's viewport.
QPointF clipBar(Window& w, size_t index)
{
    const Layer& layer = w.document.activeComposition()->layers[index];
    const TrackRowSlot& row = w.trackArea->rows().rows()[w.trackArea->rows().layerRow(index)];
    const double pixelsPerSecond = w.window->editor().timelineView().pixelsPerSecond();
    const double middle = (layer.timeRange.start + layer.timeRange.duration * 0.5).seconds();
    return QPointF(middle * pixelsPerSecond - w.trackArea->horizontalScrollBar()->value(),
                   row.top + row.height / 2 - w.trackArea->verticalScrollBar()->value());
}

// A move on the timeline pressed at `press`: each step a move back and
// forth over a second, a point and a half a step; released and undone
// after the timing.
void clipMoveSteps(benchmark::State& state, Cores cores, Window& w, const QPointF& press)
{
    QWidget* viewport = w.trackArea->viewport();
    w.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    w.send(viewport, QEvent::MouseMove, press + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    w.settle();
    if (!w.document.isInteracting()) {
        state.SkipWithError("the move did not begin as set up");
        return;
    }
    qint64 turn = 0;
    w.waitForPlayer();
    timeSteps(state, cores, [&] {
        const double offset = 10 + 1.5 * double(++turn % 60);
        w.send(viewport, QEvent::MouseMove, press + QPointF(offset, 0), Qt::NoButton, Qt::LeftButton);
        w.settle();
    });
    w.send(viewport, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    w.settle();
    w.undo.undo();
    w.settle();
}

void BM_SequenceMoveStep(benchmark::State& state, Cores cores)
{
    Window& w = sequenceWindow(int(state.range(0)));
    w.window->editor().selection().selectLayers(twentyClips(w));
    w.settle();
    clipMoveSteps(state, cores, w, secondClip(w));
}

// Releases the drag (never inlined, so that a profiler can be told to look
// at the release alone).
[[gnu::noinline]] void releaseStep(Window& w, QWidget* viewport, const QPointF& at)
{
    w.send(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    w.settle();
}

// The release of a move on the timeline pressed at `press`: the drag is
// pressed and moved untimed, its release (the one undo step and what
// follows it) timed, then undone.
void clipReleaseSteps(benchmark::State& state, Cores cores, Window& w, const QPointF& press)
{
    QWidget* viewport = w.trackArea->viewport();
    const auto pressAndMove = [&] {
        w.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            w.send(viewport, QEvent::MouseMove, press + QPointF(4.0 * i, 0), Qt::NoButton, Qt::LeftButton);
        w.settle();
    };
    pressAndMove();
    if (!w.document.isInteracting()) {
        state.SkipWithError("the move did not begin as set up");
        return;
    }
    timeSteps(
        state, cores, [&] { releaseStep(w, viewport, press + QPointF(20, 0)); },
        [&] {
            w.undo.undo();
            w.settle();
            pressAndMove();
        });
    releaseStep(w, viewport, press + QPointF(20, 0));
    w.undo.undo();
    w.settle();
}

// The release of a move of 20 clips.
void BM_SequenceMoveRelease(benchmark::State& state, Cores cores)
{
    Window& w = sequenceWindow(int(state.range(0)));
    w.window->editor().selection().selectLayers(twentyClips(w));
    w.settle();
    clipReleaseSteps(state, cores, w, secondClip(w));
}

// ---- Compositions whose layers show. ----

void shownClipMoveSteps(benchmark::State& state, Cores cores, Window& w)
{
    w.window->editor().selection().selectLayers({});
    w.settle();
    clipMoveSteps(state, cores, w, clipBar(w, size_t(movedLayer)));
}

void shownClipReleaseSteps(benchmark::State& state, Cores cores, Window& w)
{
    w.window->editor().selection().selectLayers({});
    w.settle();
    clipReleaseSteps(state, cores, w, clipBar(w, size_t(movedLayer)));
}

// A move of the selected layer on the stage, pressed on its anchor in the
// viewer's transform overlay: each step a move along a small loop. A layer
// too small at the fitting zoom for its box to have a body to grab (a
// 64 × 64 solid) is moved as a person would: with the stage at actual size.
void stageMoveSteps(benchmark::State& state, Cores cores, Window& w)
{
    w.window->editor().selection().selectLayer(w.document.activeComposition()->layers[size_t(movedLayer)].id);
    w.settle();
    auto* overlay = w.window->findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
    const auto box = [&]() -> std::optional<SelectionBox> {
        const std::vector<SelectionBox> boxes = overlay ? overlay->boxes() : std::vector<SelectionBox>{};
        return boxes.size() == 1 ? std::optional(boxes.front()) : std::nullopt;
    };
    if (box() && box()->hit(box()->anchor()).part != SelectionBox::Part::body) {
        w.window->commands().run("zoomStageActualSize");
        w.settle();
    }
    const std::optional<SelectionBox> boxes = box();
    if (!boxes || boxes->hit(boxes->anchor()).part != SelectionBox::Part::body) {
        state.SkipWithError("the selected layer has no box to grab on the stage");
        return;
    }
    const QPointF start = boxes->anchor();
    // The player draws the frames of the new zoom first: a drag held through
    // that wait could be ended by it, and the steps would then time nothing.
    w.waitForPlayer();
    w.send(overlay, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    w.send(overlay, QEvent::MouseMove, start + QPointF(6, 4), Qt::NoButton, Qt::LeftButton);
    w.settle();
    if (!overlay->activeDrag()) {
        state.SkipWithError("the move did not begin as set up");
        return;
    }
    int step = 1;
    timeSteps(state, cores, [&] {
        w.send(overlay, QEvent::MouseMove, start + QPointF(3 + step % 61, (step * 7) % 37), Qt::NoButton,
               Qt::LeftButton);
        ++step;
        w.settle();
    });
    w.send(overlay, QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    w.settle();
    w.undo.undo();
    w.window->editor().selection().selectLayers({});
    w.window->commands().run("zoomStageToFit");
    w.settle();
}

void selectAll(Window& w)
{
    w.window->commands().run("selectAllLayers");
    w.settle();
}

void selectAllSteps(benchmark::State& state, Cores cores, Window& w)
{
    w.window->editor().selection().selectLayers({});
    w.settle();
    timeSteps(
        state, cores, [&] { selectAll(w); },
        [&] {
            w.window->editor().selection().selectLayers({});
            w.settle();
        });
    if (w.window->editor().selection().selectedLayerIDs().size() != 0)
        state.SkipWithError("the selection was not cleared between the steps");
}

// Runs the window command `command` on every layer selected, then undoes it
// untimed; `layersAfter` is how many layers it leaves of `count`.
void allLayersSteps(benchmark::State& state, Cores cores, Window& w, const char* command,
                    const std::function<size_t(size_t)>& layersAfter)
{
    const size_t count = w.document.activeComposition()->layers.size();
    selectAll(w);
    w.window->commands().run(command);
    w.settle();
    const size_t after = w.document.activeComposition()->layers.size();
    w.undo.undo();
    w.settle();
    if (after != layersAfter(count) || w.document.activeComposition()->layers.size() != count) {
        state.SkipWithError("the command did not do what was set up");
        return;
    }
    selectAll(w);
    timeSteps(
        state, cores,
        [&] {
            w.window->commands().run(command);
            w.settle();
        },
        [&] {
            w.undo.undo();
            w.settle();
            selectAll(w);
        });
}

enum class ShownStep { graphDrag, clipMove, clipRelease, stageMove, selectAll, duplicate, remove };

const char* shownStepName(ShownStep step)
{
    switch (step) {
    case ShownStep::graphDrag:
        return "BM_ShownGraphKeyframeDragStep";
    case ShownStep::clipMove:
        return "BM_ShownClipMoveStep";
    case ShownStep::clipRelease:
        return "BM_ShownClipMoveRelease";
    case ShownStep::stageMove:
        return "BM_ShownStageMoveStep";
    case ShownStep::selectAll:
        return "BM_ShownSelectAll";
    case ShownStep::duplicate:
        return "BM_ShownDuplicateAll";
    case ShownStep::remove:
        return "BM_ShownDeleteAll";
    }
    return "";
}

void shownSteps(benchmark::State& state, ShownStep step, SolidSize size, int layerCount, Cores cores)
{
    Window& w = shownWindow(state, layerCount, size);
    switch (step) {
    case ShownStep::graphDrag:
        return graphDragSteps(state, cores, w);
    case ShownStep::clipMove:
        return shownClipMoveSteps(state, cores, w);
    case ShownStep::clipRelease:
        return shownClipReleaseSteps(state, cores, w);
    case ShownStep::stageMove:
        return stageMoveSteps(state, cores, w);
    case ShownStep::selectAll:
        return selectAllSteps(state, cores, w);
    case ShownStep::duplicate:
        return allLayersSteps(state, cores, w, "duplicateSelection", [](size_t n) { return 2 * n; });
    case ShownStep::remove:
        return allLayersSteps(state, cores, w, "deleteSelection", [](size_t) { return size_t(0); });
    }
}

// ---- The inspector's tabs with thousands of selected text layers. ----

using InspectorTab = EditorState::InspectorTab;

int textLayerCount()
{
    return tinyRun() ? 200 : 20000;
}

// Clicks the inspector's tab and lets the window repaint.
void showTab(Window& w, InspectorTab tab)
{
    const QString name = QStringLiteral("inspectorTab.") + QString::fromUtf8(enumCase(tab).rawValue);
    if (auto* button = w.window->findChild<QAbstractButton*>(name))
        button->click();
    w.settle();
}

// Select All of the text layers with the inspector showing `tab`, until
// the window has repainted; the selection is cleared between the steps.
void inspectorTabSteps(benchmark::State& state, InspectorTab tab, Cores cores)
{
    Window& w = window("text", [] { return textLayersProject(textLayerCount()); });
    state.counters["open_MiB"] = statusMiB("VmRSS");
    showTab(w, tab);
    if (w.window->editor().inspectorView().inspectorTab() != tab) {
        state.SkipWithError("the inspector's tab picker did not answer");
        return;
    }
    selectAllSteps(state, cores, w);
}

// ---- Each of the above in a process of its own. ----

// The benchmarks registered at run time: their names, and what the parent
// process gathers from the processes that ran them.
struct ChildBenchmark {
    std::string name;
    std::function<void(benchmark::State&)> run;
    std::function<void(benchmark::internal::Benchmark*)> settings;
};

double memoryCapMiB()
{
    bool ok = false;
    const double cap = qEnvironmentVariable("QM_BENCH_MEMORY_CAP_MIB").toDouble(&ok);
    return ok && cap > 0 ? cap : 4096;
}

// In the parent: runs the benchmark `name` alone in a fresh process of this
// program and reports its figures as this benchmark's, with the process's
// peak resident memory.
void inChild(benchmark::State& state, const std::string& name)
{
    QTemporaryDir folder;
    const QString results = folder.filePath(QStringLiteral("results.json"));
    for (auto _ : state) {
        const ChildRun run = runMeasured(
            thisProgram(),
            {QStringLiteral("--in-child"), QStringLiteral("--benchmark_filter=^%1/").arg(QString::fromStdString(name)),
             QStringLiteral("--benchmark_out=") + results, QStringLiteral("--benchmark_out_format=json")},
            3600000, memoryCapMiB());
        if (run.overMemory) {
            state.SkipWithError(QStringLiteral("the process passed %1 MiB of resident memory and was stopped")
                                    .arg(memoryCapMiB())
                                    .toStdString()
                                    .c_str());
            return;
        }
        QFile file(results);
        const QJsonArray runs =
            file.open(QIODevice::ReadOnly)
                ? QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("benchmarks")).toArray()
                : QJsonArray();
        const QJsonObject figures = runs.isEmpty() ? QJsonObject() : runs.first().toObject();
        if (figures.value(QLatin1String("error_occurred")).toBool() || figures.isEmpty() || !run.ok) {
            const QString why = figures.value(QLatin1String("error_message")).toString();
            state.SkipWithError((why.isEmpty()
                                     ? QStringLiteral("the process failed: %1").arg(QString::fromLocal8Bit(run.errors))
                                     : why)
                                    .toStdString()
                                    .c_str());
            return;
        }
        const double unit = figures.value(QLatin1String("time_unit")).toString() == QLatin1String("ms") ? 1e-3 : 1e-9;
        state.SetIterationTime(figures.value(QLatin1String("real_time")).toDouble() * unit);
        for (const char* counter :
             {"copies", "p50_ms", "p90_ms", "gui_ms", "paints", "open_MiB", "peak_MiB", "load"}) {
            if (const QJsonValue value = figures.value(QLatin1String(counter)); value.isDouble())
                state.counters[counter] = value.toDouble();
        }
    }
}

std::vector<int> shownSizes()
{
    return tinyRun() ? std::vector<int>{40} : std::vector<int>{500, 2000, 8000};
}

std::vector<ChildBenchmark> childBenchmarks()
{
    std::vector<ChildBenchmark> made;
    const int few = tinyRun() ? 2 : 0;
    const auto iterations = [few](int count) {
        return [count = few ? few : count](benchmark::internal::Benchmark* b) { b->Iterations(count); };
    };
    const auto automatic = [few](benchmark::internal::Benchmark* b) {
        if (few)
            b->Iterations(few);
    };
    for (const Cores cores : {Cores::one, Cores::all}) {
        for (const SolidSize size : {SolidSize::small, SolidSize::fullFrame}) {
            for (const ShownStep step :
                 {ShownStep::graphDrag, ShownStep::clipMove, ShownStep::clipRelease, ShownStep::stageMove,
                  ShownStep::selectAll, ShownStep::duplicate, ShownStep::remove}) {
                for (const int layers : shownSizes()) {
                    const std::string name = std::string(shownStepName(step)) + "/" + solidSizeName(size) + "/"
                                           + coresName(cores) + "/" + std::to_string(layers);
                    const bool dragging =
                        step == ShownStep::graphDrag || step == ShownStep::clipMove || step == ShownStep::stageMove;
                    made.push_back({name,
                                    [=](benchmark::State& state) { shownSteps(state, step, size, layers, cores); },
                                    dragging ? std::function<void(benchmark::internal::Benchmark*)>(automatic)
                                             : iterations(step == ShownStep::clipRelease ? 30 : 10)});
                }
            }
        }
        for (const InspectorTab tab : {InspectorTab::layer, InspectorTab::effects, InspectorTab::composition}) {
            const std::string name = std::string("BM_InspectorTab/") + enumCase(tab).rawValue + "/" + coresName(cores)
                                   + "/" + std::to_string(textLayerCount());
            made.push_back(
                {name, [=](benchmark::State& state) { inspectorTabSteps(state, tab, cores); }, iterations(3)});
        }
    }
    return made;
}

// Registers the benchmarks that run in a process of their own: in the
// child itself, the benchmark; in the parent, its stand-in that runs it.
void registerChildBenchmarks(bool inTheChild)
{
    for (const ChildBenchmark& child : childBenchmarks()) {
        benchmark::internal::Benchmark* b = nullptr;
        if (inTheChild) {
            b = benchmark::RegisterBenchmark(child.name.c_str(), child.run);
            child.settings(b);
        } else {
            b = benchmark::RegisterBenchmark(child.name.c_str(),
                                             [name = child.name](benchmark::State& state) { inChild(state, name); });
            b->Iterations(1);
        }
        b->Unit(benchmark::kMillisecond)->UseManualTime();
    }
}

void sizes(benchmark::internal::Benchmark* b, int small, int middle, int large)
{
    if (tinyRun())
        b->Arg(small / 10)->Iterations(2);
    else
        b->Arg(small)->Arg(middle)->Arg(large);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

void layerSizes(benchmark::internal::Benchmark* b)
{
    sizes(b, 500, 2000, 8000);
}

void clipSizes(benchmark::internal::Benchmark* b)
{
    sizes(b, 300, 1000, 4000);
}

void releaseSizes(benchmark::internal::Benchmark* b)
{
    clipSizes(b);
    if (!tinyRun())
        b->Iterations(30);
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_WindowIdle, oneThread, Cores::one)->Apply([](benchmark::internal::Benchmark* b) {
    if (tinyRun())
        b->Arg(50)->Iterations(2);
    else
        b->Arg(500)->Arg(8000);
    b->Unit(benchmark::kMillisecond)->UseManualTime();
});
BENCHMARK_CAPTURE(BM_TimelinePlayheadStep, oneThread, Cores::one)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_GraphKeyframeDragStep, oneThread, Cores::one)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_TimelinePlayheadStep, allCores, Cores::all)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_GraphKeyframeDragStep, allCores, Cores::all)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_SequencePlayheadStep, oneThread, Cores::one)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveStep, oneThread, Cores::one)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveRelease, oneThread, Cores::one)->Apply(releaseSizes);
BENCHMARK_CAPTURE(BM_SequencePlayheadStep, allCores, Cores::all)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveStep, allCores, Cores::all)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveRelease, allCores, Cores::all)->Apply(releaseSizes);

// The name a benchmark that has run reports under: a benchmark given its
// number of iterations carries it in its name.
std::optional<std::string> reportedName(const RatioReporter& reporter, const std::string& base)
{
    for (const char* iterations : {"", "/iterations:1", "/iterations:2", "/iterations:30"}) {
        const std::string name = base + iterations + "/manual_time";
        if (reporter.time(name))
            return name;
    }
    return std::nullopt;
}

void printGrowth(const RatioReporter& reporter, const std::string& step, const char* cores, int small, int large)
{
    const auto first = reportedName(reporter, step + "/" + cores + "/" + std::to_string(small));
    const auto last = reportedName(reporter, step + "/" + cores + "/" + std::to_string(large));
    if (!first || !last)
        return;
    const double a = *reporter.time(*first);
    const double b = *reporter.time(*last);
    if (!(a > 0))
        return;
    const double guiA = reporter.counter(*first, "gui_ms").value_or(0);
    const double guiB = reporter.counter(*last, "gui_ms").value_or(0);
    std::printf("%s, %s: %.2f ms (interface thread %.2f) at %d, %.2f ms (%.2f) at %d: %.2fx (%.2fx); load %.1f\n",
                step.c_str(), cores, a, guiA, small, b, guiB, large, b / a, guiA > 0 ? guiB / guiA : 0.0,
                reporter.counter(*last, "load").value_or(0));
}

// For the compositions whose layers show: the median, the 90th percentile, the mean and
// the peak resident memory at each size, and the growth of the 90th
// percentile from the smallest to the largest.
void printShownGrowth(const RatioReporter& reporter, ShownStep step, SolidSize size, const char* cores)
{
    const std::string base = std::string(shownStepName(step)) + "/" + solidSizeName(size) + "/" + cores + "/";
    std::string line = base.substr(0, base.size() - 1) + ":";
    std::optional<double> first, last;
    for (const int layers : shownSizes()) {
        const auto name = reportedName(reporter, base + std::to_string(layers));
        const std::optional<double> p90 = name ? reporter.counter(*name, "p90_ms") : std::nullopt;
        if (!p90) {
            line += " - at " + std::to_string(layers) + ";";
            continue;
        }
        first = first.value_or(*p90);
        last = *p90;
        char text[160];
        std::snprintf(text, sizeof text, " p50 %.2f / p90 %.2f ms (mean %.2f, peak %.0f MiB, load %.1f) at %d;",
                      reporter.counter(*name, "p50_ms").value_or(0), *p90, *reporter.time(*name),
                      reporter.counter(*name, "peak_MiB").value_or(0), reporter.counter(*name, "load").value_or(0),
                      layers);
        line += text;
    }
    if (first && last && *first > 0) {
        char text[48];
        std::snprintf(text, sizeof text, " growth %.2fx", *last / *first);
        line += text;
    }
    std::printf("%s\n", line.c_str());
}

// Whether `flag` is among the arguments; it is taken out of them.
bool takeFlag(int* argc, char** argv, const char* flag)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], flag) != 0)
            continue;
        std::copy(argv + i + 1, argv + *argc, argv + i);
        --*argc;
        return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Autosave snapshots and settings go to a folder of the run's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const bool inTheChild = takeFlag(&argc, argv, "--in-child");
    QApplication application(argc, argv);
    // --save-window=<file.png> writes the window over 2,000 layers with the
    // graph editor's drag under way, and beside it (<file>-sequence.png) the
    // sequence of 1,000 clips with 20 selected and (<file>-sequence-move.png)
    // a move of them under way, and (<file>-shown.png) 2,000 64 × 64 solids
    // of which three in ten show, to look at.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-window=", 14) != 0)
            continue;
        const QString file = QString::fromLocal8Bit(argv[i] + 14);
        const auto beside = [&](const QString& suffix) {
            QString named = file;
            return named.insert(file.lastIndexOf(QLatin1Char('.')), suffix);
        };
        bool saved = true;
        {
            Window& w = layersWindow(2000);
            GraphDrag drag(w);
            for (int n = 1; n < 10; ++n)
                drag.step(n);
            saved = drag.ok && w.window->grab().save(file);
        }
        Window& s = sequenceWindow(1000);
        s.window->editor().selection().selectLayers(twentyClips(s));
        s.settle();
        saved = s.window->grab().save(beside(QStringLiteral("-sequence"))) && saved;
        // The same a few steps into a move of the 20 clips, as they run into
        // their neighbours.
        QWidget* viewport = s.trackArea->viewport();
        const QPointF press = secondClip(s);
        s.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 12; ++i) {
            s.send(viewport, QEvent::MouseMove, press + QPointF(3.0 * i, 0), Qt::NoButton, Qt::LeftButton);
            s.settle();
        }
        saved = s.window->grab().save(beside(QStringLiteral("-sequence-move"))) && saved;
        s.send(viewport, QEvent::MouseButtonRelease, press + QPointF(36, 0), Qt::LeftButton, Qt::NoButton);
        s.settle();
        Window& shown = window("shown", [] { return shownLayersProject(2000, SolidSize::small); });
        saved = shown.window->grab().save(beside(QStringLiteral("-shown"))) && saved;
        madeWindows().clear();
        return saved ? 0 : 1;
    }
    registerChildBenchmarks(inTheChild);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeWindows().clear();
    if (!ran)
        return 1;
    // A tiny run has one size of each: no growth to tell.
    if (inTheChild || tinyRun())
        return reporter.anyFailed() ? 1 : 0;
    for (const char* cores : {"oneThread", "allCores"}) {
        printGrowth(reporter, "BM_TimelinePlayheadStep", cores, 500, 8000);
        printGrowth(reporter, "BM_GraphKeyframeDragStep", cores, 500, 8000);
        printGrowth(reporter, "BM_SequencePlayheadStep", cores, 300, 4000);
        printGrowth(reporter, "BM_SequenceMoveStep", cores, 300, 4000);
        printGrowth(reporter, "BM_SequenceMoveRelease", cores, 300, 4000);
    }
    for (const char* cores : {"oneThread", "allCores"}) {
        for (const SolidSize size : {SolidSize::small, SolidSize::fullFrame}) {
            for (const ShownStep step :
                 {ShownStep::graphDrag, ShownStep::clipMove, ShownStep::clipRelease, ShownStep::stageMove,
                  ShownStep::selectAll, ShownStep::duplicate, ShownStep::remove})
                printShownGrowth(reporter, step, size, cores);
        }
    }
    return reporter.anyFailed() ? 1 : 0;
}
