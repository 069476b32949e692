/*
 * Ties the panel's state to the graph editor's two widgets: each factory makes a widget and hands
 * keepFed a closure, which runs at once and again on each connected signal. A run reads the state
 * afresh and passes on complete inputs, so signals may arrive in any order or repeat; the widgets
 * compare the inputs with what they hold to limit repainting. The closures keep the context and
 * the state by reference, so both must outlive the widget.
 */
#include "timeline/graph/GraphEditorFeed.h"

#include "document/ProjectDocument.h"
#include "timeline/graph/GraphEditorCanvas.h"
#include "timeline/graph/GraphEditorPropertyList.h"
#include "timeline/TimelinePanelState.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

namespace {

// Calls `feed` now and whenever anything it reads changes, for as long as
// `receiver` lives.
template <class Feed>
void keepFed(QObject* receiver, WorkspaceContext& context, TimelinePanelState& state, Feed feed)
{
    const TimelineViewState& view = context.editor().timelineView();
    // The receiver is the connection's context object, so Qt drops the connection when the widget
    // is destroyed and the closure is not called with a dead widget.
    QObject::connect(&context.document(), &ProjectDocument::projectChanged, receiver, feed);
    QObject::connect(&context.editor().selection(), &SelectionState::selectedLayerIDsChanged, receiver, feed);
    for (auto signal : {&TimelineViewState::pixelsPerSecondChanged, &TimelineViewState::hiddenGraphCurvesChanged,
                        &TimelineViewState::isGraphEditorVisibleChanged})
        QObject::connect(&view, signal, receiver, feed);
    for (auto signal : {&TimelinePanelState::offsetsChanged, &TimelinePanelState::viewportSizeChanged})
        QObject::connect(&state, signal, receiver, feed);
    feed();
}

} // namespace

GraphCanvasInputs GraphEditorFeed::canvasInputs(const TimelinePanelState& state)
{
    const TimelineMetrics metrics = state.metrics();
    GraphCanvasInputs inputs;
    inputs.curves = state.visibleGraphCurves();
    inputs.pixelsPerSecond = metrics.pixelsPerSecond;
    inputs.plotRange = QMTimeRange(QMTime::zero, state.timelineDuration());
    inputs.width = metrics.contentWidth();
    inputs.height = state.contentHeight();
    // The canvas subtracts this offset to draw and adds it to pointer positions: at (200, 30),
    // content point (250, 50) appears at (50, 20).
    inputs.offset = QPointF(state.horizontalOffset(), state.verticalOffset());
    return inputs;
}

GraphEditorCanvas* GraphEditorFeed::makeCanvas(WorkspaceContext& context, TimelinePanelState& state)
{
    auto* canvas = new GraphEditorCanvas(context);
    keepFed(canvas, context, state, [canvas, &context, &state] {
        // A hidden graph editor's canvas is about to go; nothing to feed.
        if (context.editor().timelineView().isGraphEditorVisible())
            canvas->setInputs(canvasInputs(state));
    });
    return canvas;
}

GraphEditorPropertyList* GraphEditorFeed::makePropertyList(WorkspaceContext& context, TimelinePanelState& state)
{
    auto* list = new GraphEditorPropertyList(context);
    keepFed(list, context, state, [list, &context, &state] {
        // Unlike the canvas, the list is emptied while the editor is hidden; the visibility signal
        // runs this again and fills it when the editor returns.
        if (!context.editor().timelineView().isGraphEditorVisible()) {
            list->setCurves({});
            return;
        }
        list->setCurves(state.availableGraphCurves());
        list->setVerticalOffset(state.verticalOffset());
    });
    return list;
}
