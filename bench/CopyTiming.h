#pragma once

// Image benchmarks report their time per iteration as a multiple of one
// plain copy of a 1920 × 1080 frame ("copies"), measured in the same
// iterations on the same machine: each iteration copies a frame, then does
// its work, and only the work counts towards the benchmark's time.
//
// Both read frames that are no longer in the caches: the work and the copy
// take turns over several copies of the frame, together larger than the
// last-level cache. A copy that reads its frame from cache (as one repeated
// in a loop does) costs a fraction of one that does not, and how much of its
// input a benchmark finds in cache depends on how much memory its work
// runs through; this way the unit is the same for every benchmark.
//
// Every image benchmark runs twice: on one thread against a copy on one
// thread, and on all cores against a copy shared out over all cores. Work on
// all cores against a copy on one thread gives a ratio that swings with how
// busy the machine's other cores are; like against like, it holds.

#include "platform/image/ParallelRows.h"
#include "platform/image/Pixel.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace benchsupport {

inline constexpr int frameWidth = 1920;
inline constexpr int frameHeight = 1080;

// A picture with detail and alpha, so that nothing is trivially uniform.
inline QImage frame()
{
    QImage bitmap(frameWidth, frameHeight, imaging::workingFormat);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 200, 230, 120 + (i * 13) % 135));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF((i * 211) % frameWidth, (i * 127) % frameHeight), 60 + (i * 17) % 200,
                            40 + (i * 29) % 150);
    }
    return bitmap;
}

// Copies of the frame at different addresses, 8 × 8 MB: by the time one
// comes up again, the ones between have pushed it out of a 32 MB cache.
inline std::vector<QImage> frames()
{
    constexpr int count = 8;
    const QImage first = frame();
    std::vector<QImage> result{first};
    for (int i = 1; i < count; ++i)
        result.push_back(first.copy());
    return result;
}

// The idle time of each core since the machine started, in clock ticks
// (idle and waiting for input), from /proc/stat; empty when unreadable.
inline std::vector<long long> idleTicksPerCore()
{
    std::vector<long long> idle;
    std::ifstream stat("/proc/stat");
    std::string line;
    while (std::getline(stat, line)) {
        // "cpuN user nice system idle iowait ..."; the first line, "cpu ", is the sum.
        if (line.compare(0, 3, "cpu") != 0 || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        std::istringstream fields(line.substr(3));
        long long cpu = -1, user = 0, nice = 0, system = 0, idleTicks = 0, iowait = 0;
        fields >> cpu >> user >> nice >> system >> idleTicks >> iowait;
        if (!fields || cpu < 0 || cpu >= CPU_SETSIZE)
            continue;
        if (size_t(cpu) >= idle.size())
            idle.resize(size_t(cpu) + 1, -1);
        idle[size_t(cpu)] = idleTicks + iowait;
    }
    return idle;
}

// Threads of other processes ready to run or running, counted by the core
// they last ran on, from /proc/<pid>/task/<tid>/stat.
inline std::vector<int> runnableThreadsPerCore()
{
    std::vector<int> counts(CPU_SETSIZE, 0);
    const QString self = QString::number(getpid());
    const QDir processes(QStringLiteral("/proc"));
    for (const QString& pid : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || !pid.front().isDigit())
            continue;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            std::ifstream stat((tasks.filePath(tid) + QStringLiteral("/stat")).toStdString());
            std::string line;
            std::getline(stat, line);
            // "tid (name) state ..." with the core it last ran on 37 fields after the name.
            const size_t nameEnd = line.rfind(')');
            if (nameEnd == std::string::npos)
                continue;
            std::istringstream fields(line.substr(nameEnd + 1));
            std::string state;
            fields >> state;
            std::string skipped;
            for (int i = 0; i < 35 && fields; ++i)
                fields >> skipped;
            int cpu = -1;
            fields >> cpu;
            if (fields && state == "R" && cpu >= 0 && cpu < CPU_SETSIZE)
                ++counts[size_t(cpu)];
        }
    }
    return counts;
}

