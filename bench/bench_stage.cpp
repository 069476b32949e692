// What the stage costs the interface thread per picture:
// - the player's view painting one 1920 × 1080 frame into a 1280 × 720
//   viewer, scaled with filtering, as it does for every frame played;
// - one step of a drag on the paused stage of the seven-layer composition
//   of the frame benchmark, shown as a sprite scene in the same viewer: the
//   scene built again for a new position of one layer (every layer's bitmap
//   found in the builder's cache), handed to the sprite view and painted.
//   The sprite scene cannot show footage video or an adjustment layer, so
//   here the footage layer shows the same picture as a still and the
//   adjustment layer is left out, which is what a paused stage can draw.
//
// Each is reported against one plain copy of a 1920 × 1080 frame
// ("copies", see CopyTiming.h), on one thread and on all cores. The
// painting of the player's frame is also compared with ffmpeg scaling the
// same picture (converted to BGRA once) to 1280 × 720 (bilinear), timed per
// frame as the difference between a long and a short run.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "RatioReporter.h"
#include "render/StageScene.h"
#include "SevenLayerScene.h"
#include "ui/views/PlayerLayerView.h"
#include "stage/views/StagePreviewLayerView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace benchsupport;

namespace {

const QSize viewerSize(1280, 720);

// The viewer's window: painted into again and again, as a backing store is.
QImage& viewerBitmap()
{
    static QImage bitmap(viewerSize, QImage::Format_ARGB32_Premultiplied);
    return bitmap;
}

void BM_PlayerView_PaintFrame(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    QImage& target = viewerBitmap();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        QPainter painter(&target);
        PlayerLayerView::paintFrame(painter, inputs[i], QRectF(QPointF(0, 0), QSizeF(viewerSize)));
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    });
}

struct DragScene {
    QTemporaryDir folder;
    QString footagePath;
    std::unique_ptr<RenderPlan> plan;
    QUuid draggedLayer;
};

DragScene& dragScene()
{
    static DragScene* made = [] {
        auto* s = new DragScene;
        s->footagePath = s->folder.filePath(QStringLiteral("footage.png"));
        const QString stillPath = s->folder.filePath(QStringLiteral("still.png"));
        footagePicture().save(s->footagePath);
        stillPicture().save(stillPath);
        const SevenLayers seven = sevenLayerComposition(QUuid::createUuid(), QUuid::createUuid());
        Composition composition = seven.composition;
        composition.layers.erase(0); // the adjustment layer
        composition.update(seven.clipLayer, [](Layer& layer) { layer.content = LayerContent::image(QUuid()); });
        s->plan = std::make_unique<RenderPlan>(composition);
        s->plan->stillImagePaths = {{seven.clipLayer, s->footagePath}, {seven.stillLayer, stillPath}};
        s->draggedLayer = seven.stillLayer;
        return s;
    }();
    return *made;
}

const QMTime dragTime = QMTime::fromSeconds(1);

// One step of the drag: the layer at a new place, the scene, the view, the paint.
void dragStep(DragScene& s, StagePreviewLayerView& view, int step)
{
    const QPointF at = stillCentre + QPointF(step % 97, (step * 7) % 53);
    s.plan->composition.update(
        s.draggedLayer, [&](Layer& layer) { layer.transform.position = AnimatedProperty::fromPoint(at.x(), at.y()); });
    const std::optional<StageScene> scene = StageSceneBuilder::shared().scene(*s.plan, dragTime);
    if (!scene)
        return;
    view.apply(*scene, double(viewerSize.width()) / frameWidth);
    QPainter painter(&viewerBitmap());
    view.paintScene(painter, QSizeF(viewerSize));
}

void BM_SpriteScene_DragStep(benchmark::State& state, Cores cores)
{
    DragScene& s = dragScene();
    StagePreviewLayerView view;
    view.resize(viewerSize);
    dragStep(s, view, 0); // every bitmap into the builder's cache
    if (!StageSceneBuilder::shared().scene(*s.plan, dragTime)) {
        state.SkipWithError("the scene cannot be shown as sprites");
        return;
    }
    int step = 1;
    timeInCopies(state, cores, frames(), [&](size_t) {
        dragStep(s, view, step++);
        benchmark::DoNotOptimize(viewerBitmap().constBits());
    });
}

// ffmpeg scaling the footage picture to the viewer's size `count` times;
// seconds of wall time, or -1.
double ffmpegScaleRun(const QString& input, int count, bool oneThread)
{
    QStringList arguments;
    if (oneThread)
        arguments << QStringLiteral("-filter_threads") << QStringLiteral("1") << QStringLiteral("-threads")
                  << QStringLiteral("1");
    arguments << QStringLiteral("-i") << input << QStringLiteral("-vf")
              << QStringLiteral("format=bgra,loop=loop=-1:size=1,scale=%1:%2:flags=bilinear")
                     .arg(viewerSize.width())
                     .arg(viewerSize.height())
              << QStringLiteral("-frames:v") << QString::number(count) << QStringLiteral("-f")
              << QStringLiteral("null") << QStringLiteral("-");
    QElapsedTimer clock;
    clock.start();
    if (!runFfmpeg(arguments, 600000))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

void BM_PlayerView_FfmpegScale_Baseline(benchmark::State& state, Cores cores)
{
    if (!haveFfmpeg()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const QString input = dragScene().footagePath;
    constexpr int shortRun = 10, longRun = 410;
    // Pinned to one core like the side it is compared with.
    const CoreLimit limit(cores);
    for (auto _ : state) {
        const double few = ffmpegScaleRun(input, shortRun, cores == Cores::one);
        const double many = ffmpegScaleRun(input, longRun, cores == Cores::one);
        if (few < 0 || many < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(std::max(1e-9, (many - few) / (longRun - shortRun)));
    }
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlayerView_PaintFrame, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlayerView_PaintFrame, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlayerView_FfmpegScale_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_PlayerView_FfmpegScale_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_SpriteScene_DragStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_SpriteScene_DragStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // --save-drag=<file.png> writes the viewer after one drag step, to look at.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-drag=", 12) == 0) {
            StagePreviewLayerView view;
            dragStep(dragScene(), view, 40);
            return viewerBitmap().save(QString::fromLocal8Bit(argv[i] + 12)) ? 0 : 1;
        }
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("player view paint / ffmpeg scale, one thread",
                        "BM_PlayerView_PaintFrame/oneThread/manual_time",
                        "BM_PlayerView_FfmpegScale_Baseline/oneThread/iterations:2/manual_time");
    reporter.printRatio("player view paint / ffmpeg scale, all cores", "BM_PlayerView_PaintFrame/allCores/manual_time",
                        "BM_PlayerView_FfmpegScale_Baseline/allCores/iterations:2/manual_time");
    return reporter.anyFailed() ? 1 : 0;
}
