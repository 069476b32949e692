// Exporting ten seconds of the seven-layer composition of the frame
// benchmark (its footage layer playing a 1920 × 1080, 30 fps H.264 clip) at
// 1080p30, through the export session as a queued job runs it:
// - to H.264 with the built-in "YouTube 1080p" preset (16 Mbps, key frame
//   every 2 s, High profile);
// - to ProRes 4444 with the built-in transparent preset (the composition
//   drawn without its background, alpha kept).
// The time of a run is the whole export, in wall-clock time: assembling,
// decoding the footage, drawing every frame, encoding and muxing.
//
// Anchors in the same run, each a whole process (exporting is what a user
// waits for from start to end):
// - the ffmpeg command encoding the same frames with the same encoder
//   settings. The frames are drawn once by the same compositor into a raw
//   BGRA file, which ffmpeg reads (from the page cache after the first run),
//   so that it does the encoding and muxing alone (aims for H.264: 1.15
//   times its time or less on all cores, 1.1 pinned to one core);
// - for H.264, one ffmpeg command that decodes the clip, blurs half the
//   frame as the adjustment layer does (gblur, sigma 10) and encodes with the
//   same settings (aim: 1.0 or less);
// - for H.264, the MLT framework's `melt` (Debian's melt), the peer editor
//   engine, exporting a composition both can express: the same clip blurred
//   whole (Gaussian, radius 10) under the same three-line title, at the same
//   size, rate, length and x264 settings, against our export of the same
//   (aim: 0.5 or less). Skipped with a message when melt is not installed.
// Each pair runs with the whole process pinned to one core on both sides
// (ffmpeg with -threads 1 as well, melt with one rendering thread) and on
// all cores.
//
// Beside them, the writer's change of pixel format alone: a drawn 1920 ×
// 1080 frame (BGRA) into the encoder's 4:2:0 planes, against libswscale
// doing the same in-process with the flags the writer used to give it
// (bilinear, no resizing; its own threads on all cores, one pinned).

#include "ChildProcess.h"
#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "RatioReporter.h"
#include "SevenLayerScene.h"
#include "export/ExportPreset.h"
#include "export/ExportSession.h"
#include "platform/media/VideoReaderPool.h"
#include "platform/media/YuvConversion.h"
#include "render/CompositionAssembler.h"
#include "render/FrameCompositor.h"
#include "render/TimelineFrameSource.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace benchsupport;

namespace {

struct Media {
    QTemporaryDir folder;
    QString clipPath;
    Composition composition;
    QMProject project;
    // The clip blurred whole under the title, for the melt comparison.
    Composition titledClip;
    QMProject titledClipProject;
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
        m->clipPath = clipPath;
        m->composition = sevenLayerComposition(clip.id, still.id).composition;
        m->project = QMProject::make({.compositions = {m->composition}, .assets = {clip, still}});

        std::vector<Layer> layers; // top first
        layers.push_back(layerOf(QStringLiteral("Title"), LayerContent::text(title()), titleCentre));
        Layer blurred = layerOf(QStringLiteral("Clip"), LayerContent::video(clip.id), {960, 540});
        blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                          {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}})};
        layers.push_back(blurred);
        m->titledClip = Composition::make({.size = QMSize(1920, 1080)});
        m->titledClip.duration = QMTime::fromSeconds(seconds);
        m->titledClip.layers = CowVector<Layer>(layers);
        m->titledClipProject = QMProject::make({.compositions = {m->titledClip}, .assets = {clip}});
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

// Processor time of the whole process so far, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void exportWithSession(benchmark::State& state, const Composition& composition, const QMProject& project,
                       const ExportSettings& settings, Cores cores)
{
    const QString output = media().folder.filePath(QStringLiteral("export.") + settings.fileExtension());
    const CoreLimit limit(cores);
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double cpu = processSeconds();
        ExportSession session;
        try {
            session.exportComposition(composition, project, settings, output, {});
        } catch (const ExportError& error) {
            state.SkipWithError(qPrintable(error.description()));
            return;
        }
        const double elapsed = double(wall.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        state.counters["cpuPercent"] = 100 * (processSeconds() - cpu) / elapsed;
    }
    state.counters["frames"] = double(settings.frameRate.frameCountFor(settings.range.duration));
    QFile::remove(output);
}

