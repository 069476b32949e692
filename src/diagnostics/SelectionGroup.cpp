/*
 * Checks selection by mouse and the context menus that depend on it. Two shapes are placed left
 * and right of the centre, then clicks and right clicks are posted at composition points that
 * stagePoint() maps onto the overlay. The clicks run in a fixed order, since each is expected to
 * change the selection left by the one before, and the last sets up the menu probes. Names and
 * titles are only logged next to the expectation; the code does not compare them.
 */
#include "diagnostics/SelectionGroup.h"

#include "diagnostics/GroupSetUp.h"
#include "diagnostics/LogText.h"
#include "diagnostics/MenuProbe.h"
#include "diagnostics/SyntheticInput.h"
#include "document/ProjectDocument.h"
#include "platform/log/StageDiagnostics.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"
#include "ui/state/EditorState.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <chrono>

namespace StageDiagnostics {

namespace {

QString selectedNames(const WorkspaceContext& context)
{
    QStringList names;
    if (const Composition* composition = context.document().activeComposition()) {
        // Identifiers with no layer in the active composition are left out, so a selection made up
        // of those alone also reads "nothing".
        for (const QUuid& id : context.editor().selection().selectedLayerIDs()) {
            if (const Layer* layer = composition->layer(id))
                names.append(layer->name);
        }
    }
    return names.isEmpty() ? QStringLiteral("nothing") : names.join(QLatin1String(", "));
}

// The pointers are guarded and passed by value, as the window or the project may go away while the
// coroutine is suspended.
SelfTestTask<void> clickStage(QPointer<WorkspaceContext> context, QPointer<QWindow> window, QPointF point,
                              QString label)
{
    using namespace std::chrono_literals;
    if (!window)
        co_return;
    const QPointF at = windowPointOfOverlayPoint(stagePoint(point, overlayGlobalFrame()), *window);
    // Taken before the press, as the state the wait below compares with.
    const QString before = context ? selectedNames(*context) : QString();
    post(MouseKind::leftDown, at, window, 1);
    co_await wait(80ms);
    post(MouseKind::leftUp, at, window, 1);
    // Each click of the group changes the selection: until it has, once the
    // click has been handled.
    co_await postedEventsHandled();
    // A click that changes nothing costs the full 800 ms and is still logged, with the old
    // selection.
    co_await waitUntil([&] { return !context || selectedNames(*context) != before; }, 800ms);
    if (context)
        note([&] { return QStringLiteral("select: %1 → %2").arg(label, selectedNames(*context)); });
}

} // namespace

QPointF stagePoint(const QPointF& compositionPoint, const QRectF& frame)
{
    // For a 960 × 540 frame the scale is 0.5, so (1400, 540) lands at (480 + 220, 270) = (700,
    // 270) and (960, 980) at (480, 50). The minus sign on the second coordinate turns y up into y
    // down. Only the height sets the scale; a wider frame leaves equal margins at the sides.
    const double s = frame.height() / 1080.0;
    return QPointF(frame.width() / 2 + (compositionPoint.x() - 960) * s,
                   frame.height() / 2 - (compositionPoint.y() - 540) * s);
}

SelfTestTask<GroupEnd> runSelectionGroup(SelfTestRun& run)
{
    using namespace std::chrono_literals;
    if (const std::optional<GroupEnd> end = emptyActiveComposition(run))
        co_return *end;
    WorkspaceContext& context = *run.context;
    ProjectDocument& document = context.document();
    UndoManager& none = UndoManager::discarding();
    const std::optional<QUuid> rectangle =
        document.addShapeLayer(ShapeContent::ShapeType::rectangle, QMTime::zero, none);
    const std::optional<QUuid> ellipse =
        rectangle ? document.addShapeLayer(ShapeContent::ShapeType::ellipse, QMTime::zero, none) : std::nullopt;
    if (!rectangle || !ellipse) {
        note([] { return QStringLiteral("select: could not add layers"); });
        co_return GroupEnd::stop;
    }
    // x = 520 and x = 1400 both lie 440 from the centre at 960. The clicks and menu probes below
    // repeat these coordinates, so they must be changed together.
    document.setPropertyValue(PropertyValue::fromPoint(QMPoint(520, 540)),
                              PropertyAddress::transform(*rectangle, LayerTransform::Channel::position), QMTime::zero,
                              false, none);
    document.setPropertyValue(PropertyValue::fromPoint(QMPoint(1400, 540)),
                              PropertyAddress::transform(*ellipse, LayerTransform::Channel::position), QMTime::zero,
                              false, none);
    // Starts from an empty selection, so that the first click makes a visible change.
    context.editor().clearLayerSelection();
    // The context is held by reference above; this pointer tells whether it still exists after a
    // wait.
    const QPointer<WorkspaceContext> alive(&context);
    co_await wait(1500ms);
    const QPointer<QWindow> window = testWindow();
    if (!window || !alive) {
        note([] { return QStringLiteral("select: no window"); });
        co_return GroupEnd::stop;
    }
    note([&] {
        return QStringLiteral("select: window key=%1 app active=%2")
            .arg(LogText::flag(window->isActive()),
                 LogText::flag(QGuiApplication::applicationState() == Qt::ApplicationActive));
    });

    co_await clickStage(alive, window, QPointF(520, 540), QStringLiteral("click the first shape (expect Rectangle)"));
    co_await clickStage(alive, window, QPointF(1400, 540), QStringLiteral("click the second shape (expect Ellipse)"));
    co_await clickStage(alive, window, QPointF(960, 980), QStringLiteral("click bare stage (expect nothing)"));
    // Needed for the first probe, which expects the second shape to be the selected one.
    co_await clickStage(alive, window, QPointF(1400, 540), QStringLiteral("re-select the second shape"));

    const struct {
        QPointF point;
        const char* prefix;
    } probes[] = {
        {{1400, 540}, "select: menu on the selected object → "},
        {{520, 540}, "select: menu on the other object → "},
        {{960, 980}, "select: menu on bare stage → "},
    };
    for (const auto& probe : probes) {
        // The overlay's frame is asked for anew each time, so a stage that has moved or been
        // resized is still hit. Without a window the probe returns its placeholder.
        const QStringList titles = co_await openMenuTitles(stagePoint(probe.point, overlayGlobalFrame()));
        // Four titles are enough to tell the menus apart in the log line. The prefix holds a
        // non-ASCII arrow, hence fromUtf8().
        note([&] { return QString::fromUtf8(probe.prefix) + LogText::textList(titles.mid(0, 4)); });
    }
    co_return alive ? GroupEnd::goOn : GroupEnd::stop;
}

} // namespace StageDiagnostics
