/*
 * Checks the crop of a layer, four animated insets that are evaluated at a given time. isActive
 * tells whether a crop has a visible effect, and sourceRect turns the insets and the layer size
 * into the rectangle that remains. That rectangle has its origin at the bottom left, so its y
 * comes from the bottom inset. Other tests cover access by edge, the edge names and the JSON form,
 * in which all four edges are required.
 */
#include "model/layer/LayerCrop.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Edge = LayerCrop::Edge;

// Builds a crop of constant insets; the argument order left, top, right, bottom matches that of
// allCases<Edge>().
LayerCrop insets(double left, double top, double right, double bottom)
{
    LayerCrop crop;
    crop.left = AnimatedProperty::fromDouble(left);
    crop.top = AnimatedProperty::fromDouble(top);
    crop.right = AnimatedProperty::fromDouble(right);
    crop.bottom = AnimatedProperty::fromDouble(bottom);
    return crop;
}

TEST(LayerCrop, ZeroIsInactiveAndShowsTheWholeLayer)
{
    const LayerCrop& zero = LayerCrop::zero();
    EXPECT_EQ(zero, LayerCrop());
    for (Edge edge : allCases<Edge>())
        EXPECT_EQ(zero[edge], AnimatedProperty::fromDouble(0));
    EXPECT_FALSE(zero.isActive(QMTime::zero));
    // With no keyframes the value holds at any time, however late.
    EXPECT_FALSE(zero.isActive(seconds(3600)));
    EXPECT_EQ(zero.sourceRect(QMTime::zero, QSizeF(1920, 1080)), QRectF(0, 0, 1920, 1080));
}

TEST(LayerCrop, ActiveOnlyBeyondHalfAPixel)
{
    // The limit is exclusive and the sign matters: 0.5 is inactive, 0.51 is active, and -40 is
    // inactive despite its magnitude.
    const struct {
        PropertyValue value;
        bool active;
    } cases[] = {
        {PropertyValue::fromDouble(0.5), false},           {PropertyValue::fromDouble(0.51), true},
        {PropertyValue::fromDouble(-40), false},           {PropertyValue::fromInteger(1), true},
        {PropertyValue::fromColor(QMColor::white), false}, // not a number: counts as 0
    };
    for (Edge edge : allCases<Edge>()) {
        for (const auto& c : cases) {
            // A fresh crop each time keeps the other three edges at 0, so a single edge must be
            // enough to activate it.
            LayerCrop crop;
            crop[edge] = AnimatedProperty(c.value);
            EXPECT_EQ(crop.isActive(QMTime::zero), c.active)
                << rawValue(edge).toStdString() << " " << jsonText(toJson(c.value)).toStdString();
        }
    }
}

TEST(LayerCrop, AnimatedEdgeIsEvaluatedAtTheTime)
{
    LayerCrop crop;
    crop.left = AnimatedProperty(PropertyValue::fromDouble(0), {Keyframe(seconds(0), PropertyValue::fromDouble(0)),
                                                                Keyframe(seconds(2), PropertyValue::fromDouble(200))});
    EXPECT_FALSE(crop.isActive(seconds(0)));
    EXPECT_TRUE(crop.isActive(seconds(1)));
    // Halfway between the keyframes 0 and 200 the left inset is 100, which leaves a width of 400 -
    // 100 = 300.
    EXPECT_EQ(crop.sourceRect(seconds(1), QSizeF(400, 300)), QRectF(100, 0, 300, 300));
}

TEST(LayerCrop, SourceRectangle)
{
    // In the first row y is the bottom inset 30, and the height is 1080 - 20 - 30 = 1030. Neither
    // side shrinks below 1. When top and bottom overlap, y gives way to the top inset: with 1000
    // and 500 it is 1080 - 1000 - 1 = 79 instead of 500, and with a top of 2000 it stops at 0. The
    // x value has no such limit, so a left inset of 3000 puts the rectangle beyond the layer.
    const struct {
        double l, t, r, b;
        QSizeF layer;
        QRectF expected;
    } cases[] = {
        {100, 20, 50, 30, {1920, 1080}, {100, 30, 1770, 1030}},
        {1000, 0, 1000, 0, {1920, 1080}, {1000, 0, 1, 1080}}, // x stays at the left inset
        {3000, 0, 0, 0, {1920, 1080}, {3000, 0, 1, 1080}},
        {0, 1000, 0, 500, {1920, 1080}, {0, 79, 1920, 1}}, // the row just below the top inset
        {0, 2000, 0, 500, {1920, 1080}, {0, 0, 1920, 1}},
        {-10, -20, -30, -40, {640, 480}, {0, 0, 640, 480}}, // negative insets count as 0
        {-10, 5, 0, 7.5, {640, 480}, {0, 7.5, 640, 467.5}},
    };
    for (const auto& c : cases) {
        const QRectF rect = insets(c.l, c.t, c.r, c.b).sourceRect(QMTime::zero, c.layer);
        EXPECT_EQ(rect, c.expected) << c.l << " " << c.t << " " << c.r << " " << c.b << " -> " << rect.x() << ","
                                    << rect.y() << " " << rect.width() << "x" << rect.height();
    }
}

