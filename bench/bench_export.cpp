// Exporting ten seconds of the seven-layer composition of the frame
// benchmark (its footage layer playing a 1920 × 1080, 30 fps H.264 clip) at
// 1080p30, through the export session as a queued job runs it:
// - to H.264 with the built-in "YouTube 1080p" preset (16 Mbps, key frame
//   every 2 s, High profile);
// - to ProRes 4444 with the built-in transparent preset (the composition
//   drawn without its background, alpha kept).
// The time of a run is the whole export: assembling, decoding the footage,
// drawing every frame, encoding and muxing.
//
// Baseline in the same run: the ffmpeg command encoding the same frames with
// the same encoder settings. The frames are drawn once by the same
// compositor into a raw BGRA file, which ffmpeg reads (from the page cache
// after the first run), so that it does the encoding and muxing alone.
// Both sides run on one thread (the image kernels' and Qt's pools limited
// to one thread; ffmpeg with -threads 1 -filter_threads 1) and on all cores.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "RatioReporter.h"
#include "SevenLayerScene.h"
#include "export/ExportPreset.h"
#include "export/ExportSession.h"
#include "platform/media/VideoReaderPool.h"
#include "render/CompositionAssembler.h"
#include "render/FrameCompositor.h"
#include "render/TimelineFrameSource.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace benchsupport;

namespace {

struct Media {
    QTemporaryDir folder;
    Composition composition;
    QMProject project;
    bool ok = false;
};

// Made on first use and removed, with the gigabytes of drawn frames in its
// folder, when the program ends.
std::unique_ptr<Media>& mediaInstance()
{
    static std::unique_ptr<Media> instance;
    return instance;
}

const Media& media()
{
    std::unique_ptr<Media>& made = mediaInstance();
    if (made)
        return *made;
    made = [] {
        auto m = std::make_unique<Media>();
        const QString clipPath = m->folder.filePath(QStringLiteral("footage.mp4"));
        const QString stillPath = m->folder.filePath(QStringLiteral("still.png"));
        stillPicture().save(stillPath);
        if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc2=size=%1x%2:rate=30:duration=%3")
                            .arg(frameWidth)
                            .arg(frameHeight)
                            .arg(seconds),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                        QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("30"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clipPath},
                       600000)) {
            std::fprintf(stderr, "could not make the footage clip\n");
            return m;
        }
        MediaAsset clip;
        clip.name = QStringLiteral("Footage");
        clip.kind = MediaKind::video;
        clip.path = clipPath;
        clip.hasVideoTrack = true;
        MediaAsset still;
        still.name = QStringLiteral("Logo");
        still.kind = MediaKind::image;
        still.path = stillPath;
        m->composition = sevenLayerComposition(clip.id, still.id).composition;
        m->project = QMProject::make({.compositions = {m->composition}, .assets = {clip, still}});
        m->ok = true;
        return m;
    }();
    return *made;
}

enum class Codec { h264, proRes };

ExportSettings settingsFor(Codec codec)
{
    const ExportPreset& preset = codec == Codec::h264 ? ExportPreset::youTube1080() : ExportPreset::alphaProRes();
    return preset.settingsFor(media().composition);
}