// The core that runs "one core" benchmarks, chosen once per process so that
// both sides of a comparison (our work and the outside tool it is measured
// against) share it: QM_BENCH_CORE when it names a core this process may
// use, else the allowed core least in demand over a fifth of a second (on a
// shared machine the first allowed core is where everyone's pinned runs
// land): the fewest threads of other processes waiting for it or running
// on it, seen a few times over, and then the most idle time.
inline int benchCore(const cpu_set_t& allowed)
{
    static const int chosen = [&] {
        int first = -1;
        for (int cpu = 0; cpu < CPU_SETSIZE && first < 0; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                first = cpu;
        }
        const QByteArray named = qgetenv("QM_BENCH_CORE");
        bool ok = false;
        const int asked = named.trimmed().toInt(&ok);
        if (ok && asked >= 0 && asked < CPU_SETSIZE && CPU_ISSET(asked, &allowed)) {
            std::fprintf(stderr, "one-core runs on core %d (QM_BENCH_CORE)\n", asked);
            return asked;
        }
        if (!named.isEmpty())
            std::fprintf(stderr, "QM_BENCH_CORE=%s is not a core this process may use\n", named.constData());
        const std::vector<long long> idleBefore = idleTicksPerCore();
        std::vector<int> demand(CPU_SETSIZE, 0);
        constexpr int looks = 5;
        for (int look = 0; look < looks; ++look) {
            const std::vector<int> runnable = runnableThreadsPerCore();
            for (size_t cpu = 0; cpu < demand.size(); ++cpu)
                demand[cpu] += runnable[cpu];
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        const std::vector<long long> idleAfter = idleTicksPerCore();
        const auto idle = [&](int cpu) {
            const size_t c = size_t(cpu);
            return c < idleBefore.size() && c < idleAfter.size() && idleBefore[c] >= 0 && idleAfter[c] >= 0
                     ? idleAfter[c] - idleBefore[c]
                     : 0;
        };
        int best = first;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &allowed) || cpu == best)
                continue;
            if (demand[size_t(cpu)] < demand[size_t(best)]
                || (demand[size_t(cpu)] == demand[size_t(best)] && idle(cpu) > idle(best)))
                best = cpu;
        }
        std::fprintf(stderr, "one-core runs on core %d (the least busy allowed core: %.1f threads of others on it)\n",
                     best, double(demand[size_t(best)]) / looks);
        return best;
    }();
    return chosen;
}

enum class Cores { one, all };

inline const char* coresName(Cores cores)
{
    return cores == Cores::one ? "oneThread" : "allCores";
}

// While it lives with Cores::one, the whole process runs on one core: every
// thread it has now is pinned to benchCore() (sched_setaffinity), and
// threads and processes started meanwhile inherit that, so an ffmpeg
// command run then shares the core too. The image
// kernels' pool and Qt's shared pool (which the raster engine and the mask
// rasterizer spread their work over) also run one thread at a time, as
// ffmpeg's -threads 1 does. Limiting the pools alone left the decoders',
// the encoder's and the worker threads free to take other cores. With
// Cores::all it changes nothing.
class CoreLimit {
public:
    explicit CoreLimit(Cores cores)
        : m_limited(cores == Cores::one), m_imageThreads(imaging::imagePool().maxThreadCount()),
          m_sharedThreads(QThreadPool::globalInstance()->maxThreadCount())
    {
        if (!m_limited)
            return;
        imaging::imagePool().setMaxThreadCount(1);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        sched_getaffinity(0, sizeof m_saved, &m_saved);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(benchCore(m_saved), &one);
        m_pinned = setEveryThread(one);
    }
    ~CoreLimit()
    {
        if (!m_limited)
            return;
        // Threads started while pinned (pool threads, decoders kept open)
        // are set free as well.
        if (m_pinned)
            setEveryThread(m_saved);
        imaging::imagePool().setMaxThreadCount(m_imageThreads);
        QThreadPool::globalInstance()->setMaxThreadCount(m_sharedThreads);
    }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

