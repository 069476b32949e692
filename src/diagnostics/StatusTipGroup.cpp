#include "diagnostics/StatusTipGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/controls/StatusTip.h"
#include "ui/state/EditorState.h"

#include <QPointer>
#include <QWindow>

#include <chrono>

namespace StageDiagnostics {

namespace {

// Two moves, the first one point off the target, so that the widget under
// the target sees the pointer arrive; then the rest before the tip is read.
SelfTestTask<void> restPointerAt(QPointer<QWindow> window, QPointF at)
{
    using namespace std::chrono_literals;
    post(MouseKind::moved, at + QPointF(1, 1), window, 0);
    co_await wait(120ms);
    post(MouseKind::moved, at, window, 0);
    co_await wait(700ms);
}

void noteTip(const QString& label)
{
    note([&] { return QStringLiteral("tips: %1 → %2").arg(label, shownStatusTip()); });
}

} // namespace

QString shownStatusTip()
{
    const StatusTipController* controller = StatusTipController::active();
    if (!controller || !controller->tip())
        return QStringLiteral("<none>");
    return *controller->tip();
}

SelfTestTask<void> tipAtStagePoint(std::optional<QPointF> overlayPoint, QString label)
{
    const QPointer<QWindow> window = testWindow();
    if (!overlayPoint || !window) {
        note([&] { return QStringLiteral("tips: %1 — no window").arg(label); });
        co_return;
    }
    co_await restPointerAt(window, windowPointOfOverlayPoint(*overlayPoint, *window));
    noteTip(label);
}

SelfTestTask<void> tipInWindow(QPointF windowPoint, QString label)
{
    const QPointer<QWindow> window = testWindow();
    if (!window)
        co_return;
    co_await restPointerAt(window, windowPoint);
    noteTip(label);
}

SelfTestTask<GroupEnd> runStatusTipGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    // Unlike the other groups, no composition ends the run here.
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run, GroupEnd::stop))
        co_return *end;
    const QPointer<WorkspaceContext> context = run.context;
    ProjectDocument& document = context->document();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> layer = document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    if (!layer) {
        note([] { return QStringLiteral("tips: could not add layer"); });
        co_return GroupEnd::stop;
    }
    context->editor().selection().selectLayer(*layer, false);
    co_await stageDrawn(2s, 100ms);

    co_await tipAtStagePoint(lastBoxCenter(), QStringLiteral("stage bounding box"));
    // Worked out before the co_await statement: gcc 12 evaluates both arms
    // of a conditional inside one.
    std::optional<QPointF> firstCorner;
    if (!lastBoxCorners().empty())
        firstCorner = lastBoxCorners().front();
    co_await tipAtStagePoint(firstCorner, QStringLiteral("stage scale handle"));
    const QPointer<QWindow> window = testWindow();
    if (window) {
        // The window's bounds with y up: (0, 0) to (width, height).
        const QSizeF bounds = window->size();
        co_await tipInWindow(QPointF(bounds.width() - 120, bounds.height() - 140), QStringLiteral("inspector row"));
        co_await tipInWindow(QPointF(120, bounds.height() - 120), QStringLiteral("library row"));
    }
    co_return context ? GroupEnd::goOn : GroupEnd::stop;
}

} // namespace StageDiagnostics
