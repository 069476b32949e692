// The media-picture services against the ffmpeg commands a user would run
// for the same pictures, in the same run, on one thread and on all cores:
//
// - Waveform of a 10-minute stereo AAC clip (decode, mix to mono, resample to
//   22050 Hz, fold into peaks) against `ffmpeg -i clip -ac 1 -ar 22050 -f
//   null -` (decode, mix, resample, discard).
// - Thumbnails of 50 different 1920 × 1080 clips of 10 s through the
//   thumbnail service (frame near 1 s, 240 pixels wide), from the first
//   request until the last picture is back on the GUI thread, against
//   `ffmpeg -ss 1 -i clip -frames:v 1 -vf scale=240:-1` run over the same
//   clips one after another.
//
// One thread: the whole process (and the ffmpeg it starts) is pinned to one
// core, the service gets a pool of one thread and ffmpeg `-threads 1`. All
// cores: the service's own pool of two to four threads and ffmpeg's default
// threading. The media are made once per run in a temporary folder.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "media/MediaPictureWork.h"
#include "media/ThumbnailService.h"
#include "media/Waveform.h"
#include "platform/media/MediaAccessManager.h"
#include "RatioReporter.h"
#include "TinyRun.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

using namespace benchsupport;

namespace {

// A tiny run (TinyRun.h): seconds of sound and two small short clips.
const int clipCount = sized(50, 2);
const int audioSeconds = sized(600, 5);
const QString clipSource = sized(QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=10"),
                                 QStringLiteral("testsrc2=size=320x180:rate=25:duration=2"));
const int thumbnailIterations = sized(2, 1);
const int waveformIterations = sized(3, 1);

struct Media {
    QTemporaryDir folder;
    QString audioPath;
    std::vector<QString> clipPaths;
    bool ok = false;
};

const Media& media()
{
    // Destroyed at exit, which removes the temporary folder.
    static const std::unique_ptr<const Media> made = [] {
        auto m = std::make_unique<Media>();
        if (!haveFfmpeg())
            return m;
        m->audioPath = m->folder.filePath(QStringLiteral("ten-minutes.m4a"));
        // Two different tones, so the channels are not copies of each other.
        if (!runFfmpeg(
                {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("aevalsrc=0.5*sin(2*PI*440*t)|0.3*sin(2*PI*660*t):s=48000:d=%1").arg(audioSeconds),
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                 m->audioPath},
                600000))
            return m;
        for (int i = 0; i < clipCount; ++i) {
            const QString path = m->folder.filePath(QStringLiteral("clip%1.mp4").arg(i));
            // A different hue per clip, so no two files hold the same pictures.
            if (!runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                            (clipSource + QStringLiteral(",hue=h=%1")).arg(i * 7), QStringLiteral("-c:v"),
                            QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                            QStringLiteral("-g"), QStringLiteral("50"), QStringLiteral("-pix_fmt"),
                            QStringLiteral("yuv420p"), QStringLiteral("-threads"), QStringLiteral("2"), path},
                           600000))
                return m;
            m->clipPaths.push_back(path);
        }
        m->ok = true;
        return m;
    }();
    return *made;
}

void BM_Waveform(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no media (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const std::optional<Waveform> waveform = Waveform::generate(media().audioPath, 4000);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!waveform) {
            state.SkipWithError("no waveform");
            return;
        }
        state.counters["peaks"] = double(waveform->peaks.size());
    }
}

