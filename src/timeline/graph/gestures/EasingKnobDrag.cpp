/*
 * Turns pointer movement on one easing knob into live edits of a keyframe's handles, closed as one
 * undo step. begin() stores the starting handles and opens the interaction, change() writes only
 * while it is open, and end() closes it and lets the ranges go.
 */
#include "timeline/graph/gestures/EasingKnobDrag.h"

#include "document/ProjectDocument.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

EasingKnobDrag::EasingKnobDrag(WorkspaceContext& context, const GraphEasingHandles& handles,
                               GraphEasingHandles::Knob knob, GraphDragHooks hooks)
    : m_context(context), m_handles(handles), m_knob(knob), m_hooks(std::move(hooks))
{
}

BezierHandles EasingKnobDrag::currentHandles() const
{
    if (const ProjectDocument* document = m_context.documentPointer()) {
        if (const std::optional<Keyframe> keyframe =
                document->keyframe(KeyframeRef(m_handles.address(), m_handles.segment().from.id)))
            return keyframe->handles.value_or(BezierHandles::smooth);
    }
    // Without a document or the keyframe, the handles from the start of the drag stand in, or
    // before that those given at construction.
    return m_origin.value_or(m_handles.handles());
}

void EasingKnobDrag::begin()
{
    m_origin = m_handles.handles();
    if (m_hooks.freezeRanges)
        m_hooks.freezeRanges();
    if (ProjectDocument* document = m_context.documentPointer()) {
        document->beginInteraction();
        m_isOpen = true;
    }
}

// Each translation counts from the press: a knob grabbed at x 40 goes to 45 for 5 and then to 48
// for 8, not 53.
void EasingKnobDrag::change(const QPointF& translation)
{
    ProjectDocument* document = m_context.documentPointer();
    const std::optional<GraphEasingHandles::Anchors>& anchors = m_handles.anchors();
    if (!document || !m_isOpen || !m_origin || !anchors)
        return;
    // The knob keeps the offset at which it was grabbed.
    const QPointF point = GraphEasingHandles::position(controlOf(*m_origin, m_knob), *anchors) + translation;
    // Read afresh, so the control that is not dragged is written back with its present value.
    BezierHandles handles = currentHandles();
    QMPoint& moved = m_knob == GraphEasingHandles::Knob::out ? handles.outControl : handles.inControl;
    moved = GraphEasingHandles::control(point, *anchors, moved);
    document->setKeyframeHandlesInteractively(m_handles.address(), m_handles.segment().from.id, handles);
}

void EasingKnobDrag::end()
{
    if (m_isOpen) {
        m_isOpen = false;
        if (ProjectDocument* document = m_context.documentPointer())
            document->endInteraction(QCoreApplication::translate("GraphEditorCanvas", "Adjust Easing"),
                                     m_context.undoManager());
    }
    m_origin.reset();
    if (m_hooks.releaseRanges)
        m_hooks.releaseRanges();
}