void BM_Export(benchmark::State& state, Codec codec, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    exportWithSession(state, media().composition, media().project, settingsFor(codec), cores);
}

// Runs an anchor command as a whole process with the benchmark's core
// limit; its wall time is the benchmark's.
void runAnchor(benchmark::State& state, const QString& program, const QStringList& arguments, Cores cores)
{
    const CoreLimit limit(cores);
    for (auto _ : state) {
        const ChildRun run = runMeasured(program, arguments, 1800000);
        if (!run.ok) {
            state.SkipWithError(qPrintable(program + QStringLiteral(" failed")));
            return;
        }
        state.SetIterationTime(run.wallSeconds);
        state.counters["cpuPercent"] = 100 * run.cpuSeconds / run.wallSeconds;
    }
}

QStringList quietFfmpeg(Cores cores)
{
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    if (cores == Cores::one)
        arguments << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-filter_threads")
                  << QStringLiteral("1") << QStringLiteral("-filter_complex_threads") << QStringLiteral("1");
    return arguments;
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
    QStringList arguments = quietFfmpeg(cores);
    arguments << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
              << QStringLiteral("bgra") << QStringLiteral("-s")
              << QStringLiteral("%1x%2").arg(settings.pixelWidth()).arg(settings.pixelHeight())
              << QStringLiteral("-framerate")
              << QStringLiteral("%1/%2").arg(settings.frameRate.numerator).arg(settings.frameRate.denominator)
              << QStringLiteral("-i") << frames;
    arguments << encoderArguments(codec);
    if (cores == Cores::one)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    arguments << output;
    runAnchor(state, QStringLiteral("ffmpeg"), arguments, cores);
    QFile::remove(output);
}

// One ffmpeg process doing the footage's share of the work: decoding the
// clip, blurring the left half of the frame as the adjustment layer does,
// and encoding with the same settings.
void BM_Export_FfmpegDecodeBlurEncode_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const QString output = media().folder.filePath(QStringLiteral("decode-blur-encode.mp4"));
    QStringList arguments = quietFfmpeg(cores);
    arguments << QStringLiteral("-i") << media().clipPath << QStringLiteral("-filter_complex")
              << QStringLiteral(
                     "[0:v]split[a][b];[b]crop=960:1080:0:0,gblur=sigma=10[blurred];"
                     "[a][blurred]overlay=0:0,format=yuv420p[out]")
              << QStringLiteral("-map") << QStringLiteral("[out]");
    arguments << encoderArguments(Codec::h264);
    if (cores == Cores::one)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    arguments << output;
    runAnchor(state, QStringLiteral("ffmpeg"), arguments, cores);
    QFile::remove(output);
}

bool haveMelt()
{
    return !QStandardPaths::findExecutable(QStringLiteral("melt")).isEmpty();
}

void BM_Export_TitledClip(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    if (!haveMelt()) {
        state.SkipWithError("melt is not installed (Debian package melt); no comparison with it");
        return;
    }
    const Media& m = media();
    exportWithSession(state, m.titledClip, m.titledClipProject, ExportPreset::youTube1080().settingsFor(m.titledClip),
                      cores);
}

