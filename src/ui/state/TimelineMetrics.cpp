#include "ui/state/TimelineMetrics.h"

#include "model/animation/Rounding.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Below this zoom, positions and widths divide by it instead of the zoom.
constexpr double leastDivisor = 0.0001;
// Major ticks stand at least this far apart.
constexpr double majorTickSpacing = 74;
// Frames at least this wide get ticks and detail of their own.
constexpr double frameDetailWidth = 6;

} // namespace

double TimelineMetrics::contentWidth() const
{
    return std::max(minimumWidth, duration.seconds() * pixelsPerSecond + trailingPadding);
}

double TimelineMetrics::x(const QMTime& time) const
{
    return time.seconds() * pixelsPerSecond;
}

QMTime TimelineMetrics::timeForX(double x) const
{
    // std::max keeps its first argument for a NaN position, so it reads as 0.
    const double seconds = std::max(0.0, x) / std::max(pixelsPerSecond, leastDivisor);
    return frameRate.snapped(QMTime::fromSeconds(seconds));
}

double TimelineMetrics::width(const QMTime& span) const
{
    return std::max(3.0, span.seconds() * pixelsPerSecond);
}

QMTime TimelineMetrics::timeDelta(double width) const
{
    return QMTime::fromSeconds(width / std::max(pixelsPerSecond, leastDivisor));
}

double TimelineMetrics::distance(const QMTime& from, const QMTime& to) const
{
    return std::abs(x(from) - x(to));
}

TimelineMetrics::SnapResult TimelineMetrics::snap(const QMTime& time, const std::vector<SnapTarget>& targets,
                                                  bool enabled, double thresholdPoints) const
{
    if (!enabled)
        return {frameRate.snapped(time), std::nullopt};
    const SnapTarget* best = nullptr;
    double bestDistance = 0;
    for (const SnapTarget& target : targets) {
        // Measured against the time as it came in, not its frame start.
        const double d = distance(target.time, time);
        if (d <= thresholdPoints && (!best || d < bestDistance)) {
            best = &target;
            bestDistance = d;
        }
    }
    if (!best)
        return {frameRate.snapped(time), std::nullopt};
    return {frameRate.snapped(best->time), *best};
}

double TimelineMetrics::majorTickInterval() const
{
    const double frame = 1 / std::max(frameRate.fps(), 1.0);
    // In this order, not sorted: below 20 fps ten frames outlast half a second.
    const std::array<double, 18> candidates = {frame, 2 * frame, 5 * frame, 10 * frame, 0.5, 1,   2,   5,    10,
                                               15,    30,        60,        120,        300, 600, 900, 1800, 3600};
    for (const double candidate : candidates) {
        if (candidate * pixelsPerSecond >= majorTickSpacing)
            return candidate;
    }
    return candidates.back();
}

int TimelineMetrics::minorTicksPerMajor() const
{
    const double frame = 1 / std::max(frameRate.fps(), 1.0);
    if (frame * pixelsPerSecond < frameDetailWidth)
        return 4;
    const qint64 n = roundToInt64(majorTickInterval() / frame);
    return n >= 2 && n <= 60 ? int(n) : 4;
}

bool TimelineMetrics::showsFrameDetail() const
{
    return frameDetailWidth <= (1 / std::max(frameRate.fps(), 1.0)) * pixelsPerSecond;
}

double TimelineMetrics::clampZoom(double pointsPerSecond)
{
    if (!(pointsPerSecond >= minimumZoom))
        return minimumZoom;
    return std::min(pointsPerSecond, maximumZoom);
}

double TimelineMetrics::zoomToFit(const QMTime& duration, double width)
{
    if (!duration.isPositive() || !(width > trailingPadding))
        return defaultZoom;
    return clampZoom((width - trailingPadding) / duration.seconds());
}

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
