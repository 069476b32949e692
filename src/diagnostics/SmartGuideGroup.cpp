/*
 * Measures whether a sideways drag changes the height of the dragged ellipse, with the rectangle
 * as the thing to snap to. A warm-up drag comes first, then `measuredDrag` runs twice and returns
 * the positions before and after. Both runs use the same relative geometry, so the guides switch
 * is what differs between them. Each logged result depends on the stage having been drawn before
 * the drag picks its starting point.
 */
#include "diagnostics/SmartGuideGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QPointer>

#include <chrono>
#include <cmath>

namespace StageDiagnostics {

namespace {

// Writes at time zero, the same time `layerPosition` reads, so a position placed here is the one
// measured later.
void placeGuideLayer(ProjectDocument& document, const QUuid& layerID, const QPointF& at)
{
    document.setPropertyValue(PropertyValue::fromPoint(QMPoint(at.x(), at.y())),
                              PropertyAddress::transform(layerID, LayerTransform::Channel::position), QMTime::zero,
                              false, UndoManager::discarding());
}

} // namespace

QPointF layerPosition(const ProjectDocument& document, const QUuid& layerID)
{
    const std::optional<AnimatedProperty> property =
        document.property(PropertyAddress::transform(layerID, LayerTransform::Channel::position));
    // A missing property looks the same as a layer that really sits at (0, 0).
    if (!property)
        return {};
    const QMPoint point = property->pointValueAt(QMTime::zero);
    return QPointF(point.x, point.y);
}

bool heightUnchanged(double before, double after)
{
    // The tolerance absorbs rounding but not a snap: 300 to 300.004 counts as unchanged, 300 to
    // 303 does not.
    return std::abs(after - before) < 0.01;
}

SelfTestTask<GroupEnd> runSmartGuideGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    // A returned value ends the group with that result. The code below uses the context without a
    // check, so it relies on an empty result meaning that the context is there.
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> anchor = document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    // The ellipse is added only once the rectangle exists, so one test below covers a failure of
    // either.
    const std::optional<QUuid> moving =
        anchor ? document.addShapeLayer(ShapeContent::ShapeType::ellipse, QMTime::zero, none) : std::nullopt;
    if (!anchor || !moving) {
        note([] { return QStringLiteral("guides: could not add layers"); });
        co_return GroupEnd::stop;
    }
    // This place serves the warm-up drag only, as `measuredDrag` moves the rectangle before each
    // measurement.
    placeGuideLayer(document, *anchor, QPointF(200, 2000));
    context->editor().selection().selectLayer(*moving, false);
    co_await stageDrawn(1s, 100ms);

    co_await synthesizeDrag(QStringLiteral("guides-warmup"), lastBoxCenter());
    if (!context)
        co_return GroupEnd::stop;

    // The anchor 400 to the right and 3 higher, then a sideways drag
    // towards it; the position after it and the one it started from.
    const auto measuredDrag = [&](QString name) -> SelfTestTask<std::pair<QPointF, QPointF>> {
        // Read anew on each call, because the previous drag has moved the ellipse. From (500, 300)
        // the rectangle goes to (900, 303).
        const QPointF start = layerPosition(context->document(), *moving);
        placeGuideLayer(context->document(), *anchor, start + QPointF(400, 3));
        co_await stageDrawn(1s, 100ms);
        // The offset has no vertical part, so a changed height in the result comes from something
        // other than the requested direction.
        co_await synthesizeDrag(name, lastBoxCenter(), false, QPointF(5, 0));
        // With the context gone the start stands in for both positions. The callers check the
        // context before they use the pair.
        co_return std::pair{start, context ? layerPosition(context->document(), *moving) : start};
    };

    const auto [p1, a1] = co_await measuredDrag(QStringLiteral("guides-on"));
    if (!context)
        co_return GroupEnd::stop;
    // The init-captures give the lambda its own copies of the structured bindings.
    note([&, p1 = p1, a1 = a1] {
        return QStringLiteral("guides: on → moving.y=%1 anchor.y=%2 (expect equal), x moved %3")
            .arg(LogText::number(a1.y()), LogText::number(layerPosition(context->document(), *anchor).y()),
                 LogText::number(a1.x() - p1.x()));
    });

    ViewerControlsSettings::shared().setSmartGuidesEnabled(false);
    const auto [p2, a2] = co_await measuredDrag(QStringLiteral("guides-off"));
    // Switched back on before the context is checked, so the early stop below does not leave the
    // guides off.
    ViewerControlsSettings::shared().setSmartGuidesEnabled(true);
    if (!context)
        co_return GroupEnd::stop;
    note([&, p2 = p2, a2 = a2] {
        return QStringLiteral("guides: off → moving.y=%1 unchanged=%2 (expect true)")
            .arg(LogText::number(a2.y()), LogText::flag(heightUnchanged(p2.y(), a2.y())));
    });
    co_return GroupEnd::goOn;
}

} // namespace StageDiagnostics
