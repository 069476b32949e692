/*
 * Accepts a click that comes late enough or far enough from the last.
 */
#include "stage/gestures/CanvasClick.h"

#include <cmath>

bool CanvasClick::shouldHandle(const QPointF& point, double now) const
{
    if (now - when < window)
        return std::hypot(point.x() - location.x(), point.y() - location.y()) > tolerance;
    return true;
}
