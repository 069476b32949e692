// The media preview player's exact seek against the ffmpeg command.
//
// A 60 s 1080p30 H.264 clip with a 250-frame group of pictures (so most
// times lie far from a keyframe) is loaded once into a preview player; each
// seek to a random frame is timed from the call until that frame is on the
// player (its frame signal on the GUI thread), and compared with
// `ffmpeg -ss T -i clip -frames:v 1 -f null -` at the same times in the same
// order, which opens the file, seeks accurately and decodes that one frame.
// The player keeps its file open between seeks, as it does for a person
// scrubbing; ffmpeg's run includes its start. Reported: the median (p50)
// and the 95th percentile (p95) of each side and their ratio (ours over
// ffmpeg's; aim: 1.2 or less), with the process (and ffmpeg, which inherits
// it) pinned to one core, and on all cores.
//
// The clip is made once and kept in the temporary folder for later runs.

#include "FfmpegCommand.h"
#include "TinyRun.h"

#include "model/project/MediaAsset.h"
#include "platform/media/MediaAccessManager.h"
#include "playback/MediaPreviewPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSize>
#include <QTimer>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

namespace {

// A tiny run (TinyRun.h): two small seconds, two seeks, on one core only.
const int clipSeconds = benchsupport::sized(60, 2);
constexpr int clipRate = 30;
const int seekCount = benchsupport::sized(8, 2);
const QSize clipSize = benchsupport::sized(QSize(1920, 1080), QSize(320, 180));

QString clipPath()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("quillmoor-bench-%1").arg(getuid()));
    if (!QDir().mkpath(folder))
        return {};
    const QString file = folder
                       + benchsupport::sized(QStringLiteral("/decode-1080p30-60s-gop250.mp4"),
                                             QStringLiteral("/preview-tiny-2s-gop250.mp4"));
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
        return file;
    const QString partial = file + QStringLiteral(".part.mp4");
    std::fprintf(stderr, "making %s (once)...\n", qPrintable(file));
    const bool made = benchsupport::runFfmpeg(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
             .arg(clipSize.width())
             .arg(clipSize.height())
             .arg(clipRate)
             .arg(clipSeconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
         QStringLiteral("-g"), QStringLiteral("250"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), partial},
        1800000);
    if (!made || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {};
    }
    return file;
}

std::vector<int> seekFrames()
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> frame(0, clipSeconds * clipRate - 1);
    std::vector<int> frames(seekCount);
    for (int& f : frames)
        f = frame(random);
    return frames;
}

double percentile(std::vector<double> times, double p)
{
    std::sort(times.begin(), times.end());
    const size_t at = std::min(times.size() - 1, size_t(p * double(times.size() - 1) + 0.5));
    return times[at];
}

// Runs the event loop until `done` or `limit` ms have passed.
template <class Done>
bool waitUntil(Done done, int limit)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

std::optional<std::vector<double>> playerSeeks(const QString& clip, const std::vector<int>& frames)
{
    MediaAccessManager access(BookmarkFacility::noBookmarks());
    MediaPreviewPlayer player(nullptr, nullptr, access);
    MediaAsset asset{.name = QStringLiteral("clip"),
                     .kind = MediaKind::video,
                     .path = clip,
                     .duration = QMTime::fromSeconds(clipSeconds),
                     .hasVideoTrack = true};
    player.load(asset);
    if (!waitUntil([&] { return player.duration().isPositive() || player.loadError(); }, 60000) || player.loadError())
        return std::nullopt;
    // The first picture, so that the file is open and warm as when a person scrubs.
    player.seek(QMTime::zero);
    if (!waitUntil([&] { return !player.currentFrame().isNull(); }, 60000))
        return std::nullopt;

    std::vector<double> times;
    bool landed = false;
    QObject::connect(&player, &MediaPreviewPlayer::frameChanged, [&] { landed = true; });
    for (const int frame : frames) {
        landed = false;
        QElapsedTimer timer;
        timer.start();
        player.seek(QMTime::fromSeconds(double(frame) / clipRate));
        if (!waitUntil([&] { return landed; }, 60000))
            return std::nullopt;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        std::fprintf(stderr, "player seek to frame %d: %.1f ms\n", frame, times.back());
    }
    return times;
}

std::optional<std::vector<double>> ffmpegSeeks(const QString& clip, const std::vector<int>& frames)
{
    std::vector<double> times;
    for (const int frame : frames) {
        QElapsedTimer timer;
        timer.start();
        if (!benchsupport::runFfmpeg({QStringLiteral("-ss"), QString::number(double(frame) / clipRate, 'f', 6),
                                      QStringLiteral("-i"), clip, QStringLiteral("-frames:v"), QStringLiteral("1"),
                                      QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
                                     600000))
            return std::nullopt;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!benchsupport::haveFfmpeg()) {
        std::fprintf(stderr, "the ffmpeg command is missing\n");
        return 1;
    }
    const QString clip = clipPath();
    if (clip.isEmpty()) {
        std::fprintf(stderr, "could not make the clip\n");
        return 1;
    }
    const std::vector<int> frames = seekFrames();

    cpu_set_t all;
    sched_getaffinity(0, sizeof(all), &all);
    int firstCore = 0;
    while (firstCore < CPU_SETSIZE && !CPU_ISSET(firstCore, &all))
        ++firstCore;
    bool failed = false;
    for (const bool oneCore : {true, false}) {
        if (!oneCore && benchsupport::tinyRun())
            break;
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(firstCore, &cores);
        // Threads made from now on, ffmpeg's among them, inherit the mask.
        sched_setaffinity(0, sizeof(cpu_set_t), oneCore ? &cores : &all);
        const auto ours = playerSeeks(clip, frames);
        const auto theirs = ffmpegSeeks(clip, frames);
        if (!ours || !theirs) {
            std::fprintf(stderr, "a seek failed\n");
            failed = true;
            continue;
        }
        const char* label = oneCore ? "one core" : "all cores";
        for (const double p : {0.5, 0.95}) {
            const double a = percentile(*ours, p);
            const double b = percentile(*theirs, p);
            std::printf(
                "preview player exact seek, 1080p H.264, 250-frame GOP, %s, p%d: %.1f ms, ffmpeg -ss %.1f ms, "
                "ratio %.2fx\n",
                label, int(p * 100), a, b, a / b);
        }
    }
    return failed ? 1 : 0;
}
