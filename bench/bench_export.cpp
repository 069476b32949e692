// Exporting ten seconds of the seven-layer composition of the frame
// benchmark (its footage layer playing a 1920 × 1080, 30 fps H.264 clip) at
// 1080p30:
// - to H.264 with the built-in "YouTube 1080p" preset (16 Mbps, key frame
//   every 2 s, High profile);
// - to ProRes 4444 with the built-in transparent preset (the composition
//   drawn without its background, alpha kept).
// Two roads: the export session alone, as a queued job runs it; and the
// road a user takes, the export sheet of a document window (the real window,
// offscreen, with its services), its preset chosen and its Export button
// pressed, the job going through the window's queue until it reports the
// file finished. The time of a run is the whole export, in wall-clock time:
// assembling, decoding the footage, drawing every frame, encoding and
// muxing (and for the sheet, from the press to the queue's report).
//
// Anchors, each a whole process (exporting is what a user waits for from
// start to end):
// - the ffmpeg command encoding the same frames with the same encoder
//   settings. The frames are drawn once by the same compositor into a raw
//   BGRA file (in memory, /dev/shm, when there is room), which ffmpeg reads,
//   so that it does the encoding and muxing alone (aims for H.264: the sheet
//   road 1.1 times its time or less, on all cores and pinned to one core);
// - for H.264, one ffmpeg command that decodes the clip, blurs half the
//   frame as the adjustment layer does (gblur, sigma 10) and encodes with the
//   same settings (aim: 1.0 or less);
// - for H.264, the MLT framework's `melt` (Debian's melt), the peer editor
//   engine, exporting a composition both can express: the same clip blurred
//   whole (Gaussian, radius 10) under the same three-line title, at the same
//   size, rate, length and x264 settings, with a profile of the
//   composition's own (1920 × 1080, 30 fps, progressive, square pixels), so
//   that it draws the same frame rather than a letterboxed one, against our
//   export of the same (aim: 0.5 or less). Skipped with a message when melt
//   is not installed.
// Each pair runs its two sides in turn, ours then the anchor, five times
// (QM_EXPORT_ROUNDS sets another number): every run is printed with the load
// average it started under, and the pair reports the median of each side
// and their ratio. On a shared machine the load changes from minute to
// minute; runs taken in turn meet the same loads. Each pair runs with the
// whole process pinned to one core on both sides (ffmpeg with -threads 1 as
// well, melt with one rendering thread) and on all cores.
//
// The heavy scene: the same clip blurred whole (Gaussian, radius 10) under a
// one-line outlined title, ten seconds at 1080p30, exported from the sheet
// with the "YouTube 1080p" preset, where drawing a frame costs about as much
// as encoding it. Paired with ffmpeg encoding the same frames, drawn
// beforehand (aim: 1.1 or less on all cores and on one), and with one ffmpeg
// process decoding the clip, blurring it (gblur, sigma 10), drawing the
// title (drawtext, the same font, size, colours and outline) and encoding
// with the same settings (aim: 1.0 or less on all cores). Its lines begin
// "heavy scene".
//
// Beside them, the writer's change of pixel format alone: a drawn 1920 ×
// 1080 frame (BGRA) into the encoder's 4:2:0 planes, against libswscale
// doing the same in-process with the flags the writer used to give it
// (bilinear, no resizing; its own threads on all cores, one pinned).
//
// QM_EXPORT_SECONDS makes every export that long instead of ten seconds
// (0.5 with QM_EXPORT_ROUNDS=1 runs the whole program in a few minutes, to
// see that it works; its figures say little).

#include "ChildProcess.h"
#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "FootageClip.h"
#include "LoopWaits.h"
#include "RatioReporter.h"
#include "ScratchHome.h"
#include "SevenLayerScene.h"
#include "document/ProjectDocument.h"
#include "export/ExportPreset.h"
#include "export/ExportSession.h"
#include "platform/media/VideoReaderPool.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "platform/media/YuvConversion.h"
#include "render/CompositionAssembler.h"
#include "render/FrameCompositor.h"
#include "render/TimelineFrameSource.h"
#include "workspace/sheets/ExportSheet.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <numeric>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace benchsupport;

