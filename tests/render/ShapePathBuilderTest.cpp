/*
 * Checks the outlines made for rectangles, polygons, stars, lines and ellipses within a given box.
 * The helpers make a shape with just its type set and list a path's points, so that counts and
 * positions can be compared directly. Radii, side counts and ratios out of range are expected to
 * be limited and still give a usable figure.
 */
#include "render/ShapePathBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The other fields keep their defaults, so a test sets just the ones it depends on.
ShapeContent shapeOfType(ShapeContent::ShapeType type)
{
    ShapeContent shape;
    shape.type = type;
    return shape;
}

// Takes the point of every path element, curve control points included. The list therefore equals
// the corners only for straight-sided figures, and a closing line adds one more point.
std::vector<QPointF> vertices(const QPainterPath& path)
{
    std::vector<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.emplace_back(path.elementAt(i));
    return points;
}

// Corner positions come from sines and cosines, so they are compared with a small tolerance.
bool pointsNear(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

} // namespace

TEST(ShapePathBuilderTest, RectangleCornersAreLimitedToACapsule)
{
    ShapeContent rect = shapeOfType(ShapeContent::ShapeType::rectangle);
    const QRectF box(0, 0, 100, 40);
    // A radius of zero or less means square corners.
    for (const double radius : {0.0, -5.0}) {
        rect.cornerRadius = radius;
        const QPainterPath path = ShapePathBuilder::path(rect, box);
        // Four corners and the closing point, no curves.
        EXPECT_EQ(path.elementCount(), 5) << radius;
        EXPECT_EQ(path.boundingRect(), box);
    }
    // 50 is more than half the short side, so it is cut to 40 / 2 = 20.
    rect.cornerRadius = 50;
    const QPainterPath capsule = ShapePathBuilder::path(rect, box);
    EXPECT_EQ(capsule.boundingRect(), box);
    // With radius 20 the round ends touch the middle of the long sides.
    EXPECT_TRUE(capsule.contains(QPointF(50, 1)));
    // (1.5, 1.5) lies about 26 from the corner's centre at (20, 20). (3, 6) lies about 22 from it,
    // but only about 8 from (10, 10), the centre a radius of 10 would have.
    EXPECT_FALSE(capsule.contains(QPointF(1.5, 1.5)));
    EXPECT_TRUE(capsule.contains(QPointF(20, 20)));
    EXPECT_FALSE(capsule.contains(QPointF(3, 6))); // outside a radius-20 corner, inside a radius-10 one
}

TEST(ShapePathBuilderTest, PolygonsAndStarsStartAtTheEdgeOfLeastY)
{
    ShapeContent triangle = shapeOfType(ShapeContent::ShapeType::polygon);
    triangle.sideCount = 3;
    const std::vector<QPointF> points = vertices(ShapePathBuilder::path(triangle, QRectF(0, 0, 100, 100)));
    ASSERT_GE(points.size(), 3u);
    EXPECT_TRUE(pointsNear(points[0], QPointF(50, 0)));
    // The corners are 120° apart from -90° on. The second is at 30°, where the sine is 0.5, so y =
    // 50 + 25 = 75.
    EXPECT_TRUE(pointsNear(points[1], QPointF(50 + 50 * std::sqrt(3.0) / 2, 75)));
    EXPECT_TRUE(pointsNear(points[2], QPointF(50 - 50 * std::sqrt(3.0) / 2, 75)));

    // A stretched rect stretches the figure with it.
    ShapeContent hexagon = shapeOfType(ShapeContent::ShapeType::polygon);
    hexagon.sideCount = 6;
    EXPECT_EQ(ShapePathBuilder::path(hexagon, QRectF(10, 20, 200, 50)).boundingRect().top(), 20);

    ShapeContent star = shapeOfType(ShapeContent::ShapeType::star);
    star.sideCount = 5;
    star.innerRadiusRatio = 0.5;
    const std::vector<QPointF> star5 = vertices(ShapePathBuilder::path(star, QRectF(0, 0, 100, 100)));
    EXPECT_TRUE(pointsNear(star5[0], QPointF(50, 0)));
    // The first inner corner lies halfway in angle, at half the radius.
    const double angle = -std::numbers::pi / 2 + std::numbers::pi / 5;
    // Five points make ten corners, 36° apart, so the first inner one lies at -90° + 36° = -54°.
    EXPECT_TRUE(pointsNear(star5[1], QPointF(50 + 25 * std::cos(angle), 50 + 25 * std::sin(angle))));
}

TEST(ShapePathBuilderTest, CountsAndRatiosAreLimited)
{
    struct Case {
        ShapeContent::ShapeType type;
        qint64 sides;
        double ratio;
        int expectedVertices;
        double expectedInnerRadius; // of the first inner corner, stars only
    };
    // Side counts below 3 become 3, so a star of 1 has 6 corners, and a polygon stops at 1000.
    // Star ratios stay within 0.05 and 0.95, and NaN becomes 0.5.
    const Case cases[] = {
        {ShapeContent::ShapeType::polygon, 0, 0.5, 3, 0},
        {ShapeContent::ShapeType::polygon, 2, 0.5, 3, 0},
        {ShapeContent::ShapeType::polygon, -7, 0.5, 3, 0},
        {ShapeContent::ShapeType::polygon, 1'000'000'000'000, 0.5, 1000, 0},
        {ShapeContent::ShapeType::star, 1, 0, 6, 0.05 * 50},
        {ShapeContent::ShapeType::star, 4, 1, 8, 0.95 * 50},
        {ShapeContent::ShapeType::star, 4, std::nan(""), 8, 0.5 * 50},
    };
    for (const Case& c : cases) {
        ShapeContent shape = shapeOfType(c.type);
        shape.sideCount = c.sides;
        shape.innerRadiusRatio = c.ratio;
        const std::vector<QPointF> points = vertices(ShapePathBuilder::path(shape, QRectF(0, 0, 100, 100)));
        // Each vertex, then the point that closes the figure.
        EXPECT_EQ(int(points.size()), c.expectedVertices + 1) << c.sides;
        // Outer and inner corners alternate from the top, so points[1] is an inner one; its
        // distance from the centre (50, 50) is the inner radius.
        if (c.type == ShapeContent::ShapeType::star) {
            EXPECT_NEAR(std::hypot(points[1].x() - 50, points[1].y() - 50), c.expectedInnerRadius, 1e-9) << c.ratio;
        }
    }
}

TEST(ShapePathBuilderTest, LineIsOneOpenSegmentCornerToCorner)
{
    const QPainterPath line =
        ShapePathBuilder::path(shapeOfType(ShapeContent::ShapeType::line), QRectF(0, 0, 200, 50));
    const std::vector<QPointF> points = vertices(line);
    // Stops the test on a wrong count, as the lines below index both points.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], QPointF(0, 0));
    EXPECT_EQ(points[1], QPointF(200, 50));

    const QPainterPath ellipse =
        ShapePathBuilder::path(shapeOfType(ShapeContent::ShapeType::ellipse), QRectF(0, 0, 200, 50));
    EXPECT_EQ(ellipse.boundingRect(), QRectF(0, 0, 200, 50));
    EXPECT_TRUE(ellipse.contains(QPointF(100, 25)));
    EXPECT_FALSE(ellipse.contains(QPointF(2, 2)));
}
