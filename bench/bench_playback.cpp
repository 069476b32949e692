// Ten seconds of playback, in real time, by the player on its monotonic
// clock without sound; wall-clock times throughout.
//
// 1080p: the seven-layer composition of the frame benchmark with its
// footage layer playing a 1920 × 1080, 30 fps H.264 clip, at Full and Half
// preview resolution, on all cores and with the whole process pinned to one
// core. Each run reports the frames shown per second, the frames dropped,
// the compositor's mean drawing time per frame as a share of the frame
// period (below 1 the player keeps up) and the processor time the process
// used per second of playback ("cpuPercent", decoding included wherever it
// ran). The time of a run is that mean drawing time. Half is compared with
// Full (aim: half the drawing or less), Full with the baseline below.
//
// 4K: a 3840 × 2160 composition showing a 3840 × 2160, 30 fps H.264 clip,
// played at Half and Quarter on all cores (aim: every frame shown, none
// dropped), against ffmpeg decoding and scaling the same clip to the same
// size in real time (`ffmpeg -re -i clip -vf scale=W:H -pix_fmt bgra -f null
// -`, a whole process; its start-up is a small part of ten seconds): the
// processor time of each per second of playback (aim at Quarter: 1.2 times
// ffmpeg's or less).
//
// A scrub: 100 positions at random frames of the 1080p clip (the footage
// alone, full size), each handed to the playback controller as a drag would
// and timed until the player shows it; p50 and p95 of those latencies. The
// baseline is the plain libavformat/libavcodec loop (PlainSeek.h) showing
// the frame at random times of the same clip from a file it holds open, as
// the controller does: seek to the keyframe, decode to the frame, convert.
//
// Baseline of the 1080p drawing in the same run: the ffmpeg command playing
// the same clip through the same overlays, blend, mask and blur (the frame
// benchmark's filtergraph) as fast as it can, at full size; its time is the
// wall time per frame of the long run minus a short one, so that start-up
// does not count.
//
// The clips are made by ffmpeg from its test source once and kept in the
// temporary folder for later runs.

#include "ChildProcess.h"
#include "CopyTiming.h"
#include "FootageClip.h"
#include "PlainSeek.h"
#include "RatioReporter.h"
#include "SevenLayerScene.h"
#include "model/layer/MaskRasterizer.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "render/GeneratedImageFactory.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using namespace benchsupport;

