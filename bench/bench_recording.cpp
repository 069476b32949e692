// Writing a screen recording: ten seconds of 1920 × 1080 pictures at 30 a
// second (300 pictures) with 48 kHz stereo sound, handed to the screen
// stream writer as the capture threads hand them (each taken before the
// next comes, so none is dropped), through H.264 (veryfast) and AAC into a
// QuickTime movie. The time is the whole recording: converting, encoding,
// muxing and finishing.
//
// Baseline in the same run: the ffmpeg command encoding the same raw
// pictures and the same tone with the same encoders and preset. Both run
// pinned to one core, to two cores (where the recording must keep up with
// 30 pictures a second) and on all cores; the ffmpeg command inherits the
// pinning.

#include "FfmpegCommand.h"
#include "RatioReporter.h"
#include "TinyRun.h"
#include "capture/ScreenStreamOutputHandler.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sched.h>

using namespace benchsupport;

namespace {

// A tiny run (TinyRun.h): a third of a second of small pictures.
const int width = sized(1920, 320);
const int height = sized(1080, 180);
const int pictureCount = sized(300, 10);
// Distinct pictures, repeated: the raw file for ffmpeg stays under 2 GB.
const int distinctPictures = sized(60, 5);
constexpr int soundChunk = 1024;

enum class Pinning { one, two, all };

const char* pinningName(Pinning pinning)
{
    switch (pinning) {
    case Pinning::one:
        return "oneCore";
    case Pinning::two:
        return "twoCores";
    case Pinning::all:
        return "allCores";
    }
    return "";
}

// While it lives, this process (and what it starts) runs on the cores asked for.
class Pin {
public:
    explicit Pin(Pinning pinning)
    {
        sched_getaffinity(0, sizeof m_saved, &m_saved);
        if (pinning == Pinning::all)
            return;
        cpu_set_t set;
        CPU_ZERO(&set);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < (pinning == Pinning::one ? 1 : 2); ++cpu) {
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &set);
                ++taken;
            }
        }
        sched_setaffinity(0, sizeof set, &set);
    }
    ~Pin() { sched_setaffinity(0, sizeof m_saved, &m_saved); }

private:
    cpu_set_t m_saved;
};

// A desktop-like picture: bands, text-like blocks and a moving window.
QImage picture(int index)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(38, 40, 46));
    QPainter painter(&image);
    for (int row = 0; row < 40; ++row)
        painter.fillRect(80, 60 + row * 24, 600 + (row * 131) % 800, 12, QColor::fromHsv((row * 23) % 360, 60, 200));
    const int x = 200 + index * 12;
    painter.fillRect(x, 300, 700, 450, QColor(230, 230, 236));
    painter.fillRect(x + 40, 360, 620, 300, QColor::fromHsv((index * 6) % 360, 180, 220));
    return image;
}

struct Media {
    QTemporaryDir folder;
    std::vector<QImage> pictures;
    std::vector<float> tone; // as long as the pictures, interleaved stereo
    QString rawPictures;
    bool ok = false;
};

Media& media()
{
    static Media m = [] {
        Media made;
        QFile raw(made.folder.filePath(QStringLiteral("pictures.bgra")));
        if (!raw.open(QIODevice::WriteOnly))
            return made;
        for (int i = 0; i < distinctPictures; ++i) {
            made.pictures.push_back(picture(i));
            raw.write(reinterpret_cast<const char*>(made.pictures.back().constBits()),
                      made.pictures.back().sizeInBytes());
        }
        made.rawPictures = raw.fileName();
        const int frames = 48000 * pictureCount / 30;
        made.tone.resize(size_t(frames) * 2);
        for (int i = 0; i < frames; ++i)
            made.tone[size_t(2 * i)] = made.tone[size_t(2 * i + 1)] =
                float(0.125 * std::sin(2 * M_PI * 440 * i / 48000.0));
        made.ok = true;
        return made;
    }();
    return m;
}

