/*
 * Moves one keyframe in time and value together through live document edits, closed as one undo
 * step. begin() selects the keyframe and opens the interaction, change() maps the pointer's
 * translation to a new time and value, and end() closes the interaction and releases the ranges.
 * The plot and range are copies taken at construction, so the mapping stays the same throughout
 * the drag.
 */
#include "timeline/graph/gestures/KeyframeDrag.h"

#include "document/ProjectDocument.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

KeyframeDrag::KeyframeDrag(WorkspaceContext& context, const GraphCurve& curve, const Keyframe& keyframe,
                           const GraphValueRange& range, const GraphPlot& plot, const QMTime& latest,
                           GraphDragHooks hooks)
    : m_context(context), m_address(curve.address), m_component(curve.component), m_keyframeID(keyframe.id),
      m_startTime(keyframe.time), m_startValue(curve.keyframeValue(keyframe)), m_range(range), m_plot(plot),
      m_latest(latest), m_hooks(std::move(hooks))
{
}

void KeyframeDrag::begin()
{
    if (m_hooks.freezeRanges)
        m_hooks.freezeRanges();
    // The dragged keyframe becomes the only selected one.
    m_context.editor().selection().setSelectedKeyframes({m_keyframeID});
    if (ProjectDocument* document = m_context.documentPointer()) {
        document->beginInteraction();
        m_isOpen = true;
    }
}

void KeyframeDrag::change(const QPointF& translation)
{
    ProjectDocument* document = m_context.documentPointer();
    // A keyframe for which the curve gave no start value is selected by the drag but not edited.
    if (!document || !m_isOpen || !m_startValue)
        return;
    // Both from the start of the drag and the whole translation, so that
    // nothing accumulates from one change to the next.
    const QMTime time = QMTime::clamp(m_startTime + m_plot.timeDelta(translation.x()), QMTime::zero, m_latest);
    // The time and the value are one change.
    const double startY = m_plot.y(*m_startValue, m_range);
    // With a range of 0 to 100 on a plot 200 high, a start value of 50 moved by -20 becomes 60, as
    // y grows downwards.
    const double value = m_plot.value(startY + translation.y(), m_range);
    document->dragKeyframeInteractively(m_address, m_keyframeID, time, value, m_component);
}

void KeyframeDrag::end()
{
    if (m_isOpen) {
        m_isOpen = false;
        if (ProjectDocument* document = m_context.documentPointer())
            document->endInteraction(QCoreApplication::translate("GraphEditorCanvas", "Edit Keyframe"),
                                     m_context.undoManager());
    }
    if (m_hooks.releaseRanges)
        m_hooks.releaseRanges();
}
