#pragma once

// Image benchmarks report their time per iteration as a multiple of one
// plain copy of a 1920 × 1080 frame ("copies"), measured in the same run on
// the same machine.

#include "platform/image/Pixel.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <vector>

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

// The seconds of one plain copy of the frame: the median of many, measured
// once per run.
inline double copySeconds()
{
    static const double seconds = [] {
        const QImage source = frame();
        std::vector<double> times;
        for (int i = 0; i < 301; ++i) {
            const auto start = std::chrono::steady_clock::now();
            QImage copy = source.copy();
            benchmark::DoNotOptimize(copy.constBits());
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            times.push_back(elapsed.count());
        }
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    }();
    return seconds;
}

// Runs `work` under the benchmark's timer and reports its time in copies.
template <class Work>
void timeInCopies(benchmark::State& state, Work work)
{
    const double copy = copySeconds();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        total += elapsed.count();
    }
    state.counters["copies"] = total / double(state.iterations()) / copy;
}

// One plain copy of the frame, timed like the rest.
inline void BM_PlainCopy(benchmark::State& state)
{
    const QImage source = frame();
    timeInCopies(state, [&] {
        QImage copy = source.copy();
        benchmark::DoNotOptimize(copy.constBits());
    });
}

} // namespace benchsupport
