/*
 * Checks the arithmetic that turns timeline times into horizontal positions and back, with zoom
 * given in points per second. Metrics are plain values built from a zoom, a duration and a frame
 * rate, so each test makes its own through the helpers below and shares no state. Positions become
 * frame-aligned times, snapping picks a target near a dragged time, and tick spacing and content
 * width follow from the same fields.
 */
#include "ui/state/TimelineMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Kind = TimelineMetrics::SnapTarget::Kind;

// The defaults give ten seconds at 30 fps, so at zoom 90 a frame is 3 points wide.
TimelineMetrics metrics(double zoom, double durationSeconds = 10, FrameRate rate = FrameRate::fps30)
{
    return TimelineMetrics{zoom, QMTime::fromSeconds(durationSeconds), rate};
}

// Expected times are built from frame numbers, which keeps them exact where seconds as a double
// would round.
QMTime frames(qint64 count, FrameRate rate = FrameRate::fps30)
{
    return rate.timeForFrame(count);
}

} // namespace

TEST(TimelineMetricsTest, PositionsAndTimesMapBothWaysAlignedToFrames)
{
    struct Case {
        double zoom;
        double x;
        QMTime expected;
    };
    const Case cases[] = {
        {90, -40, QMTime::zero}, // clamped at zero
        {90, 0, QMTime::zero},
        {90, 90, frames(30)},         // one second
        {90, 92.9, frames(30)},       // inside a frame: its start
        {90, 93, frames(31)},         // the next frame
        {300, 10 * 300, frames(300)}, // past the 10 s content: past the duration
        {0, 0.0001, frames(30)},      // a zero zoom divides by 0.0001
        {90, std::nan(""), QMTime::zero},
    };
    // Inside a frame the position rounds down: 92.9 / 90 × 30 is 30.97, so frame 30, while 93
    // gives exactly 31. The zero zoom case works out as 0.0001 / 0.0001 = 1 s, which is frame 30.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << ", x " << c.x);
        EXPECT_EQ(metrics(c.zoom).timeForX(c.x), c.expected);
    }
    const TimelineMetrics m = metrics(90);
    EXPECT_DOUBLE_EQ(m.x(QMTime::fromSeconds(1.5)), 135);
    // Only the way from position to time clamps at zero. A negative time keeps its negative
    // position.
    EXPECT_DOUBLE_EQ(m.x(QMTime::fromSeconds(-1)), -90);
    // At 23.976 fps a frame's own x leads back to that frame.
    const TimelineMetrics film = metrics(200, 10, FrameRate::fps23_976);
    // Rounding down makes this round trip delicate: an x that lands a hair below the frame's start
    // would lead to the frame before.
    for (qint64 frame : {0, 1, 47, 239})
        EXPECT_EQ(film.timeForX(film.x(frames(frame, FrameRate::fps23_976))), frames(frame, FrameRate::fps23_976));
}

TEST(TimelineMetricsTest, WidthsDistancesAndTimeDeltas)
{
    const TimelineMetrics m = metrics(100);
    EXPECT_DOUBLE_EQ(m.width(QMTime::fromSeconds(2)), 200);
    // Empty and negative spans still get 3 points, so that they have some width on screen.
    EXPECT_DOUBLE_EQ(m.width(QMTime::zero), 3);
    EXPECT_DOUBLE_EQ(m.width(QMTime::fromSeconds(-1)), 3);
    EXPECT_DOUBLE_EQ(m.distance(QMTime::fromSeconds(3), QMTime::fromSeconds(1)), 200);
    // Not aligned to frames, and keeping the sign.
    EXPECT_EQ(m.timeDelta(-25), QMTime::fromSeconds(-0.25));
    // A hundredth of a second is shorter than a frame at 30 fps, so rounding to frames would have
    // turned it into zero.
    EXPECT_EQ(m.timeDelta(1), QMTime::fromSeconds(0.01));
    // The same 0.0001 floor for the zoom applies here: 1 / 0.0001 is 10000 s.
    EXPECT_EQ(metrics(0).timeDelta(1), QMTime::fromSeconds(10000));

    // The width is the duration's points plus 240, but no less than a minimum that defaults to
    // 320. With no duration the minimum wins; lowering it to 100 lets the 240 show, and ten hours
    // give 3600000 + 240.
    EXPECT_DOUBLE_EQ(metrics(100, 0).contentWidth(), 320);
    EXPECT_DOUBLE_EQ((TimelineMetrics{100, QMTime::zero, FrameRate::fps30, 100}).contentWidth(), 240);
    EXPECT_DOUBLE_EQ(metrics(100, 36000).contentWidth(), 3600240);
}

