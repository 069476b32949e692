/*
 * Checks how a render plan turns a composition size and a scale into output pixels, which track
 * IDs it lists for a frame, and how footage recorded on its side is stood upright. The tests build
 * their plans and geometries by hand and read no media.
 */
#include "render/RenderPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(RenderPlanTest, OutputSizeIsTheScaledCompositionRoundedAndAtLeastTwoPixels)
{
    struct Case {
        QMSize composition;
        double scale;
        QSize expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{1920, 1080}, 1, {1920, 1080}},
        {{1920, 1080}, 0.5, {960, 540}},
        {{1001, 3}, 0.5, {501, 2}}, // 500.5 → 501, 1.5 → 2
        {{1, 1}, 1, {2, 2}},
        {{1, 1}, 0.25, {2, 2}},
        {{1920, 1080}, 0, {2, 2}},
        // Sizes from a damaged file: no side is beyond what a frame can hold.
        {{1e12, nan}, 1, {16384, 2}},
        {{-500, 300}, 1, {2, 300}},
    };
    // 1 at a scale of 0.25 is 0.25, which rounds to 0 and is lifted to the floor of 2. A scale of
    // 0, a NaN height and a negative width end on the same floor.
    for (const Case& c : cases) {
        RenderPlan plan(Composition::make({.size = c.composition}));
        plan.renderScale = c.scale;
        EXPECT_EQ(plan.renderSize(), c.expected)
            << c.composition.width << " x " << c.composition.height << " at " << c.scale;
    }
}

TEST(RenderPlanTest, TracksOfEveryFrameAreTheFootageTracksThenTheCanvas)
{
    RenderPlan plan(Composition::make({}));
    EXPECT_TRUE(plan.allVideoTrackIDs().empty());
    plan.canvasTrackID = 7;
    EXPECT_EQ(plan.allVideoTrackIDs(), std::vector<std::int32_t>{7});
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    plan.videoTrackIDs = {{a, 2}, {b, 3}};
    const std::vector<std::int32_t> tracks = plan.allVideoTrackIDs();
    ASSERT_EQ(tracks.size(), 3u);
    EXPECT_EQ(tracks.back(), 7);
    // The IDs are random, so either footage layer may come first in the map; the test therefore
    // asks the map for its first track and does not expect 2.
    EXPECT_EQ(tracks[0], plan.videoTrackIDs.begin()->second);
}

TEST(FootageGeometryTest, AQuarterTurnStandsTheFrameUpAtTheOrigin)
{
    // A 1920 × 1080 track recorded turned a quarter: shown 1080 × 1920.
    const FootageGeometry turned{QSizeF(1920, 1080), QTransform(0, 1, -1, 0, 1080, 0)};
    EXPECT_EQ(turned.displaySize(), QSizeF(1080, 1920));
    EXPECT_EQ(turned.uprightTransform(), turned.preferredTransform);

    // The same turn without its move: the upright transform adds it.
    const FootageGeometry bare{QSizeF(1920, 1080), QTransform(0, 1, -1, 0, 0, 0)};
    EXPECT_EQ(bare.displaySize(), QSizeF(1080, 1920));
    // The turn takes (x, y) to (-y, x), so a frame 1080 high spans x from -1080 to 0. Moving it by
    // 1080 brings its left edge back to 0.
    EXPECT_EQ(bare.uprightTransform(), QTransform(0, 1, -1, 0, 1080, 0));
    EXPECT_EQ(bare.uprightTransform().mapRect(QRectF(0, 0, 1920, 1080)), QRectF(0, 0, 1080, 1920));

    // Equal geometries hash alike; another orientation is another geometry.
    EXPECT_EQ(qHash(turned), qHash(FootageGeometry{QSizeF(1920, 1080), QTransform(0, 1, -1, 0, 1080, 0)}));
    EXPECT_NE(turned, bare);
}
