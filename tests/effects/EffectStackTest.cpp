/*
 * Tests how a list of effect instances becomes one picture. EffectStack::apply goes through the
 * list in order, skips instances that are disabled or unknown, resolves each remaining one's
 * animated parameters at the context's time, and passes the picture on to the next effect.
 * Expected pictures are built by calling the imaging filters directly in the same order. The
 * helpers instance, keyed and at keep the lists short, and the last test checks that the reach an
 * effect reports really covers the pixels it reads.
 */
#include "EffectTestSupport.h"

#include "effects/EffectCatalog.h"
#include "effects/EffectStack.h"

#include "platform/image/ColorAdjust.h"
#include "platform/image/GaussianBlur.h"

#include <gtest/gtest.h>

using imaging::Image;
using namespace effecttest;

namespace {

EffectInstance instance(const char* id, EffectInstance::Parameters parameters = {}, bool enabled = true)
{
    return EffectInstance(QString::fromUtf8(id), enabled, std::move(parameters));
}

// Runs from one value to the other over the first second. The base value equals the first
// keyframe.
AnimatedProperty keyed(double from, double to)
{
    return AnimatedProperty(PropertyValue::fromDouble(from),
                            {Keyframe(QMTime::zero, PropertyValue::fromDouble(from)),
                             Keyframe(QMTime::fromSeconds(1), PropertyValue::fromDouble(to))});
}

EffectRenderContext at(double seconds, double renderScale = 1)
{
    // Only the time and the render scale vary between tests; the canvas size stays fixed.
    return EffectRenderContext(QMSize(1920, 1080), QMTime::fromSeconds(seconds), renderScale);
}

TEST(EffectStack, AnEmptyListReturnsTheVeryInput)
{
    const Image input = twoColours();
    EXPECT_TRUE(isUntouched(EffectStack::apply({}, input, at(0)), input));
}

TEST(EffectStack, DisabledEffectsAndUnknownIdentifiersAreSkipped)
{
    const Image input = twoColours();
    EffectInstance blur =
        instance("blur.gaussian", {{QStringLiteral("radius"), AnimatedProperty::fromDouble(2)}}, false);
    EXPECT_TRUE(isUntouched(EffectStack::apply({blur}, input, at(0)), input));
    // Nothing but the switch changes, so the blur below proves that the earlier result came from
    // the effect being off, not from its values.
    blur.isEnabled = true;
    expectSamePixels(EffectStack::apply({blur}, input, at(0)),
                     imaging::gaussianBlur(input.clampedToExtent(), 2, input.extent()));

    // An unknown effect between two known ones leaves the picture as it was.
    const std::vector<EffectInstance> list = {
        instance("color.exposure", {{QStringLiteral("ev"), AnimatedProperty::fromDouble(1)}}),
        instance("no.such.effect"),
        instance("color.hue", {{QStringLiteral("angle"), AnimatedProperty::fromDouble(90)}})};
    // The nesting mirrors the list, exposure first and hue second, with 90 degrees given as π / 2.
    // The unknown entry has no counterpart here, and the effect after it must still run.
    const Image expected = imaging::hueAdjust(imaging::exposureAdjust(input, 1), std::numbers::pi / 2);
    expectSamePixels(EffectStack::apply(list, input, at(0)), expected);
}

TEST(EffectStack, EffectsRunInListOrder)
{
    const Image input = twoColours();
    const std::vector<EffectInstance> list = {
        instance("color.blackAndWhite"),
        instance("color.brightness", {{QStringLiteral("amount"), AnimatedProperty::fromDouble(0.2)}})};
    // Black and white without parameters uses its default amount of 1, which is a saturation of 0.
    const Image grey = imaging::colorControls(input, 0, 1, 0);
    expectSamePixels(EffectStack::apply(list, input, at(0)), imaging::colorControls(grey, 0.2, 1, 1));
    // The other way round gives another picture.
    const std::vector<EffectInstance> reversed = {list[1], list[0]};
    // The order shows because 0.2 adds 51 steps: run first, it lifts the sky's blue from 220 to
    // 271, past the limit of 255, before the grey is mixed. Run after the grey, nothing is cut
    // off.
    EXPECT_FALSE(EffectStack::apply(reversed, input, at(0)).toQImage()
                 == EffectStack::apply(list, input, at(0)).toQImage());
}

TEST(EffectStack, ResolvedValuesHoldOneValuePerParameterAtTheTime)
{
    const EffectInstance effect = instance(
        "color.temperature",
        {{QStringLiteral("tint"), keyed(0, 100)}, {QStringLiteral("stray"), AnimatedProperty::fromDouble(3)}});
    const EffectValues values =
        EffectStack::resolvedValues(effect, EffectCatalog::temperature(), QMTime::fromSeconds(0.5));
    // The descriptor decides which keys appear. Temperature is absent from the instance and takes
    // its default of 6500, tint is halfway from 0 to 100 and gives 50, and "stray" is dropped
    // because the effect has no such parameter.
    EXPECT_EQ(values, (EffectValues{{QStringLiteral("temperature"), PropertyValue::fromDouble(6500)},
                                    {QStringLiteral("tint"), PropertyValue::fromDouble(50)}}));
}

TEST(EffectStack, ValuesAreStoredOnesAndTheEffectScalesThem)
{
    const Image input = twoColours();
    const EffectInstance blur =
        instance("blur.gaussian", {{QStringLiteral("radius"), AnimatedProperty::fromDouble(12)}});
    EXPECT_EQ(
        EffectStack::resolvedValues(blur, EffectCatalog::gaussianBlur(), QMTime::zero).at(QStringLiteral("radius")),
        PropertyValue::fromDouble(12));
    // Resolving left the radius at 12, and drawing at half scale uses 12 × 0.5 = 6. Scaling in
    // both places would blur with 3.
    expectSamePixels(EffectStack::apply({blur}, input, at(0, 0.5)),
                     imaging::gaussianBlur(input.clampedToExtent(), 6, input.extent()));
}

TEST(EffectStack, ContainsAnimationOnlyForEnabledKeyframedEffects)
{
    const EffectInstance keyedOff = instance("blur.gaussian", {{QStringLiteral("radius"), keyed(0, 10)}}, false);
    const EffectInstance plainOn = instance("sharpen", {{QStringLiteral("amount"), AnimatedProperty::fromDouble(1)}});
    EXPECT_FALSE(EffectStack::containsAnimation({}));
    // Keyframes on a disabled effect do not count, and neither does an enabled effect with
    // constant values; both conditions must hold for the same instance.
    EXPECT_FALSE(EffectStack::containsAnimation({keyedOff, plainOn}));
    EffectInstance keyedOn = keyedOff;
    keyedOn.isEnabled = true;
    EXPECT_TRUE(EffectStack::containsAnimation({plainOn, keyedOn}));
}

} // namespace

