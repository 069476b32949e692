/*
 * Checks the edits that change a layer's place in time: moving, trimming, fading, splitting and
 * aligning keyframes to frames. Keyframe times are on the composition's timeline, not relative to
 * the layer, so a move has to shift them by the same amount as the start. Trimming and splitting
 * instead adjust the source start, so that the material stays in place under the new edges. Limits
 * come from the caller as a floor, a minimum duration or a source end, and the cases show which
 * one wins.
 */
#include "model/layer/Layer.h"
#include "support/Seconds.h"

#include <gtest/gtest.h>

namespace {

const QMTime oneFrame = FrameRate::fps30.frameDuration();

// The layer shows its source from `sourceStart` onwards, so the material at composition time t is
// sourceStart + (t - start).
Layer timedLayer(double start, double duration, double sourceStart = 0)
{
    Layer layer(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
                QMTimeRange(seconds(start), seconds(duration)));
    layer.sourceStart = seconds(sourceStart);
    return layer;
}

Keyframe timedKey(double at, PropertyValue value)
{
    return Keyframe(seconds(at), std::move(value));
}

TEST(LayerTiming, MoveShiftsEveryKeyframeByTheAppliedDelta)
{
    Layer layer(QStringLiteral("T"), LayerContent::text(TextContent()), QMTimeRange(seconds(2), seconds(5)));
    layer.textReveal.setKeyframes(
        {timedKey(1, PropertyValue::fromDouble(0)), timedKey(2, PropertyValue::fromDouble(100))});
    layer.masks.push_back(LayerMask(MaskPath::rectangle({10, 10})));
    layer.masks[0].feather.setKeyframes({timedKey(1.5, PropertyValue::fromDouble(4))});
    layer.masks[0].path.setKeyframes({timedKey(2, PropertyValue::fromMaskPath(MaskPath::ellipse({10, 10})))});
    layer.effects.push_back(EffectInstance(
        QStringLiteral("blur"), true,
        {{QStringLiteral("radius"),
          AnimatedProperty(PropertyValue::fromDouble(0), {timedKey(3, PropertyValue::fromDouble(9))})}}));
    // A key in each channel and edge means that a property left out of the move would stay at 2 s
    // and be caught below.
    for (auto channel : allCases<LayerTransform::Channel>())
        layer.transform[channel].addKeyframe(seconds(2));
    for (auto edge : allCases<LayerCrop::Edge>())
        layer.crop[edge].addKeyframe(seconds(2));
    layer.audio.volume.addKeyframe(seconds(2));
    layer.audio.pan.addKeyframe(seconds(2));

    layer.moveBy(seconds(3));
    EXPECT_EQ(layer.timeRange.start, seconds(5));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, seconds(4));
    EXPECT_EQ(layer.textReveal.keyframes[1].time, seconds(5));
    EXPECT_EQ(layer.masks[0].feather.keyframes[0].time, seconds(4.5));
    EXPECT_EQ(layer.masks[0].path.keyframes[0].time, seconds(5));
    EXPECT_EQ(layer.effects[0].parameters.at(QStringLiteral("radius")).keyframes[0].time, seconds(6));
    int visited = 0;
    layer.forEachAnimatedProperty([&](AnimatedProperty& p) {
        ++visited;
        // The earliest key was at 1 s and the move was 3 s, so no property may now begin before 4
        // s.
        EXPECT_FALSE(p.isAnimated() && p.keyframes[0].time < seconds(4));
    });
    // Six transform channels, four crop edges, volume and pan, the mask's path and feather, one
    // effect parameter and the text reveal make 16.
    EXPECT_EQ(visited, 6 + 4 + 2 + 2 + 1 + 1);

