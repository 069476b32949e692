/*
 * Sets up one clip with a fade, then plays two synthetic drags on its timeline bar and logs the
 * values around each. The two point functions work out where to press, from the frame the timeline
 * recorded for the clip. Every wait can outlive the workspace, so the context is tested after the
 * waits and the value readers look everything up again through it.
 */
#include "diagnostics/FadeGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QPointer>

#include <chrono>

namespace StageDiagnostics {

// The 0.5 is the fade length in seconds that runFadeGroup sets, and the two must agree or the
// press misses the handle. With a clip at left 100 and top 300, 80 pixels per second and an
// overlay at (20, 50), the point is (100 + 40 - 20, 300 + 8 - 50) = (120, 258).
QPointF fadeHandleDragStart(const QRectF& clipFrame, double pixelsPerSecond, const QRectF& overlay)
{
    return QPointF(clipFrame.left() + pixelsPerSecond * 0.5 - overlay.left(), clipFrame.top() + 8 - overlay.top());
}

QPointF fadeTrimDragStart(const QRectF& clipFrame, const QRectF& overlay)
{
    return QPointF(clipFrame.left() + 3 - overlay.left(), clipFrame.center().y() - overlay.top());
}

SelfTestTask<GroupEnd> runFadeGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    const QPointer<WorkspaceContext> context = run.context;
    if (!context)
        co_return GroupEnd::stop;
    UndoManager& none = UndoManager::discarding();
    openSequence(context->document(), QStringLiteral("Fade Test"));
    co_await wait(1s);
    if (!context)
        co_return GroupEnd::stop;
    ProjectDocument& document = context->document();
    const std::optional<QUuid> clip = document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    if (!clip) {
        note([] { return QStringLiteral("fade: could not add clip"); });
        co_return GroupEnd::stop;
    }
    context->editor().selection().selectLayer(*clip, false);
    // The interactive setter runs between begin and end, which close it as one named edit.
    document.beginInteraction();
    document.setLayerFadeInInteractively(*clip, QMTime::fromSeconds(0.5));
    document.endInteraction(QStringLiteral("Set Fade In"), none);
    co_await wait(1500ms);
    if (!context)
        co_return GroupEnd::stop;
    const auto recorded = clipFrames().constFind(*clip);
    // Without a recorded frame there is no point to press, so the group stops.
    if (recorded == clipFrames().constEnd()) {
        note([] { return QStringLiteral("fade: no clip frame"); });
        co_return GroupEnd::stop;
    }
    // Copied, since the iterator could not be relied on across the waits below.
    const QRectF frame = *recorded;

    // -1 when the composition or the clip is gone.
    const auto fadeIn = [&] {
        const Composition* active = context ? context->document().activeComposition() : nullptr;
        const Layer* layer = active ? active->layer(*clip) : nullptr;
        return layer ? layer->fadeIn.seconds() : -1.0;
    };
    // Reads the clip's start as fadeIn reads its fade; -1 again stands for a clip that is gone.
    const auto start = [&] {
        const Composition* active = context ? context->document().activeComposition() : nullptr;
        const Layer* layer = active ? active->layer(*clip) : nullptr;
        return layer ? layer->timeRange.start.seconds() : -1.0;
    };

    const QPointF handle =
        fadeHandleDragStart(frame, context->editor().timelineView().pixelsPerSecond(), overlayGlobalFrame());
    // Read before the drag, as the log line compares it with the value afterwards.
    const double fadeBefore = fadeIn();
    co_await synthesizeDrag(QStringLiteral("fade-handle"), handle, false, QPointF(5, 0));
    note([&] {
        return QStringLiteral("fade: handle %1 → %2 (expect a rise), start %3 (expect 0)")
            .arg(LogText::number(fadeBefore), LogText::number(fadeIn()), LogText::number(start()));
    });

    // The clip frame is the one from before the first drag, which is expected to leave the clip's
    // start at 0. The overlay frame is read anew.
    const QPointF edge = fadeTrimDragStart(frame, overlayGlobalFrame());
    const double startBefore = start();
    co_await synthesizeDrag(QStringLiteral("fade-trim"), edge, false, QPointF(4, 0));
    note([&] {
        return QStringLiteral("fade: trim start %1 → %2 (expect a rise)")
            .arg(LogText::number(startBefore), LogText::number(start()));
    });
    co_return context ? GroupEnd::goOn : GroupEnd::stop;
}

} // namespace StageDiagnostics
