#include "ui/keyframes/GraphCurve.h"

#include "document/LayerFactory.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

namespace {

AnimatedProperty animated(std::vector<std::pair<double, PropertyValue>> keys)
{
    AnimatedProperty property(keys.front().second);
    std::vector<Keyframe> keyframes;
    for (const auto& [seconds, value] : keys)
        keyframes.emplace_back(QMTime::fromSeconds(seconds), value);
    property.setKeyframes(std::move(keyframes));
    return property;
}

AnimatedProperty numbers(std::vector<std::pair<double, double>> keys)
{
    std::vector<std::pair<double, PropertyValue>> values;
    for (const auto& [seconds, value] : keys)
        values.emplace_back(seconds, PropertyValue::fromDouble(value));
    return animated(std::move(values));
}

Layer textLayer()
{
    return LayerFactory::textLayer(Composition(), QMTime::zero);
}

std::vector<QString> names(const std::vector<GraphCurve>& curves)
{
    std::vector<QString> result;
    for (const GraphCurve& curve : curves)
        result.push_back(curve.name());
    return result;
}

} // namespace

TEST(GraphCurveTest, ALayerListsItsAnimatedChannelsInTheFixedOrder)
{
    Layer layer = textLayer();
    // Set out of order on purpose: the list order is fixed, not the order of editing.
    MaskPath square = MaskPath::rectangle(QMSize(10, 10));
    LayerMask first(square, QStringLiteral("Left"));
    LayerMask second(square, QStringLiteral("Right"));
    for (LayerMask* mask : {&first, &second}) {
        mask->path = animated({{0, PropertyValue::fromMaskPath(square)}, {1, PropertyValue::fromMaskPath(square)}});
        mask->feather = numbers({{0, 0}, {1, 4}});
    }
    layer.masks = {first, second};
    EffectInstance blur(QStringLiteral("blur.directional"));
    blur.parameters[QStringLiteral("radius")] = numbers({{0, 1}, {1, 2}});
    blur.parameters[QStringLiteral("angle")] = numbers({{0, 1}, {1, 2}});
    blur.parameters[QStringLiteral("spread")] = AnimatedProperty::fromBool(false); // not animated
    EffectInstance unknown(QStringLiteral("no.such.effect"));
    unknown.parameters[QStringLiteral("radius")] = numbers({{0, 1}});
    layer.effects = {blur, unknown};
    layer.audio.pan = numbers({{0, -10}});
    layer.audio.volume = numbers({{0, 50}});
    layer.textReveal = numbers({{0, 0}, {2, 100}});
    layer.crop.left = numbers({{0, 0}, {1, 20}});
    layer.transform.opacity = numbers({{0, 0}, {1, 100}});
    layer.transform.position =
        animated({{0, PropertyValue::fromPoint({0, 0})}, {1, PropertyValue::fromPoint({100, 50})}});

    const std::vector<GraphCurve> curves = GraphCurve::curves(layer);
    const std::vector<QString> expected = {"Position X",
                                           "Position Y",
                                           "Opacity",
                                           "Crop Left",
                                           "Type On",
                                           "Volume",
                                           "Pan",
                                           "Directional Blur \u203A Direction",
                                           "Directional Blur \u203A Length",
                                           "Effect \u203A radius",
                                           "Left",
                                           "Right",
                                           "Left Feather",
                                           "Right Feather"};
    EXPECT_EQ(names(curves), expected);

    const QString positionKey = PropertyAddress::transform(layer.id, LayerTransform::Channel::position).key();
    EXPECT_EQ(curves[0].id(), positionKey + "#x");
    EXPECT_EQ(curves[1].id(), positionKey + "#y");
    EXPECT_EQ(curves[2].id().section('#', 1), "scalar");
    EXPECT_EQ(curves[0].color, QMTheme::Palette::Channel::position());
    EXPECT_EQ(curves[1].color, QMTheme::Palette::Channel::positionY());
    EXPECT_EQ(curves[3].color, QMTheme::Palette::Channel::opacity());
    EXPECT_EQ(curves[4].color, QMTheme::Palette::Channel::skew());
    EXPECT_EQ(curves[5].color, QMTheme::Palette::Channel::audio());
    EXPECT_EQ(curves[7].color, QMTheme::Palette::Channel::effect());
    EXPECT_TRUE(curves[10].isMarkerOnly());
    EXPECT_FALSE(curves[12].isMarkerOnly());
    // A mask path has no value to plot.
    EXPECT_EQ(curves[10].valueRange(), (GraphValueRange{0, 1}));
    EXPECT_TRUE(
        curves[10]
            .path(
                QMTime::zero, QMTime::fromSeconds(1), 8, [](const QMTime&) { return 0.0; }, [](double) { return 0.0; })
            .isEmpty());
}