    // Clamped to the floor: moved by the applied delta only.
    layer.moveBy(seconds(-10));
    // The layer stood at 5 s, so only 5 of the 10 seconds are applied. The key at 4 s therefore
    // goes to -1 s: the floor holds back the layer's start, not its keys.
    EXPECT_EQ(layer.timeRange.start, seconds(0));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, seconds(-1));
    // Already on the floor, the layer moves by nothing, and so do its keys.
    layer.moveBy(seconds(-1));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, seconds(-1));
    // The second argument is the floor. It lifts the target from 1 s to 5 s, and the keys follow
    // by the full 5 s.
    layer.moveTo(seconds(1), seconds(5));
    EXPECT_EQ(layer.timeRange.start, seconds(5));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, seconds(4));
}

TEST(LayerTiming, TrimStartKeepsTheEndAndTheSourceInRange)
{
    // Each row meets a different limit. In the first, only 1 s of source lies before the start, so
    // it stops at 4 s instead of 3 s. In the second, the end at 6 s and a minimum of 1 s hold the
    // start at 5 s, and the source start advances by 3 s. In the third, the start stops at 0 s, 2
    // s earlier, so the source start drops from 5 s to 3 s.
    struct Case {
        double start, duration, sourceStart, to, minimum;
        double expectedStart, expectedDuration, expectedSource;
    } cases[] = {
        {5, 5, 1, 3, 1.0 / 30, 4, 6, 0},
        {2, 4, 0, 5.5, 1, 5, 1, 3},
        {2, 4, 5, -1, 1, 0, 6, 3},
    };
    for (const Case& c : cases) {
        Layer layer = timedLayer(c.start, c.duration, c.sourceStart);
        layer.trimStart(seconds(c.to), seconds(c.minimum));
        EXPECT_EQ(layer.timeRange.start, seconds(c.expectedStart));
        EXPECT_EQ(layer.timeRange.duration, seconds(c.expectedDuration));
        EXPECT_EQ(layer.sourceStart, seconds(c.expectedSource));
    }
}

TEST(LayerTiming, TrimEndRespectsSourceEndUnlessTheMinimumWins)
{
    Layer layer = timedLayer(2, 2, 1);
    layer.trimEnd(seconds(8), oneFrame, seconds(4));
    // The source runs from 1 s to 4 s, which leaves 3 s of material after the start at 2 s.
    EXPECT_EQ(layer.timeRange.end(), seconds(5));
    layer = timedLayer(2, 2, 1);
    layer.trimEnd(seconds(8), seconds(4), seconds(4));
    // The minimum of 4 s wins over the 3 s of material, so the end lies past the end of the
    // source.
    EXPECT_EQ(layer.timeRange.end(), seconds(6));
    layer = timedLayer(2, 2, 1);
    layer.trimEnd(seconds(9), oneFrame, std::nullopt);
    EXPECT_EQ(layer.timeRange.end(), seconds(9));
}

TEST(LayerTiming, Fades)
{
    Layer layer = timedLayer(0, 4);
    layer.fadeOut = seconds(2);
    layer.setFadeIn(seconds(3));
    // The fade out takes 2 of the 4 seconds, so 2 s remain for the fade in.
    EXPECT_EQ(layer.fadeIn, seconds(2));
    layer.setFadeIn(seconds(-1));
    EXPECT_EQ(layer.fadeIn, QMTime::zero);
    Layer short1 = timedLayer(0, 1);
    short1.fadeOut = seconds(2);
    short1.setFadeIn(seconds(1));
    // The fade out is longer than the whole layer. The room left would be -1 s, and the result
    // stops at zero.
    EXPECT_EQ(short1.fadeIn, QMTime::zero);

    // Fades that do not fit are shrunk in proportion: 3 s and 1 s in a 2 s layer are both halved.
    // Fades that fit are left as they are.
    struct Clamp {
        double duration, in, out, expectedIn, expectedOut;
    } clamps[] = {{1, 2, 2, 0.5, 0.5}, {2, 3, 1, 1.5, 0.5}, {2, 0.5, 0.5, 0.5, 0.5}};
    for (const Clamp& c : clamps) {
        Layer l = timedLayer(0, c.duration);
        l.fadeIn = seconds(c.in);
        l.fadeOut = seconds(c.out);
        l.clampFadesToDuration();
        EXPECT_EQ(l.fadeIn, seconds(c.expectedIn));
        EXPECT_EQ(l.fadeOut, seconds(c.expectedOut));
    }

    Layer faded = timedLayer(0, 10);
    faded.fadeIn = seconds(2);
    faded.fadeOut = seconds(4);
    const std::pair<double, double> samples[] = {{0, 0}, {1, 0.5}, {5, 1}, {8, 0.5}, {10, 0}};
    for (auto [t, expected] : samples)
        EXPECT_NEAR(faded.fadeMultiplier(seconds(t)), expected, 1e-12) << t;
    Layer both = timedLayer(0, 2);
    both.fadeIn = both.fadeOut = seconds(2);
    // Both fades cover this moment, each at one half, and they multiply: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(both.fadeMultiplier(seconds(1)), 0.25, 1e-12);
}

