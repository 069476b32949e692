#pragma once

// The one mapping between composition time and horizontal position in the
// timeline: the width of the scrollable content, times of pointer positions
// (aligned to frames), time offsets of drag distances, the snapping of times
// to nearby targets, the ruler's tick spacing and the limits of the zoom.
// The timeline builds a fresh value from the zoom and the composition on
// every layout pass and hands the same value to everything it draws, so a
// time stands at the same x in the ruler, the rows, the playhead and the
// graph. Positions are in points of the content, x = seconds × zoom.
//
// Also the row-height presets of the timeline, which the editor state and
// the timeline's toolbar share.

#include "model/animation/EnumTraits.h"
#include "model/animation/FrameRate.h"
#include "model/animation/QMTime.h"

#include <optional>
#include <vector>

struct TimelineMetrics {
    // Zoom limits, in points per second; every change of the zoom passes
    // through `clampZoom` or `zoomToFit`.
    static constexpr double minimumZoom = 2;
    static constexpr double maximumZoom = 3000;
    // The zoom of a new window, and what fitting falls back to.
    static constexpr double defaultZoom = 90;
    // Empty width after the end of the content, and the margin kept free
    // when zooming to fit.
    static constexpr double trailingPadding = 240;
    static constexpr double defaultMinimumWidth = 320;
    // How far, in points, a time reaches for a snap target.
    static constexpr double snapThreshold = 7;

    // A candidate time for snapping and where it comes from.
    struct SnapTarget {
        enum class Kind { start, end, playhead, marker, workArea, layerEdge };
        QMTime time;
        Kind kind = Kind::start;

        bool operator==(const SnapTarget&) const = default;
    };
    // The time to use, always the start of a frame, and the target snapped
    // to; none when the time was only aligned to its frame.
    struct SnapResult {
        QMTime time;
        std::optional<SnapTarget> target;

        bool operator==(const SnapResult&) const = default;
    };

    double pixelsPerSecond = defaultZoom;
    // The time span the content must cover.
    QMTime duration;
    FrameRate frameRate;
    // The least content width in points.
    double minimumWidth = defaultMinimumWidth;

    // max(minimumWidth, duration × zoom + trailingPadding).
    double contentWidth() const;
    // Seconds × zoom; negative for negative times, nothing clamped.
    double x(const QMTime& time) const;
    // The start of the frame under `x`, never before zero but not clamped
    // to the duration. A zoom of zero divides by 0.0001 instead.
    QMTime timeForX(double x) const;
    // A span's width in points, at least 3 so that even an empty span shows.
    double width(const QMTime& span) const;
    // The time offset of a horizontal distance, with its sign and not
    // aligned to frames (whoever applies it aligns the result).
    QMTime timeDelta(double width) const;
    // |x(a) − x(b)|.
    double distance(const QMTime& from, const QMTime& to) const;
    // The frame start of `time`, or of the closest target within
    // `thresholdPoints` of it (the first in the list on a tie) when enabled.
    SnapResult snap(const QMTime& time, const std::vector<SnapTarget>& targets, bool enabled,
                    double thresholdPoints = snapThreshold) const;
    // Seconds between two labelled ruler ticks: the first of one, two, five
    // and ten frames, then 0.5 s … 3600 s, that lies at least 74 points wide.
    double majorTickInterval() const;
    // Into how many parts minor ticks divide a major interval: frame by
    // frame when frames are at least 6 points wide (2 … 60 of them), else 4.
    int minorTicksPerMajor() const;
    // Whether one frame is at least 6 points wide.
    bool showsFrameDetail() const;

    // Points per second within 2 … 3000; not-a-number gives the minimum, so a
    // broken factor can never leave the timeline without a usable scale.
    static double clampZoom(double pointsPerSecond);
    // The zoom at which `duration` fills `width` less the trailing padding;
    // the default zoom for an empty duration or a width not wider than the
    // padding.
    static double zoomToFit(const QMTime& duration, double width);

    bool operator==(const TimelineMetrics&) const = default;
};

// The names of the timeline's coordinate spaces, in which its gestures
// measure pointer positions: the scrolled content of the track area, its
// visible part, and the layer list.
namespace TimelineCoordinateSpace {
inline constexpr const char* content = "qmTimelineContent";
inline constexpr const char* viewport = "qmTimelineViewport";
inline constexpr const char* layerList = "qmTimelineLayerList";
} // namespace TimelineCoordinateSpace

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
