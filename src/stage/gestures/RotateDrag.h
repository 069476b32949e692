#pragma once

// Dragging the rotation handle turns its layer about the anchor point by
// the angle the pointer has swept around it (counter-clockwise on screen
// raises the rotation), followed step by step: each move adds its change
// of direction taken the short way round, so a quarter turn adds 90 and
// two whole turns add 720, wherever they cross the anchor's left. Not
// snapped. One undo step "Rotate Layer".

#include "stage/gestures/StageDrag.h"

class RotateDrag : public StageDrag {
public:
    RotateDrag(StageDragSession& session, const QUuid& layerID, const QPointF& anchor)
        : StageDrag(session, layerID), m_anchor(anchor)
    {
    }

    Kind kind() const override { return Kind::rotate; }
    double minimumDistance() const override { return 1; }
    QString actionName() const override;

protected:
    void begin(const DragValue& value) override;
    void step(const DragValue& value) override;

private:
    // The direction from the anchor to `location`, in radians, view space.
    double pointerAngle(const QPointF& location) const;

    QPointF m_anchor;
    double m_startAngle = 0;
    // The pointer's direction at the last step, and the angle swept since
    // the press, in radians, view space.
    double m_lastPointerAngle = 0;
    double m_swept = 0;
};
