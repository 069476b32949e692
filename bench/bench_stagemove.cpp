// What one step of moving a layer on the stage costs the interface thread:
// from the mouse move to the end of the viewer's repaint (the stage picture
// with the transform overlay's boxes and smart guides over it), in a
// 1280 × 720 viewer of a 1920 × 1080 composition of 100 text, shape and
// solid layers, two of them selected.
// - Paused, the sprite scene can show that composition: the step is held in
//   the stage interaction and drawn from the scene (the live path); the
//   document is written once, at the release.
// - With a footage layer added the sprite scene cannot show the
//   composition: every step is written to the document and the player draws
//   the new frame.
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores. The aim:
// the live step well inside one frame period of a 60 Hz display.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "NoWindowServices.h"
#include "RatioReporter.h"
#include "SevenLayerScene.h"
#include "TitleFixture.h"
#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "stage/StagePanels.h"
#include "stage/overlays/ViewerTransformOverlay.h"
#include "stage/views/StagePicture.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <memory>

using namespace benchsupport;

namespace {

const QSize viewerSize(1280, 720);

// A short 1080p clip for the footage layer; empty without ffmpeg.
QString footageClip(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("footage.mp4"));
    if (!haveFfmpeg()
        || !runFfmpeg({QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=2"), QStringLiteral("-c:v"),
                       QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path},
                      120000))
        return {};
    return path;
}

// The hundred layers: text, shape and solid in turn, on a grid.
std::vector<Layer> hundredLayers()
{
    std::vector<Layer> layers;
    for (int i = 0; i < 100; ++i) {
        const QPointF at(100 + (i % 10) * 190, 80 + (i / 10) * 100);
        LayerContent content = LayerContent::solid(SolidContent(QMColor(0.2, 0.4, 0.7, 1), QMSize(120, 60)));
        if (i % 3 == 0) {
            TextContent text = title();
            text.string = QStringLiteral("Title %1").arg(i);
            text.fontSize = 24;
            content = LayerContent::text(text);
        } else if (i % 3 == 1) {
            ShapeContent shape = star();
            shape.size = QMSize(80, 80);
            content = LayerContent::shape(shape);
        }
        layers.push_back(layerOf(QStringLiteral("Layer %1").arg(i), std::move(content), at));
    }
    return layers;
}

struct Viewer {
    Viewer(QMProject project) : document(std::move(project)), context(document, undo, services)
    {
        document.setMouseButtonsQuery([] { return true; });
        panel.reset(StagePanels::makeViewer(context));
        panel->resize(viewerSize);
        panel->show();
        context.playback().update(document.project(), *document.activeComposition());
        QElapsedTimer clock;
        clock.start();
        while ((context.playback().isBuilding() || !context.playback().currentRenderPlan()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        overlay = panel->findChild<ViewerTransformOverlay*>(QStringLiteral("transformOverlay"));
        picture = panel->findChild<StagePicture*>(QStringLiteral("stagePicture"));
    }

    void send(QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, overlay->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &event);
    }

    ProjectDocument document;
    UndoManager undo;
    NoWindowServices services;
    WorkspaceContext context;
    std::unique_ptr<QWidget> panel;
    ViewerTransformOverlay* overlay = nullptr;
    StagePicture* picture = nullptr;
};

void moveStep(benchmark::State& state, Cores cores, bool withFootage)
{
    QTemporaryDir folder;
    std::vector<Layer> layers = hundredLayers();
    std::vector<MediaAsset> assets;
    if (withFootage) {
        MediaAsset clip;
        clip.name = QStringLiteral("Footage");
        clip.kind = MediaKind::video;
        clip.path = footageClip(folder);
        clip.hasVideoTrack = true;
        if (clip.path.isEmpty()) {
            state.SkipWithError("no footage clip (ffmpeg missing or failed)");
            return;
        }
        Layer footage = layerOf(QStringLiteral("Footage"), LayerContent::video(clip.id), {960, 540});
        footage.transform.scale = AnimatedProperty::fromPoint(50, 50);
        layers.push_back(std::move(footage)); // at the bottom
        assets.push_back(clip);
    }
    Composition composition = Composition::make({.size = QMSize(1920, 1080)});
    composition.duration = QMTime::fromSeconds(2);
    composition.layers = CowVector<Layer>(layers);
    Viewer viewer(QMProject::make({.compositions = {composition}, .assets = assets}));
    if (!viewer.overlay || !viewer.picture) {
        state.SkipWithError("the viewer has no transform overlay");
        return;
    }
    const Composition& shown = *viewer.document.activeComposition();
    viewer.context.editor().selection().selectLayers({shown.layers[11].id, shown.layers[12].id});
    const std::vector<SelectionBox> boxes = viewer.overlay->boxes();
    if (boxes.size() != 2) {
        state.SkipWithError("the selected layers have no boxes");
        return;
    }
    const QPointF start = boxes[0].anchor();
    viewer.send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    int step = 1;
    timeInCopies(state, cores, frames(), [&](size_t) {
        viewer.send(QEvent::MouseMove, start + QPointF(3 + step % 61, (step * 7) % 37), Qt::NoButton, Qt::LeftButton);
        ++step;
        QCoreApplication::sendPostedEvents();
        viewer.panel->repaint();
    });
    state.counters["live"] = viewer.picture->showsLiveScene() ? 1 : 0;
    viewer.send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
}

void BM_StageMove_LiveStep(benchmark::State& state, Cores cores)
{
    moveStep(state, cores, false);
}
void BM_StageMove_WrittenStepWithFootage(benchmark::State& state, Cores cores)
{
    moveStep(state, cores, true);
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_StageMove_LiveStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_StageMove_WrittenStepWithFootage, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_StageMove_LiveStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_StageMove_WrittenStepWithFootage, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const char* cores : {"oneThread", "allCores"}) {
        const std::string copy = std::string("BM_PlainCopy/") + cores + "/manual_time";
        reporter.printRatio(std::string("live move step / plain copy, ") + cores,
                            std::string("BM_StageMove_LiveStep/") + cores + "/manual_time", copy);
        reporter.printRatio(std::string("written move step with footage / plain copy, ") + cores,
                            std::string("BM_StageMove_WrittenStepWithFootage/") + cores + "/manual_time", copy);
    }
    return 0;
}
