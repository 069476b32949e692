// Graph curves: which curves a layer lists and how they are named, keyed and
// coloured; value ranges; the mapping into a range and back; sampling into
// a path; and values as large as a file may hold.

#include "model/layer/Layer.h"
#include "model/project/ClipFixtures.h"
#include "ui/keyframes/GraphCurve.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

namespace Channel = QMTheme::Palette::Channel;

// Puts one keyframe per value, a second apart from 0 s, so three values land at 0, 1 and 2 s. The
// base stays the number 0 unless given, even when the keyframes hold points, colours or mask
// paths; the tests here look at keyframe values, not at the base.
AnimatedProperty animated(std::vector<PropertyValue> values, PropertyValue base = PropertyValue::fromDouble(0))
{
    std::vector<Keyframe> keyframes;
    for (size_t i = 0; i < values.size(); ++i)
        keyframes.emplace_back(sec(double(i)), values[i]);
    return AnimatedProperty(std::move(base), std::move(keyframes));
}

// Wraps plain numbers and hands them to animated(), so the same one-second spacing holds and value
// i is the value at i seconds.
AnimatedProperty numberKeys(std::vector<double> values)
{
    std::vector<PropertyValue> wrapped;
    for (double value : values)
        wrapped.push_back(PropertyValue::fromDouble(value));
    return animated(wrapped);
}

// Keeps the order of the curves, so that one comparison checks both the naming and the listing
// order.
std::vector<QString> names(const std::vector<GraphCurve>& curves)
{
    std::vector<QString> result;
    for (const GraphCurve& curve : curves)
        result.push_back(curve.name());
    return result;
}

