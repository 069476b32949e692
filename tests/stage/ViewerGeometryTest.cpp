/*
 * Checks the arithmetic that places a composition in a view and maps points and lengths between
 * the two. Composition space has y pointing up from the bottom-left corner, view space has y
 * pointing down, and the canvas rectangle links them. Tables of sizes and scales cover the
 * ordinary cases beside zero and negative ones, where a plain division would fail.
 */
#include "stage/ViewerGeometry.h"

#include <gtest/gtest.h>

namespace {

// Compares within a tiny tolerance because the scales are seldom exact in binary; `what` names the
// step in the failure message.
void expectPoint(const QPointF& actual, const QPointF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

} // namespace

TEST(ViewerGeometryTest, TheCanvasIsCentredAtTheFitOrTheGivenScale)
{
    struct Case {
        const char* name;
        QSizeF view, composition;
        std::optional<double> scale;
        double expectedScale;
        QRectF expectedCanvas;
    };
    // For the fit, 800/1920 is smaller than 600/1080, so the canvas is 450 high and starts at (600
    // − 450) / 2 = 75. At zoom 2 it is larger than the view and its corner goes negative: (800 −
    // 3840) / 2 = −1520. Scales of zero or less are raised to 0.0001. A side without extent gives
    // scale 1 and an empty canvas, even when a scale of 2 was asked for.
    const Case cases[] = {
        {"fit", {800, 600}, {1920, 1080}, std::nullopt, 800.0 / 1920, {0, 75, 800, 450}},
        {"zoom 2", {800, 600}, {1920, 1080}, 2, 2, {-1520, -780, 3840, 2160}},
        {"zero scale", {800, 600}, {100, 100}, 0, 0.0001, {399.995, 299.995, 0.01, 0.01}},
        {"negative scale", {800, 600}, {100, 100}, -3, 0.0001, {399.995, 299.995, 0.01, 0.01}},
        {"no composition width", {800, 600}, {0, 1080}, 2, 1, {}},
        {"no view height", {800, 0}, {1920, 1080}, std::nullopt, 1, {}},
        {"negative composition", {800, 600}, {-10, 10}, std::nullopt, 1, {}},
    };
    for (const Case& c : cases) {
        const ViewerGeometry g(c.view, c.composition, c.scale);
        EXPECT_NEAR(g.scale, c.expectedScale, 1e-12) << c.name;
        EXPECT_NEAR(g.canvasRect.x(), c.expectedCanvas.x(), 1e-9) << c.name;
        EXPECT_NEAR(g.canvasRect.y(), c.expectedCanvas.y(), 1e-9) << c.name;
        EXPECT_NEAR(g.canvasRect.width(), c.expectedCanvas.width(), 1e-9) << c.name;
        EXPECT_NEAR(g.canvasRect.height(), c.expectedCanvas.height(), 1e-9) << c.name;
        EXPECT_EQ(g.compositionSize, c.composition) << c.name << ": kept whatever it is";
    }
}

TEST(ViewerGeometryTest, FitScaleIsTheSmallerRatioOrOneForAnyDegenerateSide)
{
    EXPECT_DOUBLE_EQ(ViewerGeometry::fitScale({800, 600}, {1920, 1080}), 800.0 / 1920);
    // The ratios are 12 and 10, and the smaller wins.
    EXPECT_DOUBLE_EQ(ViewerGeometry::fitScale({1200, 1000}, {100, 100}), 10) << "not limited to a zoom range";
    for (const auto& [view, composition] : std::vector<std::pair<QSizeF, QSizeF>>{
             {{0, 600}, {1920, 1080}}, {{800, -1}, {1920, 1080}}, {{800, 600}, {0, 1080}}, {{800, 600}, {1920, -5}}})
        EXPECT_DOUBLE_EQ(ViewerGeometry::fitScale(view, composition), 1.0);
}

TEST(ViewerGeometryTest, PointsRoundTripAtZoomsAndFitsWithYFlipped)
{
    const QSizeF composition(1920, 1080);
    const std::optional<double> scales[] = {std::nullopt, 0.25, 0.5208, 1, 2, 8};
    const QSizeF views[] = {{800, 600}, {1000, 1200}, {3840, 2160}};
    // The point (−50.5, 2000.25) lies outside the canvas on purpose: the mapping must not clamp,
    // or it could not be reversed there.
    const QPointF points[] = {{0, 0}, {1920, 1080}, {960, 540}, {-50.5, 2000.25}, {13, 7}};
    for (const QSizeF& view : views) {
        for (const std::optional<double>& scale : scales) {
            const ViewerGeometry g(view, composition, scale);
            // The canvas's bottom-left corner is composition (0, 0); its top
            // edge is composition y = height.
            expectPoint(g.viewPoint({0, 0}), {g.canvasRect.left(), g.canvasRect.bottom()}, "origin");
            expectPoint(g.viewPoint({1920, 1080}), {g.canvasRect.right(), g.canvasRect.top()}, "far corner");
            for (const QPointF& p : points) {
                expectPoint(g.compositionPoint(g.viewPoint(p)), p, "round trip");
                EXPECT_NEAR(g.compositionLength(g.viewLength(p.x())), p.x(), 1e-9);
            }
            // Upwards in composition space is upwards on the screen.
            EXPECT_LT(g.viewPoint({0, 10}).y(), g.viewPoint({0, 0}).y());
        }
    }
}

TEST(ViewerGeometryTest, DegenerateValuesMapWithoutDividingByZero)
{
    const ViewerGeometry flat({800, 600}, {0, 1080});
    // The empty canvas sits at the view's origin with scale 1, so x stays 5 and y becomes 0 − 7.
    expectPoint(flat.viewPoint({5, 7}), {5, -7}, "scale 1 about a zero canvas");

    ViewerGeometry g({100, 100}, {100, 100}, 0.5);
    EXPECT_DOUBLE_EQ(g.compositionLength(10), 20);
    // `scale` can be set after construction and then bypasses the lower limit, so the conversions
    // have to guard themselves. At 0.5 a length of 10 gives 20; at 0 or −2 it gives 0 instead of
    // infinity or a negative length.
    g.scale = 0;
    EXPECT_DOUBLE_EQ(g.compositionLength(10), 0);
    expectPoint(g.compositionPoint({30, 40}), {0, 0}, "no scale");
    g.scale = -2;
    EXPECT_DOUBLE_EQ(g.compositionLength(10), 0);
}

TEST(ViewerGeometryTest, CornersRunFromTheLayerOriginAroundThroughItsTransform)
{
    const ViewerGeometry g({200, 100}, {200, 100}, 1);
    const auto identity = g.corners({100, 50}, QTransform());
    // Starts at the bottom left and goes by bottom right and top right to top left. The
    // composition is 100 high, so a layer corner at y = 0 lands at view y = 100 and one at y = 50
    // lands at 50.
    const QPointF expected[] = {{0, 100}, {100, 100}, {100, 50}, {0, 50}};
    for (int i = 0; i < 4; ++i)
        expectPoint(identity[size_t(i)], expected[i], "identity corner");

    // Moved by (50, 25) in composition space (y up): up on the screen.
    const auto moved = g.corners({100, 50}, QTransform::fromTranslate(50, 25));
    // The first corner is now (50, 25) in the composition, hence 100 − 25 = 75 in the view; the
    // opposite one is (150, 75), hence 25.
    expectPoint(moved[0], {50, 75}, "moved bottom-left");
    expectPoint(moved[2], {150, 25}, "moved top-right");
}

TEST(ViewerGeometryTest, TheCoordinateSpaceHasItsName)
{
    // The panel's tests find the stage widget by this very name, so changing it breaks their
    // lookups.
    EXPECT_STREQ(ViewerCanvas::space, "viewerCanvas");
}
