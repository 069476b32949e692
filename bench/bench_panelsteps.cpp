// What a step in the timeline costs in a real document window, at three
// project sizes, timed as the user meets it: from the step through the end
// of the window's own repaint (every event the step posts handled, the
// paints included). A step's cost should follow the rows and curves in view,
// not the number of layers or clips the project holds.
// - timeline playhead step: "Next Frame" in a layers composition of 500,
//   2,000 or 8,000 layers, the top rows in view;
// - graph editor keyframe drag: one move of a keyframe drag in the graph
//   editor, four selected layers' 24 curves of 20 keyframes each shown, in
//   the same compositions;
// - sequence playhead step: "Next Frame" in a sequence of 300, 1,000 or
//   4,000 clips;
// - sequence move step: one move of a drag of 20 selected clips (median and
//   90th percentile), and the release that ends it as one undo step.
// The footage is solid colour, so that no decoding runs beside the steps.
//
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores, with the
// load average beside it; the summary prints the growth from the smallest
// project to the largest.

#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "playback/PlaybackController.h"
#include "timeline/graph/GraphCanvasLayout.h"
#include "timeline/graph/GraphEditorCanvas.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/track/TimelineTrackArea.h"
#include "ui/state/EditorState.h"
#include "workspace/commands/WindowCommands.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <time.h>

using namespace benchsupport;

namespace {

constexpr double clipSeconds = 1.5;

// Counts the paints of one window's widgets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

AnimatedProperty keyframed(int layer, int channel, bool point)
{
    std::vector<Keyframe> keyframes;
    for (int i = 0; i < 20; ++i) {
        const double wave = std::sin(i * 0.7 + layer + channel) * 100 + i * 3;
        const PropertyValue value =
            point ? PropertyValue::fromPoint({wave, wave * 0.5 + 40}) : PropertyValue::fromDouble(wave);
        keyframes.emplace_back(QMTime::fromSeconds(i * 0.5), value,
                               i % 2 ? InterpolationMode::bezier : InterpolationMode::easeInOut);
    }
    PropertyValue base = keyframes.front().value;
    return AnimatedProperty(std::move(base), std::move(keyframes));
}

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
        if (i < 4) {
            layer.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(10));
            layer.transform.position = keyframed(i, 0, true);
            layer.transform.scale = keyframed(i, 1, true);
            layer.transform.rotation = keyframed(i, 2, false);
            layer.transform.opacity = keyframed(i, 3, false);
        } else if (i % 50 == 0) {
            layer.transform.opacity = keyframed(i, 3, false);
        }
        composition.layers.push_back(std::move(layer));
    }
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
    return {clipCount / perTrack, perTrack};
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

// A document window over a project, shown at its default size, the player
// on a monotonic clock without sound.
struct Window {
    explicit Window(QMProject project) : document(std::move(project))
    {
        WorkspaceWindow::Options options;
        options.player = std::make_unique<Player>(nullptr, nullptr);
        window = std::make_unique<WorkspaceWindow>(document, undo, std::move(options));
        window->show();
        window->installEventFilter(&counter);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(&counter);
        settle();
        while (window->playback().isBuilding())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        settle();
        trackArea = window->findChild<TimelineTrackArea*>(QLatin1String(TimelinePartNames::trackArea));
    }

    // Handles what the step posted, the window's repaint included.
    void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            const int before = counter.paints;
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            if (counter.paints == before && pass > 0)
                break;
        }
    }

    void send(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    ProjectDocument document;
    UndoManager undo;
    std::unique_ptr<WorkspaceWindow> window;
    PaintCounter counter;
    TimelineTrackArea* trackArea = nullptr;
};

// The windows made so far, by what they hold; emptied before the
// application goes, since widgets must not outlive it.
std::map<std::string, std::unique_ptr<Window>>& madeWindows()
{
    static std::map<std::string, std::unique_ptr<Window>> made;
    return made;
}

