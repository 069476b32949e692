/*
 * Answers where a layer's quad lies on the stage and whether a point falls in it. layerAt goes
 * through the layers, gets each candidate's corners from layerCorners and tests them with
 * pointInConvexQuad. The remaining functions reshape a quad around the average of its corners, for
 * hit areas and the rotation handle.
 */
#include "stage/overlays/StageHitTest.h"

#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "model/project/QMProject.h"
#include "render/FrameCompositor.h"
#include "render/LayerBounds.h"

#include <algorithm>
#include <cmath>

namespace StageHitTest {

namespace {

// Divides by the number of points, so callers check the count first.
QPointF average(const std::vector<QPointF>& points)
{
    QPointF sum;
    for (const QPointF& p : points)
        sum += p;
    return sum / double(points.size());
}

double length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

} // namespace

bool pointInConvexQuad(const QPointF& p, const std::vector<QPointF>& q)
{
    if (q.size() != 4)
        return false;
    double reference = 0;
    for (size_t i = 0; i < 4; ++i) {
        const QPointF& a = q[i];
        const QPointF& b = q[(i + 1) % 4];
        // The sign of this cross product tells the side of the edge: for the edge (0, 0) to (10,
        // 0), the point (5, 3) gives 30 and (5, -3) gives -30. Inside a convex quad the sides
        // agree.
        const double c = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
        // On the edge's line there is no side to compare; the other edges decide.
        if (c == 0)
            continue;
        if (reference == 0)
            reference = c;
        else if (c * reference < 0)
            return false;
    }
    return reference != 0;
}

std::vector<QPointF> insetConvexPolygon(const std::vector<QPointF>& polygon, double inset)
{
    // Written as a negation so that a NaN inset also returns the polygon unchanged.
    if (!(inset > 0) || polygon.size() < 3)
        return polygon;
    const QPointF c = average(polygon);
    std::vector<QPointF> result;
    result.reserve(polygon.size());
    for (const QPointF& v : polygon) {
        const double d = std::max(length(v - c), 0.001);
        // A vertex 10 from the centre with an inset of 4 keeps 0.6 of its distance. With an inset
        // of 12 the clamp stops it at the centre instead of letting it cross to the other side.
        const double f = std::max(0.0, (d - inset) / d);
        result.push_back(c + (v - c) * f);
    }
    return result;
}

std::vector<QPointF> expand(const std::vector<QPointF>& points, double distance)
{
    if (points.size() != 4)
        return points;
    const QPointF c = average(points);
    std::vector<QPointF> result;
    for (const QPointF& p : points) {
        // A corner 20 from the centre moved out by 5 is scaled by 1.25. The lower bound avoids a
        // division by zero for a corner on the centre.
        const double l = std::max(length(p - c), 0.001);
        result.push_back(c + (p - c) * ((l + distance) / l));
    }
    return result;
}

QPainterPath quadHitShape(const std::vector<QPointF>& points, double inset)
{
    QPainterPath path;
    if (points.size() < 3)
        return path;
    const std::vector<QPointF> shrunk = insetConvexPolygon(points, inset);
    if (shrunk.empty())
        return path;
    path.moveTo(shrunk[0]);
    for (size_t i = 1; i < shrunk.size(); ++i)
        path.lineTo(shrunk[i]);
    path.closeSubpath();
    return path;
}

QPointF rotationHandlePoint(const std::vector<QPointF>& corners, const QPointF& topMid)
{
    if (corners.size() == 4) {
        const QPointF d = topMid - average(corners);
        const double l = length(d);
        // Too close to the centre there is no usable direction, and the division would blow up.
        if (l > 0.001)
            return topMid + d * (rotationHandleDistance / l);
    }
    return {topMid.x(), topMid.y() - rotationHandleDistance};
}

std::optional<std::vector<QPointF>> layerCorners(const Layer& layer, const Composition& composition,
                                                 const QMProject& project, const QMTime& t,
                                                 const ViewerGeometry& geometry)
{
    const std::optional<QSizeF> size = LayerBounds::size(layer, project);
    if (!size)
        return std::nullopt;
    const QTransform transform = FrameCompositor::placementTransform(layer, composition, t, *size, 1);
    const std::array<QPointF, 4> corners = geometry.corners(*size, transform);
    return std::vector<QPointF>(corners.begin(), corners.end());
}

const Layer* layerAt(const QPointF& point, const Composition& composition, const QMProject& project, const QMTime& t,
                     const ViewerGeometry& geometry)
{
    // The first hit ends the walk, so the front of the list is the top of the stack.
    for (const Layer& layer : composition.layers) {
        // These cheap checks come before the layer's size and transform are worked out.
        if (!layer.isVisual() || !layer.isEnabled || layer.isLocked || !layer.timeRange.contains(t))
            continue;
        const std::optional<std::vector<QPointF>> corners = layerCorners(layer, composition, project, t, geometry);
        if (corners && pointInConvexQuad(point, *corners))
            return &layer;
    }
    return nullptr;
}

} // namespace StageHitTest
