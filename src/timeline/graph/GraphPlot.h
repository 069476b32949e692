#pragma once

// Where the graph editor puts a time and a value: times along the
// timeline's own horizontal scale, so that they line up with the ruler and
// the playhead, and each curve's values into the height of the plot
// rectangle by the curve's value range. Positions are in the timeline's
// content coordinates (origin top-left, y down); no scroll offset is added.

#include "model/animation/QMTime.h"
#include "ui/keyframes/GraphCurve.h"

#include <QRectF>

struct GraphPlot {
    // The plot rectangle; values map into its height.
    QRectF rect;
    // The timeline's zoom: points per second.
    double pixelsPerSecond = 0;

    // The time's seconds times the zoom; the rectangle's left edge is not added.
    double x(const QMTime& time) const;
    // The range's lower bound on the bottom edge and its upper bound on the
    // top edge; values beyond them pinned to the nearer edge, and every value
    // of a range without span on the middle line.
    double y(double value, const GraphValueRange& range) const;
    // The value at a height, clamped to the range; the lower bound for a plot
    // without height.
    double value(double y, const GraphValueRange& range) const;
    // The time a horizontal distance spans at this zoom (a zoom below 0.0001
    // counts as 0.0001), not aligned to frames.
    QMTime timeDelta(double width) const;

    bool operator==(const GraphPlot&) const = default;
};

// Two keyframes of one curve that follow each other; the first one's mode
// and handles ease the stretch between them.
struct GraphSegment {
    Keyframe from;
    Keyframe to;
};
