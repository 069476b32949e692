#include "ui/state/TimelineMetrics.h"

#include <algorithm>

namespace TimelineMetrics {

double clampZoom(double pointsPerSecond)
{
    if (!(pointsPerSecond >= minimumZoom))
        return minimumZoom;
    return std::min(pointsPerSecond, maximumZoom);
}

double zoomToFit(const QMTime& duration, double width)
{
    const double seconds = duration.seconds();
    if (!(seconds > 0) || !(width > fitMargin))
        return defaultZoom;
    return clampZoom((width - fitMargin) / seconds);
}

} // namespace TimelineMetrics

double points(TimelineRowHeight height)
{
    switch (height) {
    case TimelineRowHeight::compact:
        return 24;
    case TimelineRowHeight::normal:
        return 34;
    case TimelineRowHeight::tall:
        return 52;
    }
    return 34;
}