TEST(GraphCurveTest, ALayerListsItsAnimatedChannelsInTheGraphsOrder)
{
    Layer layer = clip(0, 5, LayerKind::text);
    // Set out of order on purpose: the listing order is fixed.
    LayerMask first(MaskPath(), QStringLiteral("Oval"));
    LayerMask second(MaskPath(), QStringLiteral("Box"));
    first.path = animated({PropertyValue::fromMaskPath(MaskPath()), PropertyValue::fromMaskPath(MaskPath())});
    first.feather = numberKeys({0, 4});
    second.path = first.path;
    second.feather = numberKeys({2, 8});
    layer.masks = {first, second};
    EffectInstance blur(QStringLiteral("blur.gaussian"));
    blur.parameters[QStringLiteral("radius")] = numberKeys({0, 10});
    blur.parameters[QStringLiteral("amount")] = numberKeys({1, 2});
    blur.parameters[QStringLiteral("spread")] = AnimatedProperty::fromBool(false); // not animated
    // An effect that the catalog does not know: its curves fall back to "Effect" and the bare
    // parameter identifier. A point parameter splits into an X and a Y curve just as the layer's
    // position does.
    EffectInstance unknown(QStringLiteral("vendor.glow"));
    unknown.parameters[QStringLiteral("radius")] = numberKeys({3, 4});
    unknown.parameters[QStringLiteral("center")] =
        animated({PropertyValue::fromPoint({1, 2}), PropertyValue::fromPoint({3, 4})});
    layer.effects = {blur, unknown};
    layer.audio.pan = numberKeys({-100, 100});
    layer.audio.volume = numberKeys({100, 0});
    layer.textReveal = numberKeys({0, 100});
    layer.crop.left = numberKeys({0, 20});
    layer.transform.opacity = numberKeys({0, 100});
    layer.transform.rotation = numberKeys({0, 90});
    layer.transform.position = animated({PropertyValue::fromPoint({0, 0}), PropertyValue::fromPoint({10, 20})});

    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);
    // The checks below pick curves by their place in this list: 0 and 1 are the position, 9 is the
    // blur's radius, 13 is the first mask's path and 15 its feather. A new entry in the middle
    // shifts them all.
    const std::vector<QString> expected = {
        QStringLiteral("Position X"), QStringLiteral("Position Y"), QStringLiteral("Rotation"),
        QStringLiteral("Opacity"), QStringLiteral("Crop Left"), QStringLiteral("Type On"), QStringLiteral("Volume"),
        QStringLiteral("Pan"),
        // Parameters by identifier; the catalog names what it knows.
        QStringLiteral("Gaussian Blur \u203A amount"), QStringLiteral("Gaussian Blur \u203A Radius"),
        QStringLiteral("Effect \u203A center X"), QStringLiteral("Effect \u203A center Y"),
        QStringLiteral("Effect \u203A radius"),
        // Every mask path before every feather.
        QStringLiteral("Oval"), QStringLiteral("Box"), QStringLiteral("Oval Feather"), QStringLiteral("Box Feather")};
    EXPECT_EQ(names(curves), expected);

    // Both position curves share one address, so its key alone could not tell them apart. The
    // component's suffix makes the id unique, and a single-valued channel carries one too.
    const QString positionKey = PropertyAddress::transform(layer.id, LayerTransform::Channel::position).key();
    EXPECT_EQ(curves[0].id(), positionKey + QStringLiteral("#x"));
    EXPECT_EQ(curves[1].id(), positionKey + QStringLiteral("#y"));
    EXPECT_EQ(curves[2].id(), PropertyAddress::transform(layer.id, LayerTransform::Channel::rotation).key()
                                  + QStringLiteral("#scalar"));
    // Covers the first nine curves, up to the blur's first parameter. Crop takes the opacity
    // colour and the text reveal takes the skew colour, so two curves of different channels may
    // look alike.
    const std::vector<QColor> colours = {Channel::position(), Channel::positionY(), Channel::rotation(),
                                         Channel::opacity(),  Channel::opacity(),   Channel::skew(),
                                         Channel::audio(),    Channel::audio(),     Channel::effect()};
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(curves[i].color, colours[i]) << curves[i].name().toStdString();
    // The address holds the effect's own id besides the layer's, which keeps this radius apart
    // from the other effect's parameter of the same name.
    EXPECT_EQ(curves[9].address, PropertyAddress::effectParameter(layer.id, blur.id, QStringLiteral("radius")));
    EXPECT_EQ(curves[13].address, PropertyAddress::maskPath(layer.id, first.id));
    EXPECT_TRUE(curves[13].isMarkerOnly());
    EXPECT_FALSE(curves[15].isMarkerOnly());
    EXPECT_EQ(curves[15].address, PropertyAddress::maskFeather(layer.id, first.id));

    // A mask path has keyframes but nothing to plot.
    const GraphCurve& maskPath = curves[13];
    EXPECT_EQ(maskPath.keyframes().size(), 2u);
    // With no number to measure, the range falls back to 0 to 1, so callers still get a range of
    // non-zero width.
    EXPECT_EQ(maskPath.valueRange(), (GraphValueRange{0, 1}));
    // The span and the sample count would do for a plotted curve, so the empty path comes from the
    // mask path having no values.
    EXPECT_TRUE(maskPath
                    .path(
                        sec(0), sec(1), 8, [](const QMTime&) { return 0.0; }, [](double) { return 0.0; })
                    .isEmpty());
}

TEST(GraphCurveTest, OnlyATextLayerListsItsTextRevealAndALayerWithoutKeyframesListsNothing)
{
    // The solid layer has keyframes on its text reveal as well as on its volume, which shows that
    // the layer's kind decides and not just the presence of keyframes.
    Layer solid = clip(0, 5, LayerKind::solid);
    solid.textReveal = numberKeys({0, 100});
    solid.audio.volume = numberKeys({0, 100});
    EXPECT_EQ(names(GraphCurve::curves(solid)), std::vector<QString>{QStringLiteral("Volume")});
    EXPECT_TRUE(GraphCurve::curves(clip(0, 5, LayerKind::text)).empty());
}

TEST(GraphCurveTest, LabelsReplaceTheAddressNameAndComponentsAddTheirSuffix)
{
    const QUuid layer = QUuid::createUuid();
    // The property has no keyframes here: a name is built from the address, or the label, and the
    // component alone.
    const GraphCurve scale(PropertyAddress::transform(layer, LayerTransform::Channel::scale), GraphComponent::y,
                           AnimatedProperty(), Channel::scaleY());
    EXPECT_EQ(scale.name(), QStringLiteral("Scale Y"));
    GraphCurve labelled = scale;
    labelled.label = QStringLiteral("Size");
    EXPECT_EQ(labelled.name(), QStringLiteral("Size Y"));
    // The id ignores the label, so whatever is stored under it still finds the curve after a
    // relabelling.
    EXPECT_EQ(labelled.id(), scale.id());
}

