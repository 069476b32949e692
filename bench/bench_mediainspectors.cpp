// How long the interface thread stalls while a media inspector appears: the
// asset inspector for a 6000 × 4000 JPEG and for a 1080p H.264 clip of the
// project, and the file inspector for the same two files picked on disk.
// Each iteration builds the inspector in a shown column, then runs the event
// loop, waiting for events as the program does, until its preview is there
// (the still decoded, or the clip's first picture on screen), timing the
// build and each stretch the interface thread is busy between two waits; the
// iteration's time is the longest of these, the stall a person would feel.
// Reported in plain 1920 × 1080 copies ("copies", see CopyTiming.h) measured
// in the same iterations, on one core and on all cores. Aim: no stall longer
// than a few copies, since decoding and probing happen off the interface
// thread.

#include "CopyTiming.h"
#include "FfmpegCommand.h"
#include "NoWindowServices.h"
#include "RatioReporter.h"

#include "document/ProjectDocument.h"
#include "inspector/media/FileInspector.h"
#include "inspector/media/MediaAssetInspector.h"
#include "media/MediaImportService.h"
#include "platform/thread/BackgroundWork.h"
#include "platform/undo/UndoManager.h"
#include "playback/MediaPreviewPlayer.h"
#include "playback/Player.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace benchsupport;

namespace {

QString benchFolder()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("quillmoor-bench-%1").arg(getuid()));
    QDir().mkpath(folder);
    return folder;
}

// A 6000 × 4000 JPEG with detail, made once.
QString photoPath()
{
    const QString file = benchFolder() + QStringLiteral("/inspector-6000x4000.jpg");
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
        return file;
    QImage picture(6000, 4000, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 180, 220));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 211) % 6000, (i * 127) % 4000), 80 + (i * 17) % 300, 60 + (i * 29) % 200);
    }
    painter.end();
    QImageWriter writer(file, "jpeg");
    writer.setQuality(90);
    return writer.write(picture) ? file : QString();
}

// Ten seconds of 1080p30 H.264, made once.
QString clipPath()
{
    const QString file = benchFolder() + QStringLiteral("/inspector-1080p30-10s.mp4");
    if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
        return file;
    const QString partial = file + QStringLiteral(".part.mp4");
    const bool made = runFfmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=10"), QStringLiteral("-c:v"),
                                 QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("veryfast"),
                                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), partial},
                                600000);
    if (!made || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {};
    }
    return file;
}

std::optional<MediaAsset> probed(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    try {
        return MediaImportService().importAsset(QUrl::fromLocalFile(path)).result();
    } catch (...) {
        return std::nullopt;
    }
}

struct Files {
    QString photo = photoPath();
    QString clip = haveFfmpeg() ? clipPath() : QString();
    std::optional<MediaAsset> photoAsset = probed(photo);
    std::optional<MediaAsset> clipAsset = probed(clip);
};

Files& files()
{
    static Files made;
    return made;
}

// A shown inspector column over a project holding the two files' assets.
struct Column {
    Column()
        : document(
            QMProject::make({.compositions = {Composition()}, .assets = {*files().photoAsset, *files().clipAsset}})),
          context(document, undo, services)
    {
        widget.resize(320, 900);
        layout = new QVBoxLayout(&widget);
        // The column is the window here: its minimum size is not handed to
        // the window system at every build (the offscreen platform would
        // print a warning each time).
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        widget.show();
        QApplication::processEvents();
    }

    ProjectDocument document;
    UndoManager undo;
    NoWindowServices services;
    WorkspaceContext context;
    QWidget widget;
    QVBoxLayout* layout = nullptr;
};

struct Stall {
    double longest = 0; // seconds
    double build = 0;   // of which the build and first show, seconds
};

// Builds an inspector with `make`, then runs the event loop until `ready`
// says its preview is there (or five seconds pass); the longest of the build
// and the event loop's busy spans, in seconds. The loop waits for events as
// the program's own does: a span runs from the thread's waking to its next
// going to sleep, so time spent waiting for a worker is no stall, while a
// worker that takes the core from the interface thread mid-span counts. The
// inspector goes before the next one.
Stall longestStall(Column& column, const std::function<QWidget*()>& make, const std::function<bool(QWidget*)>& ready)
{
    using Clock = std::chrono::steady_clock;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    std::optional<Clock::time_point> awake;
    double longest = 0;
    const QMetaObject::Connection woke = QObject::connect(
        dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [&] { awake = Clock::now(); }, Qt::DirectConnection);
    const QMetaObject::Connection sleeps = QObject::connect(
        dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
        [&] {
            if (awake)
                longest = std::max(longest, std::chrono::duration<double>(Clock::now() - *awake).count());
            awake.reset();
        },
        Qt::DirectConnection);
    // Wakes the loop now and then to look at the deadline.
    QTimer deadline;
    deadline.start(20);

    const auto start = Clock::now();
    QWidget* inspector = make();
    column.layout->addWidget(inspector);
    inspector->show();
    const double build = std::chrono::duration<double>(Clock::now() - start).count();
    longest = build;
    while (!ready(inspector) && Clock::now() - start < std::chrono::seconds(5)) {
        awake = Clock::now(); // a turn that finds events waiting starts busy
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (awake)
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - *awake).count());
    QObject::disconnect(woke);
    QObject::disconnect(sleeps);
    const auto gone = Clock::now();
    delete inspector;
    longest = std::max(longest, std::chrono::duration<double>(Clock::now() - gone).count());
    return {longest, build};
}

