/*
 * Makes all its edits first, waits once, then measures three moments of the resulting animation
 * into one array that both log lines read by position. The expected outcome is only written into
 * those lines for a reader to judge; the measurements do not change how the group ends.
 */
#include "diagnostics/TypeOnGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "ui/WorkspaceContext.h"

#include <QPointer>

#include <chrono>

namespace StageDiagnostics {

namespace {

// −1 marks a frame that could not be measured, as distinct from 0 lit pixels.
QString typeOnCount(const std::optional<LitPixels>& measured)
{
    return LogText::integer(measured ? measured->lit : -1);
}

QString typeOnBox(const std::optional<LitPixels>& measured)
{
    return measured ? measured->box() : QStringLiteral("no frame");
}

} // namespace

std::optional<LitPixels> litPixelsAt(const PlaybackController& playback, double seconds)
{
    const std::optional<QImage> frame = currentPlanFrame(playback, QMTime::fromSeconds(seconds));
    const std::optional<PixelRows> rows = frame ? pixelRowsOf(*frame) : std::nullopt;
    if (!rows)
        return std::nullopt;
    return litPixels(*rows);
}

QString typeOnCountsLine(const std::optional<LitPixels> (&measured)[3])
{
    return QStringLiteral("typeon: lit pixels 0.35s=%1 0.7s=%2 1.4s=%3 (expect rising)")
        .arg(typeOnCount(measured[0]), typeOnCount(measured[1]), typeOnCount(measured[2]));
}

// The middle measurement is left out: the first and last boxes are enough to compare where the
// text starts.
QString typeOnEdgesLine(const std::optional<LitPixels> (&measured)[3])
{
    return QStringLiteral("typeon: left edge 0.35s %1 · 1.4s %2 (expect the same start)")
        .arg(typeOnBox(measured[0]), typeOnBox(measured[2]));
}

SelfTestTask<GroupEnd> runTypeOnGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    UndoManager& none = UndoManager::discarding();
    // On opaque black, the white text is what adds lit pixels, so the counts follow the reveal.
    document.updateActiveComposition(QStringLiteral("Opaque"), none, [](Composition& c) {
        c.isTransparent = false;
        c.backgroundColor = QMColor::black;
    });
    const std::optional<QUuid> id = document.addTextLayer(QMTime::zero, none);
    if (!id) {
        note([] { return QStringLiteral("typeon: could not add text"); });
        co_return GroupEnd::stop;
    }
    // Built fresh instead of read from the layer, so fields not set here hold the type's defaults.
    TextContent text;
    text.string = QStringLiteral("TYPEWRITER TEST");
    text.fontSize = 120;
    text.color = QMColor::white;
    document.setTextContent(text, *id, none);
    document.applyBehavior(QStringLiteral("text.typewriter"), {*id}, none);
    co_await wait(1500ms);
    // The player is fetched only after this check, so no reference to it is held across the wait.
    if (!context)
        co_return GroupEnd::stop;

    const PlaybackController& playback = context->playback();
    // Nothing suspends between the three calls, so control does not return to the event loop while
    // they are taken.
    const std::optional<LitPixels> measured[3] = {litPixelsAt(playback, 0.35), litPixelsAt(playback, 0.7),
                                                  litPixelsAt(playback, 1.4)};
    note([&] { return typeOnCountsLine(measured); });
    note([&] { return typeOnEdgesLine(measured); });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