namespace {

struct Media {
    QTemporaryDir folder;
    // Where the drawn frames go: a folder in memory (/dev/shm) when it has
    // room for them, else `folder`. Made on first use.
    std::optional<QTemporaryDir> framesFolder;
    QString clipPath;
    Composition composition;
    QMProject project;
    // The clip blurred whole under the title, for the melt comparison.
    Composition titledClip;
    QMProject titledClipProject;
    // The clip blurred whole under a one-line title.
    Composition heavy;
    QMProject heavyProject;
    bool ok = false;
};

// How long every export is, in seconds.
double exportSeconds()
{
    static const double length = [] {
        bool ok = false;
        const double asked = qEnvironmentVariable("QM_EXPORT_SECONDS").toDouble(&ok);
        return ok && asked > 0 && asked <= seconds ? asked : seconds;
    }();
    return length;
}

// The heavy scene's title: one line of 86-point bold text with an outline.
TextContent heavyTitle()
{
    TextContent text;
    text.string = QStringLiteral("Quillmoor Studio");
    text.fontName = QStringLiteral("DejaVuSans-Bold");
    text.fontSize = 86;
    text.color = QMColor(1, 0.9, 0.3, 1);
    text.strokeColor = QMColor(0.05, 0.05, 0.2, 1);
    text.strokeWidth = 4;
    return text;
}

// The footage layer showing `clip` whole, blurred (Gaussian, radius 10).
Layer blurredClip(const QUuid& clip)
{
    Layer blurred = layerOf(QStringLiteral("Clip"), LayerContent::video(clip), {960, 540});
    blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                      {{QStringLiteral("radius"), AnimatedProperty::fromDouble(10)}})};
    return blurred;
}

Composition compositionOf(std::vector<Layer> layers)
{
    Composition composition = Composition::make({.size = QMSize(1920, 1080)});
    composition.duration = QMTime::fromSeconds(exportSeconds());
    composition.layers = CowVector<Layer>(std::move(layers));
    return composition;
}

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
                            .arg(exportSeconds()),
                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                        QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("30"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), clipPath},
                       600000)) {
            std::fprintf(stderr, "could not make the footage clip\n");
            return m;
        }
        const MediaAsset clip = clipAsset(clipPath);
        const MediaAsset still = stillAsset(stillPath);
        m->clipPath = clipPath;
        m->composition = sevenLayerComposition(clip.id, still.id).composition;
        m->composition.duration = QMTime::fromSeconds(exportSeconds());
        m->project = QMProject::make({.compositions = {m->composition}, .assets = {clip, still}});

        // Top first.
        m->titledClip = compositionOf(
            {layerOf(QStringLiteral("Title"), LayerContent::text(title()), titleCentre), blurredClip(clip.id)});
        m->titledClipProject = QMProject::make({.compositions = {m->titledClip}, .assets = {clip}});
        m->heavy = compositionOf(
            {layerOf(QStringLiteral("Title"), LayerContent::text(heavyTitle()), titleCentre), blurredClip(clip.id)});
        m->heavyProject = QMProject::make({.compositions = {m->heavy}, .assets = {clip}});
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

// The frames an export writes: of the seven-layer scene with its
// background or without (for ProRes 4444), and of the heavy scene.
enum class Frames { opaque, transparent, heavy };

Codec codecOf(Frames frames)
{
    return frames == Frames::transparent ? Codec::proRes : Codec::h264;
}

