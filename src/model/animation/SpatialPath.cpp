#include "model/animation/SpatialPath.h"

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

SpatialHandles autoHandles(const QMPoint& at, const std::optional<QMPoint>& previous, const std::optional<QMPoint>& next)
{
    constexpr double threshold = 0.0001;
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

} // namespace SpatialPath
