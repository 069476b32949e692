// What the graph editor costs the interface thread for one step of a
// keyframe drag: a canvas 1600 points wide showing 24 curves of 20
// keyframes each (800 samples per curve) with their markers, one keyframe
// dragged. One step is the pointer's move (the drag writing the keyframe's
// time and value as live edits of the document), the curves made afresh
// from the project as the timeline hands them over, the canvas laid out
// again (the lines that changed resampled) and the part of it that changed
// painted, as the window would paint it.
//
// Reported against one plain copy of a 1920 × 1080 frame ("copies", see
// CopyTiming.h), on one thread and on all cores; one 60 Hz frame period is
// printed beside it in milliseconds.

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "RatioReporter.h"
#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "timeline/graph/GraphEditorCanvas.h"
#include "ui/state/EditorState.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <cmath>
#include <cstring>
#include <memory>

using namespace benchsupport;

namespace {

constexpr int canvasWidth = 1600;
constexpr int canvasHeight = 300;
constexpr int layerCount = 4;
constexpr int keyframeCount = 20;
constexpr double seconds = 10;
constexpr double pixelsPerSecond = canvasWidth / seconds;

AnimatedProperty keyframed(int layer, int channel, bool point)
{
    std::vector<Keyframe> keyframes;
    for (int i = 0; i < keyframeCount; ++i) {
        const double wave = std::sin(i * 0.7 + layer + channel) * 100 + i * 3;
        const PropertyValue value =
            point ? PropertyValue::fromPoint({wave, wave * 0.5 + 40}) : PropertyValue::fromDouble(wave);
        keyframes.emplace_back(QMTime::fromSeconds(i * seconds / keyframeCount), value,
                               i % 2 ? InterpolationMode::bezier : InterpolationMode::easeInOut);
    }
    PropertyValue base = keyframes.front().value;
    return AnimatedProperty(std::move(base), std::move(keyframes));
}

// Four layers, each with an animated position and scale (two curves each),
// rotation and opacity: 24 curves.
QMProject project()
{
    Composition composition;
    for (int l = 0; l < layerCount; ++l) {
        Layer layer(QStringLiteral("Layer %1").arg(l), LayerContent::solid(SolidContent(QMSize{320, 180})),
                    QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
        layer.transform.position = keyframed(l, 0, true);
        layer.transform.scale = keyframed(l, 1, true);
        layer.transform.rotation = keyframed(l, 2, false);
        layer.transform.opacity = keyframed(l, 3, false);
        composition.layers.push_back(std::move(layer));
    }
    composition.duration = QMTime::fromSeconds(seconds);
    return QMProject::make({.compositions = CowVector<Composition>{std::move(composition)}});
}

class DragBench {
public:
    DragBench() : document(project()), context(document, undo, services), canvas(context)
    {
        canvas.resize(canvasWidth, canvasHeight);
        target.fill(Qt::black);
        QObject::connect(&document, &ProjectDocument::projectChanged, [this] { stale = true; });
        feed();
        // The drag is under way: pressed on a keyframe in the middle of the
        // first curve and moved past the drag's minimum distance.
        const GraphCanvasLayout layout =
            GraphCanvasLayout::make(canvas.inputs(), {}, std::nullopt, QRectF(0, 0, canvasWidth, canvasHeight));
        grabbed = layout.markers[keyframeCount / 2].centre;
        send(QEvent::MouseButtonPress, grabbed, Qt::LeftButton, Qt::LeftButton);
        step(0);
    }

    // The timeline hands the canvas the curves of the project as it is now.
    void feed()
    {
        GraphCanvasInputs inputs;
        for (const Layer& layer : document.activeComposition()->layers) {
            for (GraphCurve& curve : GraphCurve::curves(layer))
                inputs.curves.push_back(std::move(curve));
        }
        inputs.pixelsPerSecond = pixelsPerSecond;
        inputs.plotRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds));
        inputs.width = canvasWidth;
        inputs.height = canvasHeight;
        canvas.setInputs(std::move(inputs));
        stale = false;
    }

    void step(int n)
    {
        // Back and forth within a few frames, never onto a neighbour.
        const QPointF by(4 + (n % 7), 10 + (n % 11) * 3);
        send(QEvent::MouseMove, grabbed + by, Qt::NoButton, Qt::LeftButton);
        if (stale)
            feed();
        const QRegion changed = canvas.pendingRepaint();
        canvas.render(&target, changed.boundingRect().topLeft(), changed);
    }

    int curveCount() const { return int(canvas.inputs().curves.size()); }
    int sampleCount() const { return GraphCanvasLayout::sampleCount(canvas.inputs().width); }

    ProjectDocument document;
    UndoManager undo;
    benchsupport::NoWindowServices services;
    WorkspaceContext context;
    GraphEditorCanvas canvas;
    QImage target{canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied};
    QPointF grabbed;
    bool stale = false;

private:
    void send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, canvas.mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &event);
    }
};

DragBench& dragBench()
{
    static DragBench* bench = new DragBench;
    return *bench;
}

void BM_GraphCanvas_DragStep(benchmark::State& state, Cores cores)
{
    DragBench& bench = dragBench();
    if (bench.curveCount() != 24 || bench.sampleCount() != 800 || !bench.document.isInteracting()) {
        state.SkipWithError("the drag did not begin as set up");
        return;
    }
    int n = 1;
    timeInCopies(state, cores, frames(), [&](size_t) {
        bench.step(n++);
        benchmark::DoNotOptimize(bench.target.constBits());
    });
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_GraphCanvas_DragStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_GraphCanvas_DragStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // --save-drag=<file.png> writes the canvas after a few drag steps, to look
    // at, and beside it (<file>-whole.png) the canvas painted whole at once.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-drag=", 12) == 0) {
            for (int n = 1; n < 10; ++n)
                dragBench().step(n);
            const QString file = QString::fromLocal8Bit(argv[i] + 12);
            QImage whole(dragBench().target.size(), dragBench().target.format());
            whole.fill(Qt::black);
            dragBench().canvas.render(&whole);
            QString wholeFile = file;
            wholeFile.insert(file.lastIndexOf(QLatin1Char('.')), QStringLiteral("-whole"));
            return dragBench().target.save(file) && whole.save(wholeFile) ? 0 : 1;
        }
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char* run : {"oneThread", "allCores"}) {
        const std::string name = std::string("BM_GraphCanvas_DragStep/") + run + "/manual_time";
        if (const std::optional<double> time = reporter.time(name))
            std::printf("drag step, %s: %.2f ms of a 16.67 ms frame period\n", run, *time);
    }
    return reporter.anyFailed() ? 1 : 0;
}