TEST(EffectStack, AReachIsEnoughToDrawARegionFromItsSurroundings)
{
    // A busy picture; each effect that says how far it reads draws a region
    // from the picture cut to the region grown by that reach exactly as it
    // draws it from the whole picture.
    QImage bitmap(96, 64, imaging::workingFormat);
    for (int y = 0; y < bitmap.height(); ++y) {
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.setPixel(x, y, qRgba((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 29) % 256, 255));
    }
    const Image picture = Image::fromQImage(bitmap);
    // The region leaves 30 pixels on the left, 20 above, 42 on the right and 28 below, so cutting
    // the picture to the grown region really removes pixels when the reach is small.
    const QRect region(30, 20, 24, 16);
    for (const EffectDescriptor& descriptor : EffectCatalog::all()) {
        if (!descriptor.reach)
            continue;
        // The reach has to follow the render scale: a radius of 7 becomes 3.5 at half scale, which
        // also tries a length that is not a whole number of pixels.
        for (const double scale : {1.0, 0.5}) {
            EffectInstance::Parameters parameters;
            for (const auto& [id, property] : descriptor.makeDefaultParameters())
                parameters.emplace(id, property);
            if (descriptor.parameter(QStringLiteral("radius")))
                parameters[QStringLiteral("radius")] = AnimatedProperty::fromDouble(7);
            const std::vector<EffectInstance> effects{EffectInstance(descriptor.id, true, parameters)};
            const std::optional<int> reach = EffectStack::reach(effects, at(0, scale));
            // The reach is dereferenced below, so an unknown one has to end the test here.
            ASSERT_TRUE(reach) << descriptor.id.toStdString();
            // One path draws everything and then crops, the other crops to the grown region first.
            // Without enough reach, the second would see cut edges inside the region and its
            // pixels would differ.
            const Image whole = EffectStack::apply(effects, picture, at(0, scale)).cropped(region);
            const Image cut = EffectStack::apply(effects, picture.cropped(Image::outset(region, *reach)), at(0, scale))
                                  .cropped(region);
            EXPECT_EQ(cut.toQImage(), whole.toQImage()) << descriptor.id.toStdString() << " at scale " << scale;
        }
    }
    // An effect that does not say makes the reach of the list unknown.
    EXPECT_FALSE(EffectStack::reach({instance("sharpen")}, at(0)));
    // A disabled effect is left out of the sum, so sharpen does not make the reach unknown here.
    // Hue works on each pixel alone and gives 0, which is a known reach and not the same as no
    // value.
    EXPECT_EQ(EffectStack::reach({instance("sharpen", {}, false), instance("color.hue")}, at(0)), 0);
}
