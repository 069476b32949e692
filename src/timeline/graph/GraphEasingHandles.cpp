/*
 * Converts a segment's Bézier controls to knob positions on the plot and back, and hit-tests and
 * draws the knobs. The plot points of the two keyframes, fixed at construction, span a box in
 * which a control is a fraction: (0, 0) is the first keyframe and (1, 1) the second. Hit-testing
 * and painting take their centres from the same function, so they agree. When either keyframe has
 * no value there is no box, and no knob is found or drawn.
 */
#include "timeline/graph/GraphEasingHandles.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double tetherOpacity = 0.55;
constexpr double knobStroke = 1.5;
// Two sides closer than this span no box to take a fraction of.
constexpr double smallestSpan = 0.5;

} // namespace

QMPoint controlOf(const BezierHandles& handles, GraphEasingHandles::Knob knob)
{
    return knob == GraphEasingHandles::Knob::out ? handles.outControl : handles.inControl;
}

// `segment` is moved from in the initialiser list, so the body must read m_segment.
GraphEasingHandles::GraphEasingHandles(const GraphCurve& curve, GraphSegment segment, const GraphValueRange& range,
                                       const GraphPlot& plot)
    : m_address(curve.address), m_color(curve.color), m_segment(std::move(segment))
{
    const std::optional<double> from = curve.keyframeValue(m_segment.from);
    const std::optional<double> to = curve.keyframeValue(m_segment.to);
    if (from && to) {
        m_anchors = Anchors{{plot.x(m_segment.from.time), plot.y(*from, range)},
                            {plot.x(m_segment.to.time), plot.y(*to, range)}};
    }
}

BezierHandles GraphEasingHandles::handles() const
{
    // Both controls come from the segment's first keyframe; the second one's handles play no part.
    return m_segment.from.handles.value_or(BezierHandles::smooth);
}

std::optional<QPointF> GraphEasingHandles::knobPosition(Knob knob) const
{
    if (!m_anchors)
        return std::nullopt;
    return position(controlOf(handles(), knob), *m_anchors);
}

QPointF GraphEasingHandles::position(const QMPoint& control, const Anchors& anchors)
{
    return {anchors.from.x() + (anchors.to.x() - anchors.from.x()) * control.x,
            anchors.from.y() + (anchors.to.y() - anchors.from.y()) * control.y};
}

// The inverse of position, within limits. With anchors (100, 200) and (300, 100), the point (350,
// 150) gives x = 1.25, held to 1, and y = -50 / -100 = 0.5. An axis with too small a span keeps
// the fallback's value, which also avoids dividing by zero.
QMPoint GraphEasingHandles::control(const QPointF& point, const Anchors& anchors, const QMPoint& fallback)
{
    QMPoint result = fallback;
    const double dx = anchors.to.x() - anchors.from.x();
    if (std::abs(dx) > smallestSpan)
        result.x = std::min(std::max((point.x() - anchors.from.x()) / dx, 0.0), 1.0);
    // The value span keeps its sign, so 1 is always the second keyframe's level.
    const double dy = anchors.to.y() - anchors.from.y();
    // Unlike x, y may overshoot the box by one full span on either side.
    if (std::abs(dy) > smallestSpan)
        result.y = std::clamp((point.y() - anchors.from.y()) / dy, -1.0, 2.0);
    return result;
}

std::optional<GraphEasingHandles::Knob> GraphEasingHandles::knobAt(const QPointF& point) const
{
    // The in knob is tried first because paint draws it last, on top; keep the two orders matched.
    for (const Knob knob : {Knob::in, Knob::out}) {
        if (const std::optional<QPointF> centre = knobPosition(knob);
            centre && squareAround(*centre, knobHitSide).contains(point))
            return knob;
    }
    return std::nullopt;
}

void GraphEasingHandles::paint(QPainter& painter) const
{
    if (!m_anchors)
        return;
    // Dereferenced unchecked: knobPosition is empty only without anchors, which is ruled out
    // above.
    const QPointF out = *knobPosition(Knob::out);
    const QPointF in = *knobPosition(Knob::in);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen tether(QMTheme::withAlpha(m_color, tetherOpacity), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    tether.setMiterLimit(10);
    // In units of the pen's width, which is one point.
    tether.setDashPattern({2, 2});
    tether.setDashOffset(0);
    painter.setPen(tether);
    painter.drawLine(m_anchors->from, out);
    // The in knob is measured from the first keyframe but tied to the second.
    painter.drawLine(m_anchors->to, in);
    painter.setPen(QPen(m_color, knobStroke));
    painter.setBrush(QMTheme::Palette::panelBackground());
    for (const QPointF& centre : {out, in})
        painter.drawEllipse(squareAround(centre, knobDiameter));
    painter.restore();
}
