/*
 * Lays out and paints the small curves inside a clip bar. The surface height and the number of
 * curves give a list of lane rectangles, and lane i belongs to curve i, so curves that don't fit
 * are dropped from the end of the list. Painting derives curve and glyph positions from the same
 * value range and plot rectangle, which keeps the glyphs on their curve. Nothing is kept between
 * calls.
 */
#include "timeline/keyframes/TimelineKeyframeLane.h"

#include "ui/keyframes/KeyframeGlyph.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace TimelineKeyframeLane {

namespace {

// y of a value in a lane's plot.
double laneValueY(double value, const GraphValueRange& range, const QRectF& plot)
{
    // Screen y grows downward, so the value is measured up from the plot's bottom edge.
    return plot.bottom() - GraphCurve::normalise(value, range) * plot.height();
}

} // namespace

double surfaceHeight(double rowHeight)
{
    return std::max(0.0, rowHeight - barInset - titleHeight);
}

bool canDraw(size_t curveCount, double width, double height)
{
    // Not-a-number compares false, so it counts as too small.
    return curveCount > 0 && width > 1 && height > 2;
}

double laneHeight(size_t curveCount, double height)
{
    if (curveCount == 0)
        return 0;
    // At a height of 40, four curves get 10 each; ten curves would get 4 and are raised to 7, so
    // not all of them fit.
    return std::max(minimumLaneHeight, std::min(preferredLaneHeight, height / double(curveCount)));
}

int sampleCount(double width)
{
    const double half = std::trunc(width / 2);
    // Written as a negation so that a not-a-number width also lands on 8. Both limits are tested
    // before the cast, since converting an out-of-range double to int is undefined. A width of 100
    // gives 50.
    if (!(half >= 8))
        return 8;
    if (half >= 600)
        return 600;
    return int(half);
}

std::vector<QRectF> lanes(size_t curveCount, double width, double height)
{
    std::vector<QRectF> result;
    if (!canDraw(curveCount, width, height))
        return result;
    const double lane = laneHeight(curveCount, height);
    for (size_t i = 0; i < curveCount; ++i) {
        const double top = double(i) * lane;
        // With ten curves at a height of 40 the lanes start at 0, 7, 14, 21 and 28; the next would
        // end at 42, so five remain. A height between 2 and 7 passes canDraw yet yields no lane.
        if (top + minimumLaneHeight > height)
            break;
        result.emplace_back(0, top, width, std::min(lane, height - top));
    }
    return result;
}

std::vector<Glyph> glyphs(const GraphCurve& curve, const QRectF& lane, const Input& input)
{
    std::vector<Glyph> result;
    const GraphValueRange range = curve.valueRange();
    const QRectF plot = lane.adjusted(0, plotInset, 0, -plotInset);
    const double originX = input.metrics.x(input.layerRange.start);
    const QMTime end = input.layerRange.end();
    const double size = std::min(glyphSize, plot.height());
    for (const Keyframe& keyframe : curve.keyframes()) {
        // Both ends are inclusive: a keyframe exactly at the layer's start or end keeps its glyph.
        if (keyframe.time < input.layerRange.start || end < keyframe.time)
            continue;
        double y = 0;
        if (const std::optional<double> value = curve.keyframeValue(keyframe))
            y = laneValueY(*value, range, plot);
        else if (curve.isMarkerOnly())
            y = lane.center().y();
        else
            continue;
        // Subtracting the layer's start makes x count from the clip's left edge, as the lanes do.
        result.push_back(Glyph{QPointF(input.metrics.x(keyframe.time) - originX, y), size, keyframe.mode,
                               input.selectedKeyframes.contains(keyframe.id)});
    }
    return result;
}

void paint(QPainter& painter, const Input& input, const QPointF& origin)
{
    const std::vector<QRectF> laneRects = lanes(input.curves.size(), input.width, input.height);
    if (laneRects.empty())
        return;
    const int samples = sampleCount(input.width);
    const double originX = input.metrics.x(input.layerRange.start);
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    for (size_t i = 0; i < laneRects.size(); ++i) {
        const GraphCurve& curve = input.curves[i];
        const QRectF& lane = laneRects[i];
        const QRectF plot = lane.adjusted(0, plotInset, 0, -plotInset);

        QColor centre = curve.color;
        centre.setAlphaF(0.12);
        painter.setPen(QPen(centre, 1));
        painter.drawLine(QPointF(lane.left(), lane.center().y()), QPointF(lane.right(), lane.center().y()));

        if (!curve.isMarkerOnly()) {
            const GraphValueRange range = curve.valueRange();
            const QPainterPath path = curve.path(
                input.layerRange.start, input.layerRange.end(), samples,
                [&](const QMTime& t) { return input.metrics.x(t) - originX; },
                [&](double v) { return laneValueY(v, range, plot); });
            QColor stroke = curve.color;
            stroke.setAlphaF(0.9);
            QPen pen(stroke, 1.4);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(path);
        }
        // Drawn after the curve so that the glyphs lie over its line.
        for (const Glyph& glyph : glyphs(curve, lane, input))
            KeyframeGlyph::draw(painter, glyph.mode, glyph.centre, glyph.size, curve.color, glyph.isSelected);
    }
    painter.restore();
}

} // namespace TimelineKeyframeLane
