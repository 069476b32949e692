// What the inspector costs the interface thread:
// - one playhead step during playback with the Composition tab and a column
//   of twelve property rows on show: the rows read their values at the new
//   time, the settings take the composition, and the column is painted;
//   reported in plain 1920 × 1080 copies ("copies", see CopyTiming.h) and
//   aimed far inside a 60 Hz frame period (16.7 ms);
// - opening the font picker the first time in the process (the installed
//   families listed and sorted) and again, each against one fontconfig
//   listing of the installed families in the same run, with the number of
//   preview fonts the opening made (only the rows in view should get one).

#include "NoWindowServices.h"
#include "CopyTiming.h"
#include "RatioReporter.h"

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "inspector/composition/CompositionSettingsSection.h"
#include "inspector/font/FontPickerButton.h"
#include "inspector/font/FontPickerPanel.h"
#include "inspector/properties/AnimatablePropertyRow.h"
#include "platform/font/FontLookup.h"
#include "platform/undo/UndoManager.h"
#include "playback/Player.h"
#include "ui/WindowServices.h"
#include "ui/WorkspaceContext.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <vector>

using namespace benchsupport;

namespace {

QMProject animatedProject()
{
    Composition composition;
    Layer layer = LayerFactory::solidLayer(QMColor::white, composition, QMTime::zero);
    AnimatedProperty ramp = AnimatedProperty::fromDouble(0);
    ramp.setKeyframes({Keyframe(QMTime::zero, PropertyValue::fromDouble(0)),
                       Keyframe(QMTime::fromSeconds(10), PropertyValue::fromDouble(100))});
    layer.transform.opacity = ramp;
    layer.transform.rotation = ramp;
    layer.transform.skew = ramp;
    layer.effects = {EffectInstance(QStringLiteral("stylize.dropShadow"))};
    composition.layers = {layer};
    return QMProject::make({.compositions = {composition}});
}

// The Composition tab and twelve rows in one 300-pixel column.
struct Column {
    Column() : document(animatedProject()), context(document, undo, services)
    {
        widget.resize(300, 900);
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        settings = new CompositionSettingsSection(context, *context.composition());
        layout->addWidget(settings);
        const Layer& layer = context.composition()->layers.front();
        using Channel = LayerTransform::Channel;
        const auto transform = [&](Channel c) { return PropertyAddress::transform(layer.id, c); };
        const auto shadow = [&](const char* p) {
            return PropertyAddress::effectParameter(layer.id, layer.effects.front().id, QString::fromLatin1(p));
        };
        const std::vector<std::tuple<QString, PropertyAddress, PropertyEditorKind>> rows{
            {QStringLiteral("Position"), transform(Channel::position), PropertyEditorKind::pixelPoint()},
            {QStringLiteral("Scale"), transform(Channel::scale), PropertyEditorKind::percentPoint()},
            {QStringLiteral("Rotation"), transform(Channel::rotation), PropertyEditorKind::angle()},
            {QStringLiteral("Anchor"), transform(Channel::anchorPoint), PropertyEditorKind::unitPoint()},
            {QStringLiteral("Opacity"), transform(Channel::opacity), PropertyEditorKind::opacity()},
            {QStringLiteral("Skew"), transform(Channel::skew), PropertyEditorKind::angle()},
            {QStringLiteral("Shadow Opacity"), shadow("opacity"), PropertyEditorKind::slider({0, 1}, std::nullopt)},
            {QStringLiteral("Distance"), shadow("distance"),
             PropertyEditorKind::number(PropertyEditorKind::Range{0, 200}, 1, QStringLiteral("px"), 1)},
            {QStringLiteral("Direction"), shadow("direction"), PropertyEditorKind::angle()},
            {QStringLiteral("Softness"), shadow("softness"), PropertyEditorKind::slider({0, 100}, std::nullopt)},
            {QStringLiteral("Color"), shadow("color"), PropertyEditorKind::color()},
            {QStringLiteral("Opacity Again"), transform(Channel::opacity), PropertyEditorKind::opacity()},
        };
        for (const auto& [title, address, kind] : rows) {
            auto* row = new AnimatablePropertyRow(context, title, address, kind, QMTime::zero);
            layout->addWidget(row);
            this->rows.push_back(row);
        }
        layout->addStretch(1);
        widget.show();
        QApplication::processEvents();
        widget.render(&picture);
    }

    ProjectDocument document;
    UndoManager undo;
    benchsupport::NoWindowServices services;
    WorkspaceContext context;
    QWidget widget;
    CompositionSettingsSection* settings = nullptr;
    std::vector<AnimatablePropertyRow*> rows;
    QImage picture{QSize(300, 900), QImage::Format_ARGB32_Premultiplied};
};

std::unique_ptr<Column>& madeColumn()
{
    static std::unique_ptr<Column> made;
    return made;
}

void BM_Inspector_PlayheadStep(benchmark::State& state, Cores cores)
{
    std::unique_ptr<Column>& column = madeColumn();
    if (!column)
        column = std::make_unique<Column>();
    qint64 frame = 0;
    timeInCopies(state, cores, frames(), [&](size_t) {
        const QMTime time = FrameRate::fps30.timeForFrame(++frame % 300);
        column->settings->setComposition(*column->context.composition());
        for (AnimatablePropertyRow* row : column->rows)
            row->setTime(time);
        column->widget.render(&column->picture);
        benchmark::DoNotOptimize(column->picture.constBits());
    });
}

// One fontconfig listing of the installed families: the unit of the openings.
void BM_FontListing(benchmark::State& state)
{
    for (auto _ : state) {
        const QStringList families = FontLookup::listInstalledFamilies();
        benchmark::DoNotOptimize(families.size());
    }
}

// Opening the picker, with its popup painted once, and closing it.
void openFontPicker(benchmark::State& state)
{
    QString name = QStringLiteral("DejaVuSans-Bold");
    FontPickerButton button({[&] { return name; }, [&](const QString& n) { name = n; }});
    button.show();
    QImage picture(QSize(FontPickerButton::popupWidth, FontPickerButton::popupHeight),
                   QImage::Format_ARGB32_Premultiplied);
    int previewFonts = 0;
    for (auto _ : state) {
        button.togglePresented();
        button.popup()->render(&picture);
        previewFonts = button.panel()->previewFontsMade();
        state.PauseTiming();
        button.togglePresented();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["previewFonts"] = previewFonts;
    state.counters["families"] = double(FontPickerPanel::families().size());
}

void BM_FontPicker_FirstOpening(benchmark::State& state)
{
    openFontPicker(state);
}

void BM_FontPicker_Reopening(benchmark::State& state)
{
    openFontPicker(state);
}

BENCHMARK_CAPTURE(BM_PlainCopy, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_PlainCopy, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Inspector_PlayheadStep, oneThread, Cores::one)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK_CAPTURE(BM_Inspector_PlayheadStep, allCores, Cores::all)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_FontListing)->Unit(benchmark::kMillisecond);
// The first opening can happen once per process.
BENCHMARK(BM_FontPicker_FirstOpening)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontPicker_Reopening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    RatioReporter reporter(RatioReporter::Clock::real);
    const bool ran = runBenchmarks(&argc, argv, reporter);
    reporter.printRatio("first opening / fontconfig listing", "BM_FontPicker_FirstOpening/iterations:1",
                        "BM_FontListing");
    reporter.printRatio("reopening / fontconfig listing", "BM_FontPicker_Reopening", "BM_FontListing");
    madeColumn().reset();
    if (!ran)
        return 1;
    return reporter.anyFailed() ? 1 : 0;
}
