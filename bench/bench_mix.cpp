// The audio mixer against what a user would reach for: eight stereo tracks
// of 60 s, each with a fade-in and fade-out made of 0.1 s volume ramps and an
// echo (a feedback delay) on its audio, mixed to 48 kHz stereo in 1024-frame
// blocks, against `ffmpeg -i … -filter_complex amix=inputs=8 -f null -` on
// the same files. Once on one thread and once with one mix per core at the
// same time. The "x_realtime" counter is seconds of mix made per second.

#include "RatioReporter.h"
#include "platform/media/AudioMixEngine.h"

#include "FfmpegCommand.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

// This program's time limit for one ffmpeg run.
bool runFfmpegFor(const QStringList& arguments)
{
    return benchsupport::runFfmpeg(arguments, 600000);
}

constexpr int trackCount = 8;
constexpr int clipSeconds = 60;
constexpr qint64 blockFrames = 1024;

int cores()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Eight 60 s stereo 16-bit WAV files of different tones, made once per run.
struct Clips {
    QTemporaryDir dir;
    QStringList paths;
};

const Clips& clips()
{
    static const std::unique_ptr<Clips> made = [] {
        auto c = std::make_unique<Clips>();
        if (!benchsupport::haveFfmpeg() || !c->dir.isValid())
            return c;
        for (int i = 0; i < trackCount; ++i) {
            const QString path = c->dir.filePath(QStringLiteral("track%1.wav").arg(i));
            const QString source =
                QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=%2").arg(220 + 55 * i).arg(clipSeconds);
            if (!runFfmpegFor({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                               QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
                               QStringLiteral("pcm_s16le"), path}))
                return std::make_unique<Clips>();
            c->paths.append(path);
        }
        return c;
    }();
    return *made;
}

// A feedback delay: 250 ms, feedback 0.4, half wet. Its line is made in
// `prepare`, so `process` allocates nothing.
struct Echo {
    std::vector<float> line;
    size_t at = 0;

    void prepare(const media::AudioMixFormat& format)
    {
        line.assign(size_t(format.sampleRate / 4) * size_t(format.channelCount), 0.0f);
        at = 0;
    }

    void process(float* samples, qint64 frames, int channels)
    {
        size_t left = size_t(frames) * size_t(channels);
        // In runs up to the end of the line, so that the inner loop has no
        // wrap test and vectorises.
        while (left > 0) {
            const size_t run = std::min(left, line.size() - at);
            float* delayLine = line.data() + at;
            for (size_t i = 0; i < run; ++i) {
                const float delayed = delayLine[i];
                delayLine[i] = samples[i] + 0.4f * delayed;
                samples[i] = 0.5f * samples[i] + 0.5f * delayed;
            }
            samples += run;
            left -= run;
            at = (at + run) % line.size();
        }
    }
};

std::vector<media::AudioMixTrack> mixTracks(const QStringList& paths, std::vector<Echo>& echoes)
{
    echoes.assign(size_t(paths.size()), Echo{});
    std::vector<media::AudioMixTrack> tracks;
    for (int i = 0; i < paths.size(); ++i) {
        media::AudioMixTrack track;
        media::AudioMixSegment segment;
        segment.timelineStart = MediaTime::make(0, 1);
        segment.duration = MediaTime::make(clipSeconds, 1);
        segment.path = paths[i];
        track.segments.push_back(segment);
        // A one-second fade at each end, as 0.1 s ramps over the whole length.
        const auto fade = [](double t) { return float(std::min({1.0, t, double(clipSeconds) - t})); };
        for (int step = 0; step < clipSeconds * 10; ++step)
            track.volume.setVolumeRamp(fade(step / 10.0), fade((step + 1) / 10.0),
                                       {MediaTime::make(step, 10), MediaTime::make(1, 10)});
        Echo* echo = &echoes[size_t(i)];
        track.hook.prepare = [echo](const media::AudioMixFormat& format, qint64) { echo->prepare(format); };
        track.hook.process = [echo](float* samples, qint64 frames, int channels) {
            echo->process(samples, frames, channels);
        };
        tracks.push_back(std::move(track));
    }
    return tracks;
}

bool mixOnce(const QStringList& paths)
{
    std::vector<Echo> echoes;
    media::AudioMixEngine engine(mixTracks(paths, echoes), blockFrames);
    std::vector<float> block(size_t(blockFrames) * 2);
    const qint64 total = qint64(clipSeconds) * media::AudioMixEngine::sampleRate;
    for (qint64 frame = 0; frame < total; frame += blockFrames) {
        engine.renderFrames(frame, std::min(blockFrames, total - frame), block.data());
        benchmark::DoNotOptimize(block.data());
    }
    return engine.errors().empty();
}

bool ffmpegAmix(const QStringList& paths)
{
    QStringList arguments;
    for (const QString& path : paths)
        arguments << QStringLiteral("-i") << path;
    arguments << QStringLiteral("-filter_complex") << QStringLiteral("amix=inputs=%1").arg(paths.size())
              << QStringLiteral("-filter_complex_threads") << QStringLiteral("1") << QStringLiteral("-threads")
              << QStringLiteral("1") << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return runFfmpegFor(arguments);
}

// `mix` once per iteration on one thread, or once per core at the same time,
// timed by the wall clock.
template <class Mix>
void mixTimed(benchmark::State& state, bool allCores, Mix mix)
{
    const QStringList& paths = clips().paths;
    if (paths.size() != trackCount) {
        state.SkipWithError("the ffmpeg command is missing or could not make the tracks");
        return;
    }
    const int threads = allCores ? cores() : 1;
    for (auto _ : state) {
        std::atomic<bool> failed = false;
        if (threads == 1) {
            failed = !mix(paths);
        } else {
            std::vector<std::thread> workers;
            for (int i = 0; i < threads; ++i)
                workers.emplace_back([&] {
                    if (!mix(paths))
                        failed = true;
                });
            for (std::thread& worker : workers)
                worker.join();
        }
        if (failed) {
            state.SkipWithError("the mix failed");
            return;
        }
    }
    state.counters["x_realtime"] =
        benchmark::Counter(double(clipSeconds) * threads * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_MixEngine_EightTracks(benchmark::State& state, bool allCores)
{
    mixTimed(state, allCores, mixOnce);
}
void BM_FfmpegAmix_EightTracks_Baseline(benchmark::State& state, bool allCores)
{
    mixTimed(state, allCores, ffmpegAmix);
}
BENCHMARK_CAPTURE(BM_MixEngine_EightTracks, oneThread, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegAmix_EightTracks_Baseline, oneThread, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_MixEngine_EightTracks, allCores, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_FfmpegAmix_EightTracks_Baseline, allCores, true)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\nEight 60 s stereo tracks with ramps and an echo each, %d cores.\n", cores());
    for (const char* mode : {"oneThread", "allCores"}) {
        const std::string suffix = std::string("/") + mode + "/real_time";
        reporter.printRatio(std::string("mix engine / ffmpeg amix, ") + mode, "BM_MixEngine_EightTracks" + suffix,
                            "BM_FfmpegAmix_EightTracks_Baseline" + suffix);
        if (const auto speed = reporter.counter("BM_MixEngine_EightTracks" + suffix, "x_realtime"))
            std::printf("mix engine, %s: %.0fx real time\n", mode, *speed);
        if (const auto speed = reporter.counter("BM_FfmpegAmix_EightTracks_Baseline" + suffix, "x_realtime"))
            std::printf("ffmpeg amix, %s: %.0fx real time\n", mode, *speed);
    }
    return reporter.anyFailed() ? 1 : 0;
}
