// What the media tab costs the interface thread, for a project of 5,000
// assets (small pictures on disk) in 50 folders:
// - showing it: the panel made from the window's context, laid out at
//   320 × 900 and painted once, its folders closed as a project opens;
// - one playhead tick while a composition plays, every folder open: the
//   player's time signal and the events that follow, about 60 ticks a
//   second for two seconds, the rebuild the ticks ask for once a second
//   included in the mean; the slowest tick (that rebuild) is printed too.
// Each against one plain copy of a 1920 × 1080 frame (see CopyTiming.h),
// with the image kernels on one thread and on all cores.

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "TinyRun.h"

#include "document/ProjectDocument.h"
#include "library/media/MediaBrowserPanel.h"
#include "library/media/MediaBrowserState.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace benchsupport;

namespace {

// A tiny run (TinyRun.h): a small library, one showing and ticks until the
// first rebuild, on one core only.
const int assetCount = sized(5000, 200);
const int folderCount = sized(50, 5);
const int showRuns = sized(5, 1);
const int tickMs = sized(2000, 1100);

QMProject bigLibrary(const QTemporaryDir& folder)
{
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString first = folder.filePath(QStringLiteral("a0.png"));
    picture.save(first);
    QMProject project = QMProject::starter();
    for (int f = 0; f < folderCount; ++f)
        project.mediaFolders.push_back(MediaFolder{.name = QStringLiteral("Folder %1").arg(f)});
    for (int i = 0; i < assetCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("a%1.png").arg(i));
        if (i > 0)
            QFile::copy(first, path);
        project.assets.push_back(MediaAsset{.name = QStringLiteral("Asset %1").arg(i),
                                            .kind = MediaKind::image,
                                            .path = path,
                                            .naturalSize = QMSize(64, 36),
                                            .folderID = project.mediaFolders[size_t(i % folderCount)].id});
    }
    return project;
}

double medianOf(std::vector<double> times)
{
    return median(std::move(times));
}

// One copy of a 1920 × 1080 frame on `cores`, in ms (the median of many).
double copyMs(Cores cores)
{
    const CoreLimit limit(cores);
    const std::vector<QImage> inputs = frames();
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QImage copy = copyFrame(inputs[size_t(i) % inputs.size()]);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        (void)copy.constBits();
    }
    return medianOf(times);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QMProject project = bigLibrary(folder);

    for (const Cores cores : {Cores::one, Cores::all}) {
        if (cores == Cores::all && tinyRun())
            break;
        const CoreLimit limit(cores);
        ProjectDocument document{QMProject(project)};
        UndoManager undo;
        benchsupport::NoWindowServices services;
        WorkspaceContext context(document, undo, services);

        // Showing the tab, every folder open.
        std::vector<double> showTimes;
        for (int run = 0; run < showRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            MediaBrowserPanel panel(context);
            panel.resize(320, 900);
            panel.show();
            QApplication::processEvents();
            panel.repaint();
            showTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            panel.hide();
        }

        // Playhead ticks.
        MediaBrowserPanel panel(context);
        for (const MediaFolder& f : project.mediaFolders)
            panel.state().expand(f.id);
        panel.resize(320, 900);
        panel.show();
        QApplication::processEvents();
        std::vector<double> tickTimes;
        const qint64 rebuildsBefore = panel.rebuildCount();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < tickMs) {
            QElapsedTimer timer;
            timer.start();
            Q_EMIT context.playback().currentTimeChanged();
            QApplication::processEvents();
            tickTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
            QThread::msleep(16);
        }
        const double meanTick = std::accumulate(tickTimes.begin(), tickTimes.end(), 0.0) / double(tickTimes.size());
        const double slowest = *std::max_element(tickTimes.begin(), tickTimes.end());

        const double copy = copyMs(cores);
        std::printf(
            "media tab, %d assets in %d folders, %s: show %.1f ms = %.1f copies; tick mean %.3f ms = %.3f "
            "copies (%zu ticks, %lld rebuilds, slowest %.1f ms); one 1920x1080 copy %.3f ms\n",
            assetCount, folderCount, coresName(cores), medianOf(showTimes), medianOf(showTimes) / copy, meanTick,
            meanTick / copy, tickTimes.size(), panel.rebuildCount() - rebuildsBefore, slowest, copy);
    }
    return 0;
}
