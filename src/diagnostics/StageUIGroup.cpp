/*
 * Crops a new rectangle by dragging its bottom edge, then collects the titles of two context
 * menus. The box is measured once, before crop mode opens, and that measurement serves both the
 * drag and the first menu. The crop is read from the document on either side of the drag, and the
 * two numbers are only logged: a crop that does not rise leaves the result of the group unchanged.
 */
#include "diagnostics/StageUIGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/MenuProbe.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QPointer>

#include <chrono>

namespace StageDiagnostics {

std::optional<QPointF> bottomEdgeMiddle(const std::vector<QPointF>& corners)
{
    if (corners.size() != 4)
        return std::nullopt;
    // Corners (100, 300) and (300, 300) give (200, 300); the other two are not used.
    return (corners[0] + corners[1]) / 2;
}

double bottomCropOf(const Composition* composition, const QUuid& layerID)
{
    const Layer* layer = composition ? composition->layer(layerID) : nullptr;
    return layer ? layer->crop[LayerCrop::Edge::bottom].doubleValueAt(QMTime::zero, 0) : 0;
}

SelfTestTask<GroupEnd> runStageUIGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> layer = document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    if (!layer) {
        note([] { return QStringLiteral("stageui: could not add layer"); });
        co_return GroupEnd::stop;
    }
    context->editor().selection().selectLayer(*layer, false);
    co_await stageDrawn(1500ms, 100ms);
    if (!context)
        co_return GroupEnd::stop;

    const std::vector<QPointF> corners = lastBoxCorners();
    const std::optional<QPointF> centre = lastBoxCenter();
    const std::optional<QPointF> bottomMiddle = bottomEdgeMiddle(corners);
    // Fewer or more than four recorded corners end the group here, since the drag would have no
    // starting point.
    if (!bottomMiddle) {
        note([] { return QStringLiteral("stageui: no box"); });
        co_return GroupEnd::stop;
    }
    context->editor().beginCropping(*layer);
    co_await wait(1s);
    if (!context)
        co_return GroupEnd::stop;

    const double before = bottomCropOf(context->document().activeComposition(), *layer);
    // The step has y upwards, so the 12 moves of 4 carry the edge 48 points up. The drag returns
    // after its own wait for the stage to redraw, so the crop can be read straight after it.
    co_await synthesizeDrag(QStringLiteral("stageui-crop"), bottomMiddle, false, QPointF(0, 4));
    if (!context)
        co_return GroupEnd::stop;
    const double after = bottomCropOf(context->document().activeComposition(), *layer);
    note([&] {
        return QStringLiteral("stageui: crop bottom %1 → %2 (expect a rise)")
            .arg(LogText::number(before), LogText::number(after));
    });
    // Crop mode is left first, so that both menus are asked for outside it.
    context->editor().endCropping();

    const QStringList overLayer = co_await openMenuTitles(centre);
    note([&] { return QStringLiteral("stageui: menu over layer → ") + LogText::textList(overLayer); });
    // Overlay coordinates have y downwards, so this point lies 12 points in from the overlay's
    // top-left corner.
    const QStringList overCanvas = co_await openMenuTitles(QPointF(12, 12));
    note([&] { return QStringLiteral("stageui: menu over canvas → ") + LogText::textList(overCanvas); });
    // The context may go while the menus are open; nothing after the crop check uses it, so one
    // test at the end is enough.
    co_return context ? GroupEnd::goOn : GroupEnd::stop;
}

} // namespace StageDiagnostics
