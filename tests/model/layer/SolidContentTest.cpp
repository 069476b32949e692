/*
 * Pins the default colour of a solid, its JSON form with exactly two keys, and equality over both
 * fields. Reading is strict about missing keys and wrong types but passes over unknown keys.
 */
#include "model/layer/SolidContent.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(SolidContent, DefaultColourIsMidGrey)
{
    const SolidContent solid(QMSize(1920, 1080));
    EXPECT_EQ(solid.color, QMColor(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(solid.size, QMSize(1920, 1080));
}

TEST(SolidContent, JsonRoundTripAndStrictReading)
{
    // Colour components outside 0 to 1 and a negative width must come back unchanged, since
    // neither writing nor reading clamps them.
    const SolidContent solid(QMColor(2, -1, 0.25, 0.5), QMSize(-4, 0.5));
    const QJsonObject obj = toJson(solid).toObject();
    EXPECT_EQ(obj.keys(), (QStringList{QStringLiteral("color"), QStringLiteral("size")}));
    EXPECT_EQ(obj.value(QStringLiteral("color")), toJson(solid.color));
    EXPECT_EQ(obj.value(QStringLiteral("size")), toJson(solid.size));
    EXPECT_EQ(fromJson<SolidContent>(parseJson(jsonText(obj))), solid);
    EXPECT_EQ(hashOf(fromJson<SolidContent>(obj)), hashOf(solid));

    // The extra key must leave the result equal to the original solid.
    QJsonObject extra = obj;
    extra.insert(QStringLiteral("opacity"), 1);
    EXPECT_EQ(fromJson<SolidContent>(extra), solid);

    std::vector<DecodeFailureCase> cases = missingKeyCases(obj, {QStringLiteral("color"), QStringLiteral("size")});
    cases.push_back(
        replacedKeyCase(obj, QStringLiteral("color"), QStringLiteral("grey"), DecodeError::Kind::TypeMismatch));
    // A size is stored as an object, so an array of two numbers is the wrong type even though it
    // holds enough values.
    cases.push_back(replacedKeyCase(obj, QStringLiteral("size"), QJsonArray{1, 2}, DecodeError::Kind::TypeMismatch));
    expectDecodeFailures<SolidContent>(cases);
}

TEST(SolidContent, EqualityComparesColourAndSize)
{
    const SolidContent solid(QMSize(10, 10));
    EXPECT_EQ(solid, SolidContent(QMColor(0.5, 0.5, 0.5, 1), QMSize(10, 10)));
    EXPECT_NE(solid, SolidContent(QMSize(10, 11)));
    // A difference of 0.01 in alpha is enough, so colours are not compared with a coarse
    // tolerance.
    EXPECT_NE(solid, SolidContent(QMColor(0.5, 0.5, 0.5, 0.99), QMSize(10, 10)));
}

} // namespace
