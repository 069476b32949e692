/*
 * Measures how a mask's feather softens its edge. runMaskGroup rebuilds the active composition as
 * one masked solid, then for each feather value sets it, waits, renders the player's frame and
 * logs the alpha samples that maskEdgeLine gathers. All edits go to the discarding undo history,
 * and the context is tested again after each wait because the window may have closed.
 */
#include "diagnostics/MaskGroup.h"

#include "diagnostics/ImageImportGroup.h"
#include "diagnostics/LogText.h"
#include "diagnostics/PixelReading.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/WorkspaceContext.h"

#include <QStringList>

#include <chrono>

namespace StageDiagnostics {

namespace {

// The columns straddle the mask edge at 200: 160 and 240 lie 40 pixels to either side, 100 and 300
// lie 100 away.
constexpr qint64 maskSampleColumns[] = {100, 160, 180, 200, 220, 240, 300};

} // namespace

QString maskEdgeLine(double feather, const FrameBytes& frame)
{
    const qint64 row = frame.height / 2;
    QStringList samples;
    for (const qint64 column : maskSampleColumns)
        samples.append(QStringLiteral("x%1=%2").arg(column).arg(alphaText(frame, column, row)));
    return QStringLiteral("mask: feather=%1 alpha across left edge (mask edge at x=200): %2")
        .arg(LogText::number(feather), samples.join(QLatin1Char(' ')));
}

SelfTestTask<GroupEnd> runMaskGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (!run.context)
        co_return GroupEnd::stop;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    const Composition* active = document.activeComposition();
    if (!active)
        co_return GroupEnd::goOn;
    // A copy, because active points at the document's own composition, which the edits below
    // change; the layer ids and the size are still needed after them.
    const Composition before = *active;

    UndoManager& none = UndoManager::discarding();
    document.updateActiveComposition(QStringLiteral("Transparent"), none,
                                     [](Composition& composition) { composition.isTransparent = true; });
    std::vector<QUuid> layers;
    for (const Layer& layer : before.layers)
        layers.push_back(layer.id);
    document.deleteLayers(layers, none);
    const std::optional<QUuid> solid = document.addSolidLayer(QMColor(1, 1, 1, 1), QMTime::zero, none);
    if (!solid)
        co_return GroupEnd::goOn;
    const std::optional<QUuid> mask = document.addMask(MaskShapePreset::rectangle, *solid, none);
    if (!mask)
        co_return GroupEnd::goOn;
    // The path is built from the composition's size, so the left edge stays at x = 200 for a
    // composition of another width, as the sampled columns need.
    document.setMaskPath(MaskPath::rectangle(before.size, 200), *mask, *solid, QMTime::zero, false, none);

    for (const double feather : {0.0, 80.0}) {
        if (!context)
            co_return GroupEnd::stop;
        // Reached through the context and not the earlier document reference, which must not be
        // used after a suspension unless the context still exists.
        context->document().setPropertyValue(PropertyValue::fromDouble(feather),
                                             PropertyAddress::maskFeather(*solid, *mask), QMTime::zero, false, none);
        co_await wait(1500ms);
        if (!context)
            co_return GroupEnd::stop;
        const QImage frame = currentPlanFrame(context->playback());
        const FrameBytes bytes = FrameBytes::of(frame);
        // An empty frame costs only this feather's line; the next value is still tried.
        if (bytes.isEmpty())
            continue;
        note([&] { return maskEdgeLine(feather, bytes); });
    }
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
