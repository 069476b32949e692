/*
 * Tests a property that is either one base value or a list of keyframes over time: how it is
 * evaluated between and beyond its keyframes, how edits change the list, and how it is written to
 * and read from JSON. Evaluation relies on the list being in time order, so many tests check
 * positions in it after an edit. Keyframes are followed by id where an edit may move them to
 * another index.
 */
#include "model/animation/AnimatedProperty.h"
#include "model/animation/SpatialPath.h"
#include "support/Seconds.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A number keyframe without bezier handles.
Keyframe key(double at, double value, InterpolationMode mode = InterpolationMode::linear)
{
    return Keyframe(seconds(at), PropertyValue::fromDouble(value), mode);
}

// With no spatial mode given, the property works out the tangents of the keyframe from its
// neighbours.
Keyframe pointKey(double at, QMPoint p, std::optional<SpatialInterpolation> spatial = std::nullopt)
{
    return Keyframe(seconds(at), PropertyValue::fromPoint(p), InterpolationMode::linear, std::nullopt, spatial);
}

TEST(AnimatedProperty, ConstantAndSingleKeyframe)
{
    // Without keyframes the base value holds at any time, negative ones included.
    AnimatedProperty p = AnimatedProperty::fromDouble(7);
    EXPECT_FALSE(p.isAnimated());
    EXPECT_EQ(p.doubleValueAt(seconds(-3)), 7);
    // A single keyframe holds before and after its own time, and the base value of 7 no longer
    // shows.
    p.setKeyframes({key(2, 3)});
    EXPECT_TRUE(p.isAnimated());
    EXPECT_EQ(p.doubleValueAt(seconds(0)), 3);
    EXPECT_EQ(p.doubleValueAt(seconds(9)), 3);
    // Typed getters fall back on another kind.
    EXPECT_EQ(p.pointValueAt(seconds(0), {4, 4}), QMPoint(4, 4));
    EXPECT_EQ(AnimatedProperty::fromColor(QMColor::black).colorValueAt(seconds(0)), QMColor::black);
    // With no fallback passed in, a colour asked of a number comes back white.
    EXPECT_EQ(AnimatedProperty::fromDouble(1).colorValueAt(seconds(0)), QMColor::white);
}

TEST(AnimatedProperty, SegmentEasingBelongsToTheEarlierKeyframe)
{
    // At half time easeIn has already covered 8.75 of 10 and slows down toward the later keyframe,
    // while easeOut starts slowly and has covered only 1.25. Hold keeps the earlier value right up
    // to the next keyframe and then jumps. Before the first and after the last keyframe their
    // values stand still.
    struct Case {
        InterpolationMode first;
        double at;
        double expected;
    } cases[] = {
        {InterpolationMode::linear, 0.5, 5},    {InterpolationMode::linear, -1, 0},
        {InterpolationMode::linear, 1, 10},     {InterpolationMode::linear, 2, 10},
        {InterpolationMode::easeIn, 0.5, 8.75}, {InterpolationMode::easeOut, 0.5, 1.25},
        {InterpolationMode::hold, 0.999, 0},    {InterpolationMode::hold, 1, 10},
    };
    for (const Case& c : cases) {
        // The mode of the later keyframe is varied to show that it has no effect on the segment
        // that ends there.
        for (InterpolationMode second : {InterpolationMode::linear, InterpolationMode::hold}) {
            // The base value of 99 is far from every expected result, so it would be noticed if it
            // leaked in.
            const AnimatedProperty p(PropertyValue::fromDouble(99), {key(0, 0, c.first), key(1, 10, second)});
            EXPECT_DOUBLE_EQ(p.doubleValueAt(seconds(c.at)), c.expected)
                << rawValue(c.first).toStdString() << " " << c.at;
        }
    }
}

TEST(AnimatedProperty, OvershootTravelsPastTheSegmentEnds)
{
    AnimatedProperty p(PropertyValue::fromDouble(0), {Keyframe(seconds(0), PropertyValue::fromDouble(0),
                                                               InterpolationMode::bezier, BezierHandles::overshoot),
                                                      key(1, 100)});
    // Progress within a segment may pass 1 and is not cut off, yet the value is exactly that of
    // the keyframe once its time is reached.
    EXPECT_GT(p.doubleValueAt(seconds(0.5)), 100);
    EXPECT_EQ(p.doubleValueAt(seconds(1)), 100);
    // The same for points, in the other direction: progress goes below 0 at first, so a move from
    // 0 to -100 starts with a positive x.
    AnimatedProperty pos(PropertyValue::fromPoint({}), {Keyframe(seconds(0), PropertyValue::fromPoint({0, 0}),
                                                                 InterpolationMode::bezier, BezierHandles::anticipate),
                                                        pointKey(1, {-100, 0})});
    EXPECT_GT(pos.pointValueAt(seconds(0.25)).x, 0); // pulls back before shooting off to the left
}