namespace {

constexpr double framePeriod = 1.0 / 30;

struct Media {
    QTemporaryDir folder;
    QString clipPath, stillPath, textPath, shapePath, maskPath;
    bool ok = false;
};

const QSize uhd(3840, 2160);

const QString& uhdClip()
{
    static const QString path = testClip(uhd);
    return path;
}

const Media& media()
{
    static const Media* made = [] {
        auto* m = new Media;
        m->clipPath = testClip(QSize(frameWidth, frameHeight));
        m->stillPath = m->folder.filePath(QStringLiteral("still.png"));
        m->textPath = m->folder.filePath(QStringLiteral("text.png"));
        m->shapePath = m->folder.filePath(QStringLiteral("shape.png"));
        m->maskPath = m->folder.filePath(QStringLiteral("mask.png"));
        stillPicture().save(m->stillPath);
        if (m->clipPath.isEmpty())
            return m;
        // The pictures the compositor makes, for the ffmpeg graph.
        const SevenLayers scene = sevenLayerComposition(QUuid::createUuid(), QUuid::createUuid());
        GeneratedImageFactory::shared().image(LayerContent::text(title()))->image.toQImage().save(m->textPath);
        GeneratedImageFactory::shared().image(LayerContent::shape(star()))->image.toQImage().save(m->shapePath);
        MaskRasterizer::image({scene.starMask}, QMTime::fromSeconds(1), QSizeF(600, 600))
            ->toQImage()
            .save(m->maskPath);
        m->ok = true;
        return m;
    }();
    return *made;
}

// Processor time of the whole process so far, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
         + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::shared_ptr<const AssembledComposition> assembled(double renderScale)
{
    const Media& m = media();
    const MediaAsset clip = clipAsset(m.clipPath);
    const MediaAsset still = stillAsset(m.stillPath);
    const SevenLayers scene = sevenLayerComposition(clip.id, still.id);
    const QMProject project = QMProject::make({.compositions = {scene.composition}, .assets = {clip, still}});
    return std::make_shared<const AssembledComposition>(
        CompositionAssembler().assemble(scene.composition, project, renderScale));
}

// The 4K clip filling a 4K composition.
std::shared_ptr<const AssembledComposition> assembledUhd(double renderScale)
{
    const MediaAsset clip = clipAsset(uhdClip());
    Composition composition = Composition::make({.size = QMSize(uhd.width(), uhd.height())});
    composition.duration = QMTime::fromSeconds(seconds);
    Layer layer(clip.name, LayerContent::video(clip.id), composition.fullRange());
    layer.transform.position = AnimatedProperty::fromPoint(uhd.width() / 2.0, uhd.height() / 2.0);
    composition.layers.push_back(layer);
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    return std::make_shared<const AssembledComposition>(
        CompositionAssembler().assemble(composition, project, renderScale));
}

// Plays `item` from the start to its end in real time and reports what it
// took.
void playThrough(benchmark::State& state, const std::shared_ptr<const AssembledComposition>& item)
{
    Player player(std::make_unique<MonotonicClock>(), nullptr);
    player.replaceCurrentItem(item);
    QFuture<bool> first = player.seek(QMTime::zero);
    while (!first.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const Player::FrameCounts before = player.frameCounts();

    QEventLoop loop;
    QObject::connect(&player, &Player::didPlayToEnd, &loop, &QEventLoop::quit);
    QTimer::singleShot(int(seconds * 3000), &loop, &QEventLoop::quit); // a stalled player ends the run too
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = processSeconds();
    player.play();
    loop.exec();
    const double elapsed = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = processSeconds() - cpuBefore;

    const Player::FrameCounts after = player.frameCounts();
    const qint64 drawn = after.drawn - before.drawn;
    const double meanDrawing =
        drawn > 0 ? double((after.drawingTime - before.drawingTime).count()) / 1e9 / double(drawn) : 0;
    state.SetIterationTime(std::max(1e-9, meanDrawing));
    state.counters["shown"] = double(after.shown - before.shown);
    state.counters["fps"] = double(after.shown - before.shown) / elapsed;
    state.counters["dropped"] = double(after.dropped - before.dropped);
    state.counters["drawn"] = double(drawn);
    state.counters["drawingPerPeriod"] = meanDrawing / framePeriod;
    state.counters["cpuPercent"] = 100 * cpu / elapsed;
    // Footage frames taken from those decoded ahead, and those decoded on
    // demand while playing.
    state.counters["readAhead"] = double(after.footageReadAhead - before.footageReadAhead);
    state.counters["onDemand"] = double(after.footageDecodedOnDemand - before.footageDecodedOnDemand);
    state.counters["seconds"] = elapsed;
    state.counters["width"] = item->videoComposition.renderSize.width();
}

void BM_Playback(benchmark::State& state, double renderScale, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    const std::shared_ptr<const AssembledComposition> item = assembled(renderScale);
    const CoreLimit limit(cores);
    for (auto _ : state)
        playThrough(state, item);
}

void BM_Playback4K(benchmark::State& state, double renderScale)
{
    if (uhdClip().isEmpty()) {
        state.SkipWithError("no 4K clip (ffmpeg missing or failed)");
        return;
    }
    const std::shared_ptr<const AssembledComposition> item = assembledUhd(renderScale);
    for (auto _ : state)
        playThrough(state, item);
}

// ffmpeg decoding the 4K clip and scaling it to the preview's size, paced
// to real time by -re; the time of a run is its processor time per second
// of wall time.
void BM_Playback4K_FfmpegRealTime_Baseline(benchmark::State& state, double renderScale)
{
    if (uhdClip().isEmpty()) {
        state.SkipWithError("no 4K clip (ffmpeg missing or failed)");
        return;
    }
    const QSize size = RenderPlan::outputSize(QMSize(uhd.width(), uhd.height()), renderScale);
    for (auto _ : state) {
        const ChildRun run = runMeasured(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-re"),
             QStringLiteral("-i"), uhdClip(), QStringLiteral("-vf"),
             QStringLiteral("scale=%1:%2").arg(size.width()).arg(size.height()), QStringLiteral("-pix_fmt"),
             QStringLiteral("bgra"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
            int(seconds * 4000));
        if (!run.ok) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(run.cpuSeconds / run.wallSeconds);
        state.counters["cpuPercent"] = 100 * run.cpuSeconds / run.wallSeconds;
        state.counters["seconds"] = run.wallSeconds;
        state.counters["width"] = size.width();
    }
}

// The clip through the graph for `count` frames; seconds of wall time.
double ffmpegRun(int count, bool oneThread)
{
    const Media& m = media();
    QStringList arguments;
    if (oneThread)
        arguments << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-filter_threads")
                  << QStringLiteral("1") << QStringLiteral("-filter_complex_threads") << QStringLiteral("1");
    for (const QString& input : {m.clipPath, m.stillPath, m.textPath, m.shapePath, m.maskPath})
        arguments << QStringLiteral("-i") << input;
    arguments << QStringLiteral("-filter_complex") << sevenLayerFilterGraph(m.textPath, true) << QStringLiteral("-map")
              << QStringLiteral("[out]") << QStringLiteral("-frames:v") << QString::number(count)
              << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    QElapsedTimer clock;
    clock.start();
    const QString failed = ffmpegFailure(arguments);
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

void BM_Playback_FfmpegFilterGraph_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    constexpr int shortRun = 30, longRun = int(seconds * 30);
    const CoreLimit limit(cores);
    for (auto _ : state) {
        const double few = ffmpegRun(shortRun, cores == Cores::one);
        const double many = ffmpegRun(longRun, cores == Cores::one);
        if (few < 0 || many < 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        const double perFrame = std::max(1e-9, (many - few) / (longRun - shortRun));
        state.SetIterationTime(perFrame);
        state.counters["fps"] = 1 / perFrame;
        state.counters["drawingPerPeriod"] = perFrame / framePeriod;
    }
}

// Quantile `q` (0…1) of `values`, in their own unit.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5));
    return values[index];
}

void reportLatencies(benchmark::State& state, const std::vector<double>& seconds)
{
    const double p50 = quantile(seconds, 0.5), p95 = quantile(seconds, 0.95);
    state.SetIterationTime(std::max(1e-9, p50));
    state.counters["p50_ms"] = p50 * 1000;
    state.counters["p95_ms"] = p95 * 1000;
}

constexpr int scrubPositions = 100;

void BM_Scrub(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    const Media& m = media();
    MediaAsset clip;
    clip.name = QStringLiteral("Footage");
    clip.kind = MediaKind::video;
    clip.path = m.clipPath;
    clip.hasVideoTrack = true;
    Composition composition;
    composition.duration = QMTime::fromSeconds(seconds);
    composition.layers.push_back(Layer(clip.name, LayerContent::video(clip.id), composition.fullRange()));
    const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
    const CoreLimit limit(cores);
    for (auto _ : state) {
        PlaybackController controller(std::make_unique<Player>(std::make_unique<MonotonicClock>(), nullptr));
        controller.update(project, composition);
        while (controller.isBuilding() || !controller.player().currentItem())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        std::mt19937 random(7);
        std::uniform_int_distribution<qint64> frames(0, composition.frameCount() - 1);
        std::vector<double> latencies;
        controller.beginScrub();
        for (int i = 0; i < scrubPositions; ++i) {
            const QMTime target = composition.frameRate.timeForFrame(frames(random));
            if (target == controller.displayedTime())
                continue;
            QElapsedTimer clock;
            clock.start();
            controller.scrub(target);
            while (controller.displayedTime() != target)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            latencies.push_back(double(clock.nsecsElapsed()) / 1e9);
        }
        QFuture<void> ending = controller.endScrub();
        while (!ending.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        reportLatencies(state, latencies);
    }
}

void BM_Scrub_PlainSeek_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no footage clip (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    for (auto _ : state) {
        PlainSeeker seeker(media().clipPath, cores == Cores::one ? 1 : 0);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> frames(0, int(seconds * 30) - 1);
        std::vector<double> latencies;
        for (int i = 0; i < scrubPositions; ++i) {
            const double at = frames(random) / 30.0;
            QElapsedTimer clock;
            clock.start();
            if (!seeker.frameAt(at)) {
                state.SkipWithError("the plain loop could not read the frame");
                return;
            }
            latencies.push_back(double(clock.nsecsElapsed()) / 1e9);
        }
        reportLatencies(state, latencies);
    }
}

BENCHMARK_CAPTURE(BM_Playback, full_allCores, 1.0, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback, half_allCores, 0.5, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback, full_oneThread, 1.0, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback, half_oneThread, 0.5, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback_FfmpegFilterGraph_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback_FfmpegFilterGraph_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Scrub, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Scrub, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Scrub_PlainSeek_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Scrub_PlainSeek_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K, half, 0.5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K, quarter, 0.25)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K_FfmpegRealTime_Baseline, half, 0.5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K_FfmpegRealTime_Baseline, quarter, 0.25)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

// The ratio of one latency counter of two runs.
void printCounterRatio(const RatioReporter& reporter, const char* label, const std::string& measured,
                       const std::string& baseline, const std::string& key)
{
    const std::optional<double> a = reporter.counter(measured, key), b = reporter.counter(baseline, key);
    if (a && b && *b > 0)
        std::printf("%s: %.2fx (%.1f vs %.1f)\n", label, *a / *b, *a, *b);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The blank canvas movie goes to a scratch cache folder.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QGuiApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    reporter.printRatio("playback drawing per frame, Full / ffmpeg filtergraph, all cores",
                        "BM_Playback/full_allCores/iterations:1/manual_time",
                        "BM_Playback_FfmpegFilterGraph_Baseline/allCores/iterations:1/manual_time");
    reporter.printRatio("playback drawing per frame, Full / ffmpeg filtergraph, one core",
                        "BM_Playback/full_oneThread/iterations:1/manual_time",
                        "BM_Playback_FfmpegFilterGraph_Baseline/oneThread/iterations:1/manual_time");
    for (const char* cores : {"allCores", "oneThread"}) {
        const std::string half = std::string("BM_Playback/half_") + cores + "/iterations:1/manual_time";
        const std::string full = std::string("BM_Playback/full_") + cores + "/iterations:1/manual_time";
        reporter.printRatio(std::string("1080p playback drawing per frame, Half / Full, ") + cores, half, full);
        printCounterRatio(reporter,
                          qPrintable(QStringLiteral("1080p playback processor time, Half / Full, %1").arg(cores)),
                          half, full, "cpuPercent");
    }
    for (const char* size : {"half", "quarter"}) {
        const std::string ours = std::string("BM_Playback4K/") + size + "/iterations:1/manual_time";
        const std::string theirs =
            std::string("BM_Playback4K_FfmpegRealTime_Baseline/") + size + "/iterations:1/manual_time";
        const std::optional<double> shown = reporter.counter(ours, "shown"),
                                    dropped = reporter.counter(ours, "dropped");
        if (shown && dropped)
            std::printf("4K30 playback at %s: %.0f of %.0f frames shown, %.0f dropped\n", size, *shown, seconds * 30,
                        *dropped);
        printCounterRatio(
            reporter,
            qPrintable(QStringLiteral("4K30 playback processor time at %1 / ffmpeg decoding and scaling in real time")
                           .arg(size)),
            ours, theirs, "cpuPercent");
    }
    for (const char* cores : {"allCores", "oneThread"}) {
        const std::string measured = std::string("BM_Scrub/") + cores + "/iterations:1/manual_time";
        const std::string baseline = std::string("BM_Scrub_PlainSeek_Baseline/") + cores + "/iterations:1/manual_time";
        for (const char* key : {"p50_ms", "p95_ms"})
            printCounterRatio(
                reporter, qPrintable(QStringLiteral("scrub latency %1 / plain libavcodec seek, %2").arg(key, cores)),
                measured, baseline, key);
    }
    return reporter.anyFailed() ? 1 : 0;
}
