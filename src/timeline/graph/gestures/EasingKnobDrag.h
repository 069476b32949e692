#pragma once

// Drags one knob of a segment's easing handles: the dragged control follows
// the pointer from where the knob was grabbed, through the segment's box
// (time fraction within 0…1, value fraction within −1…2), while the other
// control stays as it is. Every change rewrites the first keyframe's
// handles, making it Bézier; the whole drag is one "Adjust Easing" step.

#include "timeline/graph/GraphEasingHandles.h"
#include "timeline/graph/gestures/GraphCanvasDrag.h"

class WorkspaceContext;

class EasingKnobDrag final : public GraphCanvasDrag {
public:
    EasingKnobDrag(WorkspaceContext& context, const GraphEasingHandles& handles, GraphEasingHandles::Knob knob,
                   GraphDragHooks hooks);

    double minimumDistance() const override { return 1; }
    void begin() override;
    void change(const QPointF& translation) override;
    void end() override;

private:
    // The first keyframe's handles as the document holds them now.
    BezierHandles currentHandles() const;

    WorkspaceContext& m_context;
    GraphEasingHandles m_handles;
    GraphEasingHandles::Knob m_knob;
    GraphDragHooks m_hooks;
    // The handles when the drag began; none before it begins.
    std::optional<BezierHandles> m_origin;
    bool m_isOpen = false;
};
