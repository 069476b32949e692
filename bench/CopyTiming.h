#pragma once

// Image benchmarks report their time per iteration as a multiple of one
// plain copy of a 1920 × 1080 frame ("copies"), measured in the same
// iterations on the same machine: each iteration copies the frame, then does
// its work, and only the work counts towards the benchmark's time.
//
// Every image benchmark runs twice: on one thread against a copy on one
// thread, and on all cores against a copy shared out over all cores. Setting
// a single thread against the copy alone makes the ratio swing with how busy
// the machine's other cores are; like against like, it holds.

#include "platform/image/ParallelRows.h"
#include "platform/image/Pixel.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QThreadPool>

#include <chrono>
#include <cstring>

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

enum class Cores { one, all };

inline const char* coresName(Cores cores)
{
    return cores == Cores::one ? "oneThread" : "allCores";
}

// While it lives, the image kernels' pool and Qt's shared pool (which the
// raster engine and the mask rasterizer spread their work over) run one
// thread at a time; with Cores::all it changes nothing.
class CoreLimit {
public:
    explicit CoreLimit(Cores cores)
        : m_limited(cores == Cores::one), m_imageThreads(imaging::imagePool().maxThreadCount()),
          m_sharedThreads(QThreadPool::globalInstance()->maxThreadCount())
    {
        if (m_limited) {
            imaging::imagePool().setMaxThreadCount(1);
            QThreadPool::globalInstance()->setMaxThreadCount(1);
        }
    }
    ~CoreLimit()
    {
        if (m_limited) {
            imaging::imagePool().setMaxThreadCount(m_imageThreads);
            QThreadPool::globalInstance()->setMaxThreadCount(m_sharedThreads);
        }
    }
    CoreLimit(const CoreLimit&) = delete;
    CoreLimit& operator=(const CoreLimit&) = delete;

private:
    bool m_limited;
    int m_imageThreads;
    int m_sharedThreads;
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

// Runs `work` under the benchmark's (manual) timer on `cores`, each time
// after one copy of `copied` on as many cores, and reports the work's time
// in copies. Register the benchmark with UseManualTime().
template <class Work>
void timeInCopies(benchmark::State& state, Cores cores, const QImage& copied, Work work)
{
    using Clock = std::chrono::steady_clock;
    const CoreLimit limit(cores);
    double copyTotal = 0;
    double workTotal = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const QImage copy = copyFrame(copied);
            benchmark::DoNotOptimize(copy.constBits());
        }
        const auto between = Clock::now();
        work();
        const auto done = Clock::now();
        const std::chrono::duration<double> copyTime = between - start;
        const std::chrono::duration<double> workTime = done - between;
        copyTotal += copyTime.count();
        workTotal += workTime.count();
        state.SetIterationTime(workTime.count());
    }
    if (copyTotal > 0)
        state.counters["copies"] = workTotal / copyTotal;
}

// The copy itself, timed like the rest: its time is that of one copy on
// `cores`, its ratio one by construction.
inline void BM_PlainCopy(benchmark::State& state, Cores cores)
{
    const QImage source = frame();
    timeInCopies(state, cores, source, [&] {
        const QImage copy = copyFrame(source);
        benchmark::DoNotOptimize(copy.constBits());
    });
}

} // namespace benchsupport
