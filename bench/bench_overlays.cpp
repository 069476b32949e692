// What the stage's editing overlays cost the interface thread:
// - one step of a vertex drag on a 200-vertex mask of a rotated layer with a
//   parent: the live write of the path to the document and the mask
//   overlay's repaint at 1280 × 720;
// - the motion path overlay's rebuild and repaint for 20 selected layers
//   with animated positions (sampled paths, keyframe squares and handles).
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h). The aim: both well inside one frame period
// of a 60 Hz display.

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "RatioReporter.h"
#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "stage/StageInteraction.h"
#include "stage/ViewerPanel.h"
#include "stage/overlays/MaskOverlay.h"
#include "stage/overlays/MotionPathOverlay.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

using namespace benchsupport;

namespace {

// The overlay widgets, the view geometry and the bitmap all take this one size, so that a point
// computed by an overlay is also a valid mouse position on it.
const QSize overlaySize(1280, 720);

Layer benchSolid(const QString& name, double size)
{
    // Ten seconds from zero, long enough to hold the last position keyframe used below, at 6 s.
    return Layer(name, LayerContent::solid(SolidContent(QMColor(0.4, 0.5, 0.6, 1), QMSize(size, size))),
                 QMTimeRange(QMTime::zero, QMTime::fromSeconds(10)));
}

// A window's document and context over one 1920 × 1080 composition.
struct Window {
    explicit Window(std::vector<Layer> layers)
        : document([&] {
              Composition composition = Composition::make({.size = QMSize(1920, 1080)});
              for (Layer& layer : layers)
                  composition.layers.push_back(std::move(layer));
              return QMProject::make({.compositions = CowVector<Composition>({composition})});
          }()),
          context(document, undo, services)
    {
        // The mouse events here are made by hand, so the document gets a fixed answer instead of
        // the state of a real mouse.
        document.setMouseButtonsQuery([] { return false; });
    }

    StageView view() const
    {
        // Built anew on each call, so that it carries the composition as it stands after the
        // latest edit. The cast is needed because a const method sees its members as const, while
        // the view holds a plain pointer.
        StageView v;
        v.interaction = const_cast<StageInteraction*>(&interaction);
        v.composition = document.activeComposition();
        v.geometry = ViewerGeometry(QSizeF(overlaySize), QSizeF(1920, 1080));
        return v;
    }

