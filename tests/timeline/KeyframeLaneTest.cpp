// The keyframe lanes of clip bars in tall rows: their heights, sample
// counts and glyph positions, and how they look in the panel.

#include "TimelineFixtures.h"

#include "support/Snapshot.h"
#include "timeline/keyframes/TimelineKeyframeLane.h"
#include "timeline/track/ClipBarItem.h"

#include <gtest/gtest.h>

#include <limits>

TEST(KeyframeLaneTest, LanesShareTheHeightWithinTheirLimits)
{
    // The 52-point tall rows leave a 31-point surface.
    EXPECT_EQ(TimelineKeyframeLane::surfaceHeight(52), 31);
    EXPECT_EQ(TimelineKeyframeLane::surfaceHeight(10), 0);
    struct Case {
        size_t curves;
        double laneHeight;
        std::vector<double> tops;
    };
    const Case cases[] = {
        {1, 15, {0}},
        {2, 15, {0, 15}},
        {3, 31.0 / 3, {0, 31.0 / 3, 62.0 / 3}},
        {4, 7.75, {0, 7.75, 15.5, 23.25}},
        {9, 7, {0, 7, 14, 21}},
    };
    for (const Case& each : cases) {
        EXPECT_DOUBLE_EQ(TimelineKeyframeLane::laneHeight(each.curves, 31), each.laneHeight);
        const std::vector<QRectF> lanes = TimelineKeyframeLane::lanes(each.curves, 100, 31);
        ASSERT_EQ(lanes.size(), each.tops.size()) << each.curves;
        for (size_t i = 0; i < lanes.size(); ++i) {
            EXPECT_DOUBLE_EQ(lanes[i].top(), each.tops[i]);
            EXPECT_DOUBLE_EQ(lanes[i].height(), std::min(each.laneHeight, 31 - each.tops[i]));
        }
    }
    // Too small or not a number: nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(TimelineKeyframeLane::lanes(0, 100, 31).empty());
    EXPECT_TRUE(TimelineKeyframeLane::lanes(1, 1, 31).empty());
    EXPECT_TRUE(TimelineKeyframeLane::lanes(1, 100, 2).empty());
    EXPECT_TRUE(TimelineKeyframeLane::lanes(1, nan, 31).empty());
    EXPECT_TRUE(TimelineKeyframeLane::lanes(1, 100, nan).empty());
}

TEST(KeyframeLaneTest, CurvesAreSampledOncePerTwoPointsWithinEightAndSixHundred)
{
    const std::pair<double, int> cases[] = {
        {100, 50},
        {40, 20},
        {17, 8},
        {0, 8},
        {1200, 600},
        {5000, 600},
        {std::numeric_limits<double>::infinity(), 600},
        {std::numeric_limits<double>::quiet_NaN(), 8},
    };
    for (const auto& [width, samples] : cases)
        EXPECT_EQ(TimelineKeyframeLane::sampleCount(width), samples) << width;
}

TEST(KeyframeLaneTest, GlyphsSitOnTheirValuesInsideTheClipOnly)
{
    // A clip from 1 s to 3 s at 90 points per second; keyframes before it,
    // at its last instant and one tick after it.
    Layer layer = solid(composition(0), 1, 3);
    AnimatedProperty opacity = AnimatedProperty::fromDouble(0);
    const QMTime tick(1, QMTime::defaultTimescale);
    opacity.setKeyframes({Keyframe(seconds(0.5), PropertyValue::fromDouble(0)),
                          Keyframe(seconds(2), PropertyValue::fromDouble(1)),
                          Keyframe(seconds(3), PropertyValue::fromDouble(0.5)),
                          Keyframe(seconds(3) + tick, PropertyValue::fromDouble(0.5))});
    layer.transform.opacity = opacity;
    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);
    ASSERT_EQ(curves.size(), 1u);
    const Keyframe& selected = curves[0].keyframes()[1];
    TimelineKeyframeLane::Input input{curves, TimelineMetrics{}, layer.timeRange, {selected.id}, 180, 31};
    const QRectF lane = TimelineKeyframeLane::lanes(1, 180, 31)[0];
    const std::vector<TimelineKeyframeLane::Glyph> glyphs = TimelineKeyframeLane::glyphs(curves[0], lane, input);
    ASSERT_EQ(glyphs.size(), 2u);
    // The range runs from 0 to 1 widened by 14 % on each side; the plot is
    // the 15-point lane less 2 points above and below.
    const double plotTop = 2, plotHeight = 11;
    const auto y = [&](double v) { return plotTop + plotHeight - (v + 0.14) / 1.28 * plotHeight; };
    EXPECT_DOUBLE_EQ(glyphs[0].centre.x(), 90);
    EXPECT_NEAR(glyphs[0].centre.y(), y(1), 1e-9);
    EXPECT_TRUE(glyphs[0].isSelected);
    EXPECT_EQ(glyphs[0].size, 7);
    EXPECT_DOUBLE_EQ(glyphs[1].centre.x(), 180);
    EXPECT_NEAR(glyphs[1].centre.y(), y(0.5), 1e-9);
    EXPECT_FALSE(glyphs[1].isSelected);

    // Five channels: 7-point lanes whose glyphs are 3 points.
    const QRectF small = TimelineKeyframeLane::lanes(5, 180, 31)[0];
    EXPECT_EQ(TimelineKeyframeLane::glyphs(curves[0], small, input)[0].size, 3);
}

TEST(KeyframeLaneTest, TallRowsShowTheLanesInTheClipBars)
{
    Composition shown = composition(3);
    animate(shown.layers.mutableAt(0));
    shown.layers.mutableAt(1).transform.opacity = AnimatedProperty::fromDouble(1);
    PanelFixture fixture(shown);
    auto* bar = dynamic_cast<ClipBarItem*>(fixture.trackArea().item(TrackRowLayout::clipKey(shown.layers[0].id)));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->showsLane());

    fixture.editor().timelineView().setTimelineRowHeight(52);
    fixture.editor().timelineView().setPixelsPerSecond(300);
    fixture.settle();
    bar = dynamic_cast<ClipBarItem*>(fixture.trackArea().item(TrackRowLayout::clipKey(shown.layers[0].id)));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->showsLane());
    EXPECT_EQ(bar->curves().size(), 3u);
    EXPECT_EQ(bar->bar(), QRectF(0, 3.5, 300, 45));
    // A layer without keyframes has no lanes.
    auto* plain = dynamic_cast<ClipBarItem*>(fixture.trackArea().item(TrackRowLayout::clipKey(shown.layers[1].id)));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->showsLane());

    fixture.editor().selection().setSelectedKeyframes({shown.layers[0].transform.opacity.keyframes[1].id});
    fixture.settle();
    const QImage picture = fixture.viewport().grab().toImage();
    // The opacity curve rises across the first lane: its colour shows at
    // the lane's top near the clip's end, not at its bottom.
    const QColor channel = QMTheme::Palette::Channel::opacity();
    const auto near = [&](int x, int y) {
        const QColor seen(picture.pixel(x, y));
        return std::abs(seen.red() - channel.red()) + std::abs(seen.green() - channel.green())
                 + std::abs(seen.blue() - channel.blue())
             < 120;
    };
    bool top = false;
    for (int y = 18; y < 26 && !top; ++y)
        top = near(280, y);
    EXPECT_TRUE(top);
    saveSnapshot(*fixture.panel, QStringLiteral("timeline-tall-lanes"));
}