TEST(AnimatedProperty, EqualTimesStartTheNextSegmentAtTheLastOfThem)
{
    // Up to 1 s the segment runs from 0 to 10, so 0.5 s gives 5. At 1 s the later of the two
    // keyframes wins with 20, and the next segment runs from there to 40, giving 30 at 1.5 s. The
    // order of keyframes with equal times therefore matters.
    const AnimatedProperty p(PropertyValue::fromDouble(0), {key(0, 0), key(1, 10), key(1, 20), key(2, 40)});
    EXPECT_DOUBLE_EQ(p.doubleValueAt(seconds(0.5)), 5);
    EXPECT_DOUBLE_EQ(p.doubleValueAt(seconds(1)), 20);
    EXPECT_DOUBLE_EQ(p.doubleValueAt(seconds(1.5)), 30);
}

TEST(AnimatedProperty, PointSegmentsFollowStraightLinesOrCurves)
{
    const AnimatedProperty straight(
        PropertyValue::fromPoint({}),
        {pointKey(0, {0, 0}, SpatialInterpolation::linear), pointKey(1, {100, 50}, SpatialInterpolation::linear)});
    // A quarter of the way along both axes: 100 / 4 and 50 / 4.
    EXPECT_EQ(straight.pointValueAt(seconds(0.25)), QMPoint(25, 12.5));
    AnimatedProperty curved(PropertyValue::fromPoint({}), {pointKey(0, {0, 0}, SpatialInterpolation::linear),
                                                           pointKey(1, {100, 0}, SpatialInterpolation::bezier)});
    // The first pair is the tangent by which the path arrives, the second the one by which it
    // leaves. The edit goes through the id of the keyframe.
    curved.updateKeyframe(curved.keyframes[1].id, [](Keyframe& k) { k.spatialHandles = {{0, 100}, {}}; });
    // from (0,0) with no out tangent to (100,0) arriving along (0,100)
    const QMPoint expected = SpatialPath::point({0, 0}, {}, {100, 0}, {0, 100}, 0.5);
    EXPECT_EQ(curved.pointValueAt(seconds(0.5)), expected);
    // Makes sure that the expected point itself lies off the straight line; otherwise the
    // comparison above would also pass without any curve.
    EXPECT_GT(expected.y, 0);
}

TEST(AnimatedProperty, AutomaticTangentsFollowNeighbours)
{
    AnimatedProperty p(PropertyValue::fromPoint({}),
                       {pointKey(0, {0, 0}), pointKey(1, {10, 0}), pointKey(2, {40, 0})});
    // Thirds are not exact in a double, so the tangents are compared with a small tolerance.
    auto near = [](QMPoint a, QMPoint b) { return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9; };
    // An automatic tangent is a third of the way to the neighbour on its side. From x = 10, the
    // one at 0 gives -10/3 and the one at 40 gives 30/3 = 10.
    EXPECT_TRUE(near(p.keyframes[1].spatialHandles.inTangent, {-10.0 / 3, 0}));
    EXPECT_TRUE(near(p.keyframes[1].spatialHandles.outTangent, {10, 0}));
    EXPECT_TRUE(near(p.keyframes[0].spatialHandles.outTangent, {10.0 / 3, 0}));
    EXPECT_TRUE(near(p.keyframes[2].spatialHandles.inTangent, {-10, 0}));
    // Removing the middle keyframe makes the outer two neighbours, so their tangents are worked
    // out again over the whole 40. The former last keyframe is now at index 1.
    p.removeKeyframe(p.keyframes[1].id);
    EXPECT_TRUE(near(p.keyframes[0].spatialHandles.outTangent, {40.0 / 3, 0}));
    EXPECT_TRUE(near(p.keyframes[1].spatialHandles.inTangent, {-40.0 / 3, 0}));

    // Linear resets tangents; bezier keeps the automatic ones it had.
    const QUuid first = p.keyframes[0].id, last = p.keyframes[1].id;
    p.applySpatialInterpolation(SpatialInterpolation::bezier, {first});
    p.applySpatialInterpolation(SpatialInterpolation::linear, {last});
    EXPECT_EQ(p.keyframes[0].spatialMode, SpatialInterpolation::bezier);
    EXPECT_TRUE(near(p.keyframes[0].spatialHandles.outTangent, {40.0 / 3, 0}));
    EXPECT_EQ(p.keyframes[1].spatialHandles, SpatialHandles::zero);
    const AnimatedProperty before = p;
    // An empty set of ids means no keyframes, not all of them.
    p.applySpatialInterpolation(SpatialInterpolation::linear, {});
    EXPECT_EQ(p, before);
}