// One window at a time: the one asked for, made when it is not the last.
template <class Make>
Window& window(const std::string& key, Make make)
{
    std::map<std::string, std::unique_ptr<Window>>& made = madeWindows();
    if (!made.count(key)) {
        made.clear();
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

double percentile(std::vector<double> times, double fraction)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
}

double loadNow()
{
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    double one = 0;
    if (file) {
        if (std::fscanf(file, "%lf", &one) != 1)
            one = 0;
        std::fclose(file);
    }
    return one;
}

// The processor time the calling thread has used, in seconds.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Like timeInCopies, with the 90th percentile (in milliseconds), the
// interface thread's own processor time (the median, "gui_ms": on a shared
// machine the wall time of a pinned run includes the turns other processes
// take on its core, and the frames the stage's thread draws meanwhile) and
// the load average over the last minute beside the median.
// (Never inlined, so that a profiler can be told to look at the steps alone.)
template <class Step>
[[gnu::noinline]] void timeSteps(benchmark::State& state, Cores cores, Step step)
{
    using Clock = std::chrono::steady_clock;
    const CoreLimit limit(cores);
    const std::vector<QImage> inputs = frames();
    std::vector<double> copyTimes;
    std::vector<double> stepTimes;
    std::vector<double> threadTimes;
    size_t turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(inputs[turn++ % inputs.size()]);
            benchmark::DoNotOptimize(copy.constBits());
        }
        const auto between = Clock::now();
        const double threadBefore = threadSeconds();
        step();
        threadTimes.push_back(threadSeconds() - threadBefore);
        const auto done = Clock::now();
        copyTimes.push_back(std::chrono::duration<double>(between - start).count());
        stepTimes.push_back(std::chrono::duration<double>(done - between).count());
        state.SetIterationTime(stepTimes.back());
    }
    if (!copyTimes.empty() && median(copyTimes) > 0)
        state.counters["copies"] = median(stepTimes) / median(copyTimes);
    state.counters["p90_ms"] = percentile(stepTimes, 0.9) * 1000;
    if (!threadTimes.empty())
        state.counters["gui_ms"] = median(threadTimes) * 1000;
    state.counters["load"] = loadNow();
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

void BM_GraphKeyframeDragStep(benchmark::State& state, Cores cores)
{
    Window& w = layersWindow(int(state.range(0)));
    GraphDrag drag(w);
    if (!drag.ok) {
        state.SkipWithError("the drag did not begin as set up");
        return;
    }
    int n = 0;
    timeSteps(state, cores, [&] { drag.step(++n); });
}

// The 20 clips: the second of each track in view and then the third, the
// top track's first.
std::vector<QUuid> twentyClips(Window& w)
{
    const Composition& sequence = *w.document.activeComposition();
    const SequenceShape shape = sequenceShape(int(sequence.layers.size()));
    const int rowsInView = std::max(1, int(w.trackArea->viewport()->height() / 34));
    std::vector<QUuid> selected;
    for (int column = 1; int(selected.size()) < 20; ++column) {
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

void BM_SequenceMoveStep(benchmark::State& state, Cores cores)
{
    Window& w = sequenceWindow(int(state.range(0)));
    w.window->editor().selection().selectLayers(twentyClips(w));
    w.settle();
    QWidget* viewport = w.trackArea->viewport();
    const QPointF press = secondClip(w);
    w.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    w.send(viewport, QEvent::MouseMove, press + QPointF(10, 0), Qt::NoButton, Qt::LeftButton);
    w.settle();
    if (!w.document.isInteracting()) {
        state.SkipWithError("the move did not begin as set up");
        return;
    }
    qint64 turn = 0;
    timeSteps(state, cores, [&] {
        // Back and forth over a second, a point and a half a step.
        const double offset = 10 + 1.5 * double(++turn % 60);
        w.send(viewport, QEvent::MouseMove, press + QPointF(offset, 0), Qt::NoButton, Qt::LeftButton);
        w.settle();
    });
    w.send(viewport, QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
    w.settle();
    w.undo.undo();
    w.settle();
}

// Releases the drag (never inlined, so that a profiler can be told to look
// at the release alone).
[[gnu::noinline]] void releaseStep(Window& w, QWidget* viewport, const QPointF& at)
{
    w.send(viewport, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    w.settle();
}

// The release of a move of 20 clips: the drag is pressed and moved untimed,
// its release (the one undo step and what follows it) timed, then undone.
void BM_SequenceMoveRelease(benchmark::State& state, Cores cores)
{
    Window& w = sequenceWindow(int(state.range(0)));
    w.window->editor().selection().selectLayers(twentyClips(w));
    w.settle();
    QWidget* viewport = w.trackArea->viewport();
    const QPointF press = secondClip(w);
    using Clock = std::chrono::steady_clock;
    const CoreLimit limit(cores);
    std::vector<double> times;
    std::vector<double> threadTimes;
    for (auto _ : state) {
        w.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            w.send(viewport, QEvent::MouseMove, press + QPointF(4.0 * i, 0), Qt::NoButton, Qt::LeftButton);
        w.settle();
        const auto start = Clock::now();
        const double threadBefore = threadSeconds();
        releaseStep(w, viewport, press + QPointF(20, 0));
        threadTimes.push_back(threadSeconds() - threadBefore);
        const auto done = Clock::now();
        times.push_back(std::chrono::duration<double>(done - start).count());
        state.SetIterationTime(times.back());
        w.undo.undo();
        w.settle();
    }
    state.counters["p90_ms"] = percentile(times, 0.9) * 1000;
    if (!threadTimes.empty())
        state.counters["gui_ms"] = median(threadTimes) * 1000;
    state.counters["load"] = loadNow();
}

void sizes(benchmark::internal::Benchmark* b, int small, int middle, int large)
{
    b->Arg(small)->Arg(middle)->Arg(large)->Unit(benchmark::kMillisecond)->UseManualTime();
}

void layerSizes(benchmark::internal::Benchmark* b)
{
    sizes(b, 500, 2000, 8000);
}

void clipSizes(benchmark::internal::Benchmark* b)
{
    sizes(b, 300, 1000, 4000);
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_WindowIdle, oneThread, Cores::one)
    ->Arg(500)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_TimelinePlayheadStep, oneThread, Cores::one)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_GraphKeyframeDragStep, oneThread, Cores::one)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_TimelinePlayheadStep, allCores, Cores::all)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_GraphKeyframeDragStep, allCores, Cores::all)->Apply(layerSizes);