void BM_Recording(benchmark::State& state, Pinning pinning)
{
    Media& m = media();
    if (!m.ok) {
        state.SkipWithError("the pictures could not be made");
        return;
    }
    const Pin pin(pinning);
    const QString output = m.folder.filePath(QStringLiteral("recording.mov"));
    ScreenStreamOutputHandler handler;
    for (auto _ : state) {
        QFile::remove(output);
        handler.prepareWriter(QUrl::fromLocalFile(output), width, height);
        qint64 soundSent = 0;
        for (int i = 0; i < pictureCount; ++i) {
            const double time = i / 30.0;
            // The sound up to this picture's time, as the monitor hands it.
            for (; soundSent < qint64(std::llround(time * 48000)); soundSent += soundChunk) {
                capture::CaptureSample sound;
                sound.type = capture::CaptureSample::Type::audio;
                sound.time = double(soundSent) / 48000;
                sound.sound.assign(m.tone.begin() + soundSent * 2, m.tone.begin() + (soundSent + soundChunk) * 2);
                handler.deliver(std::move(sound));
            }
            capture::CaptureSample frame;
            frame.time = time;
            frame.status = capture::FrameStatus::complete;
            frame.image = m.pictures[size_t(i % distinctPictures)];
            handler.deliver(std::move(frame));
            handler.drain();
        }
        QFuture<std::optional<QString>> finished = handler.finish(false);
        finished.waitForFinished();
        if (!finished.result()) {
            state.SkipWithError("the recording was not written");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(pictureCount, benchmark::Counter::kIsIterationInvariantRate);
    QFile::remove(output);
}

void BM_Recording_Ffmpeg_Baseline(benchmark::State& state, Pinning pinning)
{
    Media& m = media();
    if (!m.ok || !haveFfmpeg()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    const Pin pin(pinning);
    const QString output = m.folder.filePath(QStringLiteral("baseline.mov"));
    const QStringList arguments{
        QStringLiteral("-f"),
        QStringLiteral("rawvideo"),
        QStringLiteral("-pix_fmt"),
        QStringLiteral("bgra"),
        QStringLiteral("-s"),
        QStringLiteral("%1x%2").arg(width).arg(height),
        QStringLiteral("-framerate"),
        QStringLiteral("30"),
        QStringLiteral("-stream_loop"),
        QString::number(pictureCount / distinctPictures - 1),
        QStringLiteral("-i"),
        m.rawPictures,
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(pictureCount / 30.0),
        QStringLiteral("-c:v"),
        QStringLiteral("libx264"),
        QStringLiteral("-preset"),
        QStringLiteral("veryfast"),
        QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"),
        QStringLiteral("aac"),
        QStringLiteral("-b:a"),
        QStringLiteral("128k"),
        QStringLiteral("-ac"),
        QStringLiteral("2"),
        QStringLiteral("-frames:v"),
        QString::number(pictureCount),
        QStringLiteral("-f"),
        QStringLiteral("mov"),
        output};
    for (auto _ : state) {
        if (!runFfmpeg(arguments, 1200000)) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(pictureCount, benchmark::Counter::kIsIterationInvariantRate);
    QFile::remove(output);
}

std::vector<std::string> registerRecordingBenchmarks()
{
    std::vector<std::string> names;
    for (const Pinning pinning : {Pinning::one, Pinning::two, Pinning::all}) {
        const std::string name = pinningName(pinning);
        benchmark::RegisterBenchmark(("BM_Recording/" + name).c_str(), BM_Recording, pinning)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_Recording_Ffmpeg_Baseline/" + name).c_str(), BM_Recording_Ffmpeg_Baseline,
                                     pinning)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        names.push_back(name + "/iterations:1/real_time");
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const std::vector<std::string> names = registerRecordingBenchmarks();
    RatioReporter reporter(RatioReporter::Clock::real);
    if (!runBenchmarks(&argc, argv, reporter))
        return 1;
    for (const std::string& name : names)
        reporter.printRatio("recording / ffmpeg encoding the same pictures, " + name.substr(0, name.find('/')),
                            "BM_Recording/" + name, "BM_Recording_Ffmpeg_Baseline/" + name);
    return reporter.anyFailed() ? 1 : 0;
}
