#pragma once

// Dragging the rotation handle turns its layer about the anchor point by
// the angle the pointer has swept around it (counter-clockwise on screen
// raises the rotation); neither snapped nor unwrapped. One undo step
// "Rotate Layer".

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
    QPointF m_anchor;
    double m_startAngle = 0;
};
