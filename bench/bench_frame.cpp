// One 1920 × 1080 frame of a seven-layer composition drawn by the frame
// compositor: an opaque background solid, a full-frame footage picture, a
// PNG still with alpha scaled and rotated, a title with outline and shadow,
// a shape with a feathered mask, a layer in Multiply at 50 % opacity and an
// adjustment layer blurring half the frame (Gaussian, radius 10).
//
// Reported against two baselines measured in the same run:
// - one plain copy of a 1920 × 1080 frame ("copies", see CopyTiming.h), on
//   one thread and on all cores;
// - an ffmpeg filtergraph doing the same overlays, blend, mask and blur on
//   the same input pictures (the text and shape pictures the compositor
//   makes, written as PNG files), timed per frame as the difference between
//   a long and a short run, so that start-up and decoding the inputs once
//   do not count.
// The text and shape pictures are made once and then found in their cache,
// as on every frame of playback after the first.

#include "CopyTiming.h"
#include "RatioReporter.h"
#include "TitleFixture.h"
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

#include <cstdio>
#include <cstring>
#include <memory>

using namespace benchsupport;

namespace {

constexpr double seconds = 10;

Layer layerOf(const QString& name, LayerContent content, QPointF centre)
{
    Layer layer(name, std::move(content), QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    layer.transform.position = AnimatedProperty::fromPoint(centre.x(), centre.y());
    return layer;
}

// What a decoded frame of a screen recording or a camera looks like: no
// flat areas, no transparency.
QImage footagePicture()
{
    QImage bitmap(frameWidth, frameHeight, imaging::workingFormat);
    QPainter painter(&bitmap);
    QLinearGradient gradient(0, 0, frameWidth, frameHeight);
    gradient.setColorAt(0, QColor(30, 60, 110));
    gradient.setColorAt(1, QColor(200, 120, 60));
    painter.fillRect(bitmap.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 160, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 263) % frameWidth, (i * 151) % frameHeight), 30 + (i * 13) % 120,
                            20 + (i * 29) % 90);
    }
    return bitmap;
}

// A logo-like still with soft transparent edges.
QImage stillPicture()
{
    QImage bitmap(800, 600, QImage::Format_ARGB32);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    QRadialGradient gradient(400, 300, 300);
    gradient.setColorAt(0, QColor(255, 255, 255, 255));
    gradient.setColorAt(0.7, QColor(90, 200, 255, 200));
    gradient.setColorAt(1, QColor(90, 200, 255, 0));
    painter.fillRect(bitmap.rect(), gradient);
    return bitmap;
}

ShapeContent star()
{
    ShapeContent shape;
    shape.type = ShapeContent::ShapeType::star;
    shape.size = QMSize(600, 600);
    shape.fillColor = QMColor(0.9, 0.3, 0.5, 1);
    return shape;
}

constexpr double featherPixels = 40;
const QPointF stillCentre(1400, 650), titleCentre(960, 860), starCentre(480, 420), multiplyCentre(1200, 500);
const QSize multiplySize(800, 600);
constexpr double stillScale = 60, stillTurn = 15;

struct Scene {
    QTemporaryDir folder;
    std::unique_ptr<RenderPlan> plan;
    FrameCompositor::SourceFrames frames;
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

        std::vector<Layer> layers; // top first
        Layer adjustment = layerOf(QStringLiteral("Blur"), LayerContent::adjustment(QMSize(960, 1080)), {480, 540});
        adjustment.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                             {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}})};
        layers.push_back(adjustment);
        Layer multiply = layerOf(QStringLiteral("Tint"),
                                 LayerContent::solid(SolidContent(
                                     QMColor(0.9, 0.6, 0.3, 1), QMSize(multiplySize.width(), multiplySize.height()))),
                                 multiplyCentre);
        multiply.blendMode = QMBlendMode::multiply;
        multiply.transform.opacity = AnimatedProperty::fromDouble(50);
        layers.push_back(multiply);
        Layer shape = layerOf(QStringLiteral("Star"), LayerContent::shape(star()), starCentre);
        LayerMask mask(MaskPath::ellipse(QMSize(600, 600)));
        mask.feather = AnimatedProperty::fromDouble(featherPixels);
        shape.masks = {mask};
        layers.push_back(shape);
        layers.push_back(layerOf(QStringLiteral("Title"), LayerContent::text(title()), titleCentre));
        const QUuid stillAsset = QUuid::createUuid();
        Layer still = layerOf(QStringLiteral("Logo"), LayerContent::image(stillAsset), stillCentre);
        still.transform.scale = AnimatedProperty::fromPoint(stillScale, stillScale);
        still.transform.rotation = AnimatedProperty::fromDouble(stillTurn);
        layers.push_back(still);
        Layer clip = layerOf(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()), {960, 540});
        layers.push_back(clip);
        layers.push_back(layerOf(QStringLiteral("Background"),
                                 LayerContent::solid(SolidContent(QMColor(0.12, 0.18, 0.25, 1), QMSize(1920, 1080))),
                                 {960, 540}));

        Composition composition = Composition::make({.size = QMSize(1920, 1080)});
        composition.duration = QMTime::fromSeconds(seconds);
        composition.layers = CowVector<Layer>(layers);
        s->plan = std::make_unique<RenderPlan>(composition);
        s->plan->videoTrackIDs = {{clip.id, 1}};
        s->plan->stillImagePaths = {{still.id, s->stillPath}};
        s->frames = {{1, imaging::Image::fromQImage(footage)}};

        // The same pictures for ffmpeg: the title and the star as the
        // compositor makes them, and the feathered matte of the star.
        const EffectRenderContext context(composition.size, QMTime::fromSeconds(1));
        s->textPath = s->folder.filePath(QStringLiteral("text.png"));
        s->shapePath = s->folder.filePath(QStringLiteral("shape.png"));
        s->maskPath = s->folder.filePath(QStringLiteral("mask.png"));
        GeneratedImageFactory::shared().image(LayerContent::text(title()))->image.toQImage().save(s->textPath);
        GeneratedImageFactory::shared().image(LayerContent::shape(star()))->image.toQImage().save(s->shapePath);
        MaskRasterizer::image({mask}, QMTime::fromSeconds(1), QSizeF(600, 600))->toQImage().save(s->maskPath);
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

