#pragma once

// The two knobs with which the graph editor shapes the Bézier easing of one
// segment: the out control near the first keyframe and the in control near
// the second, each tied to its keyframe by a dashed line. A control is a
// fraction of the segment's box (x of its time span, y of its value span,
// measured from the first keyframe), so it maps to plot points through the
// box the two keyframes span in the plot.
//
// A plain value, made afresh whenever the canvas lays itself out; the drag of
// a knob is EasingKnobDrag.

#include "document/PropertyAddress.h"
#include "timeline/graph/GraphPlot.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

class GraphEasingHandles {
public:
    enum class Knob { out, in };
    // The two keyframes' points in the plot.
    struct Anchors {
        QPointF from;
        QPointF to;
    };

    static constexpr double knobDiameter = 9;
    // The square around a knob that takes the pointer.
    static constexpr double knobHitSide = 20;

    GraphEasingHandles(const GraphCurve& curve, GraphSegment segment, const GraphValueRange& range,
                       const GraphPlot& plot);

    const PropertyAddress& address() const { return m_address; }
    const GraphSegment& segment() const { return m_segment; }
    // The first keyframe's handles, the smooth ones when it stores none.
    BezierHandles handles() const;
    // None when either keyframe has no value for the curve's component.
    const std::optional<Anchors>& anchors() const { return m_anchors; }
    // Where a knob is drawn; none without anchors.
    std::optional<QPointF> knobPosition(Knob knob) const;

    // The point of a control fraction in the box the anchors span.
    static QPointF position(const QMPoint& control, const Anchors& anchors);
    // The control fraction of a point: x clamped to 0…1 and y to −1…2; a
    // side that spans no more than half a point keeps the fallback's fraction.
    static QMPoint control(const QPointF& point, const Anchors& anchors, const QMPoint& fallback);

    // The knob whose square holds the point, the in knob over the out knob.
    std::optional<Knob> knobAt(const QPointF& point) const;
    // Tethers, then the out knob, then the in knob.
    void paint(QPainter& painter) const;

private:
    PropertyAddress m_address;
    QColor m_color;
    GraphSegment m_segment;
    std::optional<Anchors> m_anchors;
};

// The square of side `side` centred on a point: the area a knob or a marker
// takes clicks in.
inline QRectF squareAround(const QPointF& centre, double side)
{
    return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

// The control of `handles` that a knob moves.
QMPoint controlOf(const BezierHandles& handles, GraphEasingHandles::Knob knob);
