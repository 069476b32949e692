/*
 * Checks the cubic curve that leads from one point to the next, and the tangents that are worked
 * out for a point from its neighbours. point() takes the start, its out tangent, the end, its in
 * tangent and the progress; tangents are offsets from their own point, so an empty one puts the
 * control point on the end itself. autoHandles() returns an in and an out tangent of that same
 * form. Both are also tried near the largest double, where plain intermediate sums would overflow.
 */
#include "model/animation/SpatialPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tolerance is absolute and suits coordinates of everyday size; the far-point test below uses
// a relative one.
void expectNear(const QMPoint& actual, const QMPoint& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(SpatialPath, PointOnSegment)
{
    expectNear(SpatialPath::point({0, 0}, {}, {100, 0}, {}, 0.5), {50, 0});
    expectNear(SpatialPath::point({0, 0}, {}, {100, 0}, {}, 0.25), {15.625, 0});
    // Both control points lie at y = 100 and each weighs 0.375 at halfway, so y is 75.
    expectNear(SpatialPath::point({0, 0}, {0, 100}, {100, 0}, {0, 100}, 0.5), {50, 75});
    // Exact end points, and overshooting curves carry on past them.
    EXPECT_EQ(SpatialPath::point({0.1, 0.2}, {5, 5}, {100, 0}, {1, 1}, 0), QMPoint(0.1, 0.2));
    // The end must come back bit for bit, which a weighted sum of 100.3 might miss by a rounding
    // step.
    EXPECT_EQ(SpatialPath::point({0.1, 0.2}, {5, 5}, {100.3, 0}, {1, 1}, 1), QMPoint(100.3, 0));
    // Outside 0…1 the cubic is evaluated, not clamped: 100·(3p² − 2p³).
    expectNear(SpatialPath::point({0, 0}, {}, {100, 0}, {}, 1.1), {96.8, 0});
    expectNear(SpatialPath::point({0, 0}, {}, {100, 0}, {}, -0.1), {3.2, 0});
}

TEST(SpatialPath, FarOutCurvesEvaluateWhereTheyLie)
{
    // The control point from + outTangent is beyond the largest double,
    // the curve's point halfway is not.
    constexpr double big = std::numeric_limits<double>::max();
    // The weights at 0.5 are 1/8, 3/8, 3/8 and 1/8, so x is 0.125 × 0.9 + 0.375 × 1.2 = 0.5625
    // times big. The 1.2 is the part that cannot be formed on its own.
    const QMPoint halfway = SpatialPath::point({0.9 * big, -0.5 * big}, {0.3 * big, 0}, {0, 0}, {0, 0}, 0.5);
    ASSERT_TRUE(std::isfinite(halfway.x) && std::isfinite(halfway.y));
    EXPECT_NEAR(halfway.x / big, 0.5625, 1e-12);
    EXPECT_NEAR(halfway.y / big, -0.25, 1e-12);
}

TEST(SpatialPath, AutoHandles)
{
    // Each handle is a third of the distance to its neighbour, laid along the line from previous
    // to next: distances 10 and 30 give −10/3 and 10. A missing neighbour gives a zero handle on
    // its side. When both neighbours coincide that line has no direction, and the handles follow
    // the one towards next.
    struct Case {
        QMPoint at;
        std::optional<QMPoint> previous, next;
        SpatialHandles expected;
    } cases[] = {
        {{10, 0}, QMPoint{0, 0}, QMPoint{40, 0}, {{-10.0 / 3, 0}, {10, 0}}},
        {{0, 0}, std::nullopt, QMPoint{30, 60}, {{0, 0}, {10, 20}}},
        {{0, 0}, QMPoint{30, 60}, std::nullopt, {{10, 20}, {0, 0}}},
        {{0, 0}, QMPoint{5, 5}, QMPoint{5, 5}, {{-5.0 / 3, -5.0 / 3}, {5.0 / 3, 5.0 / 3}}},
        {{1, 1}, QMPoint{1, 1}, QMPoint{1, 1}, SpatialHandles::zero},
        {{1, 1}, std::nullopt, std::nullopt, SpatialHandles::zero},
    };
    for (const Case& c : cases) {
        const SpatialHandles h = SpatialPath::autoHandles(c.at, c.previous, c.next);
        expectNear(h.inTangent, c.expected.inTangent);
        expectNear(h.outTangent, c.expected.outTangent);
    }
}

TEST(SpatialPath, AutoHandlesOfFarPointsStayFinite)
{
    // Differences and squared lengths of such points overflow a double;
    // the handles themselves never exceed two thirds of the largest double.
    constexpr double big = std::numeric_limits<double>::max();
    // The expected values divide by 3 before doubling, because 2 × 1e308 is itself too large.
    struct Case {
        QMPoint at;
        std::optional<QMPoint> previous, next;
        SpatialHandles expected;
    } cases[] = {
        {{0, 0}, QMPoint{-big, 0}, QMPoint{big, 0}, {{-big / 3, 0}, {big / 3, 0}}},
        {{-1e308, 1e308}, std::nullopt, QMPoint{1e308, -1e308}, {{0, 0}, {2 * (1e308 / 3), -2 * (1e308 / 3)}}},
        {{1e308, 0}, QMPoint{-1e308, 0}, std::nullopt, {{-2 * (1e308 / 3), 0}, {0, 0}}},
        {{1e200, 0}, QMPoint{0, 0}, QMPoint{4e200, 0}, {{-1e200 / 3, 0}, {1e200, 0}}},
        {{0, 1e300}, QMPoint{0, 0}, QMPoint{0, 1e300}, {{0, -1e300 / 3}, {0, 0}}},
    };
    // The tolerance scales with the expected value, so an expected 0 must be met exactly.
    const auto expectClose = [](double actual, double expected) {
        ASSERT_TRUE(std::isfinite(actual));
        EXPECT_LE(std::abs(actual - expected), 1e-12 * std::abs(expected));
    };
    for (const Case& c : cases) {
        // Names the case in failure messages, which would otherwise point only into the shared
        // lambda.
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        const SpatialHandles h = SpatialPath::autoHandles(c.at, c.previous, c.next);
        expectClose(h.inTangent.x, c.expected.inTangent.x);
        expectClose(h.inTangent.y, c.expected.inTangent.y);
        expectClose(h.outTangent.x, c.expected.outTangent.x);
        expectClose(h.outTangent.y, c.expected.outTangent.y);
    }
}

} // namespace