// The whole graph, run for `count` frames; seconds of wall time.
double ffmpegRun(const Scene& s, int count, bool oneThread)
{
    const QSize text = QImage(s.textPath).size();
    const auto at = [](QPointF centre, QSize size) {
        // Overlay positions are from the top-left, y down.
        return QStringLiteral("%1:%2")
            .arg(int(centre.x() - size.width() / 2.0))
            .arg(int(frameHeight - centre.y() - size.height() / 2.0));
    };
    const QSize scaled(800 * stillScale / 100, 600 * stillScale / 100);
    const QString angle = QStringLiteral("(%1*PI/180)").arg(stillTurn);
    const QString graph =
        QStringList{
            QStringLiteral("color=c=0x1f2e40:s=1920x1080:r=30,format=rgba[bg]"),
            QStringLiteral("[0:v]loop=loop=-1:size=1,format=rgba[footage]"),
            QStringLiteral(
                "[1:v]loop=loop=-1:size=1,format=rgba,scale=%1:%2,rotate=%3:c=none:ow=rotw(%3):oh=roth(%3)[still]")
                .arg(scaled.width())
                .arg(scaled.height())
                .arg(angle),
            QStringLiteral("[2:v]loop=loop=-1:size=1,format=rgba[text]"),
            QStringLiteral("[3:v]loop=loop=-1:size=1,format=rgba[shape]"),
            QStringLiteral("[4:v]loop=loop=-1:size=1,format=gray[matte]"),
            QStringLiteral("[shape][matte]alphamerge[star]"),
            QStringLiteral("[bg][footage]overlay=0:0:format=rgb[a]"),
            QStringLiteral("[a][still]overlay=%1-overlay_w/2:%2-overlay_h/2:format=rgb[b]")
                .arg(stillCentre.x())
                .arg(frameHeight - stillCentre.y()),
            QStringLiteral("[b][text]overlay=%1:format=rgb[c]").arg(at(titleCentre, text)),
            QStringLiteral("[c][star]overlay=%1:format=rgb[d]").arg(at(starCentre, QSize(600, 600))),
            QStringLiteral("[d]split[d1][d2]"),
            QStringLiteral("[d2]crop=%1:%2:%3,format=gbrap[region]")
                .arg(multiplySize.width())
                .arg(multiplySize.height())
                .arg(at(multiplyCentre, multiplySize)),
            QStringLiteral("color=c=0xe6994d:s=%1x%2:r=30,format=gbrap[tint]")
                .arg(multiplySize.width())
                .arg(multiplySize.height()),
            QStringLiteral("[tint][region]blend=all_mode=multiply:all_opacity=0.5,format=rgba[tinted]"),
            QStringLiteral("[d1][tinted]overlay=%1:format=rgb[e]").arg(at(multiplyCentre, multiplySize)),
            QStringLiteral("[e]split[e1][e2]"),
            QStringLiteral("[e2]crop=960:1080:0:0,gblur=sigma=10[blurred]"),
            QStringLiteral("[e1][blurred]overlay=0:0:format=rgb,format=rgba[out]"),
        }
            .join(QLatin1Char(';'));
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
BENCHMARK_CAPTURE(BM_Frame_FfmpegFilterGraph_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK_CAPTURE(BM_Frame_FfmpegFilterGraph_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);
BENCHMARK(BM_LivePreview_HalfResolution)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // --save-frame=<file.png> writes the drawn frame, to look at.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--save-frame=", 13) == 0)
            return drawnFrame(*scene().plan, scene().frames).toQImage().save(QString::fromLocal8Bit(argv[i] + 13)) ? 0
                                                                                                                   : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(RatioReporter::Clock::real);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatio("seven-layer frame / ffmpeg filtergraph, one thread",
                        "BM_Frame_SevenLayers/oneThread/manual_time",
                        "BM_Frame_FfmpegFilterGraph_Baseline/oneThread/iterations:2/manual_time");
    reporter.printRatio("seven-layer frame / ffmpeg filtergraph, all cores",
                        "BM_Frame_SevenLayers/allCores/manual_time",
                        "BM_Frame_FfmpegFilterGraph_Baseline/allCores/iterations:2/manual_time");
    return reporter.anyFailed() ? 1 : 0;
}
