#pragma once

// Drags one keyframe of a graph curve in time and value at once: the time
// follows the pointer horizontally (within zero and the end of the plotted
// range, snapped to the composition's frames by the document, replacing
// another keyframe of the property it lands on) and the curve's component
// of the value follows it vertically (within the curve's range as it was
// when the drag began). The whole drag is one "Edit Keyframe" step.

#include "timeline/graph/GraphPlot.h"
#include "timeline/graph/gestures/GraphCanvasDrag.h"

class WorkspaceContext;

class KeyframeDrag final : public GraphCanvasDrag {
public:
    // `range` is the curve's range as the canvas maps it now; `latest` the
    // last time a keyframe may be dragged to.
    KeyframeDrag(WorkspaceContext& context, const GraphCurve& curve, const Keyframe& keyframe,
                 const GraphValueRange& range, const GraphPlot& plot, const QMTime& latest, GraphDragHooks hooks);

    double minimumDistance() const override { return 2; }
    void begin() override;
    void change(const QPointF& translation) override;
    void end() override;

private:
    WorkspaceContext& m_context;
    PropertyAddress m_address;
    GraphComponent m_component;
    QUuid m_keyframeID;
    QMTime m_startTime;
    std::optional<double> m_startValue;
    GraphValueRange m_range;
    GraphPlot m_plot;
    QMTime m_latest;
    GraphDragHooks m_hooks;
    bool m_isOpen = false;
};
