// Video decoding against outside anchors in the same run, in wall-clock time.
//
// Sequential: every frame of a 60 s 1080p30 H.264 clip through the video
// track reader to working pixels (BGRA) against the ffmpeg command
// `ffmpeg -i clip -pix_fmt bgra -f null -` (a whole process: over a minute
// of video its start-up hardly counts), once with the process pinned to one
// core on both sides (and one decoder thread) and once on all cores.
// "speed" below is ffmpeg's time over ours (aim: 0.9 or more).
//
// Precise seek: open the clip and read the frame at a random time (a
// 250-frame group of pictures, so most times lie far from a keyframe),
// against the plain libavformat/libavcodec loop doing the same in this
// process (PlainSeek.h), the same times in the same order: an ffmpeg
// process would count its start-up against it. The ratio is our time over
// the loop's (aim: 1.2 or less).
//
// The clip is made once and kept in the temporary folder for later runs.

#include "CopyTiming.h"
#include "PlainSeek.h"
#include "RatioReporter.h"
#include "TinyRun.h"

#include "platform/media/VideoTrackReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QStringList>

#include "FfmpegCommand.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// This program's time limit for one ffmpeg run.
bool runFfmpegFor(const QStringList& arguments)
{
    return benchsupport::runFfmpeg(arguments, 1800000);
}

// A tiny run (TinyRun.h): two small seconds and two seeks.
const int clipSeconds = benchsupport::sized(60, 2);
constexpr int clipRate = 30;
const int seekCount = benchsupport::sized(8, 2);
const QSize clipSize = benchsupport::sized(QSize(1920, 1080), QSize(320, 180));

// The clip, made on first use (written to a temporary name and renamed, so
// an interrupted run leaves no half clip); empty when it cannot be made.
const QString& clipPath()
{
    static const QString path = []() -> QString {
        if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
            return {};
        const QString folder = QDir::temp().filePath(QStringLiteral("quillmoor-bench-%1").arg(getuid()));
        if (!QDir().mkpath(folder))
            return {};
        const QString file = folder
                           + benchsupport::sized(QStringLiteral("/decode-1080p30-60s-gop250.mp4"),
                                                 QStringLiteral("/decode-tiny-2s-gop250.mp4"));
        if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
            return file;
        const QString partial = file + QStringLiteral(".part.mp4");
        std::fprintf(stderr, "making %s (once)...\n", qPrintable(file));
        const bool made = runFfmpegFor({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                                            .arg(clipSize.width())
                                            .arg(clipSize.height())
                                            .arg(clipRate)
                                            .arg(clipSeconds),
                                        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                        QStringLiteral("veryfast"), QStringLiteral("-g"), QStringLiteral("250"),
                                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), partial});
        if (!made || !QFile::rename(partial, file)) {
            QFile::remove(partial);
            return {};
        }
        return file;
    }();
    return path;
}

bool haveClip(benchmark::State& state)
{
    if (clipPath().isEmpty()) {
        state.SkipWithError("the ffmpeg command is missing or could not make the clip");
        return false;
    }
    return true;
}

// The decoder's thread count for an argument of 1 (one thread) or 0 (all).
const char* threadLabel(benchmark::State& state)
{
    return state.range(0) == 1 ? "one thread" : "all cores";
}

benchsupport::Cores coresOf(benchmark::State& state)
{
    return state.range(0) == 1 ? benchsupport::Cores::one : benchsupport::Cores::all;
}

void BM_Decode_Sequential(benchmark::State& state)
{
    if (!haveClip(state))
        return;
    const int threads = int(state.range(0));
    const benchsupport::CoreLimit limit(coresOf(state));
    qint64 frames = 0;
    for (auto _ : state) {
        VideoTrackReader reader(clipPath(), 0, threads);
        for (int n = 0; n < clipSeconds * clipRate; ++n) {
            const VideoFrame frame = reader.frameAt(MediaTime::make(n, clipRate));
            benchmark::DoNotOptimize(frame.picture.constBits());
            ++frames;
        }
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.SetLabel(threadLabel(state));
}

void BM_Decode_Sequential_FfmpegBaseline(benchmark::State& state)
{
    if (!haveClip(state))
        return;
    const QString threads = QString::number(state.range(0));
    const benchsupport::CoreLimit limit(coresOf(state));
    for (auto _ : state) {
        if (!runFfmpegFor({QStringLiteral("-threads"), threads, QStringLiteral("-filter_threads"), threads,
                           QStringLiteral("-i"), clipPath(), QStringLiteral("-pix_fmt"), QStringLiteral("bgra"),
                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}))
            state.SkipWithError("ffmpeg failed");
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()) * clipSeconds * clipRate, benchmark::Counter::kIsRate);
    state.SetLabel(threadLabel(state));
}

// The same random frame times for both sides.
std::vector<int> seekFrames()
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> frame(0, clipSeconds * clipRate - 1);
    std::vector<int> frames(seekCount);
    for (int& f : frames)
        f = frame(random);
    return frames;
}

void BM_PreciseSeek(benchmark::State& state)
{
    if (!haveClip(state))
        return;
    const std::vector<int> frames = seekFrames();
    size_t next = 0;
    for (auto _ : state) {
        VideoTrackReader reader(clipPath());
        const VideoFrame frame = reader.frameAt(MediaTime::make(frames[next++ % frames.size()], clipRate));
        benchmark::DoNotOptimize(frame.picture.constBits());
    }
}

void BM_PreciseSeek_PlainLoop_Baseline(benchmark::State& state)
{
    if (!haveClip(state))
        return;
    const std::vector<int> frames = seekFrames();
    size_t next = 0;
    for (auto _ : state) {
        benchsupport::PlainSeeker seeker(clipPath());
        if (!seeker.frameAt(double(frames[next++ % frames.size()]) / clipRate))
            state.SkipWithError("the plain loop could not read the frame");
    }
}

BENCHMARK(BM_Decode_Sequential)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_Decode_Sequential_FfmpegBaseline)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PreciseSeek)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(seekCount);
BENCHMARK(BM_PreciseSeek_PlainLoop_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(seekCount);

} // namespace

int main(int argc, char** argv)
{
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\n");
    for (const char* threads : {"1", "0"}) {
        const std::string suffix = std::string("/") + threads + "/iterations:1/real_time";
        const auto ours = reporter.time("BM_Decode_Sequential" + suffix);
        const auto theirs = reporter.time("BM_Decode_Sequential_FfmpegBaseline" + suffix);
        if (ours && theirs && *ours > 0)
            std::printf("sequential 1080p30 decode to BGRA, %s: speed %.2fx ffmpeg's\n",
                        threads[0] == '1' ? "one thread" : "all cores", *theirs / *ours);
    }
    const std::string seek = "/iterations:" + std::to_string(seekCount) + "/real_time";
    reporter.printRatio("open + precise seek, 250-frame GOP / plain libavcodec loop", "BM_PreciseSeek" + seek,
                        "BM_PreciseSeek_PlainLoop_Baseline" + seek);
    return reporter.anyFailed() ? 1 : 0;
}