BENCHMARK_CAPTURE(BM_SequencePlayheadStep, oneThread, Cores::one)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveStep, oneThread, Cores::one)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveRelease, oneThread, Cores::one)->Apply(clipSizes)->Iterations(30);
BENCHMARK_CAPTURE(BM_SequencePlayheadStep, allCores, Cores::all)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveStep, allCores, Cores::all)->Apply(clipSizes);
BENCHMARK_CAPTURE(BM_SequenceMoveRelease, allCores, Cores::all)->Apply(clipSizes)->Iterations(30);

void printGrowth(const RatioReporter& reporter, const std::string& step, const char* cores, int small, int large)
{
    // A benchmark given its number of iterations carries it in its name.
    const auto name = [&](int size) {
        const std::string plain = step + "/" + cores + "/" + std::to_string(size) + "/manual_time";
        if (reporter.time(plain))
            return plain;
        return step + "/" + cores + "/" + std::to_string(size) + "/iterations:30/manual_time";
    };
    const std::string first = name(small);
    const std::string last = name(large);
    const auto a = reporter.time(first);
    const auto b = reporter.time(last);
    if (!a || !b || !(*a > 0))
        return;
    const double guiA = reporter.counter(first, "gui_ms").value_or(0);
    const double guiB = reporter.counter(last, "gui_ms").value_or(0);
    std::printf("%s, %s: %.2f ms (interface thread %.2f) at %d, %.2f ms (%.2f) at %d: %.2fx (%.2fx); load %.1f\n",
                step.c_str(), cores, *a, guiA, small, *b, guiB, large, *b / *a, guiA > 0 ? guiB / guiA : 0.0,
                reporter.counter(last, "load").value_or(0));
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
    QApplication application(argc, argv);
    // --save-window=<file.png> writes the window over 2,000 layers with the
    // graph editor's drag under way, and beside it (<file>-sequence.png) the
    // sequence of 1,000 clips with 20 selected and (<file>-sequence-move.png)
    // a move of them under way, to look at.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-window=", 14) != 0)
            continue;
        const QString file = QString::fromLocal8Bit(argv[i] + 14);
        QString sequenceFile = file;
        sequenceFile.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("-sequence"));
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
        saved = s.window->grab().save(sequenceFile) && saved;
        // The same a few steps into a move of the 20 clips, as they run into
        // their neighbours (<file>-sequence-move.png).
        QString moveFile = file;
        moveFile.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("-sequence-move"));
        QWidget* viewport = s.trackArea->viewport();
        const QPointF press = secondClip(s);
        s.send(viewport, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 12; ++i) {
            s.send(viewport, QEvent::MouseMove, press + QPointF(3.0 * i, 0), Qt::NoButton, Qt::LeftButton);
            s.settle();
        }
        saved = s.window->grab().save(moveFile) && saved;
        s.send(viewport, QEvent::MouseButtonRelease, press + QPointF(36, 0), Qt::LeftButton, Qt::NoButton);
        s.settle();
        madeWindows().clear();
        return saved ? 0 : 1;
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeWindows().clear();
    if (!ran)
        return 1;
    for (const char* cores : {"oneThread", "allCores"}) {
        printGrowth(reporter, "BM_TimelinePlayheadStep", cores, 500, 8000);
        printGrowth(reporter, "BM_GraphKeyframeDragStep", cores, 500, 8000);
        printGrowth(reporter, "BM_SequencePlayheadStep", cores, 300, 4000);
        printGrowth(reporter, "BM_SequenceMoveStep", cores, 300, 4000);
        printGrowth(reporter, "BM_SequenceMoveRelease", cores, 300, 4000);
    }
    return reporter.anyFailed() ? 1 : 0;
}
