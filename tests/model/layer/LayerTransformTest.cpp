/*
 * Checks how a LayerTransform turns its animated channels into matrices, and how it is indexed,
 * named, stored and compared. resolved reads the channels at one time and puts defaults in place
 * of values of the wrong kind. pivotTransform maps points measured from the anchor into the
 * composition, and affineTransform also takes the layer size so that it can map points of the
 * layer itself. Expected matrices are worked out by hand or from a closed form, so a change in the
 * order of scale, skew and rotation makes them fail.
 */
#include "model/layer/LayerTransform.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using Channel = LayerTransform::Channel;

// The constant equals the first key, and the value then runs to `to` over one second.
AnimatedProperty rampedDouble(double from, double to)
{
    return AnimatedProperty(PropertyValue::fromDouble(from), {Keyframe(seconds(0), PropertyValue::fromDouble(from)),
                                                              Keyframe(seconds(1), PropertyValue::fromDouble(to))});
}

// A tolerance of 0 demands exact equality.
void expectPoint(const QPointF& actual, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), x, tolerance);
    EXPECT_NEAR(actual.y(), y, tolerance);
}

TEST(LayerTransform, DefaultsGiveIdentityPivotAndAnchorOffset)
{
    const LayerTransform transform;
    EXPECT_EQ(transform.position, AnimatedProperty::fromPoint(0, 0));
    EXPECT_EQ(transform.scale, AnimatedProperty::fromPoint(100, 100));
    EXPECT_EQ(transform.rotation, AnimatedProperty::fromDouble(0));
    EXPECT_EQ(transform.anchorPoint, AnimatedProperty::fromPoint(0.5, 0.5));
    EXPECT_EQ(transform.opacity, AnimatedProperty::fromDouble(100));
    EXPECT_EQ(transform.skew, AnimatedProperty::fromDouble(0));
    EXPECT_FALSE(transform.flipHorizontally);
    EXPECT_FALSE(transform.flipVertically);

    // Scale is in percent, so the default of 100 is a factor of 1 and leaves the matrix as the
    // identity.
    EXPECT_TRUE(transform.pivotTransform(QMTime::zero).isIdentity());
    // The anchor is a fraction of the layer size: 0.5 of 200 by 100 is (100, 50), which is moved
    // to the default position at the origin.
    EXPECT_EQ(transform.affineTransform(QMTime::zero, QSizeF(200, 100)), QTransform::fromTranslate(-100, -50));
}

TEST(LayerTransform, CenteredPlacesAFullFrameLayerAtIdentity)
{
    const LayerTransform transform = LayerTransform::centered(QMSize(1920, 1080));
    EXPECT_EQ(transform.position, AnimatedProperty::fromPoint(960, 540));
    // The position (960, 540) and the anchor offset of half the layer size cancel exactly.
    EXPECT_EQ(transform.affineTransform(QMTime::zero, QSizeF(1920, 1080)), QTransform());

    // Odd sides are halved without rounding.
    EXPECT_EQ(LayerTransform::centered(QMSize(101, 7)).position, AnimatedProperty::fromPoint(50.5, 3.5));
}

