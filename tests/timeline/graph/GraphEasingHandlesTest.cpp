// The easing knobs of a selected Bézier keyframe: how a point becomes a
// control fraction of the segment's box.

#include "timeline/graph/GraphEasingHandles.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphEasingHandlesControlTest, PointsBecomeClampedFractionsOfTheSegmentsBox)
{
    // A rising segment: y grows downwards, so the second keyframe lies higher.
    const GraphEasingHandles::Anchors rising{{0, 100}, {100, 20}};
    const GraphEasingHandles::Anchors falling{{0, 20}, {100, 100}};
    const GraphEasingHandles::Anchors level{{0, 50}, {100, 50.3}};
    const GraphEasingHandles::Anchors upright{{10, 100}, {10.4, 20}};
    const QMPoint fallback{0.25, 0.75};
    const struct {
        GraphEasingHandles::Anchors anchors;
        QPointF point;
        QMPoint control;
    } cases[] = {
        {rising, {50, 60}, {0.5, 0.5}},    {rising, {150, 60}, {1, 0.5}}, // past the second keyframe
        {rising, {-30, 60}, {0, 0.5}},                                    // before the first
        {rising, {50, -400}, {0.5, 2}},                                   // far past the second's level
        {rising, {50, 500}, {0.5, -1}},                                   // far past the first's, the other way
        {falling, {50, 80}, {0.5, 0.75}},  // towards the lower second keyframe: towards 1
        {level, {40, -300}, {0.4, 0.75}},  // no height to take a fraction of
        {upright, {300, 60}, {0.25, 0.5}}, // no width either
    };
    for (const auto& entry : cases) {
        const QMPoint control = GraphEasingHandles::control(entry.point, entry.anchors, fallback);
        EXPECT_NEAR(control.x, entry.control.x, 1e-9) << entry.point.x() << ", " << entry.point.y();
        EXPECT_NEAR(control.y, entry.control.y, 1e-9) << entry.point.x() << ", " << entry.point.y();
    }
}

} // namespace
