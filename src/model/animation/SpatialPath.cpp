#include "model/animation/SpatialPath.h"

#include <algorithm>
#include <cmath>

namespace SpatialPath {

QMPoint point(const QMPoint& from, const QMPoint& outTangent, const QMPoint& to, const QMPoint& inTangent,
              double progress)
{
    // Exact end points; NaN counts as the start.
    if (progress == 0 || std::isnan(progress))
        return from;
    if (progress == 1)
        return to;
    const QMPoint p1 = from + outTangent;
    const QMPoint p2 = to + inTangent;
    const double p = progress;
    const double q = 1 - p;
    return from * (q * q * q) + p1 * (3 * q * q * p) + p2 * (3 * q * p * p) + to * (p * p * p);
}

namespace {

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

double largestMagnitude(const QMPoint& at, const std::optional<QMPoint>& previous, const std::optional<QMPoint>& next)
{
    double largest = std::max(std::abs(at.x), std::abs(at.y));
    for (const auto& p : {previous, next}) {
        if (p)
            largest = std::max({largest, std::abs(p->x), std::abs(p->y)});
    }
    return largest;
}

} // namespace

SpatialHandles autoHandles(const QMPoint& at, const std::optional<QMPoint>& previous, const std::optional<QMPoint>& next)
{
    constexpr double threshold = 0.0001;
    // Far out in the number range a difference or a squared length
    // overflows, although the tangents themselves (a third of a distance,
    // so below the largest double) fit. Such points are worked on scaled
    // down by a power of two, which loses nothing that matters at that
    // size, and the tangents are scaled back up.
    if (!(largestMagnitude(at, previous, next) > 0x1p500))
        return handlesWithin(at, previous, next, threshold);
    constexpr double down = 0x1p-600;
    const auto scaled = [](const std::optional<QMPoint>& p) {
        return p ? std::optional<QMPoint>(p->scaled(down)) : std::nullopt;
    };
    const SpatialHandles h = handlesWithin(at.scaled(down), scaled(previous), scaled(next), threshold * down);
    return {h.inTangent.scaled(1 / down), h.outTangent.scaled(1 / down)};
}

} // namespace SpatialPath