TEST(LayerCrop, SubscriptReachesTheNamedEdge)
{
    const struct {
        Edge edge;
        AnimatedProperty LayerCrop::*field;
    } cases[] = {
        {Edge::left, &LayerCrop::left},
        {Edge::top, &LayerCrop::top},
        {Edge::right, &LayerCrop::right},
        {Edge::bottom, &LayerCrop::bottom},
    };
    for (const auto& c : cases) {
        LayerCrop crop;
        // Writes through the subscript and reads through the member pointer, so an edge mapped to
        // the wrong field is caught.
        crop[c.edge] = AnimatedProperty::fromDouble(12);
        EXPECT_EQ(crop.*c.field, AnimatedProperty::fromDouble(12)) << rawValue(c.edge).toStdString();
        // Once the named field is back at 0 the crop must equal zero, which proves that the write
        // touched no other edge.
        crop.*c.field = AnimatedProperty::fromDouble(0);
        EXPECT_EQ(crop, LayerCrop::zero()) << rawValue(c.edge).toStdString();
    }
}

TEST(LayerCrop, EdgeNames)
{
    EXPECT_EQ(allCases<Edge>(), (std::vector<Edge>{Edge::left, Edge::top, Edge::right, Edge::bottom}));
    QStringList raw, display;
    for (Edge edge : allCases<Edge>()) {
        raw << rawValue(edge);
        display << displayName(edge);
        EXPECT_EQ(enumFromJson<Edge>(enumToJson(edge)), edge);
    }
    EXPECT_EQ(raw, (QStringList{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                                QStringLiteral("bottom")}));
    EXPECT_EQ(display, (QStringList{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                                    QStringLiteral("Bottom")}));
    EXPECT_EQ(fromRawValue<Edge>(QStringLiteral("Left")), std::nullopt);
    // An unknown name throws when it comes from JSON, whereas fromRawValue reports it with an
    // empty optional.
    EXPECT_THROW(enumFromJson<Edge>(QJsonValue(QStringLiteral("middle"))), DecodeError);
}

TEST(LayerCrop, JsonRoundTripAndStrictReading)
{
    LayerCrop crop = insets(1.5, -2, 300, 0);
    // One edge is animated so that the round trip covers keyframes as well as constants, including
    // the negative one on the left out of range side.
    crop.top = AnimatedProperty(PropertyValue::fromDouble(0), {Keyframe(seconds(0), PropertyValue::fromDouble(0)),
                                                               Keyframe(seconds(1), PropertyValue::fromDouble(50))});
    const QJsonObject obj = toJson(crop).toObject();
    EXPECT_EQ(obj.keys(),
              (QStringList{QStringLiteral("b"), QStringLiteral("l"), QStringLiteral("r"), QStringLiteral("t")}));
    EXPECT_EQ(obj.value(QStringLiteral("t")), toJson(crop.top));
    EXPECT_EQ(fromJson<LayerCrop>(parseJson(jsonText(obj))), crop);

    QJsonObject extra = obj;
    // An unknown key is ignored, so strictness concerns only the four edges.
    extra.insert(QStringLiteral("x"), true);
    EXPECT_EQ(fromJson<LayerCrop>(extra), crop);

    std::vector<DecodeFailureCase> cases =
        missingKeyCases(obj, {QStringLiteral("l"), QStringLiteral("t"), QStringLiteral("r"), QStringLiteral("b")});
    // A bare number is not accepted as shorthand for a constant property.
    cases.push_back(replacedKeyCase(obj, QStringLiteral("r"), 300, DecodeError::Kind::TypeMismatch));
    expectDecodeFailures<LayerCrop>(cases);
}

TEST(LayerCrop, EqualityAndHashFollowTheEdges)
{
    EXPECT_EQ(hashOf(insets(1, 2, 3, 4)), hashOf(insets(1, 2, 3, 4)));
    // The same four numbers with right and bottom swapped must differ.
    EXPECT_NE(insets(1, 2, 3, 4), insets(1, 2, 4, 3));
}

} // namespace
