/*
 * Checks how guide results in composition units become lines, gap marks and labels in view points.
 * Each plan test builds a Result by hand, without running the snapping, and passes it with a
 * ViewerGeometry to SmartGuideOverlay. The plan is then read as plain data, so nothing is painted.
 */
#include "stage/overlays/SmartGuideOverlay.h"

#include <gtest/gtest.h>

using namespace SmartGuides;

namespace {

Alignment alignment(Axis axis, double value, double from, double to)
{
    Alignment a;
    a.axis = axis;
    a.value = value;
    a.from = from;
    a.to = to;
    return a;
}

// For a vertical axis the gaps run along x and cross is the y of their bar; for a horizontal one
// the two swap.
Spacing spacing(Axis axis, std::vector<Gap> gaps, double cross)
{
    Spacing s;
    s.axis = axis;
    s.gaps = std::move(gaps);
    s.cross = cross;
    return s;
}

} // namespace

TEST(SmartGuideOverlayTest, LinesFollowTheGeometry)
{
    // Scale 0.5, canvas at (10, 20) in the view.
    ViewerGeometry geometry;
    geometry.canvasRect = QRectF(10, 20, 960, 540);
    geometry.compositionSize = QSizeF(1920, 1080);
    geometry.scale = 0.5;
    Result result;
    result.alignments = {alignment(Axis::horizontal, 100, 0, 1080), alignment(Axis::vertical, 960, 0, 1080)};
    const SmartGuideOverlay::Plan plan = SmartGuideOverlay(result, geometry).plan();
    ASSERT_EQ(plan.lines.size(), 2u);
    // Composition y grows upwards: y 100 lies 50 points above the canvas bottom at 560, so 510,
    // and x 1080 lands at 10 + 540 = 550.
    EXPECT_EQ(plan.lines[0], QLineF(10, 510, 550, 510));
    EXPECT_DOUBLE_EQ(plan.lines[0].length(), 540);
    EXPECT_EQ(plan.lines[1], QLineF(490, 560, 490, 20));
    EXPECT_TRUE(plan.gaps.empty());
}

TEST(SmartGuideOverlayTest, GapMarksKeepTheirSizeInPoints)
{
    const ViewerGeometry geometry(QSizeF(400, 300), QSizeF(4000, 3000), 0.1);
    Result result;
    result.spacings = {spacing(Axis::vertical, {{100, 102}, {200, 202}}, 1500),
                       spacing(Axis::horizontal, {{1000, 1100.4}, {1200, 1299.6}}, 700)};
    const SmartGuideOverlay::Plan plan = SmartGuideOverlay(result, geometry).plan();
    EXPECT_TRUE(plan.lines.empty());
    ASSERT_EQ(plan.gaps.size(), 4u);
    // Marks follow the order of the spacings, then of their gaps. This bar is only 0.2 points
    // long, yet its caps stay 8.
    const SmartGuideOverlay::GapMark& tiny = plan.gaps[0];
    EXPECT_EQ(tiny.bar, QLineF(geometry.viewPoint({100, 1500}), geometry.viewPoint({102, 1500})));
    EXPECT_DOUBLE_EQ(tiny.caps[0].length(), 8);
    EXPECT_EQ(tiny.caps[0].p1(), tiny.bar.p1() - QPointF(0, 4));
    EXPECT_EQ(tiny.label, QStringLiteral("2"));
    EXPECT_NEAR(tiny.labelRect.center().y(), tiny.bar.center().y() - 10, 1e-9) << "above a horizontal bar";
    EXPECT_NEAR(tiny.labelRect.center().x(), tiny.bar.center().x(), 1e-9);
    const SmartGuideOverlay::GapMark& upright = plan.gaps[2];
    EXPECT_EQ(upright.caps[1].p1(), upright.bar.p2() - QPointF(4, 0));
    EXPECT_EQ(upright.labelRect.center(), upright.bar.center()) << "on a vertical bar";
    EXPECT_EQ(plan.gaps[2].label, QStringLiteral("100"));
    EXPECT_EQ(plan.gaps[3].label, QStringLiteral("100"));

    struct Case {
        Gap gap;
        const char* label;
    };
    // Halves round up, not to the even number: 100.5 gives 101.
    for (const Case& c : {Case{{0, 99.5}, "100"}, Case{{0, 100.5}, "101"}, Case{{10, 130}, "120"}})
        EXPECT_EQ(SmartGuideOverlay::gapLabel(c.gap), QString::fromLatin1(c.label));
}
