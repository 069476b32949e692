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
// played at Half and Quarter on a 1280 × 720 stage view painted as the
// window's is (aim: every frame shown, none dropped), in
// turn with ffmpeg decoding the same clip and scaling it to the same size
// as a user would ask it (`ffmpeg -i clip -vf scale=iw/2:-1 -f null -`, a
// whole process), on all cores and with the whole process pinned to one
// core: the processor time each spends on the ten seconds of the clip,
// medians of runs taken in turn (aim: 1.0 times ffmpeg's or less).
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
#include "ui/views/PlayerLayerView.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QApplication>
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
    // Destroyed at exit, which removes the temporary folder.
    static const std::unique_ptr<const Media> made = [] {
        auto m = std::make_unique<Media>();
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

// What one play-through took.
struct PlayRun {
    double seconds = 0;         // wall time from play to the end
    double cpuSeconds = 0;      // processor time of the whole process meanwhile
    Player::FrameCounts counts; // frames counted meanwhile
    qint64 painted = 0;         // frames the view painted
};

// The size of the stage's picture in a window filling a 1920 × 1080 screen.
const QSize stageSize(1280, 720);

// Plays `item` from the start to its end in real time; `shown` puts the
// frames on a stage view of stageSize, painted on this thread as the
// window's is.
PlayRun playOnce(const std::shared_ptr<const AssembledComposition>& item, bool shown = false)
{
    Player player(std::make_unique<MonotonicClock>(), nullptr);
    std::unique_ptr<PlayerLayerView> view;
    if (shown) {
        view = std::make_unique<PlayerLayerView>(&player);
        view->resize(stageSize);
        view->show();
    }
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
    PlayRun run;
    run.seconds = double(wall.nsecsElapsed()) / 1e9;
    run.cpuSeconds = processSeconds() - cpuBefore;
    const Player::FrameCounts after = player.frameCounts();
    run.counts.shown = after.shown - before.shown;
    run.counts.dropped = after.dropped - before.dropped;
    run.counts.drawn = after.drawn - before.drawn;
    run.counts.drawingTime = after.drawingTime - before.drawingTime;
    run.counts.footageReadAhead = after.footageReadAhead - before.footageReadAhead;
    run.counts.footageDecodedOnDemand = after.footageDecodedOnDemand - before.footageDecodedOnDemand;
    run.painted = view ? view->framesScaled() : 0;
    return run;
}

// Plays `item` from the start to its end in real time and reports what it
// took.
void playThrough(benchmark::State& state, const std::shared_ptr<const AssembledComposition>& item)
{
    const PlayRun run = playOnce(item);
    const double elapsed = run.seconds;
    const qint64 drawn = run.counts.drawn;
    const double meanDrawing = drawn > 0 ? double(run.counts.drawingTime.count()) / 1e9 / double(drawn) : 0;
    state.SetIterationTime(std::max(1e-9, meanDrawing));
    state.counters["shown"] = double(run.counts.shown);
    state.counters["fps"] = double(run.counts.shown) / elapsed;
    state.counters["dropped"] = double(run.counts.dropped);
    state.counters["drawn"] = double(drawn);
    state.counters["drawingPerPeriod"] = meanDrawing / framePeriod;
    state.counters["cpuPercent"] = 100 * run.cpuSeconds / elapsed;
    // Footage frames taken from those decoded ahead, and those decoded on
    // demand while playing.
    state.counters["readAhead"] = double(run.counts.footageReadAhead);
    state.counters["onDemand"] = double(run.counts.footageDecodedOnDemand);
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

// How many times each side of a 4K pair runs: QM_PLAYBACK_ROUNDS, else 3.
int rounds()
{
    bool ok = false;
    const int wanted = qEnvironmentVariableIntValue("QM_PLAYBACK_ROUNDS", &ok);
    return ok && wanted > 0 ? wanted : 3;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The player showing the 4K clip at `renderScale` (Half: 1/2, Quarter: 1/4)
// in real time on a stage view, then ffmpeg decoding the clip and scaling it to the same
// size as a user would ask it (`ffmpeg -i clip -vf scale=iw/2:-1 -f null
// -`, as fast as it can, a whole process), in turn, `rounds()` times each,
// every run printed beside the load it started under. The measure of each
// side is the processor time it spent on the ten seconds of the clip. The
// pair's time is the median of ours; its counters the anchor's median, the
// ratio of the medians, the median load and the frames shown and dropped
// (the median run's).
void BM_Playback4K_Pair(benchmark::State& state, int divisor, Cores cores)
{
    if (uhdClip().isEmpty()) {
        state.SkipWithError("no 4K clip (ffmpeg missing or failed)");
        return;
    }
    const std::shared_ptr<const AssembledComposition> item = assembledUhd(1.0 / divisor);
    const QStringList anchor{QStringLiteral("-nostdin"),
                             QStringLiteral("-v"),
                             QStringLiteral("error"),
                             QStringLiteral("-i"),
                             uhdClip(),
                             QStringLiteral("-vf"),
                             QStringLiteral("scale=iw/%1:-1").arg(divisor),
                             QStringLiteral("-f"),
                             QStringLiteral("null"),
                             QStringLiteral("-")};
    const CoreLimit limit(cores);
    const char* const label = divisor == 2 ? "Half" : "Quarter";
    for (auto _ : state) {
        std::vector<double> cpu[2], loads, shown, dropped;
        for (int round = 1; round <= rounds(); ++round) {
            for (int side = 0; side < 2; ++side) {
                const double load = oneMinuteLoad();
                double wall = 0;
                if (side == 0) {
                    const PlayRun run = playOnce(item, true);
                    if (run.painted < run.counts.shown / 2) {
                        state.SkipWithError("the stage view was not painted");
                        return;
                    }
                    cpu[0].push_back(run.cpuSeconds);
                    shown.push_back(double(run.counts.shown));
                    dropped.push_back(double(run.counts.dropped));
                    wall = run.seconds;
                } else {
                    const ChildRun run = runMeasured(QStringLiteral("ffmpeg"), anchor, int(seconds * 6000) + 60000);
                    if (!run.ok) {
                        state.SkipWithError("ffmpeg failed");
                        return;
                    }
                    cpu[1].push_back(run.cpuSeconds);
                    wall = run.wallSeconds;
                }
                loads.push_back(load);
                std::printf("  4K30 %s, %s, round %d, %s: %.2f s of processor time in %.2f s (load %.2f)\n", label,
                            coresName(cores), round, side == 0 ? "player" : "ffmpeg", cpu[side].back(), wall, load);
                std::fflush(stdout);
            }
        }
        const double mine = median(cpu[0]), theirs = median(cpu[1]);
        state.SetIterationTime(mine);
        state.counters["anchor_s"] = theirs;
        state.counters["ratio"] = mine / theirs;
        state.counters["load"] = median(loads);
        // The fewest shown and the most dropped of the runs.
        state.counters["shown"] = *std::min_element(shown.begin(), shown.end());
        state.counters["dropped"] = *std::max_element(dropped.begin(), dropped.end());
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
    const int shortRun = 30, longRun = int(seconds * 30);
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
BENCHMARK_CAPTURE(BM_Playback4K_Pair, half_allCores, 2, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K_Pair, quarter_allCores, 4, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K_Pair, half_oneThread, 2, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Playback4K_Pair, quarter_oneThread, 4, Cores::one)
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
    QApplication application(argc, argv);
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
        printCounterRatio(
            reporter,
            qPrintable(QStringLiteral("1080p playback processor time, Half / Full, %1").arg(QString::fromUtf8(cores))),
            half, full, "cpuPercent");
    }
    for (const char* cores : {"allCores", "oneThread"}) {
        for (const char* size : {"half", "quarter"}) {
            const std::string name =
                std::string("BM_Playback4K_Pair/") + size + "_" + cores + "/iterations:1/manual_time";
            const std::optional<double> ratio = reporter.counter(name, "ratio"), load = reporter.counter(name, "load"),
                                        shown = reporter.counter(name, "shown"),
                                        dropped = reporter.counter(name, "dropped");
            if (ratio && load && shown && dropped)
                std::printf(
                    "4K30 playback at %s, %s: processor time / ffmpeg decoding and scaling to the same size: "
                    "%.2fx (medians of %d runs each, taken in turn; load %.1f); at least %.0f of %.0f frames "
                    "shown, at most %.0f dropped\n",
                    size, cores, *ratio, rounds(), *load, *shown, seconds * 30, *dropped);
        }
    }
    for (const char* cores : {"allCores", "oneThread"}) {
        const std::string measured = std::string("BM_Scrub/") + cores + "/iterations:1/manual_time";
        const std::string baseline = std::string("BM_Scrub_PlainSeek_Baseline/") + cores + "/iterations:1/manual_time";
        for (const char* key : {"p50_ms", "p95_ms"})
            printCounterRatio(reporter,
                              qPrintable(QStringLiteral("scrub latency %1 / plain libavcodec seek, %2")
                                             .arg(QString::fromUtf8(key), QString::fromUtf8(cores))),
                              measured, baseline, key);
    }
    return reporter.anyFailed() ? 1 : 0;
}