// The frames the export writes, drawn once by the compositor, top row
// first, premultiplied BGRA; empty when they could not be written. Those of
// one scene at a time are kept: drawing another's removes them.
QString rawFrames(Frames which)
{
    static QString paths[3];
    QString& path = paths[int(which)];
    if (!path.isEmpty())
        return path;
    for (QString& other : paths) {
        if (!other.isEmpty())
            QFile::remove(other);
        other.clear();
    }
    const Media& m = media();
    const bool heavy = which == Frames::heavy;
    const ExportSettings settings =
        heavy ? ExportPreset::youTube1080().settingsFor(m.heavy) : settingsFor(codecOf(which));
    Composition working = heavy ? m.heavy : m.composition;
    working.isTransparent = preservesAlpha(settings.codec);
    const AssembledComposition assembled =
        CompositionAssembler().assemble(working, heavy ? m.heavyProject : m.project);
    VideoReaderPool pool;
    const TimelineFrameSource source(assembled.asset, pool);
    const RenderPlan& plan = assembled.plan;
    static const QString names[3] = {QStringLiteral("opaque.bgra"), QStringLiteral("transparent.bgra"),
                                     QStringLiteral("heavy.bgra")};
    const QSize size = plan.renderSize();
    const qint64 count = settings.frameRate.frameCountFor(settings.range.duration);
    const qint64 bytes = count * size.width() * size.height() * qint64(sizeof(imaging::Pixel));
    // Kept in memory where it can be (the page cache would hold them too),
    // rather than taking gigabytes of a disk that may be short of them.
    std::optional<QTemporaryDir>& memory = mediaInstance()->framesFolder;
    if (!memory && QStorageInfo(QStringLiteral("/dev/shm")).bytesAvailable() > 2 * bytes)
        memory.emplace(QStringLiteral("/dev/shm/quillmoor-bench-XXXXXX"));
    const QString file =
        memory && memory->isValid() ? memory->filePath(names[int(which)]) : m.folder.filePath(names[int(which)]);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    std::vector<char> row(size_t(size.width()) * sizeof(imaging::Pixel));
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

// What one run of a side of a pair took, in seconds of wall time; none
// when it failed, with the reason in `failure`.
struct RunResult {
    std::optional<double> seconds;
    QString failure;
};
using Side = std::function<RunResult()>;

RunResult failed(const QString& why)
{
    return {std::nullopt, why};
}

RunResult exportWithSession(const Composition& composition, const QMProject& project, const ExportSettings& settings)
{
    const QString output = media().folder.filePath(QStringLiteral("export.") + settings.fileExtension());
    QElapsedTimer wall;
    wall.start();
    ExportSession session;
    try {
        session.exportComposition(composition, project, settings, output, {});
    } catch (const ExportError& error) {
        return failed(error.description());
    }
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    QFile::remove(output);
    return {elapsed, {}};
}

// The road a user takes: the document (its active composition the one
// exported) open in its window, the export sheet opened, `preset` chosen, Export pressed and the file named; timed
// from the press until the window's queue reports the job finished.
RunResult exportFromTheSheet(const QMProject& project, const ExportPreset& preset, const ExportSettings& expected)
{
    const QString output = media().folder.filePath(QStringLiteral("sheet.") + expected.fileExtension());
    UndoManager undo;
    ProjectDocument document(project);
    WorkspaceWindowOptions options;
    options.player = std::make_unique<Player>(std::make_unique<MonotonicClock>(), nullptr);
    options.hooks.chooseExportDestination = [output](QWidget*, const ExportSheet::SaveRequest&) {
        return std::optional<QString>(output);
    };
    WorkspaceWindow window(document, undo, std::move(options));
    window.resize(WorkspaceWindow::defaultWidth, WorkspaceWindow::defaultHeight);
    window.show();
    // The window is ready before the user turns to the sheet.
    if (!runUntil([&] { return !window.playback().isBuilding() && window.playback().player().currentItem(); },
                  std::chrono::seconds(60)))
        return failed(QStringLiteral("the window's player item was never built"));
    runFor(std::chrono::seconds(1));
    window.showExport();
    auto* sheet = window.findChild<ExportSheet*>();
    if (!sheet)
        return failed(QStringLiteral("no export sheet"));
    sheet->setPresetID(preset.id);
    if (!(sheet->resolvedSettings() == expected))
        return failed(QStringLiteral("the sheet's settings are not those the session is given"));
    auto* button = sheet->findChild<QPushButton*>(QStringLiteral("exportButton"));
    WorkspaceExportQueue* queue = window.context().exportQueue();
    if (!button || !queue)
        return failed(QStringLiteral("no Export button or queue"));

    QElapsedTimer wall;
    wall.start();
    button->click();
    if (!runUntil([&] { return queue->latestFinishedJob().has_value(); }, std::chrono::minutes(30)))
        return failed(QStringLiteral("the export never finished"));
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const WorkspaceExportQueue::FinishedJob job = *queue->latestFinishedJob();
    QFile::remove(output);
    if (job.state != WorkspaceExportQueue::FinishedJob::State::completed)
        return failed(QStringLiteral("the export failed: ") + job.failureMessage);
    return {elapsed, {}};
}

// An anchor command as a whole process; its wall time.
RunResult runAnchor(const QString& program, const QStringList& arguments)
{
    const ChildRun run = runMeasured(program, arguments, 1800000);
    if (!run.ok)
        return failed(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(run.errors.left(400)));
    return {run.wallSeconds, {}};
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

// ffmpeg reading what `input` names (its inputs and filters, after the
// quiet options) and encoding it with `codec`'s export settings into a
// scratch file `fileName`, removed after the run.
RunResult ffmpegEncoding(const QString& fileName, const QStringList& input, Codec codec, Cores cores)
{
    const QString output = media().folder.filePath(fileName);
    QStringList arguments = quietFfmpeg(cores) + input;
    arguments << encoderArguments(codec);
    if (cores == Cores::one)
        arguments << QStringLiteral("-threads") << QStringLiteral("1");
    arguments << output;
    const RunResult result = runAnchor(QStringLiteral("ffmpeg"), arguments);
    QFile::remove(output);
    return result;
}

// ffmpeg encoding the frames our export draws, drawn beforehand.
RunResult encodeDrawnFrames(Frames which, Cores cores)
{
    if (!haveFfmpeg())
        return failed(QStringLiteral("ffmpeg is not installed"));
    const QString frames = rawFrames(which);
    if (frames.isEmpty())
        return failed(QStringLiteral("the frames could not be drawn"));
    const Codec codec = codecOf(which);
    const ExportSettings settings = settingsFor(codec);
    QStringList input;
    input << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt") << QStringLiteral("bgra")
          << QStringLiteral("-s") << QStringLiteral("%1x%2").arg(settings.pixelWidth()).arg(settings.pixelHeight())
          << QStringLiteral("-framerate")
          << QStringLiteral("%1/%2").arg(settings.frameRate.numerator).arg(settings.frameRate.denominator)
          << QStringLiteral("-i") << frames;
    return ffmpegEncoding(QStringLiteral("baseline.") + settings.fileExtension(), input, codec, cores);
}

// One ffmpeg process doing the footage's share of the work: decoding the
// clip, blurring the left half of the frame as the adjustment layer does,
// and encoding with the same settings.
RunResult decodeBlurEncode(Cores cores)
{
    QStringList input;
    input << QStringLiteral("-i") << media().clipPath << QStringLiteral("-filter_complex")
          << QStringLiteral(
                 "[0:v]split[a][b];[b]crop=960:1080:0:0,gblur=sigma=10[blurred];"
                 "[a][blurred]overlay=0:0,format=yuv420p[out]")
          << QStringLiteral("-map") << QStringLiteral("[out]");
    return ffmpegEncoding(QStringLiteral("decode-blur-encode.mp4"), input, Codec::h264, cores);
}

// The heavy scene's title as ffmpeg's drawtext draws it: the same font,
// size, colours and outline, its line centred on the title's place (y up in
// the model, down in ffmpeg's).
QString drawtextFilter()
{
    const TextContent text = heavyTitle();
    const auto colour = [](const QMColor& c) {
        return QStringLiteral("0x%1%2%3")
            .arg(qRound(c.red * 255), 2, 16, QLatin1Char('0'))
            .arg(qRound(c.green * 255), 2, 16, QLatin1Char('0'))
            .arg(qRound(c.blue * 255), 2, 16, QLatin1Char('0'));
    };
    const QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const QString font =
        QFile::exists(fontFile) ? QStringLiteral("fontfile=") + fontFile : QStringLiteral("font='DejaVu Sans Bold'");
    return QStringLiteral(
               "drawtext=%1:text='%2':fontsize=%3:fontcolor=%4:borderw=%5:bordercolor=%6:"
               "x=(w-text_w)/2:y=%7-text_h/2")
        .arg(font, text.string)
        .arg(qRound(text.fontSize))
        .arg(colour(text.color))
        .arg(qRound(text.strokeWidth))
        .arg(colour(text.strokeColor))
        .arg(int(frameHeight - titleCentre.y()));
}

// One ffmpeg process doing the heavy scene's work: decoding the clip,
// blurring it whole, drawing the title over it and encoding with the same
// settings.
RunResult heavyInOneFfmpeg(Cores cores)
{
    QStringList input;
    input << QStringLiteral("-i") << media().clipPath << QStringLiteral("-vf")
          << QStringLiteral("gblur=sigma=10,") + drawtextFilter() + QStringLiteral(",format=yuv420p");
    return ffmpegEncoding(QStringLiteral("heavy-in-one.mp4"), input, Codec::h264, cores);
}

bool haveMelt()
{
    return !QStandardPaths::findExecutable(QStringLiteral("melt")).isEmpty();
}

// An MLT profile of the composition's own frame: its size, rate, progressive
// scan and square pixels; empty when it could not be written.
QString meltProfile(const Composition& composition)
{
    const QString path = media().folder.filePath(QStringLiteral("composition.profile"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return {};
    const int width = qRound(composition.size.width), height = qRound(composition.size.height);
    const int divisor = std::gcd(width, height);
    QTextStream out(&file);
    out << "description=" << composition.name << '\n'
        << "frame_rate_num=" << composition.frameRate.numerator << '\n'
        << "frame_rate_den=" << composition.frameRate.denominator << '\n'
        << "width=" << width << '\n'
        << "height=" << height << '\n'
        << "progressive=1\n"
        << "sample_aspect_num=1\n"
        << "sample_aspect_den=1\n"
        << "display_aspect_num=" << width / divisor << '\n'
        << "display_aspect_den=" << height / divisor << '\n'
        << "colorspace=709\n";
    return file.error() == QFile::NoError ? path : QString();
}

// melt: the clip, the same blur (libavfilter's gblur, sigma 10) and the same
// title (MLT's text filter: the font, size, colours and outline of the
// title, its lines centred at the title's place), encoded by libx264 with
// the settings of the preset. Its Qt text renderer asks for a display,
// which it never uses to draw: a name that none answers to will do.
RunResult meltExport(Cores cores)
{
    if (!haveMelt())
        return failed(QStringLiteral("melt is not installed (Debian package melt); no comparison with it"));
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("DISPLAY", ":quillmoor-bench-none");
    const Media& m = media();
    const QString profile = meltProfile(m.titledClip);
    if (profile.isEmpty())
        return failed(QStringLiteral("the melt profile could not be written"));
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
        QStringLiteral("-profile"),
        profile,
        m.clipPath,
        QStringLiteral("out=%1").arg(qRound(exportSeconds() * 30) - 1),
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
    const RunResult result = runAnchor(QStringLiteral("melt"), arguments);
    QFile::remove(output);
    return result;
}

int rounds()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("QM_EXPORT_ROUNDS", &ok);
    return ok && asked > 0 ? asked : 5;
}

// Ours, then the anchor, then ours again, … `rounds()` times each, every
// run printed beside the load it started under; the pair's time is the
// median of ours, its counters the anchor's median and the ratio.
void BM_Pair(benchmark::State& state, const std::string& label, Side ours, Side theirs, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    for (auto _ : state) {
        std::vector<double> times[2];
        std::vector<double> loads;
        for (int round = 1; round <= rounds(); ++round) {
            for (int side = 0; side < 2; ++side) {
                const double load = oneMinuteLoad();
                const RunResult run = side == 0 ? ours() : theirs();
                if (!run.seconds) {
                    state.SkipWithError(qPrintable(run.failure));
                    return;
                }
                times[side].push_back(*run.seconds);
                loads.push_back(load);
                std::printf("  %s, round %d, %s: %.2f s (load %.2f)\n", label.c_str(), round,
                            side == 0 ? "ours" : "anchor", *run.seconds, load);
                std::fflush(stdout);
            }
        }
        const double mine = median(times[0]), anchor = median(times[1]);
        state.SetIterationTime(mine);
        state.counters["anchor_s"] = anchor;
        state.counters["ratio"] = mine / anchor;
        state.counters["load"] = median(loads);
    }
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

struct Conversion {
    std::string label;
    std::string measured;
    std::string baseline;
};

std::vector<Conversion>& conversions()
{
    static std::vector<Conversion> all;
    return all;
}

const char* codecName(Codec codec)
{
    return codec == Codec::h264 ? "h264" : "proRes";
}

struct Pair {
    std::string label;
    std::string name;
};

// Each export against its anchors, pinned to one core and on all cores.
std::vector<Pair> registerExportBenchmarks()
{
    std::vector<Pair> pairs;
    const auto addPair = [&](const std::string& name, const std::string& label, Side ours, Side theirs, Cores cores) {
        benchmark::RegisterBenchmark(name.c_str(), BM_Pair, label, std::move(ours), std::move(theirs), cores)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1);
        pairs.push_back({label, name + "/iterations:1/manual_time"});
    };
    // Scene by scene, so that the frames drawn for one are made and dropped
    // before the next scene's (2.5 GB each).
    const Cores bothWays[] = {Cores::all, Cores::one};
    for (const Codec codec : {Codec::h264, Codec::proRes}) {
        for (const Cores cores : bothWays) {
            const std::string name = std::string(codecName(codec)) + "/" + coresName(cores);
            const ExportPreset& preset =
                codec == Codec::h264 ? ExportPreset::youTube1080() : ExportPreset::alphaProRes();
            const Side sheet = [codec, &preset] {
                return exportFromTheSheet(media().project, preset, settingsFor(codec));
            };
            const Side session = [codec] {
                return exportWithSession(media().composition, media().project, settingsFor(codec));
            };
            const Side encoder = [codec, cores] {
                return encodeDrawnFrames(codec == Codec::h264 ? Frames::opaque : Frames::transparent, cores);
            };
            addPair("BM_ExportSheet_vs_FfmpegEncoding/" + name,
                    "export from the sheet / ffmpeg encoding the same frames, " + name, sheet, encoder, cores);
            addPair("BM_ExportSession_vs_FfmpegEncoding/" + name,
                    "export session alone / ffmpeg encoding the same frames, " + name, session, encoder, cores);
            if (codec == Codec::h264) {
                addPair("BM_ExportSheet_vs_Session/" + name, "export from the sheet / export session alone, " + name,
                        sheet, session, cores);
                addPair(
                    "BM_ExportSession_vs_FfmpegDecodeBlurEncode/" + name,
                    "export session / one ffmpeg decoding, blurring and encoding, " + name, session,
                    [cores] { return decodeBlurEncode(cores); }, cores);
            }
        }
    }
    for (const Cores cores : bothWays) {
        const std::string suffix = std::string("/") + coresName(cores);
        addPair(
            "BM_ExportTitledClip_vs_Melt" + suffix, "export of the titled, blurred clip / melt, h264" + suffix,
            [] {
                const Media& m = media();
                if (!haveMelt())
                    return failed(
                        QStringLiteral("melt is not installed (Debian package melt); no comparison with it"));
                return exportWithSession(m.titledClip, m.titledClipProject,
                                         ExportPreset::youTube1080().settingsFor(m.titledClip));
            },
            [cores] { return meltExport(cores); }, cores);
    }
    for (const Cores cores : bothWays) {
        const std::string suffix = std::string("/") + coresName(cores);
        const std::string heavy =
            std::string("heavy scene, ") + (cores == Cores::one ? "one core" : "all cores") + ": export vs ";
        const Side heavySheet = [] {
            const Media& m = media();
            return exportFromTheSheet(m.heavyProject, ExportPreset::youTube1080(),
                                      ExportPreset::youTube1080().settingsFor(m.heavy));
        };
        addPair(
            "BM_HeavyScene_Sheet_vs_FfmpegEncoding" + suffix, heavy + "x264 on the same frames", heavySheet,
            [cores] { return encodeDrawnFrames(Frames::heavy, cores); }, cores);
        addPair(
            "BM_HeavyScene_Sheet_vs_OneFfmpeg" + suffix, heavy + "one ffmpeg decoding, blurring, titling and encoding",
            heavySheet, [cores] { return heavyInOneFfmpeg(cores); }, cores);
    }
    for (const Cores cores : {Cores::one, Cores::all}) {
        const std::string suffix = std::string("/") + coresName(cores);
        const auto addConversion = [](const std::string& name, auto function, Cores limit) {
            benchmark::RegisterBenchmark(name.c_str(), function, limit)->Unit(benchmark::kMillisecond)->UseRealTime();
            return name + "/real_time";
        };
        conversions().push_back({"BGRA to 4:2:0 / swscale" + suffix,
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
    const ScratchHome home;
    QApplication application(argc, argv);
    const std::vector<Pair> pairs = registerExportBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const Pair& pair : pairs) {
        const std::optional<double> ratio = reporter.counter(pair.name, "ratio");
        const std::optional<double> load = reporter.counter(pair.name, "load");
        if (ratio && load)
            std::printf("%s: %.2fx (medians of %d runs each, taken in turn; load %.1f)\n", pair.label.c_str(), *ratio,
                        rounds(), *load);
    }
    for (const Conversion& conversion : conversions())
        reporter.printRatio(conversion.label, conversion.measured, conversion.baseline);
    mediaInstance().reset();
    return reporter.anyFailed() ? 1 : 0;
}