TEST(AnimatedProperty, SetValueKeysOnlyWhenAnimatedOrAnimating)
{
    AnimatedProperty p = AnimatedProperty::fromDouble(1);
    p.setValue(PropertyValue::fromDouble(2), seconds(1), false);
    EXPECT_EQ(p.baseValue, PropertyValue::fromDouble(2));
    EXPECT_FALSE(p.isAnimated());

    // The first keyframe is made here, and the base value follows along with it.
    p.setValue(PropertyValue::fromDouble(3), seconds(1), true);
    EXPECT_EQ(p.baseValue, PropertyValue::fromDouble(3));
    ASSERT_EQ(p.keyframes.size(), 1u);

    // Once there are keyframes a value is keyed even with the flag off, and the base value stays
    // at 3.
    p.setValue(PropertyValue::fromDouble(4), seconds(2), false);
    EXPECT_EQ(p.baseValue, PropertyValue::fromDouble(3));
    EXPECT_EQ(p.keyframes.size(), 2u);
}

TEST(AnimatedProperty, UpsertContinuesTheSplitSegmentsEasing)
{
    AnimatedProperty p(PropertyValue::fromDouble(0), {Keyframe(seconds(0), PropertyValue::fromDouble(0),
                                                               InterpolationMode::bezier, BezierHandles::glide),
                                                      key(2, 10, InterpolationMode::easeOut)});
    // With neither mode nor handles given, the new keyframe takes both from the one before it, so
    // the two halves of the split segment ease in the same manner.
    p.upsertKeyframe(PropertyValue::fromDouble(5), seconds(1), std::nullopt, std::nullopt);
    ASSERT_EQ(p.keyframes.size(), 3u);
    EXPECT_EQ(p.keyframes[1].mode, InterpolationMode::bezier);
    EXPECT_EQ(p.keyframes[1].handles, BezierHandles::glide);

    // Nothing comes before this time, so there is no easing to take over and the keyframe is plain
    // linear.
    p.upsertKeyframe(PropertyValue::fromDouble(-1), seconds(-1), std::nullopt, std::nullopt);
    EXPECT_EQ(p.keyframes[0].mode, InterpolationMode::linear);
    EXPECT_FALSE(p.keyframes[0].handles.has_value());

    const QUuid easeOutId = p.keyframes[3].id;
    // 60/30 is 2 s, where a keyframe already stands. Its value is replaced, while its id and
    // easing stay and the list does not grow.
    p.upsertKeyframe(PropertyValue::fromDouble(11), QMTime(60, 30), std::nullopt, std::nullopt);
    EXPECT_EQ(p.keyframes.size(), 4u);
    EXPECT_EQ(p.keyframes[3].id, easeOutId);
    EXPECT_EQ(p.keyframes[3].mode, InterpolationMode::easeOut);
    EXPECT_EQ(p.keyframes[3].value, PropertyValue::fromDouble(11));

    AnimatedProperty q(PropertyValue::fromDouble(0), {key(0, 0), key(1, 10)});
    // Adding a keyframe without a value records what the property shows at that time, here 5,
    // halfway from 0 to 10.
    q.addKeyframe(seconds(0.5));
    EXPECT_EQ(q.keyframes[1].value, PropertyValue::fromDouble(5));
}

TEST(AnimatedProperty, RemoveMoveShiftAndAlign)
{
    AnimatedProperty p(PropertyValue::fromDouble(0), {key(0, 0), key(1, 10)});
    // Each step below edits a copy. Copies keep the keyframe ids, so ids read from p still find
    // their keyframes in them.
    AnimatedProperty frozen = p;
    // Given a time, the value shown there becomes the base value: 5 at 0.5 s. Without a time, as
    // below, the base value is left as it was.
    frozen.removeAllKeyframes(seconds(0.5));
    EXPECT_FALSE(frozen.isAnimated());
    EXPECT_EQ(frozen.baseValue, PropertyValue::fromDouble(5));
    AnimatedProperty cleared = p;
    cleared.removeAllKeyframes(std::nullopt);
    EXPECT_EQ(cleared.baseValue, PropertyValue::fromDouble(0));

    AnimatedProperty moved = p;
    // Moved onto a time already taken, the moved keyframe stays and the one that stood there goes.
    moved.moveKeyframe(p.keyframes[0].id, seconds(1));
    ASSERT_EQ(moved.keyframes.size(), 1u);
    EXPECT_EQ(moved.keyframes[0].id, p.keyframes[0].id);
    moved = p;
    // Moved past its neighbour, the keyframe changes its place in the list too.
    moved.moveKeyframe(p.keyframes[0].id, seconds(3));
    EXPECT_EQ(moved.keyframes[1].id, p.keyframes[0].id);

    AnimatedProperty shifted = p;
    shifted.shiftKeyframes(QMTime::zero);
    EXPECT_EQ(shifted, p);
    // Times may become negative; they are not stopped at zero.
    shifted.shiftKeyframes(seconds(-2));
    EXPECT_EQ(shifted.keyframes[0].time, seconds(-2));

    AnimatedProperty aligned(PropertyValue::fromDouble(0), {key(0.05, 1)});
    // 0.05 s is 1.5 frames at 30 a second and ends on frame 1, not 2. The time is also rewritten
    // in the timescale of the frame rate.
    aligned.alignKeyframes(FrameRate::fps30);
    EXPECT_EQ(aligned.keyframes[0].time.value, 1);
    EXPECT_EQ(aligned.keyframes[0].time.timescale, 30);

    AnimatedProperty removed = p;
    // 30/30 is 1 s: the keyframe is found by the time it stands for.
    removed.removeKeyframeAt(QMTime(30, 30));
    EXPECT_EQ(removed.keyframes.size(), 1u);
}

