// Drawing a title: the text picture of a three-line 86-point title with an
// outline and a drop shadow, laid onto a 1920 × 1080 frame, against QPainter
// drawing the same three lines as a plain string (no outline, no shadow)
// into a frame of the same size, in the same run. Both are timed on one
// thread and with every core drawing its own frames at once. A cache hit,
// which is what every frame of an unchanged title costs, is timed alone.

#include "CopyTiming.h"
#include "RatioReporter.h"
#include "TitleFixture.h"
#include "render/GeneratedImageFactory.h"
#include "render/TextLayoutBuilder.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <thread>

using benchsupport::title;

namespace {

constexpr int frameWidth = 1920;
constexpr int frameHeight = 1080;

// Every iteration draws anew: the colour changes a little each time, so
// the picture is never found in the cache.
void BM_Title_OutlineAndShadow(benchmark::State& state)
{
    // One thread means one: the blur of the shadow would otherwise spread
    // over the image kernels' pool.
    const benchsupport::CoreLimit limit(state.threads() == 1 ? benchsupport::Cores::one : benchsupport::Cores::all);
    static std::atomic<int> counter{0};
    TextContent text = title();
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        text.color.red = 0.5 + (counter++ % 1000000) * 1e-7;
        const std::optional<GeneratedImage> picture = GeneratedImageFactory::shared().image(LayerContent::text(text));
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        const QImage bitmap = picture->image.toQImage();
        painter.drawImage(QPoint((frameWidth - bitmap.width()) / 2, (frameHeight - bitmap.height()) / 2), bitmap);
    }
}

void BM_Title_QPainterPlainString_Baseline(benchmark::State& state)
{
    const TextContent text = title();
    QFont font = TextLayoutBuilder::font(text);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    QImage frame(frameWidth, frameHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setFont(font);
        painter.setPen(text.color.toQColor());
        painter.drawText(QRect(0, 0, frameWidth, frameHeight), Qt::AlignCenter, text.string);
    }
}

void BM_Title_CacheHit(benchmark::State& state)
{
    const LayerContent content = LayerContent::text(title());
    GeneratedImageFactory::shared().image(content);
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratedImageFactory::shared().image(content));
}

const int cores = int(std::max(1u, std::thread::hardware_concurrency()));

BENCHMARK(BM_Title_OutlineAndShadow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Title_QPainterPlainString_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Title_OutlineAndShadow)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(cores);
BENCHMARK(BM_Title_QPainterPlainString_Baseline)->Unit(benchmark::kMicrosecond)->UseRealTime()->Threads(cores);
BENCHMARK(BM_Title_CacheHit)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::real);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    const std::string threads = "/real_time/threads:" + std::to_string(cores);
    reporter.printRatio("title with outline and shadow / plain QPainter string, one thread",
                        "BM_Title_OutlineAndShadow/real_time", "BM_Title_QPainterPlainString_Baseline/real_time");
    reporter.printRatio("title with outline and shadow / plain QPainter string, all cores",
                        "BM_Title_OutlineAndShadow" + threads, "BM_Title_QPainterPlainString_Baseline" + threads);
    reporter.printRatio("cache hit / plain QPainter string", "BM_Title_CacheHit",
                        "BM_Title_QPainterPlainString_Baseline/real_time");
    return reporter.anyFailed() ? 1 : 0;
}
