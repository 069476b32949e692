// The graph's mapping of times and values to points.

#include "timeline/graph/GraphPlot.h"
#include "ui/keyframes/KeyframeFixtures.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GraphPlotTest, ValuesMapIntoThePlotsHeightAndBack)
{
    // Points grow downward, so the top edge at 16 is the highest value and the bottom edge, 16 +
    // 168 = 184, the lowest. A value of 25 lies a quarter of the way up: 184 - 0.25 * 168 = 142.
    const GraphPlot plot{QRectF(0, 16, 300, 168), 50};
    const GraphValueRange range{0, 100};
    EXPECT_DOUBLE_EQ(plot.y(25, range), 142);
    EXPECT_DOUBLE_EQ(plot.y(0, range), 184);
    EXPECT_DOUBLE_EQ(plot.y(100, range), 16);
    // Beyond the range: pinned to the nearer edge.
    EXPECT_DOUBLE_EQ(plot.y(150, range), 16);
    EXPECT_DOUBLE_EQ(plot.y(-1, range), 184);
    // A range without span: the middle line.
    EXPECT_DOUBLE_EQ(plot.y(4, {4, 4}), 100);
    EXPECT_DOUBLE_EQ(plot.y(-7, {4, 4}), 100);

    EXPECT_DOUBLE_EQ(plot.value(142, range), 25);
    EXPECT_DOUBLE_EQ(plot.value(16, range), 100);
    // Points outside the plot are held to its edges: -34 lies above the top and gives 100, 400
    // lies below the bottom and gives 0.
    EXPECT_DOUBLE_EQ(plot.value(16 - 50, range), 100);
    EXPECT_DOUBLE_EQ(plot.value(400, range), 0);
    // A plot without height must not divide by it: reading a value gives the low end of the range.
    const GraphPlot flat{QRectF(0, 16, 300, 0), 50};
    EXPECT_DOUBLE_EQ(flat.value(16, range), 0);
    EXPECT_DOUBLE_EQ(flat.y(50, range), 16);
}

TEST(GraphPlotTest, TimesUseTheTimelinesScaleWhateverThePlotsLeftEdge)
{
    // Fifty points make a second, so two seconds lie at 100 for each of these left edges; the edge
    // is not added.
    for (const double left : {0.0, 40.0, -300.0}) {
        const GraphPlot plot{QRectF(left, 16, 300, 168), 50};
        EXPECT_DOUBLE_EQ(plot.x(QMTime::fromSeconds(2)), 100);
        EXPECT_DOUBLE_EQ(plot.timeDelta(100).seconds(), 2);
        EXPECT_DOUBLE_EQ(plot.timeDelta(-25).seconds(), -0.5);
    }
    // A zoom of nothing divides by 0.0001.
    const GraphPlot still{QRectF(), 0};
    EXPECT_DOUBLE_EQ(still.timeDelta(0.0001).seconds(), 1);
}

TEST(GraphPlotTest, HugeFiniteValuesGiveFinitePositions)
{
    // The span from -largest to largest is twice what a double can hold, so a plain subtraction
    // would overflow to infinity and could spoil every position derived from it.
    const double largest = std::numeric_limits<double>::max();
    const GraphPlot plot{QRectF(0, 16, 300, 168), 50};
    const GraphCurve curve(PropertyAddress::audioPan(QUuid::createUuid()), GraphComponent::scalar,
                           keyframefixtures::numbers({largest, -largest, 1e308}), QMTheme::Palette::Channel::audio());
    const GraphValueRange range = curve.valueRange();
    for (const double value : {largest, -largest, 1e308, 0.0, -1e-300}) {
        const double y = plot.y(value, range);
        EXPECT_TRUE(y >= 16 && y <= 184) << value << " at " << y;
        EXPECT_TRUE(std::isfinite(plot.value(y, range)));
    }
}

} // namespace
