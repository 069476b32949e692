// One 1920 × 1080 frame of a seven-layer composition drawn by the frame
// compositor: an opaque background solid, a full-frame footage picture, a
// PNG still with alpha scaled and rotated, a title with outline and shadow,
// a shape with a feathered mask, a layer in Multiply at 50 % opacity and an
// adjustment layer blurring half the frame (Gaussian, radius 10).
//
// Reported against two baselines measured in the same run:
// - one plain copy of a 1920 × 1080 frame ("copies", see CopyTiming.h), on
//   one thread and on all cores;
// - the same frame at Half and at Quarter preview resolution (its footage
//   decoded at that size, as playback decodes it there), against the frame
//   at Full;
// - an ffmpeg filtergraph doing the same overlays, blend, mask and blur on
//   the same input pictures (the text and shape pictures the compositor
//   makes, written as PNG files), timed per frame as the difference between
//   a long and a short run, so that start-up and decoding the inputs once
//   do not count.
// The text and shape pictures are made once and then found in their cache,
// as on every frame of playback after the first.
//
// And the frame the stage draws after Duplicate of every layer of 8,000
// solids of which three in ten show ("BM_Frame_ShownSolids", as the panel
// benchmarks' composition): 64 × 64 ones on a grid or whole frames one over
// the other, the four on top (eight once duplicated) moved, scaled, turned
// and faded by keyframes.

#include "CopyTiming.h"
#include "RatioReporter.h"
#include "SevenLayerScene.h"
#include "ShownSolids.h"
#include "model/layer/MaskRasterizer.h"
#include "render/FrameCompositor.h"
#include "render/GeneratedImageFactory.h"
#include "render/LivePreviewRenderer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace benchsupport;