// The loop both kinds of case share: a shown column over the two files,
// then per iteration one plain copy, timed, and `work(column)`, whose
// returned seconds are the iteration's time. The copy's median time in
// seconds, or nothing when the files could not be made (the run is skipped).
template <class Work>
std::optional<double> eachAfterACopy(benchmark::State& state, Cores cores, Work work)
{
    using Clock = std::chrono::steady_clock;
    if (!files().photoAsset || !files().clipAsset) {
        state.SkipWithError("the photo or the clip could not be made (is ffmpeg there?)");
        return std::nullopt;
    }
    const std::vector<QImage> inputs = frames();
    Column column;
    const CoreLimit limit(cores);
    std::vector<double> copyTimes;
    size_t turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(inputs[turn++ % inputs.size()]);
            benchmark::DoNotOptimize(copy.constBits());
        }
        copyTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        state.SetIterationTime(work(column));
    }
    if (copyTimes.empty() || median(copyTimes) <= 0)
        return std::nullopt;
    return median(copyTimes);
}

// As timeInCopies, with the work's own measure of its time; "build" is the
// median build and first show of the inspector, in the same copies.
template <class Work>
void stallInCopies(benchmark::State& state, Cores cores, Work work)
{
    std::vector<double> stalls;
    std::vector<double> builds;
    const std::optional<double> copy = eachAfterACopy(state, cores, [&](Column& column) {
        const Stall stall = work(column);
        stalls.push_back(stall.longest);
        builds.push_back(stall.build);
        return stall.longest;
    });
    if (copy) {
        state.counters["copies"] = median(stalls) / *copy;
        state.counters["build"] = median(builds) / *copy;
    }
}

bool assetReady(QWidget* widget)
{
    auto* inspector = static_cast<MediaAssetInspector*>(widget);
    return inspector->asset().isStill() ? !inspector->stillImage().isNull()
                                        : !inspector->preview().currentFrame().isNull();
}

bool fileReady(QWidget* widget)
{
    auto* inspector = static_cast<FileInspector*>(widget);
    if (!inspector->probed())
        return false;
    return inspector->probed()->isStill() ? !inspector->stillImage().isNull()
                                          : !inspector->preview().currentFrame().isNull();
}

void BM_AssetInspector_Photo(benchmark::State& state, Cores cores)
{
    stallInCopies(state, cores, [](Column& c) {
        return longestStall(
            c, [&c] { return new MediaAssetInspector(c.context, *files().photoAsset); }, assetReady);
    });
}

void BM_AssetInspector_Clip(benchmark::State& state, Cores cores)
{
    stallInCopies(state, cores, [](Column& c) {
        return longestStall(
            c, [&c] { return new MediaAssetInspector(c.context, *files().clipAsset); }, assetReady);
    });
}

void BM_FileInspector_Photo(benchmark::State& state, Cores cores)
{
    stallInCopies(state, cores, [](Column& c) {
        return longestStall(
            c, [&c] { return new FileInspector(c.context, QUrl::fromLocalFile(files().photo)); }, fileReady);
    });
}

void BM_FileInspector_Clip(benchmark::State& state, Cores cores)
{
    stallInCopies(state, cores, [](Column& c) {
        return longestStall(
            c, [&c] { return new FileInspector(c.context, QUrl::fromLocalFile(files().clip)); }, fileReady);
    });
}

// The synchronous part alone, many times over: making the inspector
// ("make"), with its first show ("build"), then the event loop's first turn
// ("paint": layout and the first paint),
// without waiting for the preview. The inspector's own background work is
// let finish before the next iteration so that it does not take the core.
template <class Make>
void buildInCopies(benchmark::State& state, Cores cores, Make make)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> makes;
    std::vector<double> builds;
    std::vector<double> paints;
    const std::optional<double> copy = eachAfterACopy(state, cores, [&](Column& column) {
        const auto start = Clock::now();
        QWidget* inspector = make(column);
        const auto made = Clock::now();
        column.layout->addWidget(inspector);
        inspector->show();
        const auto built = Clock::now();
        QApplication::processEvents();
        const auto painted = Clock::now();
        makes.push_back(std::chrono::duration<double>(made - start).count());
        builds.push_back(std::chrono::duration<double>(built - start).count());
        paints.push_back(std::chrono::duration<double>(painted - built).count());
        delete inspector;
        QThreadPool::globalInstance()->waitForDone();
        BackgroundWork::pool().waitForDone();
        QApplication::processEvents();
        return std::chrono::duration<double>(painted - start).count();
    });
    if (copy) {
        state.counters["make"] = median(makes) / *copy;
        state.counters["build"] = median(builds) / *copy;
        state.counters["paint"] = median(paints) / *copy;
    }
}

void BM_AssetInspector_BuildOnly(benchmark::State& state, Cores cores)
{
    buildInCopies(state, cores, [](Column& c) { return new MediaAssetInspector(c.context, *files().clipAsset); });
}

void BM_FileInspector_BuildOnly(benchmark::State& state, Cores cores)
{
    buildInCopies(state, cores,
                  [](Column& c) { return new FileInspector(c.context, QUrl::fromLocalFile(files().clip)); });
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_AssetInspector_Photo, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_AssetInspector_Photo, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_AssetInspector_Clip, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_AssetInspector_Clip, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_FileInspector_Photo, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_FileInspector_Photo, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_FileInspector_Clip, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);
BENCHMARK_CAPTURE(BM_FileInspector_Clip, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(8);

BENCHMARK_CAPTURE(BM_AssetInspector_BuildOnly, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_AssetInspector_BuildOnly, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_FileInspector_BuildOnly, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);
BENCHMARK_CAPTURE(BM_FileInspector_BuildOnly, allCores, Cores::all)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(60);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