TEST(GraphCurveTest, ColoursAndChoicesGiveOneCurveWithoutValues)
{
    Layer layer = clip(0, 5, LayerKind::solid);
    EffectInstance tint(QStringLiteral("vendor.tint"));
    tint.parameters[QStringLiteral("color")] =
        animated({PropertyValue::fromColor(QMColor::white), PropertyValue::fromColor(QMColor::black)});
    layer.effects = {tint};
    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);
    ASSERT_EQ(curves.size(), 1u);
    // A colour is not split into channels: the whole property gives one scalar curve.
    EXPECT_EQ(curves[0].component, GraphComponent::scalar);
    // Half way between the keyframes at 0 s and 1 s, where a number would be interpolated, there
    // is still no value.
    EXPECT_FALSE(curves[0].valueAt(sec(0.5)));
    EXPECT_EQ(curves[0].valueRange(), (GraphValueRange{0, 1}));
}

TEST(GraphCurveTest, TheValueRangeAddsAMarginAroundTheKeyframeValues)
{
    // The margin is 14 % of the span on each side: 0 to 100 gives -14 to 114, and 10 to 20 gives
    // 8.6 to 21.4. Without a real span it is a tenth of the value's size but at least 1: 50 gives
    // 45 to 55, -20 gives -22 to -18, and 5 gives 4 to 6. A property without keyframes gets 0 to
    // 1, whatever its base.
    const struct {
        AnimatedProperty property;
        GraphValueRange range;
    } cases[] = {
        {numberKeys({0, 100}), {-14, 114}},
        {numberKeys({50}), {45, 55}},
        {numberKeys({5}), {4, 6}},
        {numberKeys({0}), {-1, 1}},
        {numberKeys({-20}), {-22, -18}},
        {numberKeys({7, 7, 7}), {6, 8}},
        // A span of at most 0.0001 takes the small-span margin.
        {numberKeys({3, 3.00005}), {2, 4.00005}},
        // Flags count as 1 and 0, integers as their number.
        {animated({PropertyValue::fromBool(true), PropertyValue::fromBool(false)}), {-0.14, 1.14}},
        {animated({PropertyValue::fromInteger(10), PropertyValue::fromInteger(20)}), {8.6, 21.4}},
        {AnimatedProperty::fromDouble(3), {0, 1}},
    };
    for (const auto& entry : cases) {
        // The volume address is a mere carrier: the range comes from the keyframe values, so flags
        // and integers can be tried under it too.
        const GraphCurve curve(PropertyAddress::audioVolume(QUuid::createUuid()), GraphComponent::scalar,
                               entry.property, Channel::audio());
        const GraphValueRange range = curve.valueRange();
        // Products such as 0.14 times the span are not exact in binary, hence a small tolerance
        // instead of equality.
        EXPECT_NEAR(range.lower, entry.range.lower, 1e-9) << entry.range.lower;
        EXPECT_NEAR(range.upper, entry.range.upper, 1e-9) << entry.range.upper;
    }
}

TEST(GraphCurveTest, NormalisingAndDenormalisingClampToTheRange)
{
    // Inside the range the fraction is the distance from the lower end over the width: 2.5 in 0 to
    // 10 is 0.25. A range of no width, {4, 4}, would divide by zero and gives the middle, 0.5.
    const struct {
        double value;
        GraphValueRange range;
        double fraction;
    } normalised[] = {
        {15, {0, 10}, 1}, {-3, {0, 10}, 0}, {4, {4, 4}, 0.5}, {2.5, {0, 10}, 0.25}, {-5, {-10, 0}, 0.5},
    };
    for (const auto& entry : normalised)
        EXPECT_DOUBLE_EQ(GraphCurve::normalise(entry.value, entry.range), entry.fraction) << entry.value;
    // The way back, with the fraction clamped to 0 to 1 first: 1.5 in 0 to 8 gives 8, not 12. In
    // -10 to 30 the fraction 0.5 gives -10 + 20 = 10.
    const struct {
        double fraction;
        GraphValueRange range;
        double value;
    } denormalised[] = {
        {0.25, {0, 8}, 2}, {1.5, {0, 8}, 8}, {-1, {0, 8}, 0}, {0.5, {4, 4}, 4}, {0.5, {-10, 30}, 10},
    };
    for (const auto& entry : denormalised)
        EXPECT_DOUBLE_EQ(GraphCurve::denormalise(entry.fraction, entry.range), entry.value) << entry.fraction;
}