TEST(TimelineMetricsTest, SnappingReachesSevenPointsAndTheFirstOfEqualTargetsWins)
{
    // At 64 points per second a time of n/64 s stands at x = n exactly.
    const TimelineMetrics m = metrics(64);
    const auto at = [](qint64 x) { return QMTime(x, 64); };
    // 65/64 s at 30 fps is 30.47 frames, so an unsnapped result falls back to frame 30.
    const QMTime dragged = at(65); // inside frame 30
    const TimelineMetrics::SnapTarget exactlySeven{at(72), Kind::marker};
    const TimelineMetrics::SnapTarget justBeyond{QMTime(7201, 6400), Kind::marker};
    const TimelineMetrics::SnapTarget before{at(61), Kind::playhead};
    const TimelineMetrics::SnapTarget after{at(69), Kind::layerEdge};
    const TimelineMetrics::SnapTarget closer{at(67), Kind::workArea};
    struct Case {
        const char* name;
        std::vector<TimelineMetrics::SnapTarget> targets;
        bool enabled;
        TimelineMetrics::SnapResult expected;
    };
    // Distances from x = 65 are 7 for 72, 4 for both 61 and 69, and 2 for 67. The snapped time is
    // the target's rounded down to a frame: 72/64 s is 33.75 frames, hence 33.
    const Case cases[] = {
        {"off", {exactlySeven}, false, {frames(30), std::nullopt}},
        {"no targets", {}, true, {frames(30), std::nullopt}},
        // The target's own frame start, not the dragged time's.
        {"exactly 7 points", {exactlySeven}, true, {frames(33), exactlySeven}},
        {"7.01 points", {justBeyond}, true, {frames(30), std::nullopt}},
        {"a tie: the first", {after, before}, true, {frames(32), after}},
        {"a tie the other way", {before, after}, true, {frames(28), before}},
        {"the closer one", {exactlySeven, closer}, true, {frames(31), closer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.snap(dragged, c.targets, c.enabled), c.expected);
    }
}

TEST(TimelineMetricsTest, TickIntervalsFollowTheZoomAndTheFrameRate)
{
    struct Case {
        double zoom;
        FrameRate rate;
        double major;
        int minor;
        bool frameDetail;
    };
    // Major interval times zoom gives the spacing in points: 60 × 2 = 120, 1 × 90 = 90, 2/24 ×
    // 1000 = 83.3. Where frame detail shows, the minor ticks fall on single frames, as with 0.5 s
    // cut into 15 at 30 fps, except when the major interval is itself one frame and is cut into 4.
    const Case cases[] = {
        {2, FrameRate::fps30, 60, 4, false},
        {90, FrameRate::fps30, 1, 4, false},
        {200, FrameRate::fps30, 0.5, 15, true},
        {300, FrameRate::fps30, 1.0 / 3, 10, true},
        {3000, FrameRate::fps30, 1.0 / 30, 4, true},
        {0.01, FrameRate::fps30, 3600, 4, false},     // nothing wide enough: the last candidate
        {20, FrameRate(1, 2), 5, 5, true},            // below 1 fps frames count as 1 s
        {150, FrameRate(12, 1), 10.0 / 12, 10, true}, // ten frames of 12 fps come before 0.5 s
        {1000, FrameRate::fps24, 2.0 / 24, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " pt/s at " << c.rate.fps() << " fps");
        const TimelineMetrics m = metrics(c.zoom, 10, c.rate);
        EXPECT_NEAR(m.majorTickInterval(), c.major, 1e-12);
        EXPECT_EQ(m.minorTicksPerMajor(), c.minor);
        EXPECT_EQ(m.showsFrameDetail(), c.frameDetail);
    }
}

TEST(TimelineMetricsTest, TheZoomIsClampedAndFitsTheVisibleWidth)
{
    EXPECT_EQ(TimelineMetrics::clampZoom(1), 2);
    EXPECT_EQ(TimelineMetrics::clampZoom(5000), 3000);
    // NaN fails ordinary comparisons, so it needs a defined outcome, which is the lower limit.
    EXPECT_EQ(TimelineMetrics::clampZoom(std::nan("")), 2);
    // The fit leaves 240 points free: (1240 - 240) / 10 s = 100. Where no width or no positive
    // duration remains, the result is 90.
    EXPECT_EQ(TimelineMetrics::zoomToFit(QMTime::fromSeconds(10), 1240), 100);
    EXPECT_EQ(TimelineMetrics::zoomToFit(QMTime::fromSeconds(10), 240), 90);
    EXPECT_EQ(TimelineMetrics::zoomToFit(QMTime::zero, 1240), 90);
    EXPECT_EQ(TimelineMetrics::zoomToFit(QMTime(-1, 600), 1240), 90);
}

TEST(TimelineMetricsTest, TwoMetricsAreEqualWhenTheirFieldsAre)
{
    EXPECT_EQ(metrics(90), (TimelineMetrics{90, QMTime(10, 1), FrameRate::fps30}));
    EXPECT_NE(metrics(90), metrics(91));
    // 60/2 and 30 fps run at the same speed but count as different, so rates are compared by their
    // stored numbers and not by their quotient.
    EXPECT_NE(metrics(90, 10, FrameRate(60, 2)), metrics(90, 10, FrameRate::fps30));
}