// melt: the clip, the same blur (libavfilter's gblur, sigma 10) and the same
// title (MLT's text filter: the font, size, colours and outline of the
// title, its lines centred at the title's place), encoded by libx264 with
// the settings of the preset. Its Qt text renderer asks for a display,
// which it never uses to draw: a name that none answers to will do.
void BM_Export_Melt_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok || !haveMelt()) {
        state.SkipWithError("melt is not installed (Debian package melt); no comparison with it");
        return;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("DISPLAY", ":quillmoor-bench-none");
    const Media& m = media();
    const ExportSettings settings = ExportPreset::youTube1080().settingsFor(m.titledClip);
    const media::VideoEncoding video = settings.videoOutputSettings();
    const TextContent text = title();
    const auto colour = [](const QMColor& c) {
        return QStringLiteral("0x%1%2%3%4")
            .arg(qRound(c.red * 255), 2, 16, QLatin1Char('0'))
            .arg(qRound(c.green * 255), 2, 16, QLatin1Char('0'))
            .arg(qRound(c.blue * 255), 2, 16, QLatin1Char('0'))
            .arg(qRound(c.alpha * 255), 2, 16, QLatin1Char('0'));
    };
    const int threads = cores == Cores::one ? 1 : int(sysconf(_SC_NPROCESSORS_ONLN));
    const QString output = m.folder.filePath(QStringLiteral("melt.mp4"));
    // The title's lines centred on the title's place (y up in the model,
    // down in MLT's geometry).
    const int titleTop = int(frameHeight - titleCentre.y() - 200);
    const QStringList arguments{
        m.clipPath,
        QStringLiteral("out=%1").arg(qRound(seconds * 30) - 1),
        QStringLiteral("-attach-cut"),
        QStringLiteral("avfilter.gblur"),
        QStringLiteral("av.sigma=10"),
        QStringLiteral("-attach-cut"),
        QStringLiteral("text:") + text.string,
        QStringLiteral("geometry=0/%1:1920x400:100").arg(titleTop),
        QStringLiteral("family=DejaVu Sans"),
        QStringLiteral("weight=700"),
        QStringLiteral("size=%1").arg(qRound(text.fontSize)),
        QStringLiteral("fgcolour=") + colour(text.color),
        QStringLiteral("olcolour=") + colour(text.strokeColor),
        QStringLiteral("outline=%1").arg(qRound(text.strokeWidth)),
        QStringLiteral("bgcolour=0x00000000"),
        QStringLiteral("halign=centre"),
        QStringLiteral("valign=middle"),
        QStringLiteral("-consumer"),
        QStringLiteral("avformat:") + output,
        QStringLiteral("vcodec=libx264"),
        QStringLiteral("vb=%1").arg(video.averageBitRate.value_or(0)),
        QStringLiteral("g=%1").arg(video.maxKeyFrameInterval.value_or(0)),
        QStringLiteral("vprofile=high"),
        QStringLiteral("pix_fmt=yuv420p"),
        QStringLiteral("an=1"),
        QStringLiteral("width=1920"),
        QStringLiteral("height=1080"),
        QStringLiteral("progressive=1"),
        QStringLiteral("frame_rate_num=%1").arg(settings.frameRate.numerator),
        QStringLiteral("frame_rate_den=%1").arg(settings.frameRate.denominator),
        // Negative: this many rendering threads, never dropping a frame.
        QStringLiteral("real_time=-%1").arg(threads),
        QStringLiteral("threads=%1").arg(cores == Cores::one ? 1 : 0),
    };
    runAnchor(state, QStringLiteral("melt"), arguments, cores);
    QFile::remove(output);
}

// The 4:2:0 planes of one frame.
struct Yuv420Frame {
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t(frameWidth) * frameHeight);
    std::vector<uint8_t> u = std::vector<uint8_t>(size_t(frameWidth / 2) * (frameHeight / 2));
    std::vector<uint8_t> v = std::vector<uint8_t>(u.size());
};

void BM_Yuv420Conversion(benchmark::State& state, Cores cores)
{
    const CoreLimit limit(cores);
    const std::vector<QImage> pictures = benchsupport::frames();
    Yuv420Frame out;
    size_t next = 0;
    for (auto _ : state) {
        const QImage& picture = pictures[next++ % pictures.size()];
        media::convertBgraToYuv420(
            picture.constBits(), picture.bytesPerLine(), frameWidth, frameHeight,
            {out.y.data(), frameWidth, out.u.data(), frameWidth / 2, out.v.data(), frameWidth / 2});
        benchmark::DoNotOptimize(out.y.data());
    }
}

