#pragma once

// The timeline's zoom limits and row heights, shared by the editor state,
// which holds the zoom and row height of a window, and the timeline views.

#include "model/animation/EnumTraits.h"
#include "model/animation/QMTime.h"

namespace TimelineMetrics {

constexpr double minimumZoom = 2;
constexpr double maximumZoom = 3000;
// The zoom of a new window, and what fitting falls back to.
constexpr double defaultZoom = 90;
// What the layer list and margins take from the width when zooming to fit.
constexpr double fitMargin = 240;

// Points per second within 2 … 3000; not-a-number gives the minimum, so a
// broken factor can never leave the timeline without a usable scale.
double clampZoom(double pointsPerSecond);
// The zoom at which `duration` fills `width` less the margin; the default
// zoom for an empty duration or a width not wider than the margin.
double zoomToFit(const QMTime& duration, double width);

} // namespace TimelineMetrics

// The row-height presets of the timeline.
enum class TimelineRowHeight { compact, normal, tall };

template <>
struct EnumTraits<TimelineRowHeight> {
    static constexpr EnumCase<TimelineRowHeight> cases[] = {
        {TimelineRowHeight::compact, "compact", "Compact"},
        {TimelineRowHeight::normal, "normal", "Normal"},
        {TimelineRowHeight::tall, "tall", "Tall"},
    };
};

// 24, 34 and 52 points.
double points(TimelineRowHeight height);
