#include "model/animation/SpatialPath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace SpatialPath {

namespace {

// Beyond `farOut` a sum or a squared length of coordinates can overflow;
// scaled down by `scaleDown` (a power of two, so exactly), the largest
// doubles stay well below it.
constexpr double farOut = 0x1p500;
constexpr double scaleDown = 0x1p-600;

double largestMagnitude(std::initializer_list<QMPoint> points)
{
    double largest = 0;
    for (const QMPoint& p : points)
        largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
    return largest;
}

QMPoint bezierPoint(const QMPoint& from, const QMPoint& outTangent, const QMPoint& to, const QMPoint& inTangent,
                    double p)
{
    const QMPoint p1 = from + outTangent;
    const QMPoint p2 = to + inTangent;
    const double q = 1 - p;
    return from * (q * q * q) + p1 * (3 * q * q * p) + p2 * (3 * q * p * p) + to * (p * p * p);
}

// The auto tangents of points whose differences and squared lengths fit in
// a double; `threshold` is the length below which a direction counts as
// none.
SpatialHandles handlesWithin(const QMPoint& at, const std::optional<QMPoint>& previous,
                             const std::optional<QMPoint>& next, double threshold)
{
    if (!previous && !next)
        return SpatialHandles::zero;
    if (!previous)
        return {QMPoint::zero, (*next - at) * (1.0 / 3.0)};
    if (!next)
        return {(*previous - at) * (1.0 / 3.0), QMPoint::zero};

    const QMPoint& a = *previous;
    const QMPoint& b = *next;
    QMPoint direction = b - a;
    if (direction.length() < threshold) {
        direction = at - a;
        if ((b - at).length() > threshold)
            direction = b - at;
    }
    const double length = direction.length();
    if (!(length > threshold))
        return SpatialHandles::zero;
    const QMPoint unit = direction.scaled(1.0 / length);
    return {unit.scaled(-((at - a).length() / 3.0)), unit.scaled((b - at).length() / 3.0)};
}

} // namespace

QMPoint point(const QMPoint& from, const QMPoint& outTangent, const QMPoint& to, const QMPoint& inTangent,
              double progress)
{
    // Exact end points; NaN counts as the start.
    if (progress == 0 || std::isnan(progress))
        return from;
    if (progress == 1)
        return to;
    // Far out in the number range a control point can lie beyond the
    // largest double although the curve does not: such curves are
    // evaluated scaled down by a power of two and the point scaled back.
    if (largestMagnitude({from, outTangent, to, inTangent}) > farOut) {
        const QMPoint scaled = bezierPoint(from.scaled(scaleDown), outTangent.scaled(scaleDown), to.scaled(scaleDown),
                                           inTangent.scaled(scaleDown), progress);
        return scaled.scaled(1 / scaleDown);
    }
    return bezierPoint(from, outTangent, to, inTangent, progress);
}

SpatialHandles autoHandles(const QMPoint& at, const std::optional<QMPoint>& previous,
                           const std::optional<QMPoint>& next)
{
    constexpr double threshold = 0.0001;
    // Far out in the number range a difference or a squared length
    // overflows, although the tangents themselves (a third of a distance,
    // so below the largest double) fit. Such points are worked on scaled
    // down, and the tangents are scaled back up.
    if (!(largestMagnitude({at, previous.value_or(at), next.value_or(at)}) > farOut))
        return handlesWithin(at, previous, next, threshold);
    const auto scaled = [](const std::optional<QMPoint>& p) {
        return p ? std::optional<QMPoint>(p->scaled(scaleDown)) : std::nullopt;
    };
    const SpatialHandles h =
        handlesWithin(at.scaled(scaleDown), scaled(previous), scaled(next), threshold * scaleDown);
    return {h.inTangent.scaled(1 / scaleDown), h.outTangent.scaled(1 / scaleDown)};
}

} // namespace SpatialPath