    // The order matters: the context is built from the three members above it, so they must be
    // constructed before it and destroyed after it.
    ProjectDocument document;
    UndoManager undo;
    benchsupport::NoWindowServices services;
    WorkspaceContext context;
    StageInteraction interaction;
};

QImage& overlayBitmap()
{
    // Made once and reused, so that only the first step pays for the allocation.
    static QImage bitmap(overlaySize, QImage::Format_ARGB32_Premultiplied);
    return bitmap;
}

void sendMouse(QWidget* to, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    // Qt reports no changing button for a move; the held ones are in `buttons`. sendEvent returns
    // only when the handler has run, so a timed step includes the handler's work.
    QMouseEvent event(type, at, to->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

void BM_MaskOverlay_VertexDragStep(benchmark::State& state, Cores cores)
{
    Layer parent = benchSolid(QStringLiteral("Parent"), 100);
    parent.transform.position = AnimatedProperty::fromPoint(900, 500);
    parent.transform.rotation = AnimatedProperty::fromDouble(15);
    Layer layer = benchSolid(QStringLiteral("Masked"), 800);
    // Parent and child rotations add up: 15 + 20 puts the mask at 35 degrees in the composition.
    layer.parentLayerID = parent.id;
    layer.transform.rotation = AnimatedProperty::fromDouble(20);
    layer.transform.position = AnimatedProperty::fromPoint(100, 50);
    std::vector<MaskVertex> vertices;
    // A circle of radius 300 about the middle of the 800-point solid: vertex 0 is at (700, 400),
    // vertex 50 at (400, 700).
    for (int i = 0; i < 200; ++i) {
        const double a = 2 * M_PI * i / 200;
        vertices.emplace_back(QMPoint(400 + 300 * std::cos(a), 400 + 300 * std::sin(a)), QMPoint(-4, 2),
                              QMPoint(4, -2));
    }
    layer.masks.emplace_back(MaskPath(true, std::move(vertices)));
    Window window({layer, parent});
    // The window holds copies of the layers, so this relies on a copy keeping its id.
    window.context.editor().selection().selectLayer(layer.id);
    MaskOverlay overlay(window.context);
    overlay.resize(overlaySize);
    const auto refresh = [&] { overlay.setView(window.view()); };
    refresh();
    // Each write to the document hands the overlay a fresh view. With the overlay as the context
    // object the connection ends with it, before the window that the lambda also refers to.
    QObject::connect(&window.document, &ProjectDocument::revisionChanged, &overlay, refresh);
    // front() needs a list that is not empty, so the selection and the first view must be set
    // before this.
    const MaskOverlay::Item item = overlay.editableMasks().front();
    const QPointF from = overlay.discPoint(item, MaskDrag::Kind::vertex, 0);
    sendMouse(&overlay, QEvent::MouseButtonPress, from, Qt::LeftButton);
    int step = 1;
    timeInCopies(state, cores, frames(), [&](size_t) {
        // Offsets count from the press, so the drag never wanders off. x runs from 5 to 44 and y
        // from 0 to 22: step 1 gives (6, 1), step 40 gives (5, 17). Two steps in a row never share
        // a point, so no move repeats the last one.
        sendMouse(&overlay, QEvent::MouseMove, from + QPointF(5 + step % 40, step % 23), Qt::LeftButton);
        ++step;
        // Paints at once; an update request would only be posted and would fall outside the
        // timing.
        overlay.render(&overlayBitmap());
        benchmark::DoNotOptimize(overlayBitmap().constBits());
    });
    // Ends the drag while the overlay and its document still exist.
    sendMouse(&overlay, QEvent::MouseButtonRelease, from, Qt::NoButton);
}

void BM_MotionPathOverlay_Rebuild(benchmark::State& state, Cores cores)
{
    std::vector<Layer> layers;
    for (int i = 0; i < 20; ++i) {
        Layer layer = benchSolid(QStringLiteral("Layer %1").arg(i), 60);
        std::vector<Keyframe> keys;
        // Keyframes at 0, 2, 4 and 6 s make a zigzag: layer 0 goes (100, 100), (400, 300), (100,
        // 500), (400, 700). Layer 19 reaches x = 1920, the composition's right edge.
        for (int k = 0; k < 4; ++k)
            keys.emplace_back(QMTime::fromSeconds(k * 2),
                              PropertyValue::fromPoint(QMPoint(100 + 80 * i + 300 * (k % 2), 100 + 200 * k)));
        layer.transform.position = AnimatedProperty(PropertyValue::fromPoint(QMPoint(100, 100)), std::move(keys));
        layers.push_back(std::move(layer));
    }
    std::vector<QUuid> ids;
    // The ids are gathered first because the layers are moved into the window next.
    for (const Layer& layer : layers)
        ids.push_back(layer.id);
    Window window(std::move(layers));
    window.context.editor().selection().selectLayers(ids);
    MotionPathOverlay overlay(window.context);
    overlay.resize(overlaySize);
    overlay.setView(window.view());
    timeInCopies(state, cores, frames(), [&](size_t) {
        // Nothing changes between steps, so the view is set again inside the timed part to have
        // its cost counted with the repaint.
        overlay.setView(window.view());
        overlay.render(&overlayBitmap());
        benchmark::DoNotOptimize(overlayBitmap().constBits());
    });
}

// The capture name and the manual timing become part of the reported name,
// "BM_PlainCopy/oneThread/manual_time", which main looks up as text: rename both together.
BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_MaskOverlay_VertexDragStep, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_MotionPathOverlay_Rebuild, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
// The overlays draw on the interface thread alone; against a copy shared
// out over all cores, as the other image benchmarks are also reported.
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_MaskOverlay_VertexDragStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_MotionPathOverlay_Rebuild, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application is made, which is when Qt picks its platform. A value
    // already set wins, so the run can still use a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    // Only the one-thread pairs are printed as ratios here.
    reporter.printRatio("mask vertex drag step / plain copy", "BM_MaskOverlay_VertexDragStep/oneThread/manual_time",
                        "BM_PlainCopy/oneThread/manual_time");
    reporter.printRatio("motion path rebuild, 20 layers / plain copy",
                        "BM_MotionPathOverlay_Rebuild/oneThread/manual_time", "BM_PlainCopy/oneThread/manual_time");
    return 0;
}