void BM_Yuv420Conversion_Swscale_Baseline(benchmark::State& state, Cores cores)
{
    const CoreLimit limit(cores);
    const std::vector<QImage> pictures = benchsupport::frames();
    Yuv420Frame out;
    SwsContext* scaler = sws_alloc_context();
    av_opt_set_int(scaler, "srcw", frameWidth, 0);
    av_opt_set_int(scaler, "srch", frameHeight, 0);
    av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(scaler, "dstw", frameWidth, 0);
    av_opt_set_int(scaler, "dsth", frameHeight, 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
    av_opt_set_int(scaler, "threads", cores == Cores::one ? 1 : 0, 0);
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        sws_freeContext(scaler);
        state.SkipWithError("swscale refused the conversion");
        return;
    }
    uint8_t* planes[3] = {out.y.data(), out.u.data(), out.v.data()};
    const int strides[3] = {frameWidth, frameWidth / 2, frameWidth / 2};
    size_t next = 0;
    for (auto _ : state) {
        const QImage& picture = pictures[next++ % pictures.size()];
        const uint8_t* source[1] = {picture.constBits()};
        const int sourceStride[1] = {int(picture.bytesPerLine())};
        sws_scale(scaler, source, sourceStride, 0, frameHeight, planes, strides);
        benchmark::DoNotOptimize(out.y.data());
    }
    sws_freeContext(scaler);
}

const char* codecName(Codec codec)
{
    return codec == Codec::h264 ? "h264" : "proRes";
}

struct Pair {
    std::string label;
    std::string measured;
    std::string baseline;
};

// Each export against its anchors, pinned to one core and on all cores.
std::vector<Pair> registerExportBenchmarks()
{
    std::vector<Pair> pairs;
    const auto add = [](const std::string& name, auto function, auto... arguments) {
        benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        return name + "/iterations:1/manual_time";
    };
    for (const Cores cores : {Cores::one, Cores::all}) {
        const std::string suffix = std::string("/") + coresName(cores);
        for (const Codec codec : {Codec::h264, Codec::proRes}) {
            const std::string name = std::string(codecName(codec)) + suffix;
            const std::string ours = add("BM_Export/" + name, BM_Export, codec, cores);
            pairs.push_back({"export / ffmpeg encoding the same frames, " + name, ours,
                             add("BM_Export_Ffmpeg_Baseline/" + name, BM_Export_Ffmpeg_Baseline, codec, cores)});
            if (codec == Codec::h264)
                pairs.push_back({"export / one ffmpeg decoding, blurring and encoding, " + name, ours,
                                 add("BM_Export_FfmpegDecodeBlurEncode_Baseline" + suffix,
                                     BM_Export_FfmpegDecodeBlurEncode_Baseline, cores)});
        }
        pairs.push_back({"export of the titled, blurred clip / melt, h264" + suffix,
                         add("BM_Export_TitledClip" + suffix, BM_Export_TitledClip, cores),
                         add("BM_Export_Melt_Baseline" + suffix, BM_Export_Melt_Baseline, cores)});
        const auto addConversion = [](const std::string& name, auto function, Cores limit) {
            benchmark::RegisterBenchmark(name.c_str(), function, limit)->Unit(benchmark::kMillisecond)->UseRealTime();
            return name + "/real_time";
        };
        pairs.push_back({"BGRA to 4:2:0 / swscale" + suffix,
                         addConversion("BM_Yuv420Conversion" + suffix, BM_Yuv420Conversion, cores),
                         addConversion("BM_Yuv420Conversion_Swscale_Baseline" + suffix,
                                       BM_Yuv420Conversion_Swscale_Baseline, cores)});
    }
    return pairs;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::vector<Pair> pairs = registerExportBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const Pair& pair : pairs)
        reporter.printRatio(pair.label, pair.measured, pair.baseline);
    mediaInstance().reset();
    return reporter.anyFailed() ? 1 : 0;
}
