// What the Layer and Effects tabs' sections cost, for a text layer 1920
// pixels wide with two masks and three effects, each effect with its
// preset strip:
// - one refresh for a new playhead time on the interface thread (what
//   playback asks up to 60 times a second): every row reads its value at
//   the new time, the mask rows and preset strips take it, and the column
//   is painted; in plain 1920 × 1080 copies ("copies", see CopyTiming.h),
//   aimed far inside a 60 Hz frame period. The "stripRuns" counter counts
//   preview runs started by the refreshes: none, since the strips' render
//   key does not change with the time;
// - one strip's run (every preset of the blur over the layer's picture),
//   the work the shared thread pool does off the interface thread, in the
//   same copies.

#include "CopyTiming.h"
#include "NoWindowServices.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "effects/EffectCatalog.h"
#include "effects/EffectStack.h"
#include "inspector/effects/EffectCard.h"
#include "inspector/effects/EffectPresetRenderer.h"
#include "inspector/effects/EffectPresetStrip.h"
#include "inspector/effects/EffectsSection.h"
#include "inspector/masks/MasksSection.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "inspector/transform/CropSection.h"
#include "inspector/transform/TransformSection.h"
#include "media/ThumbnailService.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include <memory>

using namespace benchsupport;

namespace {

QMProject sectionsProject()
{
    Composition composition;
    Layer layer = LayerFactory::textLayer(composition, QMTime::zero);
    TextContent text = *layer.content.textContent();
    text.string = QStringLiteral("Quarterly results");
    text.boxSize = QMSize(1920, 300);
    layer.content = LayerContent::text(text);
    AnimatedProperty ramp = AnimatedProperty::fromDouble(0);
    ramp.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                       Keyframe(QMTime::fromSeconds(10), PropertyValue::fromDouble(100))});
    layer.transform.opacity = ramp;
    layer.masks = {LayerMask(MaskPath::rectangle({1920, 300}, 20), QStringLiteral("Mask 1")),
                   LayerMask(MaskPath::ellipse({1920, 300}), QStringLiteral("Mask 2"))};
    layer.effects = {EffectInstance(QStringLiteral("blur.gaussian")),
                     EffectInstance(QStringLiteral("color.brightness")),
                     EffectInstance(QStringLiteral("stylize.mosaic"))};
    composition.layers = {layer};
    return QMProject::make({.compositions = {composition}});
}

// The Layer tab's visual sections and the Effects tab in one column.
struct Column {
    Column() : document(sectionsProject()), context(document, undo, services)
    {
        widget.resize(320, 2400);
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        const Layer& layer = context.composition()->layers.front();
        layout->addWidget(new TransformSection(context, layer, QMTime::zero));
        layout->addWidget(new CropSection(context, layer.id, QMTime::zero));
        masks = new MasksSection(context, layer, QMTime::zero);
        layout->addWidget(masks);
        effects = new EffectsSection(context, layer, QMTime::zero);
        layout->addWidget(effects);
        layout->addStretch(1);
        widget.show();
        QApplication::processEvents();
        rows = widget.findChildren<AnimatablePropertyRow*>();
        widget.render(&picture);
    }

    int stripRuns() const
    {
        int runs = 0;
        for (const EffectPresetStrip* strip : widget.findChildren<EffectPresetStrip*>())
            runs += strip->runsStarted();
        return runs;
    }

    ProjectDocument document;
    UndoManager undo;
    NoWindowServices services;
    WorkspaceContext context;
    QWidget widget;
    MasksSection* masks = nullptr;
    EffectsSection* effects = nullptr;
    QList<AnimatablePropertyRow*> rows;
    QImage picture{QSize(320, 2400), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<Column>& madeColumn()
{
    static std::unique_ptr<Column> made;
    return made;
}

Column& column()
{
    std::unique_ptr<Column>& made = madeColumn();
    if (!made)
        made = std::make_unique<Column>();
    return *made;
}

void BM_LayerSections_PlayheadRefresh(benchmark::State& state, Cores cores)
{
    Column& c = column();
    const int runsBefore = c.stripRuns();
    qint64 frame = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        const QMTime time = FrameRate::fps30.timeForFrame(++frame % 300);
        c.masks->setTime(time);
        c.effects->setTime(time);
        for (AnimatablePropertyRow* row : c.rows)
            row->setTime(time);
        c.widget.render(&c.picture);
        benchmark::DoNotOptimize(c.picture.constBits());
    });
    state.counters["stripRuns"] = c.stripRuns() - runsBefore;
}

void BM_LayerSections_StripRun(benchmark::State& state, Cores cores)
{
    Column& c = column();
    const Layer& layer = c.context.composition()->layers.front();
    const EffectDescriptor& blur = *EffectCatalog::descriptor(QStringLiteral("blur.gaussian"));
    const QImage source =
        EffectPresetRenderer::sourceImage(layer, c.document.project(), QMTime::zero, ThumbnailService::shared());
    const EffectValues base = EffectStack::resolvedValues(layer.effects.front(), blur, QMTime::zero);
    timeInCopies(state, cores, frames(), [&](size_t) {
        for (const EffectPreset& preset : blur.presets) {
            EffectValues values = base;
            for (const auto& [id, value] : preset.values)
                values.insert_or_assign(id, value);
            const QImage preview = EffectPresetRenderer::render(source, blur, values, 1920);
            benchmark::DoNotOptimize(preview.constBits());
        }
    });
    state.counters["sourceWidth"] = source.width();
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerSections_PlayheadRefresh, oneThread, Cores::one)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerSections_StripRun, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_LayerSections_StripRun, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    madeColumn().reset();
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
