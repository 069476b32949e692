/*
 * Converts between graph positions and times or values; value() undoes y() for values inside a
 * range that has span.
 */
#include "timeline/graph/GraphPlot.h"

#include <algorithm>

double GraphPlot::x(const QMTime& time) const
{
    return time.seconds() * pixelsPerSecond;
}

double GraphPlot::y(double value, const GraphValueRange& range) const
{
    return rect.bottom() - GraphCurve::normalise(value, range) * rect.height();
}

double GraphPlot::value(double y, const GraphValueRange& range) const
{
    // Written as a negation so that a NaN height also returns here.
    if (!(rect.height() > 0))
        return range.lower;
    return GraphCurve::denormalise((rect.bottom() - y) / rect.height(), range);
}

QMTime GraphPlot::timeDelta(double width) const
{
    return QMTime::fromSeconds(width / std::max(pixelsPerSecond, 0.0001));
}