TEST(GraphCurveTest, TypeOnIsACurveOfTextLayersOnlyAndALayerWithoutKeyframesHasNone)
{
    Layer text = textLayer();
    EXPECT_TRUE(GraphCurve::curves(text).empty());
    text.textReveal = numbers({{0, 0}, {1, 100}});
    EXPECT_EQ(names(GraphCurve::curves(text)), std::vector<QString>{"Type On"});

    Layer solid = LayerFactory::solidLayer(QMColor::white, Composition(), QMTime::zero);
    solid.textReveal = numbers({{0, 0}, {1, 100}});
    solid.audio.volume = numbers({{0, 0}});
    EXPECT_EQ(names(GraphCurve::curves(solid)), std::vector<QString>{"Volume"});
}

TEST(GraphCurveTest, TheValueRangeLeavesAMarginAroundTheKeyframeValues)
{
    struct Case {
        std::vector<std::pair<double, double>> keys;
        GraphValueRange expected;
    };
    const Case cases[] = {
        {{{0, 0}, {1, 100}}, {-14, 114}},
        {{{0, 50}}, {45, 55}},
        {{{0, 5}}, {4, 6}},
        {{{0, 0}}, {-1, 1}},
        {{{0, -20}}, {-22, -18}},
        {{{0, 3}, {1, 3.00005}}, {2, 4.00005}},
    };
    const QUuid layer = QUuid::createUuid();
    for (const Case& c : cases) {
        const GraphCurve curve(PropertyAddress::transform(layer, LayerTransform::Channel::rotation),
                               GraphComponent::scalar, numbers(c.keys), Qt::red);
        const GraphValueRange range = curve.valueRange();
        EXPECT_NEAR(range.lower, c.expected.lower, 1e-9);
        EXPECT_NEAR(range.upper, c.expected.upper, 1e-9);
    }
    // A flag counts as 1 or 0.
    const GraphCurve flag(
        PropertyAddress::effectParameter(layer, QUuid::createUuid(), QStringLiteral("on")), GraphComponent::scalar,
        animated({{0, PropertyValue::fromBool(false)}, {1, PropertyValue::fromBool(true)}}), Qt::red);
    EXPECT_NEAR(flag.valueRange().upper, 1.14, 1e-9);
}

TEST(GraphCurveTest, NormalisingClampsToTheRange)
{
    EXPECT_EQ(GraphCurve::normalise(15, {0, 10}), 1);
    EXPECT_EQ(GraphCurve::normalise(-3, {0, 10}), 0);
    EXPECT_EQ(GraphCurve::normalise(4, {4, 4}), 0.5);
    EXPECT_EQ(GraphCurve::denormalise(0.25, {0, 8}), 2);
    EXPECT_EQ(GraphCurve::denormalise(1.5, {0, 8}), 8);
}

TEST(GraphCurveTest, APathSamplesBothEndsAndIsEmptyForTooFewSamples)
{
    const GraphCurve curve(PropertyAddress::transform(QUuid::createUuid(), LayerTransform::Channel::opacity),
                           GraphComponent::scalar, numbers({{0, 0}, {2, 100}}), Qt::red);
    std::vector<double> sampled;
    const QPainterPath path = curve.path(
        QMTime::zero, QMTime::fromSeconds(2), 4,
        [&](const QMTime& t) {
            sampled.push_back(t.seconds());
            return t.seconds() * 10;
        },
        [](double value) { return -value; });
    EXPECT_EQ(sampled, (std::vector<double>{0, 0.5, 1, 1.5, 2}));
    ASSERT_EQ(path.elementCount(), 5);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_EQ(QPointF(path.elementAt(4)), QPointF(20, -100));
    const auto none = [](const QMTime&) { return 0.0; };
    const auto flat = [](double) { return 0.0; };
    EXPECT_TRUE(curve.path(QMTime::zero, QMTime::fromSeconds(2), 1, none, flat).isEmpty());
    EXPECT_TRUE(curve.path(QMTime::fromSeconds(2), QMTime::fromSeconds(2), 8, none, flat).isEmpty());
}
