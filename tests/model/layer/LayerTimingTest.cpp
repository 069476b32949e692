#include "model/layer/Layer.h"

#include <gtest/gtest.h>

namespace {

QMTime sec(double s)
{
    return QMTime::fromSeconds(s);
}

const QMTime oneFrame = FrameRate::fps30.frameDuration();

Layer clip(double start, double duration, double sourceStart = 0)
{
    Layer layer(QStringLiteral("Clip"), LayerContent::video(QUuid::createUuid()),
                QMTimeRange(sec(start), sec(duration)));
    layer.sourceStart = sec(sourceStart);
    return layer;
}

Keyframe key(double seconds, PropertyValue value)
{
    return Keyframe(sec(seconds), std::move(value));
}

TEST(LayerTiming, MoveShiftsEveryKeyframeByTheAppliedDelta)
{
    Layer layer(QStringLiteral("T"), LayerContent::text(TextContent()), QMTimeRange(sec(2), sec(5)));
    layer.textReveal.setKeyframes({key(1, PropertyValue::fromDouble(0)), key(2, PropertyValue::fromDouble(100))});
    layer.masks.push_back(LayerMask(MaskPath::rectangle({10, 10})));
    layer.masks[0].feather.setKeyframes({key(1.5, PropertyValue::fromDouble(4))});
    layer.masks[0].path.setKeyframes({key(2, PropertyValue::fromMaskPath(MaskPath::ellipse({10, 10})))});
    layer.effects.push_back(
        EffectInstance(QStringLiteral("blur"), true,
                       {{QStringLiteral("radius"),
                         AnimatedProperty(PropertyValue::fromDouble(0), {key(3, PropertyValue::fromDouble(9))})}}));
    for (auto channel : allCases<LayerTransform::Channel>())
        layer.transform[channel].addKeyframe(sec(2));
    for (auto edge : allCases<LayerCrop::Edge>())
        layer.crop[edge].addKeyframe(sec(2));
    layer.audio.volume.addKeyframe(sec(2));
    layer.audio.pan.addKeyframe(sec(2));

    layer.moveBy(sec(3));
    EXPECT_EQ(layer.timeRange.start, sec(5));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, sec(4));
    EXPECT_EQ(layer.textReveal.keyframes[1].time, sec(5));
    EXPECT_EQ(layer.masks[0].feather.keyframes[0].time, sec(4.5));
    EXPECT_EQ(layer.masks[0].path.keyframes[0].time, sec(5));
    EXPECT_EQ(layer.effects[0].parameters.at(QStringLiteral("radius")).keyframes[0].time, sec(6));
    int visited = 0;
    layer.forEachAnimatedProperty([&](AnimatedProperty& p) {
        ++visited;
        EXPECT_FALSE(p.isAnimated() && p.keyframes[0].time < sec(4));
    });
    EXPECT_EQ(visited, 6 + 4 + 2 + 2 + 1 + 1);

    // Clamped to the floor: moved by the applied delta only.
    layer.moveBy(sec(-10));
    EXPECT_EQ(layer.timeRange.start, sec(0));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, sec(-1));
    layer.moveBy(sec(-1));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, sec(-1));
    layer.moveTo(sec(1), sec(5));
    EXPECT_EQ(layer.timeRange.start, sec(5));
    EXPECT_EQ(layer.textReveal.keyframes[0].time, sec(4));
}

TEST(LayerTiming, TrimStartKeepsTheEndAndTheSourceInRange)
{
    struct Case {
        double start, duration, sourceStart, to, minimum;
        double expectedStart, expectedDuration, expectedSource;
    } cases[] = {
        {5, 5, 1, 3, 1.0 / 30, 4, 6, 0},
        {2, 4, 0, 5.5, 1, 5, 1, 3},
        {2, 4, 5, -1, 1, 0, 6, 3},
    };
    for (const Case& c : cases) {
        Layer layer = clip(c.start, c.duration, c.sourceStart);
        layer.trimStart(sec(c.to), sec(c.minimum));
        EXPECT_EQ(layer.timeRange.start, sec(c.expectedStart));
        EXPECT_EQ(layer.timeRange.duration, sec(c.expectedDuration));
        EXPECT_EQ(layer.sourceStart, sec(c.expectedSource));
    }
}

