#pragma once

// Dragging a corner handle scales its layer about the anchor point: both
// axes by the ratio of the pointer's distances from the anchor now and at
// the press, never below 1 %, whichever corner is dragged. One undo step
// "Scale Layer".

#include "stage/gestures/StageDrag.h"

class ScaleDrag : public StageDrag {
public:
    ScaleDrag(StageDragSession& session, const QUuid& layerID, int corner, const QPointF& anchor)
        : StageDrag(session, layerID), m_corner(corner), m_anchor(anchor)
    {
    }

    Kind kind() const override { return Kind::scale; }
    double minimumDistance() const override { return 1; }
    QString actionName() const override;
    int corner() const { return m_corner; }

protected:
    void begin(const DragValue& value) override;
    void step(const DragValue& value) override;

private:
    int m_corner;
    QPointF m_anchor;
    QPointF m_startValue;
};
