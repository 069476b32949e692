#pragma once

// Dragging a selection box's body moves its layer: the start position plus
// the whole movement so far, pulled onto smart guides unless Ctrl is held
// (read at each step) or the guides are switched off. One undo step "Move
// Layer".

#include "stage/gestures/StageDrag.h"

#include <optional>
#include <vector>

class MoveDrag : public StageDrag {
public:
    using StageDrag::StageDrag;

    Kind kind() const override { return Kind::move; }
    double minimumDistance() const override { return 2; }
    QString actionName() const override;

    // The snapped position for a proposed one; updates the session's guides.
    QPointF applyingSmartGuides(const QPointF& proposed);
    // The layer's bounds in composition space, y up; none without a size.
    std::optional<SmartGuides::Box> guideBox(const Layer& layer) const;

protected:
    void begin(const DragValue& value) override;
    void step(const DragValue& value) override;
    void ending(const DragValue& value) override;

private:
    void captureGuideBoxes(const Layer& dragged);

    QPointF m_startValue;
    // Whether smart guides are on, as the settings said when the drag began.
    bool m_guidesOn = false;
    std::optional<SmartGuides::Box> m_startBox;
    SmartGuides::Targets m_otherBoxes;
};