TEST(LayerTransform, ScaledRotatedLayerMapsItsPointsIntoTheComposition)
{
    LayerTransform transform;
    transform.position = AnimatedProperty::fromPoint(100, 50);
    transform.scale = AnimatedProperty::fromPoint(200, 100);
    transform.rotation = AnimatedProperty::fromDouble(90); // counter-clockwise in y-up space
    const QTransform m = transform.affineTransform(QMTime::zero, QSizeF(40, 20));

    // Points are taken relative to the anchor at (20, 10), scaled, rotated and then moved to the
    // position. For (40, 10) the offset (20, 0) doubles to (40, 0), turns to (0, 40) and lands on
    // (100, 90). For (0, 0) the offset (-20, -10) becomes (-40, -10), then (10, -40), and lands on
    // (110, 10). Rotating before scaling would stretch the wrong axis.
    const struct {
        QPointF layerPoint;
        QPointF expected;
    } cases[] = {
        {{20, 10}, {100, 50}}, // the anchor lands on the position
        {{40, 10}, {100, 90}},
        {{0, 0}, {110, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layerPoint.x() << "," << c.layerPoint.y());
        expectPoint(m.map(c.layerPoint), c.expected.x(), c.expected.y());
    }
}

TEST(LayerTransform, SkewLeansThePartAboveTheAnchorToTheRight)
{
    LayerTransform transform;
    transform.skew = AnimatedProperty::fromDouble(30);
    const QTransform m = transform.affineTransform(QMTime::zero, QSizeF(100, 100));
    const double k = std::tan(30 * std::numbers::pi / 180);
    // The position is the origin and the anchor is the layer's centre, so (50, 100) lies 50 above
    // it. It moves right by 50 * tan(30°), about 28.87, and keeps its height.
    expectPoint(m.map(QPointF(50, 100)), 50 * k, 50);
    expectPoint(m.map(QPointF(50, 0)), -50 * k, -50);
    EXPECT_NEAR(50 * k, 28.8675134594813, 1e-12);

    // The shear factor is the double-precision tangent, not a rounded 1.
    transform.skew = AnimatedProperty::fromDouble(45);
    const QTransform shear = transform.pivotTransform(QMTime::zero);
    // In QTransform, m21 is the share of y that is added to x, which makes it the horizontal
    // shear. The comparison is exact because the double tangent of pi / 4 falls just short of 1.
    EXPECT_EQ(shear.m21(), std::tan(std::numbers::pi / 4));
    EXPECT_NE(shear.m21(), 1.0);

    // A negative zero adds no shear.
    transform.skew = AnimatedProperty::fromDouble(-0.0);
    EXPECT_TRUE(transform.pivotTransform(QMTime::zero).isIdentity());
}

TEST(LayerTransform, FlipsMirrorAboutTheAnchorAndCancelNegativeScale)
{
    LayerTransform transform;
    transform.position = AnimatedProperty::fromPoint(10, 20);
    transform.flipHorizontally = true;
    QTransform m = transform.pivotTransform(QMTime::zero);
    EXPECT_EQ(m.m11(), -1);
    EXPECT_EQ(m.m22(), 1);
    // The mirror acts about the anchor, so a flip leaves the translation at the position.
    EXPECT_EQ(m.dx(), 10);
    EXPECT_EQ(m.dy(), 20);

    transform.scale = AnimatedProperty::fromPoint(-100, -50);
    transform.flipVertically = true;
    m = transform.pivotTransform(QMTime::zero);
    // The flip multiplies the scale factor: -1 * -1 = 1 across, and -0.5 * -1 = 0.5 upwards.
    EXPECT_EQ(m.m11(), 1);
    EXPECT_EQ(m.m22(), 0.5);
}

TEST(LayerTransform, MatricesMatchTheClosedFormWithEveryChannelSet)
{
    LayerTransform transform;
    transform.position = AnimatedProperty::fromPoint(320, -45);
    transform.scale = AnimatedProperty::fromPoint(150, -80);
    transform.rotation = AnimatedProperty::fromDouble(-217.5);
    transform.anchorPoint = AnimatedProperty::fromPoint(0.25, 1.5);
    transform.skew = AnimatedProperty::fromDouble(20);
    transform.flipHorizontally = true;
    const double w = 300, h = 200;

    const double theta = -217.5 * std::numbers::pi / 180;
    const double k = std::tan(20 * std::numbers::pi / 180);
    // The horizontal flip enters as a factor of -1 on the 150 percent scale. The vertical scale is
    // negative in its own right and has no flip.
    const double sx = 1.5 * -1, sy = -0.8;
    const double a = sx * std::cos(theta), b = sx * std::sin(theta);
    // These terms fix the order as scale, then skew, then rotation. A unit step in y becomes (k *
    // sy, sy) after the shear, and rotating that gives c and d. Shearing before scaling would put
    // sx into the skew term instead.
    const double c = sy * (k * std::cos(theta) - std::sin(theta)), d = sy * (k * std::sin(theta) + std::cos(theta));

    const QTransform pivot = transform.pivotTransform(QMTime::zero);
    EXPECT_NEAR(pivot.m11(), a, 1e-12);
    EXPECT_NEAR(pivot.m12(), b, 1e-12);
    EXPECT_NEAR(pivot.m21(), c, 1e-12);
    EXPECT_NEAR(pivot.m22(), d, 1e-12);
    EXPECT_EQ(pivot.dx(), 320);
    EXPECT_EQ(pivot.dy(), -45);

    const QTransform affine = transform.affineTransform(QMTime::zero, QSizeF(w, h));
    EXPECT_NEAR(affine.m11(), a, 1e-12);
    EXPECT_NEAR(affine.m22(), d, 1e-12);
    // The anchor lies at (0.25 * 300, 1.5 * 200) = (75, 300), outside the layer. It passes through
    // the same four matrix terms and is subtracted from the position, so the anchor itself lands
    // on (320, -45), as the last check confirms.
    EXPECT_NEAR(affine.dx(), 320 - (a * 0.25 * w + c * 1.5 * h), 1e-9);
    EXPECT_NEAR(affine.dy(), -45 - (b * 0.25 * w + d * 1.5 * h), 1e-9);
    expectPoint(affine.map(QPointF(0.25 * w, 1.5 * h)), 320, -45);
}

TEST(LayerTransform, ChannelsEvaluateAtTheGivenTime)
{
    LayerTransform transform;
    transform.rotation = rampedDouble(0, 90);
    transform.opacity = rampedDouble(0, 100);
    EXPECT_DOUBLE_EQ(transform.resolved(seconds(0.5)).opacity, 50);
    EXPECT_DOUBLE_EQ(transform.resolved(seconds(1)).rotationDegrees, 90);
    // The rotation has reached 90 degrees at the last key, which turns the x axis onto the y axis.
    expectPoint(transform.pivotTransform(seconds(1)).map(QPointF(1, 0)), 0, 1);
}

TEST(LayerTransform, ValuesOfAnotherKindResolveToTheChannelDefault)
{
    LayerTransform transform;
    // Points and numbers are not converted into each other: a number in a point channel, or a
    // point in a number channel, yields that channel's default. Colours do the same in the anchor
    // and opacity channels.
    transform.position = AnimatedProperty::fromDouble(7);
    transform.scale = AnimatedProperty::fromDouble(50);
    transform.rotation = AnimatedProperty::fromPoint(1, 2);
    transform.anchorPoint = AnimatedProperty::fromColor(QMColor::white);
    transform.opacity = AnimatedProperty::fromColor(QMColor::black);
    transform.skew = AnimatedProperty::fromBool(true);
    transform.flipVertically = true;

    const LayerTransform::Resolved r = transform.resolved(QMTime::zero);
    expectPoint(r.position, 0, 0, 0);
    expectPoint(r.scale, 100, 100, 0);
    EXPECT_EQ(r.rotationDegrees, 0);
    expectPoint(r.anchorPoint, 0.5, 0.5, 0);
    EXPECT_EQ(r.opacity, 100);
    EXPECT_EQ(r.skewDegrees, 1); // a Boolean reads as 1
    EXPECT_FALSE(r.flipHorizontally);
    EXPECT_TRUE(r.flipVertically);

    transform.opacity = AnimatedProperty(PropertyValue::fromInteger(50));
    // An integer is a number for these channels and is used as it is, not replaced by the default
    // of 100.
    EXPECT_EQ(transform.resolved(QMTime::zero).opacity, 50);
}

TEST(LayerTransform, SubscriptReachesTheSelectedField)
{
    // Pairing channels with member pointers checks the subscript against the named fields, so two
    // swapped channels would be noticed.
    const struct {
        Channel channel;
        AnimatedProperty LayerTransform::*field;
    } cases[] = {
        {Channel::position, &LayerTransform::position}, {Channel::scale, &LayerTransform::scale},
        {Channel::rotation, &LayerTransform::rotation}, {Channel::anchorPoint, &LayerTransform::anchorPoint},
        {Channel::opacity, &LayerTransform::opacity},   {Channel::skew, &LayerTransform::skew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.channel).toStdString());
        LayerTransform transform;
        const LayerTransform untouched;
        // The subscript accepts a number even for point channels, since the kind of value matters
        // only when the transform is resolved.
        transform[c.channel] = AnimatedProperty::fromDouble(-123);
        EXPECT_EQ(transform.*c.field, AnimatedProperty::fromDouble(-123));
        // std::as_const selects the const overload, which must reach the same field as the
        // writable one.
        EXPECT_EQ(std::as_const(transform)[c.channel], AnimatedProperty::fromDouble(-123));
        transform.*c.field = untouched.*c.field;
        EXPECT_EQ(transform, untouched); // no other field was written
    }
}