TEST(AnimatedProperty, SortsByExactTimeAcrossTimescales)
{
    // 1/3 s and 3/10 s compare equal after rounding, but the list must still
    // come out in true time order; exactly equal times keep their order.
    const AnimatedProperty p(PropertyValue::fromDouble(0),
                             {Keyframe(QMTime(1, 3), PropertyValue::fromDouble(2)),
                              Keyframe(QMTime(200000, 600000), PropertyValue::fromDouble(3)),
                              Keyframe(QMTime(3, 10), PropertyValue::fromDouble(1))});
    // The one at 3/10 was given last and must come first. The other two are the same instant, as
    // 200000/600000 is 1/3, so they stay in the order given, which takes a stable sort.
    EXPECT_EQ(p.keyframes[0].value, PropertyValue::fromDouble(1));
    EXPECT_EQ(p.keyframes[1].value, PropertyValue::fromDouble(2));
    EXPECT_EQ(p.keyframes[2].value, PropertyValue::fromDouble(3));
}

TEST(AnimatedProperty, Json)
{
    // A null list of keyframes reads like a missing one, and a constant property is written
    // without that key.
    const AnimatedProperty constant =
        fromJson<AnimatedProperty>(QJsonDocument::fromJson(R"({"b":{"t":"d","v":1},"k":null})").object());
    EXPECT_EQ(constant, AnimatedProperty::fromDouble(1));
    EXPECT_FALSE(toJson(constant).toObject().contains(QStringLiteral("k")));

    // Given in the wrong order on purpose: the list is sorted when the property is made, so the
    // later keyframe is second in the written array.
    AnimatedProperty p(PropertyValue::fromPoint({}), {pointKey(1, {5, 5}), pointKey(0, {0, 0})});
    const QJsonObject written = toJson(p).toObject();
    EXPECT_EQ(fromJson<AnimatedProperty>(written), p);

    // Keyframes stored out of order read back sorted, stored tangents untouched.
    QJsonObject reversed = written;
    QJsonArray ks = written.value(QStringLiteral("k")).toArray();
    QJsonObject k1 = ks.at(1).toObject();
    k1.insert(
        QStringLiteral("sh"),
        QJsonObject{{QStringLiteral("inTangent"), QJsonObject{{QStringLiteral("x"), 9}, {QStringLiteral("y"), 9}}},
                    {QStringLiteral("outTangent"), QJsonObject{{QStringLiteral("x"), 9}, {QStringLiteral("y"), 9}}}});
    // The later keyframe now comes first. Its tangents of (9, 9) are not what its neighbour at (0,
    // 0) would give, so finding them again shows that reading sorts the list without working
    // tangents out anew.
    reversed.insert(QStringLiteral("k"), QJsonArray{k1, ks.at(0)});
    const AnimatedProperty read = fromJson<AnimatedProperty>(reversed);
    EXPECT_LT(read.keyframes[0].time, read.keyframes[1].time);
    EXPECT_EQ(read.keyframes[1].spatialHandles.inTangent, QMPoint(9, 9));

    // In turn: no base value, keyframes that are an object where an array is needed, and a
    // keyframe that is a bare number.
    for (const char* bad : {R"({"k":[]})", R"({"b":{"t":"d","v":1},"k":{}})", R"({"b":{"t":"d","v":1},"k":[1]})"}) {
        EXPECT_THROW(fromJson<AnimatedProperty>(QJsonDocument::fromJson(bad).object()), DecodeError) << bad;
    }
}

} // namespace
