// The audio effect processor and the peak normaliser.
//
// Processor: one second of 48 kHz stereo through echo, reverb and pitch
// (each pitch mode), in blocks of 512 frames as a mixer hands them over,
// single-threaded; "x_realtime" is how many seconds of audio one second of
// processing covers. A second case feeds the decaying tail after a burst,
// where feedback lines run down towards the smallest float values.
//
// Normaliser: measuring a 10-minute 48 kHz stereo clip (16-bit WAV and AAC),
// against `ffmpeg -af volumedetect -f null -` on the same file, run as a
// command in the same process run. The ratios are printed after the table.

#include "RatioReporter.h"

#include "effects/AudioEffectProcessor.h"
#include "effects/AudioNormalizer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include "FfmpegCommand.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// This program's time limit for one ffmpeg run.
bool runFfmpegFor(const QStringList& arguments)
{
    return benchsupport::runFfmpeg(arguments, 600000);
}

constexpr int rate = 48000;
constexpr qint64 blockFrames = 512;

AudioEffectSnapshot allEffects(AudioPitchMode mode)
{
    return AudioEffectSnapshot{0.35, 180, 0.4, 0.3, 0.6, 1.2599, mode};
}

std::vector<float> noiseSecond()
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(size_t(rate) * 2);
    for (float& s : v)
        s = dist(rng);
    return v;
}

void processSecond(AudioEffectDSP& dsp, std::vector<float>& block)
{
    for (qint64 f = 0; f < rate; f += blockFrames)
        dsp.process(block.data() + f * 2, std::min(blockFrames, rate - f));
}

void BM_AudioEffects_EchoReverbPitch(benchmark::State& state)
{
    const auto mode = AudioPitchMode(state.range(0));
    const bool tail = state.range(1) != 0;
    AudioEffectDSP dsp(allEffects(mode));
    dsp.prepare(rate, 2);
    const std::vector<float> input = tail ? std::vector<float>(size_t(rate) * 2, 0.0f) : noiseSecond();
    std::vector<float> block = noiseSecond();
    processSecond(dsp, block); // lines full of sound before the first timing
    for (auto _ : state) {
        state.PauseTiming();
        block = input;
        state.ResumeTiming();
        processSecond(dsp, block);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(mode == AudioPitchMode::linked ? "linked" : "keepDuration")
                   + (tail ? ", decaying tail" : ", noise"));
}

// The clips, made once per run: a tone with a little noise, ten minutes.
struct Clips {
    QTemporaryDir dir;
    std::map<std::string, QString> paths;
};

const Clips& clips()
{
    static const std::unique_ptr<Clips> made = [] {
        auto c = std::make_unique<Clips>();
        if (!benchsupport::haveFfmpeg() || !c->dir.isValid())
            return c;
        const QString source = QStringLiteral("sine=frequency=440:sample_rate=48000:duration=600");
        const std::pair<const char*, QStringList> formats[] = {
            {"wav", {QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")}},
            {"m4a", {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("192k")}},
        };
        for (const auto& [extension, codec] : formats) {
            const QString path = c->dir.filePath(QStringLiteral("clip.") + QLatin1String(extension));
            if (runFfmpegFor(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                         QStringLiteral("-ac"), QStringLiteral("2")}
                             + codec + QStringList{path}))
                c->paths[extension] = path;
        }
        return c;
    }();
    return *made;
}

QString clipPath(benchmark::State& state, const char* extension)
{
    const auto found = clips().paths.find(extension);
    if (found == clips().paths.end()) {
        state.SkipWithError("the ffmpeg command is missing or could not make the clip");
        return {};
    }
    return found->second;
}

void BM_Normalize_TenMinutes(benchmark::State& state, const char* extension)
{
    const QString path = clipPath(state, extension);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        const MediaFileAsset asset(path);
        benchmark::DoNotOptimize(AudioNormalizer::measurePeakGain(asset, QMTime::zero, QMTime::fromSeconds(600)));
    }
}

void BM_FfmpegVolumedetect_TenMinutes_Baseline(benchmark::State& state, const char* extension)
{
    const QString path = clipPath(state, extension);
    if (path.isEmpty())
        return;
    for (auto _ : state) {
        if (!runFfmpegFor({QStringLiteral("-i"), path, QStringLiteral("-af"), QStringLiteral("volumedetect"),
                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}))
            state.SkipWithError("ffmpeg failed");
    }
}

BENCHMARK(BM_AudioEffects_EchoReverbPitch)
    ->ArgsProduct({{int(AudioPitchMode::keepDuration), int(AudioPitchMode::linked)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Normalize_TenMinutes, wav, "wav")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_FfmpegVolumedetect_TenMinutes_Baseline, wav, "wav")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Normalize_TenMinutes, m4a, "m4a")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FfmpegVolumedetect_TenMinutes_Baseline, m4a, "m4a")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\n");
    for (const char* extension : {"wav", "m4a"}) {
        const std::string suffix =
            std::string("/") + extension + "/iterations:" + (extension[0] == 'w' ? "5" : "3") + "/real_time";
        reporter.printRatio(std::string("normalise 10 min ") + extension + " / ffmpeg volumedetect",
                            "BM_Normalize_TenMinutes" + suffix, "BM_FfmpegVolumedetect_TenMinutes_Baseline" + suffix);
    }
    return 0;
}
