#pragma once

// A real document window for the panel benchmarks, and the timing of one
// step in it as the user meets it: from the step through the end of the
// window's own repaint (every event the step posts handled, the paints
// included), against one plain copy of a 1920 × 1080 frame (CopyTiming.h),
// with the median and 90th percentile, the interface thread's own processor time and
// the load average beside it.

#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "timeline/TimelinePanelParts.h"
#include "timeline/track/TimelineTrackArea.h"
#include "workspace/WorkspaceWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>
#include <time.h>

namespace benchsupport {

// Paints of the benchmark windows' widgets so far, for the paints a step made.
inline long paintsSoFar = 0;

// Counts the paints of one window's widgets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    const QWidget* window = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window) {
            ++paints;
            ++paintsSoFar;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A document window over a project, shown at its default size, the player
// on a monotonic clock without sound.
struct PanelWindow {
    explicit PanelWindow(QMProject project) : document(std::move(project))
    {
        // The pointer's button is down while a drag lasts, as a person's is.
        document.setMouseButtonsQuery([] { return true; });
        WorkspaceWindow::Options options;
        options.player = std::make_unique<Player>(nullptr, nullptr);
        window = std::make_unique<WorkspaceWindow>(document, undo, std::move(options));
        window->show();
        // On the application, so that widgets made later (a panel's view
        // built when first needed) count too.
        counter.window = window.get();
        qApp->installEventFilter(&counter);
        settle();
        waitForPlayer();
        trackArea = window->findChild<TimelineTrackArea*>(QLatin1String(TimelinePartNames::trackArea));
    }

    // Lets the player build and draw the frames it was asked for (the first
    // one of a project of many large layers takes seconds on one core), so
    // that the steps timed after do not share their core with it.
    void waitForPlayer()
    {
        QElapsedTimer waited;
        waited.start();
        for (int quiet = 0; quiet < 2 && waited.elapsed() < 120000;) {
            settle();
            const bool busy = window->playback().isBuilding() || window->playback().player().isDrawingFrames();
            quiet = busy ? 0 : quiet + 1;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        settle();
    }

    // Handles what the step posted, the window's repaint included.
    void settle()
    {
        for (int pass = 0; pass < 4; ++pass) {
            const int before = counter.paints;
            QApplication::sendPostedEvents();
            QApplication::processEvents();
            if (counter.paints == before && pass > 0)
                break;
        }
    }

    void send(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    ProjectDocument document;
    UndoManager undo;
    std::unique_ptr<WorkspaceWindow> window;
    PaintCounter counter;
    TimelineTrackArea* trackArea = nullptr;
};

inline double percentile(std::vector<double> times, double fraction)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, size_t(fraction * double(times.size())))];
}

// The processor time the calling thread has used, in seconds.
inline double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A line of this process's /proc/self/status ("VmRSS", "VmHWM") in MiB;
// zero when unreadable.
inline double statusMiB(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0)
            return std::stod(line.substr(key.size() + 1)) / 1024;
    }
    return 0;
}

// Lets the peak resident memory (VmHWM) start again from what the process
// holds now, so that a later reading is the peak of what came between; the
// memory freed before is given back to the system first.
inline void restartPeakMemory()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Times `step` as the user meets it, each time after one copy of a frame
// on as many cores: the median in copies ("copies"), the median and the
// 90th percentile in milliseconds ("p50_ms", "p90_ms"), the interface thread's own processor time (the median,
// "gui_ms": on a shared machine the wall time of a pinned run includes the
// turns other processes take on its core, and the frames the stage's
// thread draws meanwhile), the peak resident memory of the process when they
// are done ("peak_MiB", see restartPeakMemory) and the load average over
// the last minute. `between`
// runs after each step, untimed, to set the next one up.
// (Never inlined, so that a profiler can be told to look at the steps alone,
// and the set-up between them apart.)
template <class Between>
[[gnu::noinline]] void untimedBetweenSteps(Between& between)
{
    between();
}

template <class Step, class Between>
[[gnu::noinline]] void timeSteps(benchmark::State& state, Cores cores, Step step, Between between)
{
    using Clock = std::chrono::steady_clock;
    const CoreLimit limit(cores);
    const std::vector<QImage> inputs = frames();
    std::vector<double> copyTimes;
    std::vector<double> stepTimes;
    std::vector<double> threadTimes;
    long paints = 0;
    size_t turn = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(inputs[turn++ % inputs.size()]);
            benchmark::DoNotOptimize(copy.constBits());
        }
        const auto before = Clock::now();
        const double threadBefore = threadSeconds();
        const long paintsBefore = paintsSoFar;
        step();
        paints += paintsSoFar - paintsBefore;
        threadTimes.push_back(threadSeconds() - threadBefore);
        const auto done = Clock::now();
        copyTimes.push_back(std::chrono::duration<double>(before - start).count());
        stepTimes.push_back(std::chrono::duration<double>(done - before).count());
        state.SetIterationTime(stepTimes.back());
        untimedBetweenSteps(between);
    }
    if (!copyTimes.empty() && median(copyTimes) > 0)
        state.counters["copies"] = median(stepTimes) / median(copyTimes);
    state.counters["p50_ms"] = median(stepTimes) * 1000;
    if (!stepTimes.empty())
        state.counters["paints"] = double(paints) / double(stepTimes.size());
    state.counters["p90_ms"] = percentile(stepTimes, 0.9) * 1000;
    if (!threadTimes.empty())
        state.counters["gui_ms"] = median(threadTimes) * 1000;
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["load"] = oneMinuteLoad();
}

template <class Step>
void timeSteps(benchmark::State& state, Cores cores, Step step)
{
    timeSteps(state, cores, step, [] {});
}

} // namespace benchsupport