TEST(LayerTiming, SplitKeepsIdentityAndAnimationAcrossTheCut)
{
    Layer layer = timedLayer(0, 10);
    layer.fadeIn = seconds(1);
    layer.fadeOut = seconds(2);
    layer.transform.opacity.setKeyframes(
        {timedKey(2, PropertyValue::fromDouble(0)), timedKey(8, PropertyValue::fromDouble(100))});
    // A part exactly as long as the minimum is refused too; these cuts would leave a head, then a
    // tail, of 1 s.
    EXPECT_FALSE(layer.split(seconds(1), seconds(1)).has_value());
    EXPECT_FALSE(layer.split(seconds(9), seconds(1)).has_value());
    const auto parts = layer.split(seconds(4), seconds(1));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->head.id, layer.id);
    EXPECT_EQ(parts->head.timeRange, QMTimeRange(seconds(0), seconds(4)));
    EXPECT_EQ(parts->head.fadeIn, seconds(1));
    // The fades stay at the outer edges, so that playback does not dip at the cut.
    EXPECT_EQ(parts->head.fadeOut, QMTime::zero);
    EXPECT_NE(parts->tail.id, layer.id);
    EXPECT_EQ(parts->tail.timeRange, QMTimeRange(seconds(4), seconds(6)));
    EXPECT_EQ(parts->tail.sourceStart, seconds(4));
    EXPECT_EQ(parts->tail.fadeIn, QMTime::zero);
    EXPECT_EQ(parts->tail.fadeOut, seconds(2));
    // The tail keeps the key at 2 s although it starts at 4 s. Dropping it would change the
    // opacity between the cut and the key at 8 s.
    EXPECT_EQ(parts->tail.transform.opacity, layer.transform.opacity);
}

TEST(LayerTiming, ActivityAndSourceTime)
{
    Layer layer = timedLayer(2, 3, 0.5);
    EXPECT_TRUE(layer.isActive(seconds(2)));
    // The end, 2 + 3 = 5 s, is not part of the layer.
    EXPECT_FALSE(layer.isActive(seconds(5)));
    layer.isEnabled = false;
    EXPECT_FALSE(layer.isActive(seconds(3)));
    // 0.5 + (1 - 2) = -0.5. Times before the layer are not clamped, and a disabled layer still
    // answers.
    EXPECT_EQ(layer.sourceTimeForCompositionTime(seconds(1)), seconds(-0.5));
    Layer aligned = timedLayer(0, 5);
    aligned.transform.rotation.setKeyframes({timedKey(0.05, PropertyValue::fromDouble(1))});
    aligned.alignKeyframes(FrameRate::fps30);
    // 0.05 s is one and a half frames at 30 fps, and the key is expected on frame 1, not frame 2.
    EXPECT_EQ(aligned.transform.rotation.keyframes[0].time, QMTime(1, 30));
}

} // namespace