TEST(LayerTransform, IsAnimatedLooksAtTheSixChannelsOnly)
{
    LayerTransform flipped;
    // Flips are plain flags that cannot hold keyframes, so they do not make a transform animated.
    flipped.flipHorizontally = true;
    flipped.flipVertically = true;
    EXPECT_FALSE(flipped.isAnimated());

    for (Channel channel : allCases<Channel>()) {
        SCOPED_TRACE(rawValue(channel).toStdString());
        LayerTransform transform;
        // A ramp of plain numbers is used even for point channels, because having keyframes is
        // what counts here and not their kind.
        transform[channel] = rampedDouble(1, 2);
        EXPECT_TRUE(transform.isAnimated());
    }
}

TEST(LayerTransform, ChannelNames)
{
    // The rows are in the order of allCases, which the loop below compares index by index.
    const struct {
        Channel channel;
        const char* raw;
        const char* display;
    } expected[] = {
        {Channel::position, "position", "Position"}, {Channel::scale, "scale", "Scale"},
        {Channel::rotation, "rotation", "Rotation"}, {Channel::anchorPoint, "anchorPoint", "Anchor Point"},
        {Channel::opacity, "opacity", "Opacity"},    {Channel::skew, "skew", "Skew"},
    };
    // This has to be an ASSERT, because a shorter channel list would be indexed past its end in
    // the loop.
    ASSERT_EQ(allCases<Channel>().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(allCases<Channel>()[i], expected[i].channel);
        EXPECT_EQ(rawValue(expected[i].channel), QLatin1String(expected[i].raw));
        EXPECT_EQ(displayName(expected[i].channel), QLatin1String(expected[i].display));
        EXPECT_EQ(enumFromJson<Channel>(enumToJson(expected[i].channel)), expected[i].channel);
    }

    EXPECT_EQ(fromRawValue<Channel>(QStringLiteral("anchorPoint")), Channel::anchorPoint);
    // Raw names must match exactly. Display names and other spellings are refused, and so is
    // flipHorizontally, which is a field but not a channel.
    for (const char* wrong : {"Anchor Point", "anchorpoint", "AnchorPoint", "flipHorizontally"})
        EXPECT_EQ(fromRawValue<Channel>(QLatin1String(wrong)), std::nullopt) << wrong;
    try {
        enumFromJson<Channel>(QJsonValue(QStringLiteral("Anchor Point")));
        // Reached only if nothing was thrown; without it the test would pass when the bad name is
        // accepted.
        ADD_FAILURE() << "a display name was read as a channel";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.kind(), DecodeError::Kind::DataCorrupted);
    }
}

