// Pasting many clips into a sequence composition through the clipboard,
// against reading the same clipboard payload with QJsonDocument alone: the
// paste decodes that payload, places every clip on its track and settles the
// sequence once, so its cost is measured against the parse it starts with.
// Several sizes show how placement grows with the number of clips.

#include "RatioReporter.h"

#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "platform/undo/UndoManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Back-to-back solid clips of two seconds, as copied from another sequence.
void putClipsOnTheClipboard(int count)
{
    std::vector<Layer> layers;
    layers.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        layers.emplace_back(QStringLiteral("Clip %1").arg(i), LayerContent::solid(SolidContent(QMSize{1920, 1080})),
                            QMTimeRange(QMTime::fromSeconds(2.0 * i), QMTime::fromSeconds(2)));
    QMClipboard::write(QMClipboard::LayerPayload(std::move(layers), {}, QMTime::zero));
}

QByteArray clipboardBytes()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->data(QMClipboard::layerType()) : QByteArray();
}

QMProject emptySequence()
{
    Composition sequence = Composition::make({.name = QStringLiteral("Sequence"),
                                              .editingMode = EditingMode::sequence,
                                              .tracks = Composition::defaultTracks()});
    return QMProject::make({.name = QStringLiteral("Bench"), .compositions = CowVector<Composition>({sequence})});
}

void BM_PasteIntoSequence(benchmark::State& state)
{
    putClipsOnTheClipboard(int(state.range(0)));
    const QMProject target = emptySequence();
    for (auto _ : state) {
        ProjectDocument document{target};
        UndoManager undo;
        const std::vector<QUuid> pasted = document.paste(QMTime::zero, {}, undo);
        if (pasted.size() != size_t(state.range(0))) {
            state.SkipWithError("not every clip was pasted");
            break;
        }
        benchmark::DoNotOptimize(document.revision());
    }
}
BENCHMARK(BM_PasteIntoSequence)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);

void BM_ReadPayload_QJsonDocument_Baseline(benchmark::State& state)
{
    putClipsOnTheClipboard(int(state.range(0)));
    const QByteArray bytes = clipboardBytes();
    if (bytes.isEmpty())
        state.SkipWithError("the clipboard holds no payload");
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.isObject());
    }
}
BENCHMARK(BM_ReadPayload_QJsonDocument_Baseline)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The clipboard needs a GUI application; no display is needed for it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 1;
    QGuiApplication app(appArgc, argv);

    benchsupport::RatioReporter reporter(benchsupport::RatioReporter::Clock::cpu);
    if (!benchsupport::runBenchmarks(&argc, argv, reporter))
        return 1;

    std::printf("\n");
    for (const char* count : {"1000", "4000", "12000"}) {
        const std::string suffix = std::string("/") + count;
        reporter.printRatio(std::string("paste ") + count + " clips / QJsonDocument read of the payload",
                            "BM_PasteIntoSequence" + suffix, "BM_ReadPayload_QJsonDocument_Baseline" + suffix);
    }
    return reporter.anyFailed() ? 1 : 0;
}
