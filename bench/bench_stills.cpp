// Still pictures against what a user would reach for: decoding a 4000 × 3000
// JPEG through the still reader (orientation applied, working format)
// against a plain QImageReader read of the same file, once on one thread
// and once with one decode per core at the same time; and a hit in the still
// cache against that same plain read.

#include "RatioReporter.h"
#include "platform/image/StillImageReader.h"
#include "render/StillImageCache.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// A photograph-like 4000 × 3000 JPEG: smooth gradients with fine detail, so
// that the decoder has real work on every block.
const QString& jpegPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        QImage picture(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb((x / 16 + y / 3) & 0xff, (x * y / 4000) & 0xff, ((x ^ y) * 7) & 0xff);
        }
        QImageWriter writer(file, "jpeg");
        writer.setQuality(90);
        if (!writer.write(picture))
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return file;
    }();
    return path;
}

int cores()
{
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

// `decode` once per iteration on one thread, or once per core at the same
// time, timed by the wall clock.
template <class Decode>
void decodeTimed(benchmark::State& state, bool allCores, Decode decode)
{
    const QString& path = jpegPath();
    const int threads = allCores ? cores() : 1;
    for (auto _ : state) {
        if (threads == 1) {
            if (!decode(path))
                state.SkipWithError("decode failed");
            continue;
        }
        std::vector<std::thread> workers;
        std::atomic<bool> failed = false;
        for (int i = 0; i < threads; ++i)
            workers.emplace_back([&] {
                if (!decode(path))
                    failed = true;
            });
        for (std::thread& worker : workers)
            worker.join();
        if (failed)
            state.SkipWithError("decode failed");
    }
    state.counters["pictures"] =
        benchmark::Counter(double(threads) * double(state.iterations()), benchmark::Counter::kIsRate);
}

bool readThroughStillReader(const QString& path)
{
    const QImage picture = imaging::readStillImageUpright(path);
    benchmark::DoNotOptimize(picture.constBits());
    return !picture.isNull();
}

bool readThroughQImageReader(const QString& path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    benchmark::DoNotOptimize(picture.constBits());
    return !picture.isNull();
}

void BM_StillReader(benchmark::State& state, bool allCores)
{
    decodeTimed(state, allCores, readThroughStillReader);
}
void BM_QImageReader_Baseline(benchmark::State& state, bool allCores)
{
    decodeTimed(state, allCores, readThroughQImageReader);
}
BENCHMARK_CAPTURE(BM_StillReader, oneThread, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QImageReader_Baseline, oneThread, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_StillReader, allCores, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_QImageReader_Baseline, allCores, true)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StillCacheHit(benchmark::State& state)
{
    StillImageCache& cache = StillImageCache::shared();
    if (!cache.image(jpegPath())) {
        state.SkipWithError("decode failed");
        return;
    }
    for (auto _ : state) {
        const std::optional<StillImage> still = cache.image(jpegPath());
        benchmark::DoNotOptimize(still);
    }
}
BENCHMARK(BM_StillCacheHit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\nA 4000 x 3000 JPEG, %d cores.\n", cores());
    reporter.printRatio("still reader / QImageReader, one thread", "BM_StillReader/oneThread/real_time",
                        "BM_QImageReader_Baseline/oneThread/real_time");
    reporter.printRatio("still reader / QImageReader, all cores", "BM_StillReader/allCores/real_time",
                        "BM_QImageReader_Baseline/allCores/real_time");
    reporter.printRatio("cache hit / QImageReader, one thread", "BM_StillCacheHit/real_time",
                        "BM_QImageReader_Baseline/oneThread/real_time");
    return reporter.anyFailed() ? 1 : 0;
}