namespace {

struct Scene {
    QTemporaryDir folder;
    std::unique_ptr<RenderPlan> plan;
    FrameCompositor::SourceFrames frames;
    // The same at Half and Quarter preview resolution, its footage decoded
    // at that size.
    std::unique_ptr<RenderPlan> halfPlan, quarterPlan;
    FrameCompositor::SourceFrames halfFrames, quarterFrames;
    QString footagePath, stillPath, textPath, shapePath, maskPath;
};

const Scene& scene()
{
    static const Scene* made = [] {
        auto* s = new Scene;
        const QImage footage = footagePicture();
        s->footagePath = s->folder.filePath(QStringLiteral("footage.png"));
        s->stillPath = s->folder.filePath(QStringLiteral("still.png"));
        footage.save(s->footagePath);
        stillPicture().save(s->stillPath);

        const SevenLayers scene = sevenLayerComposition(QUuid::createUuid(), QUuid::createUuid());
        const Composition& composition = scene.composition;
        s->plan = std::make_unique<RenderPlan>(composition);
        s->plan->videoTrackIDs = {{scene.clipLayer, 1}};
        s->plan->stillImagePaths = {{scene.stillLayer, s->stillPath}};
        s->frames = {{1, imaging::Image::fromQImage(footage)}};
        s->halfPlan = std::make_unique<RenderPlan>(*s->plan);
        s->halfPlan->renderScale = 0.5;
        s->halfPlan->footageGeometry = {{scene.clipLayer, FootageGeometry{QSizeF(footage.size()), QTransform()}}};
        s->halfFrames = {{1, imaging::Image::fromQImage(footage.scaled(footage.size() / 2, Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation))}};
        s->quarterPlan = std::make_unique<RenderPlan>(*s->halfPlan);
        s->quarterPlan->renderScale = 0.25;
        s->quarterFrames = {{1, imaging::Image::fromQImage(footage.scaled(footage.size() / 4, Qt::IgnoreAspectRatio,
                                                                          Qt::SmoothTransformation))}};

        // The same pictures for ffmpeg: the title and the star as the
        // compositor makes them, and the feathered matte of the star.
        const EffectRenderContext context(composition.size, QMTime::fromSeconds(1));
        s->textPath = s->folder.filePath(QStringLiteral("text.png"));
        s->shapePath = s->folder.filePath(QStringLiteral("shape.png"));
        s->maskPath = s->folder.filePath(QStringLiteral("mask.png"));
        GeneratedImageFactory::shared().image(LayerContent::text(title()))->image.toQImage().save(s->textPath);
        GeneratedImageFactory::shared().image(LayerContent::shape(star()))->image.toQImage().save(s->shapePath);
        MaskRasterizer::image({scene.starMask}, QMTime::fromSeconds(1), QSizeF(600, 600))
            ->toQImage()
            .save(s->maskPath);
        return s;
    }();
    return *made;
}

imaging::Image drawnFrame(const RenderPlan& plan, const FrameCompositor::SourceFrames& frames)
{
    const imaging::Image frame = FrameCompositor::composeFrame(plan, QMTime::fromSeconds(1), frames);
    return frame.materialized(QRect(QPoint(0, 0), plan.renderSize()));
}

void BM_Frame_SevenLayers(benchmark::State& state, Cores cores)
{
    const Scene& s = scene();
    drawnFrame(*s.plan, s.frames); // pictures into their caches
    timeInCopies(state, cores, frames(),
                 [&](size_t) { benchmark::DoNotOptimize(drawnFrame(*s.plan, s.frames).extent()); });
}

// The frame at Half preview resolution, as playback draws it there.
void BM_Frame_SevenLayers_Half(benchmark::State& state, Cores cores)
{
    const Scene& s = scene();
    drawnFrame(*s.halfPlan, s.halfFrames);
    timeInCopies(state, cores, frames(),
                 [&](size_t) { benchmark::DoNotOptimize(drawnFrame(*s.halfPlan, s.halfFrames).extent()); });
}

void BM_Frame_SevenLayers_Quarter(benchmark::State& state, Cores cores)
{
    const Scene& s = scene();
    drawnFrame(*s.quarterPlan, s.quarterFrames);
    timeInCopies(state, cores, frames(),
                 [&](size_t) { benchmark::DoNotOptimize(drawnFrame(*s.quarterPlan, s.quarterFrames).extent()); });
}

// The whole graph, run for `count` frames; seconds of wall time.
double ffmpegRun(const Scene& s, int count, bool oneThread)
{
    const QString graph = sevenLayerFilterGraph(s.textPath, false);
    QStringList arguments{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin")};
    if (oneThread)
        arguments << QStringLiteral("-filter_threads") << QStringLiteral("1")
                  << QStringLiteral("-filter_complex_threads") << QStringLiteral("1");
    for (const QString& input : {s.footagePath, s.stillPath, s.textPath, s.shapePath, s.maskPath})
        arguments << QStringLiteral("-i") << input;
    arguments << QStringLiteral("-filter_complex") << graph << QStringLiteral("-map") << QStringLiteral("[out]")
              << QStringLiteral("-frames:v") << QString::number(count) << QStringLiteral("-f")
              << QStringLiteral("null") << QStringLiteral("-");
    QProcess ffmpeg;
    QElapsedTimer clock;
    clock.start();
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

void BM_Frame_FfmpegFilterGraph_Baseline(benchmark::State& state, Cores cores)
{
    const Scene& s = scene();
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    constexpr int shortRun = 5, longRun = 65;
    // Pinned to one core like the side it is compared with.
    const CoreLimit limit(cores);
    for (auto _ : state) {
        const double few = ffmpegRun(s, shortRun, cores == Cores::one);
        const double many = ffmpegRun(s, longRun, cores == Cores::one);
        if (few < 0 || many < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(std::max(1e-9, (many - few) / (longRun - shortRun)));
    }
}

// 8,000 solids of `size`, each twice (as Duplicate leaves them, the copy
// above), three in ten showing at 0 s.
RenderPlan shownSolidsPlan(SolidSize size)
{
    Composition composition = shownSolidsComposition(8000, size);
    std::vector<Layer> layers;
    layers.reserve(2 * composition.layers.size());
    for (const Layer& layer : composition.layers) {
        Layer copy = layer;
        copy.id = QUuid::createUuid();
        layers.push_back(std::move(copy));
        layers.push_back(layer);
    }
    composition.layers = CowVector<Layer>(std::move(layers));
    return RenderPlan(std::move(composition));
}

void BM_Frame_ShownSolids(benchmark::State& state, SolidSize size, Cores cores)
{
    const RenderPlan plan = shownSolidsPlan(size);
    const auto frame = [&] { return FrameCompositor::composeFrame(plan, QMTime::zero, {}); };
    frame();
    timeInCopies(state, cores, frames(), [&](size_t) { benchmark::DoNotOptimize(frame().extent()); });
}

void BM_LivePreview_HalfResolution(benchmark::State& state)
{
    RenderPlan plan = *scene().plan;
    plan.renderScale = 0.5;
    LivePreviewRenderer::shared().image(plan, QMTime::fromSeconds(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(LivePreviewRenderer::shared().image(plan, QMTime::fromSeconds(1)).size());
}

BENCHMARK_CAPTURE(BM_Frame_SevenLayers, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_SevenLayers, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_SevenLayers_Half, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_SevenLayers_Half, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_SevenLayers_Quarter, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_SevenLayers_Quarter, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_FfmpegFilterGraph_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Frame_FfmpegFilterGraph_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_LivePreview_HalfResolution)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Frame_ShownSolids, 64x64_oneThread, SolidSize::small, Cores::one)
    ->Name("BM_Frame_ShownSolids/64x64/oneThread")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_ShownSolids, fullFrame_oneThread, SolidSize::fullFrame, Cores::one)
    ->Name("BM_Frame_ShownSolids/fullFrame/oneThread")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_ShownSolids, 64x64_allCores, SolidSize::small, Cores::all)
    ->Name("BM_Frame_ShownSolids/64x64/allCores")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Frame_ShownSolids, fullFrame_allCores, SolidSize::fullFrame, Cores::all)
    ->Name("BM_Frame_ShownSolids/fullFrame/allCores")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // --save-frame=<file.png> writes the drawn frame, to look at;
    // --save-half-frame and --save-quarter-frame the frame at Half and at
    // Quarter.
    const auto save = [](const RenderPlan& plan, const FrameCompositor::SourceFrames& frames, const char* file) {
        return drawnFrame(plan, frames).toQImage().save(QString::fromLocal8Bit(file)) ? 0 : 1;
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-frame=", 13) == 0)
            return save(*scene().plan, scene().frames, argv[i] + 13);
        if (std::strncmp(argv[i], "--save-half-frame=", 18) == 0)
            return save(*scene().halfPlan, scene().halfFrames, argv[i] + 18);
        if (std::strncmp(argv[i], "--save-quarter-frame=", 21) == 0)
            return save(*scene().quarterPlan, scene().quarterFrames, argv[i] + 21);
    }
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("seven-layer frame / ffmpeg filtergraph, one thread",
                        "BM_Frame_SevenLayers/oneThread/manual_time",
                        "BM_Frame_FfmpegFilterGraph_Baseline/oneThread/iterations:2/manual_time");
    reporter.printRatio("seven-layer frame / ffmpeg filtergraph, all cores",
                        "BM_Frame_SevenLayers/allCores/manual_time",
                        "BM_Frame_FfmpegFilterGraph_Baseline/allCores/iterations:2/manual_time");
    for (const char* cores : {"oneThread", "allCores"}) {
        reporter.printRatio(std::string("seven-layer frame at Half / at Full, ") + cores,
                            std::string("BM_Frame_SevenLayers_Half/") + cores + "/manual_time",
                            std::string("BM_Frame_SevenLayers/") + cores + "/manual_time");
        reporter.printRatio(std::string("seven-layer frame at Quarter / at Full, ") + cores,
                            std::string("BM_Frame_SevenLayers_Quarter/") + cores + "/manual_time",
                            std::string("BM_Frame_SevenLayers/") + cores + "/manual_time");
    }
    return reporter.anyFailed() ? 1 : 0;
}