void BM_Waveform_Ffmpeg_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no media (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    for (auto _ : state) {
        QStringList arguments;
        if (cores == Cores::one)
            arguments << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-filter_threads")
                      << QStringLiteral("1");
        arguments << QStringLiteral("-i") << media().audioPath << QStringLiteral("-ac") << QStringLiteral("1")
                  << QStringLiteral("-ar") << QStringLiteral("22050") << QStringLiteral("-f") << QStringLiteral("null")
                  << QStringLiteral("-");
        QElapsedTimer clock;
        clock.start();
        if (!runFfmpeg(arguments, 600000)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

void BM_Thumbnails(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no media (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    std::vector<MediaAsset> assets;
    for (const QString& path : media().clipPaths) {
        MediaAsset asset;
        asset.kind = MediaKind::video;
        asset.path = path;
        asset.hasVideoTrack = true;
        assets.push_back(asset);
    }
    for (auto _ : state) {
        // A fresh pool (its threads start under the pin) and an empty store.
        QThreadPool pool;
        pool.setMaxThreadCount(cores == Cores::one ? 1 : mediapictures::pool().maxThreadCount());
        pool.setThreadPriority(QThread::LowPriority);
        MediaAccessManager access(BookmarkFacility::noBookmarks());
        ThumbnailService service(access, pool);
        QEventLoop loop;
        QObject::connect(&service, &ThumbnailService::thumbnailsChanged, &loop, [&] {
            if (service.thumbnails().size() == clipCount)
                loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        for (const MediaAsset& asset : assets)
            service.requestThumbnail(asset);
        loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        pool.waitForDone();
        state.counters["width"] = service.thumbnails().cbegin()->width();
    }
}

void BM_Thumbnails_Ffmpeg_Baseline(benchmark::State& state, Cores cores)
{
    if (!media().ok) {
        state.SkipWithError("no media (ffmpeg missing or failed)");
        return;
    }
    const CoreLimit limit(cores);
    QTemporaryDir out;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < clipCount; ++i) {
            QStringList arguments;
            if (cores == Cores::one)
                arguments << QStringLiteral("-threads") << QStringLiteral("1") << QStringLiteral("-filter_threads")
                          << QStringLiteral("1");
            arguments << QStringLiteral("-ss") << QStringLiteral("1") << QStringLiteral("-i") << media().clipPaths[i]
                      << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-vf")
                      << QStringLiteral("scale=240:-1") << out.filePath(QStringLiteral("thumb%1.png").arg(i));
            if (!runFfmpeg(arguments, 600000)) {
                state.SkipWithError("ffmpeg failed");
                return;
            }
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}

BENCHMARK_CAPTURE(BM_Waveform, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(waveformIterations);
BENCHMARK_CAPTURE(BM_Waveform_Ffmpeg_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(waveformIterations);
BENCHMARK_CAPTURE(BM_Waveform, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(waveformIterations);
BENCHMARK_CAPTURE(BM_Waveform_Ffmpeg_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(waveformIterations);
BENCHMARK_CAPTURE(BM_Thumbnails, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(thumbnailIterations);
BENCHMARK_CAPTURE(BM_Thumbnails_Ffmpeg_Baseline, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(thumbnailIterations);
BENCHMARK_CAPTURE(BM_Thumbnails, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(thumbnailIterations);
BENCHMARK_CAPTURE(BM_Thumbnails_Ffmpeg_Baseline, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(thumbnailIterations);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    const std::string waveformRun = "/iterations:" + std::to_string(waveformIterations) + "/manual_time";
    const std::string thumbnailRun = "/iterations:" + std::to_string(thumbnailIterations) + "/manual_time";
    for (const char* cores : {"oneThread", "allCores"}) {
        const std::string c = cores;
        reporter.printRatio("waveform of 10 min stereo AAC / ffmpeg mono 22050 Hz decode, " + c,
                            "BM_Waveform/" + c + waveformRun, "BM_Waveform_Ffmpeg_Baseline/" + c + waveformRun);
        reporter.printRatio("thumbnails of 50 1080p clips / ffmpeg -ss 1 scale=240:-1 over them, " + c,
                            "BM_Thumbnails/" + c + thumbnailRun, "BM_Thumbnails_Ffmpeg_Baseline/" + c + thumbnailRun);
    }
    return reporter.anyFailed() ? 1 : 0;
}