TEST(LayerTiming, TrimEndRespectsSourceEndUnlessTheMinimumWins)
{
    Layer layer = clip(2, 2, 1);
    layer.trimEnd(sec(8), oneFrame, sec(4));
    EXPECT_EQ(layer.timeRange.end(), sec(5));
    layer = clip(2, 2, 1);
    layer.trimEnd(sec(8), sec(4), sec(4));
    EXPECT_EQ(layer.timeRange.end(), sec(6));
    layer = clip(2, 2, 1);
    layer.trimEnd(sec(9), oneFrame, std::nullopt);
    EXPECT_EQ(layer.timeRange.end(), sec(9));
}

TEST(LayerTiming, Fades)
{
    Layer layer = clip(0, 4);
    layer.fadeOut = sec(2);
    layer.setFadeIn(sec(3));
    EXPECT_EQ(layer.fadeIn, sec(2));
    layer.setFadeIn(sec(-1));
    EXPECT_EQ(layer.fadeIn, QMTime::zero);
    Layer short1 = clip(0, 1);
    short1.fadeOut = sec(2);
    short1.setFadeIn(sec(1));
    EXPECT_EQ(short1.fadeIn, QMTime::zero);

    struct Clamp {
        double duration, in, out, expectedIn, expectedOut;
    } clamps[] = {{1, 2, 2, 0.5, 0.5}, {2, 3, 1, 1.5, 0.5}, {2, 0.5, 0.5, 0.5, 0.5}};
    for (const Clamp& c : clamps) {
        Layer l = clip(0, c.duration);
        l.fadeIn = sec(c.in);
        l.fadeOut = sec(c.out);
        l.clampFadesToDuration();
        EXPECT_EQ(l.fadeIn, sec(c.expectedIn));
        EXPECT_EQ(l.fadeOut, sec(c.expectedOut));
    }

    Layer faded = clip(0, 10);
    faded.fadeIn = sec(2);
    faded.fadeOut = sec(4);
    const std::pair<double, double> samples[] = {{0, 0}, {1, 0.5}, {5, 1}, {8, 0.5}, {10, 0}};
    for (auto [t, expected] : samples)
        EXPECT_NEAR(faded.fadeMultiplier(sec(t)), expected, 1e-12) << t;
    Layer both = clip(0, 2);
    both.fadeIn = both.fadeOut = sec(2);
    EXPECT_NEAR(both.fadeMultiplier(sec(1)), 0.25, 1e-12);
}

TEST(LayerTiming, SplitKeepsIdentityAndAnimationAcrossTheCut)
{
    Layer layer = clip(0, 10);
    layer.fadeIn = sec(1);
    layer.fadeOut = sec(2);
    layer.transform.opacity.setKeyframes(
        {key(2, PropertyValue::fromDouble(0)), key(8, PropertyValue::fromDouble(100))});
    EXPECT_FALSE(layer.split(sec(1), sec(1)).has_value());
    EXPECT_FALSE(layer.split(sec(9), sec(1)).has_value());
    const auto parts = layer.split(sec(4), sec(1));
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->head.id, layer.id);
    EXPECT_EQ(parts->head.timeRange, QMTimeRange(sec(0), sec(4)));
    EXPECT_EQ(parts->head.fadeIn, sec(1));
    EXPECT_EQ(parts->head.fadeOut, QMTime::zero);
    EXPECT_NE(parts->tail.id, layer.id);
    EXPECT_EQ(parts->tail.timeRange, QMTimeRange(sec(4), sec(6)));
    EXPECT_EQ(parts->tail.sourceStart, sec(4));
    EXPECT_EQ(parts->tail.fadeIn, QMTime::zero);
    EXPECT_EQ(parts->tail.fadeOut, sec(2));
    EXPECT_EQ(parts->tail.transform.opacity, layer.transform.opacity);
}

TEST(LayerTiming, ActivityAndSourceTime)
{
    Layer layer = clip(2, 3, 0.5);
    EXPECT_TRUE(layer.isActive(sec(2)));
    EXPECT_FALSE(layer.isActive(sec(5)));
    layer.isEnabled = false;
    EXPECT_FALSE(layer.isActive(sec(3)));
    EXPECT_EQ(layer.sourceTimeForCompositionTime(sec(1)), sec(-0.5));
    Layer aligned = clip(0, 5);
    aligned.transform.rotation.setKeyframes({key(0.05, PropertyValue::fromDouble(1))});
    aligned.alignKeyframes(FrameRate::fps30);
    EXPECT_EQ(aligned.transform.rotation.keyframes[0].time, QMTime(1, 30));
}

} // namespace