TEST(LayerTransform, JsonWritesAllEightKeysAndReadsBack)
{
    const QJsonObject defaults = toJson(LayerTransform()).toObject();
    // QJsonObject returns its keys sorted, so the expected list is alphabetical and not in the
    // order of writing.
    EXPECT_EQ(defaults.keys(),
              (QStringList{QStringLiteral("a"), QStringLiteral("fh"), QStringLiteral("fv"), QStringLiteral("k"),
                           QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("r"), QStringLiteral("s")}));
    EXPECT_EQ(defaults.value(QStringLiteral("fh")), QJsonValue(false));
    EXPECT_EQ(defaults.value(QStringLiteral("fv")), QJsonValue(false));
    EXPECT_EQ(defaults.value(QStringLiteral("p")), toJson(AnimatedProperty::fromPoint(0, 0)));

    LayerTransform transform;
    // Several values are extreme: a scale of 0, a turn of -720 degrees, an opacity of 140. They
    // have to come back unchanged, so neither writing nor reading may clamp them.
    transform.position = AnimatedProperty::fromPoint(-3, 4.25);
    transform.scale = AnimatedProperty::fromPoint(0, 250);
    transform.rotation = rampedDouble(-720, 45);
    transform.anchorPoint = AnimatedProperty::fromPoint(0, 1);
    transform.opacity = AnimatedProperty::fromDouble(140);
    transform.skew = AnimatedProperty::fromDouble(-89.5);
    transform.flipVertically = true;
    // Going through text as well shows that numbers such as 4.25 and -89.5 survive printing and
    // parsing.
    const LayerTransform back = fromJson<LayerTransform>(parseJson(jsonText(toJson(transform))));
    EXPECT_EQ(back, transform);
    EXPECT_EQ(hashOf(back), hashOf(transform));
}

TEST(LayerTransform, JsonOptionalKeysDefaultAndRequiredKeysFail)
{
    // The centred transform has a position of (320, 240), which differs from the default, so the
    // comparison also shows that required channels are still read while the skew and both flips
    // fall back to theirs.
    QJsonObject obj = toJson(LayerTransform::centered(QMSize(640, 480))).toObject();
    obj.remove(QStringLiteral("k"));
    obj.remove(QStringLiteral("fh"));
    obj.insert(QStringLiteral("fv"), QJsonValue::Null);
    obj.insert(QStringLiteral("unknown"), 12);
    EXPECT_EQ(fromJson<LayerTransform>(obj), LayerTransform::centered(QMSize(640, 480)));

    const QJsonObject full = toJson(LayerTransform()).toObject();
    // Five channels are required. Skew and the two flips are not in this list because their
    // absence is allowed, as shown above.
    std::vector<DecodeFailureCase> cases = missingKeyCases(
        full,
        {QStringLiteral("p"), QStringLiteral("s"), QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("o")});
    cases.push_back(
        replacedKeyCase(full, QStringLiteral("fh"), QStringLiteral("yes"), DecodeError::Kind::TypeMismatch));
    // Leaving the skew out is fine, but a skew that is present must have the form of a property; a
    // bare 0 is refused even though it equals the default value.
    cases.push_back(replacedKeyCase(full, QStringLiteral("k"), 0, DecodeError::Kind::TypeMismatch));
    cases.push_back(replacedKeyCase(full, QStringLiteral("p"), QJsonArray{1, 2}, DecodeError::Kind::TypeMismatch));
    expectDecodeFailures<LayerTransform>(cases);
}

TEST(LayerTransform, EqualityCoversTheFlips)
{
    LayerTransform a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    // The flips are not channels, so a comparison that covered only the six channels would miss
    // this difference.
    b.flipVertically = true;
    EXPECT_NE(a, b);
}

} // namespace