// The frames the export writes, drawn once by the compositor, top row
// first, premultiplied BGRA; empty when they could not be written.
QString rawFrames(Codec codec)
{
    static QString paths[2];
    QString& path = paths[int(codec)];
    if (!path.isEmpty())
        return path;
    const Media& m = media();
    const ExportSettings settings = settingsFor(codec);
    Composition working = m.composition;
    working.isTransparent = preservesAlpha(settings.codec);
    const AssembledComposition assembled = CompositionAssembler().assemble(working, m.project);
    VideoReaderPool pool;
    const TimelineFrameSource source(assembled.asset, pool);
    const RenderPlan& plan = assembled.plan;
    const QString file =
        m.folder.filePath(codec == Codec::h264 ? QStringLiteral("opaque.bgra") : QStringLiteral("transparent.bgra"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    const QSize size = plan.renderSize();
    std::vector<char> row(size_t(size.width()) * sizeof(imaging::Pixel));
    const qint64 count = settings.frameRate.frameCountFor(settings.range.duration);
    for (qint64 i = 0; i < count; ++i) {
        const QMTime t(i * settings.frameRate.denominator, settings.frameRate.numerator);
        FrameCompositor::SourceFrames frames;
        for (const std::int32_t track : plan.allVideoTrackIDs()) {
            if (std::optional<imaging::Image> frame = source.frame(track, t.mediaTime()))
                frames.emplace(track, std::move(*frame));
        }
        const imaging::Image drawn =
            FrameCompositor::composeFrame(plan, t, frames).materialized(QRect(QPoint(0, 0), size));
        for (int y = 0; y < size.height(); ++y) {
            if (drawn.isEmpty())
                std::memset(row.data(), 0, row.size());
            else
                std::memcpy(row.data(), drawn.pixelsAt(0, size.height() - 1 - y), row.size());
            if (out.write(row.data(), qint64(row.size())) != qint64(row.size()))
                return {};
        }
    }
    path = file;
    return path;
}

QStringList encoderArguments(Codec codec)
{
    const ExportSettings settings = settingsFor(codec);
    if (codec == Codec::h264)
        return {QStringLiteral("-c:v"),
                QStringLiteral("libx264"),
                QStringLiteral("-profile:v"),
                QStringLiteral("high"),
                QStringLiteral("-b:v"),
                QString::number(settings.videoOutputSettings().averageBitRate.value_or(0)),
                QStringLiteral("-g"),
                QString::number(settings.videoOutputSettings().maxKeyFrameInterval.value_or(0)),
                QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"),
                QStringLiteral("-f"),
                QStringLiteral("mp4")};
    return {QStringLiteral("-c:v"), QStringLiteral("prores_ks"), QStringLiteral("-profile:v"),
            QStringLiteral("4444"), QStringLiteral("-pix_fmt"),  QStringLiteral("yuva444p10le"),
            QStringLiteral("-f"),   QStringLiteral("mov")};
}

void BM_Export(benchmark::State& state, Codec codec, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    const Media& m = media();
    const ExportSettings settings = settingsFor(codec);
    const QString output = m.folder.filePath(QStringLiteral("export.") + settings.fileExtension());
    const CoreLimit limit(cores);
    for (auto _ : state) {
        ExportSession session;
        try {
            session.exportComposition(m.composition, m.project, settings, output, {});
        } catch (const ExportError& error) {
            state.SkipWithError(qPrintable(error.description()));
            return;
        }
    }
    state.counters["frames"] = double(settings.frameRate.frameCountFor(settings.range.duration));
    QFile::remove(output);
}

void BM_Export_Ffmpeg_Baseline(benchmark::State& state, Codec codec, Cores cores)
{
    if (!media().ok || !haveFfmpeg()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const QString frames = rawFrames(codec);
    if (frames.isEmpty()) {
        state.SkipWithError("the frames could not be drawn");
        return;
    }
    const ExportSettings settings = settingsFor(codec);
    const QString output = media().folder.filePath(QStringLiteral("baseline.") + settings.fileExtension());
    QStringList arguments{
        QStringLiteral("-f"),
        QStringLiteral("rawvideo"),
        QStringLiteral("-pix_fmt"),
        QStringLiteral("bgra"),
        QStringLiteral("-s"),
        QStringLiteral("%1x%2").arg(settings.pixelWidth()).arg(settings.pixelHeight()),
        QStringLiteral("-framerate"),
        QStringLiteral("%1/%2").arg(settings.frameRate.numerator).arg(settings.frameRate.denominator),
        QStringLiteral("-i"),
        frames};
    arguments << encoderArguments(codec);
    if (cores == Cores::one)
        arguments << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-filter_threads")
                  << QStringLiteral("1");
    arguments << output;
    for (auto _ : state) {
        if (!runFfmpeg(arguments, 1200000)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    QFile::remove(output);
}

const char* codecName(Codec codec)
{
    return codec == Codec::h264 ? "h264" : "proRes";
}

// Each export against its baseline, on one thread and on all cores; the
// name of the pair's runs without the function's.
std::vector<std::string> registerExportBenchmarks()
{
    std::vector<std::string> pairs;
    for (const Codec codec : {Codec::h264, Codec::proRes}) {
        for (const Cores cores : {Cores::one, Cores::all}) {
            const std::string name = std::string(codecName(codec)) + "_" + coresName(cores);
            benchmark::RegisterBenchmark(("BM_Export/" + name).c_str(), BM_Export, codec, cores)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
            benchmark::RegisterBenchmark(("BM_Export_Ffmpeg_Baseline/" + name).c_str(), BM_Export_Ffmpeg_Baseline,
                                         codec, cores)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1);
            pairs.push_back(name + "/iterations:1/real_time");
        }
    }
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::vector<std::string> pairs = registerExportBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const std::string& pair : pairs)
        reporter.printRatio("export / ffmpeg encoding the same frames, " + pair.substr(0, pair.find('/')),
                            "BM_Export/" + pair, "BM_Export_Ffmpeg_Baseline/" + pair);
    mediaInstance().reset();
    return reporter.anyFailed() ? 1 : 0;
}