TEST(GraphCurveTest, ValuesAsLargeAsAFileMayHoldGiveFiniteRangesAndPlaces)
{
    const double largest = std::numeric_limits<double>::max();
    // Plain arithmetic overflows on these: 1e308 minus -1e308 exceeds the largest double, and so
    // does a tenth added to the largest value. Both the width and the margin have to be worked out
    // without passing through infinity.
    const std::vector<double> cases[] = {{1e308, -1e308}, {largest, -largest}, {largest}, {-largest}, {1e308, 1e308}};
    for (const std::vector<double>& values : cases) {
        const GraphCurve curve(PropertyAddress::audioPan(QUuid::createUuid()), GraphComponent::scalar,
                               numberKeys(values), Channel::audio());
        const GraphValueRange range = curve.valueRange();
        // Stops the test here on failure, since comparing against an infinite bound further down
        // would succeed without proving anything.
        ASSERT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper)) << values.front();
        EXPECT_LE(range.lower, range.upper);
        for (double value : values) {
            const double fraction = GraphCurve::normalise(value, range);
            EXPECT_TRUE(fraction >= 0 && fraction <= 1) << value;
            // The round trip need not return the exact value at this size; it has to stay finite
            // and within the range.
            const double back = GraphCurve::denormalise(fraction, range);
            EXPECT_TRUE(std::isfinite(back)) << value;
            EXPECT_GE(back, range.lower);
            EXPECT_LE(back, range.upper);
        }
        for (double fraction : {0.0, 0.3, 0.5, 1.0})
            EXPECT_TRUE(std::isfinite(GraphCurve::denormalise(fraction, range)));
    }
    // The widest range puts the middle value in the middle.
    EXPECT_DOUBLE_EQ(GraphCurve::normalise(0, {-largest, largest}), 0.5);
    // Upper minus lower is infinite here, so the ends must be weighted without forming the width.
    // Next to zero the comparison leaves practically no slack: the two halves have to cancel.
    EXPECT_DOUBLE_EQ(GraphCurve::denormalise(0.5, {-largest, largest}), 0);
}

TEST(GraphCurveTest, APathSamplesBothEndsAndEveryStepBetween)
{
    const GraphCurve curve(PropertyAddress::audioVolume(QUuid::createUuid()), GraphComponent::scalar,
                           numberKeys({0, 10, 20}), Channel::audio());
    std::vector<double> times;
    // Records each time it is asked for, so the test sees which moments the path samples and that
    // each is mapped once.
    const auto x = [&](const QMTime& t) {
        times.push_back(t.seconds());
        return t.seconds() * 100;
    };
    const auto y = [](double value) { return -value; };
    const QPainterPath path = curve.path(sec(0), sec(2), 4, x, y);
    // Four samples mean four steps and five points: 2 s / 4 = 0.5 s apart, both ends included.
    EXPECT_EQ(times, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    ASSERT_EQ(path.elementCount(), 5);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(path.elementAt(i).isLineTo());
    // At 2 s the value is 20, which the two mappings turn into (200, -20). At 0.5 s the value lies
    // half way from 0 to 10, so the point is (50, -5).
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(200, -20));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(50, -5));

    // Fewer than two samples give an empty path, even over a valid span.
    for (int samples : {0, 1})
        EXPECT_TRUE(curve.path(sec(0), sec(2), samples, x, y).isEmpty()) << samples;
    // A span of no length and one that runs backwards are both answered with an empty path.
    EXPECT_TRUE(curve.path(sec(1), sec(1), 8, x, y).isEmpty());
    EXPECT_TRUE(curve.path(sec(2), sec(1), 8, x, y).isEmpty());
}

} // namespace
