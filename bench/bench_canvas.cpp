// The blank canvas movie: writing it from nothing (encoding its one 16 x 16
// frame, muxing, replacing the file atomically and probing it back) into a
// fresh folder, and the later calls that find it whole, against the ffmpeg
// command making the same movie from its colour source, run as a command in
// the same process run, on one thread and on all cores. The ratios are
// printed after the table.

#include "RatioReporter.h"

#include "platform/media/BlankCanvasSource.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include "FfmpegCommand.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// This program's time limit for one ffmpeg run.
bool runFfmpegFor(const QStringList& arguments)
{
    return benchsupport::runFfmpeg(arguments, 60000);
}

void BM_BlankCanvas_Write(benchmark::State& state)
{
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        media::BlankCanvasSource source(dir.filePath(QString::number(round++)));
        benchmark::DoNotOptimize(source.asset());
    }
}

// A later run: the movie is there and is only probed.
void BM_BlankCanvas_FoundWhole(benchmark::State& state)
{
    QTemporaryDir dir;
    media::BlankCanvasSource(dir.path()).asset();
    for (auto _ : state) {
        media::BlankCanvasSource source(dir.path());
        benchmark::DoNotOptimize(source.asset());
    }
}

void BM_FfmpegBlankMovie_Baseline(benchmark::State& state, const char* threads)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("the ffmpeg command is missing");
        return;
    }
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("blank.mov"));
    for (auto _ : state) {
        if (!runFfmpegFor({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("color=c=black:s=16x16:r=30"), QStringLiteral("-frames:v"),
                           QStringLiteral("1"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                           QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-threads"),
                           QLatin1String(threads), out}))
            state.SkipWithError("ffmpeg failed");
    }
}

BENCHMARK(BM_BlankCanvas_Write)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlankCanvas_FoundWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegBlankMovie_Baseline, one_thread, "1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegBlankMovie_Baseline, all_cores, "0")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\n");
    for (const char* threads : {"one_thread", "all_cores"}) {
        const std::string baseline = std::string("BM_FfmpegBlankMovie_Baseline/") + threads + "/real_time";
        reporter.printRatio(std::string("write blank canvas / ffmpeg command, ") + threads,
                            "BM_BlankCanvas_Write/real_time", baseline);
        reporter.printRatio(std::string("find blank canvas whole / ffmpeg command, ") + threads,
                            "BM_BlankCanvas_FoundWhole/real_time", baseline);
    }
    return reporter.anyFailed() ? 1 : 0;
}