    // Whether the process could be pinned (else the limit is the pools').
    bool pinned() const { return m_pinned; }

private:
    // Every thread of the process, as listed in /proc/self/task.
    static bool setEveryThread(const cpu_set_t& set)
    {
        const QDir tasks(QStringLiteral("/proc/self/task"));
        bool all = sched_setaffinity(0, sizeof set, &set) == 0;
        for (const QString& name : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const pid_t thread = pid_t(name.toInt(&ok));
            // A thread that ended since the listing is no concern.
            if (ok && sched_setaffinity(thread, sizeof set, &set) != 0 && errno != ESRCH)
                all = false;
        }
        return all;
    }

    bool m_limited;
    int m_imageThreads;
    int m_sharedThreads;
    cpu_set_t m_saved{};
    bool m_pinned = false;
};

// A plain copy of `source` into fresh memory, in bands of rows on the image
// kernels' pool: one memcpy on one thread, one per core on all cores.
inline QImage copyFrame(const QImage& source)
{
    QImage copy(source.size(), source.format());
    if (copy.isNull() || copy.bytesPerLine() != source.bytesPerLine())
        return source.copy();
    const qsizetype stride = source.bytesPerLine();
    const uchar* from = source.constBits();
    uchar* to = copy.bits();
    imaging::forEachBand(source.height(), source.width(), [&](int first, int end) {
        std::memcpy(to + first * stride, from + first * stride, size_t((end - first) * stride));
    });
    return copy;
}

// The middle of `times` (not empty).
inline double median(std::vector<double> times)
{
    const auto middle = times.begin() + std::ptrdiff_t(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return *middle;
}

// Runs `work(i)` under the benchmark's (manual) timer on `cores`, each time
// after one copy of a frame on as many cores, and reports the work's time in
// copies: its median time over that of the copy. On a shared machine a short
// copy that loses its core for a time slice takes several times as long,
// where a long piece of work loses only its share; the medians leave such
// turns out of both. The copies and the work take turns over `inputs`, the
// work using input i, half the list away from the copy's, so neither finds
// its frame in cache from the other. Register with UseManualTime().
template <class Work>
void timeInCopies(benchmark::State& state, Cores cores, const std::vector<QImage>& inputs, Work work)
{
    using Clock = std::chrono::steady_clock;
    const CoreLimit limit(cores);
    std::vector<double> copyTimes;
    std::vector<double> workTimes;
    size_t turn = 0;
    for (auto _ : state) {
        const size_t copied = turn % inputs.size();
        const size_t worked = (turn + inputs.size() / 2) % inputs.size();
        ++turn;
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(inputs[copied]);
            benchmark::DoNotOptimize(copy.constBits());
        }
        const auto between = Clock::now();
        work(worked);
        const auto done = Clock::now();
        const std::chrono::duration<double> copyTime = between - start;
        const std::chrono::duration<double> workTime = done - between;
        copyTimes.push_back(copyTime.count());
        workTimes.push_back(workTime.count());
        state.SetIterationTime(workTime.count());
    }
    if (!copyTimes.empty() && median(copyTimes) > 0)
        state.counters["copies"] = median(workTimes) / median(copyTimes);
}

// The copy itself, timed like the rest: its time is that of one copy on
// `cores`, its ratio near one by construction.
inline void BM_PlainCopy(benchmark::State& state, Cores cores)
{
    const std::vector<QImage> inputs = frames();
    timeInCopies(state, cores, inputs, [&](size_t i) {
        const QImage copy = copyFrame(inputs[i]);
        benchmark::DoNotOptimize(copy.constBits());
    });
}

} // namespace benchsupport
