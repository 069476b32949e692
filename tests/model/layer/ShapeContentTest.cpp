/*
 * Pins the defaults of a shape, the names of its types, its JSON form and its equality. Values
 * pass through unclamped: odd sizes, counts and ratios must come back from JSON just as they were
 * set. Reading needs every key in the shared list, ignores unknown ones, and reports a bad value
 * by kind and by the key it sits under.
 */
#include "model/layer/ShapeContent.h"

#include "model/DecodeFailure.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using ShapeType = ShapeContent::ShapeType;

// This list serves twice: sorted, it is the exact set of keys a written shape must have, and in
// the strict reading test each entry is expected to fail when it is missing. A new stored field
// has to be added here to be covered by both.
const QStringList kKeys = {QStringLiteral("type"),        QStringLiteral("size"),
                           QStringLiteral("fillColor"),   QStringLiteral("isFilled"),
                           QStringLiteral("strokeColor"), QStringLiteral("strokeWidth"),
                           QStringLiteral("isStroked"),   QStringLiteral("cornerRadius"),
                           QStringLiteral("sideCount"),   QStringLiteral("innerRadiusRatio")};

TEST(ShapeContent, Defaults)
{
    const ShapeContent shape;
    EXPECT_EQ(shape.type, ShapeType::rectangle);
    EXPECT_EQ(shape.size, QMSize(400, 400));
    EXPECT_EQ(shape.fillColor, QMColor(0.24, 0.55, 0.98, 1));
    EXPECT_TRUE(shape.isFilled);
    EXPECT_EQ(shape.strokeColor, QMColor::white);
    EXPECT_EQ(shape.strokeWidth, 8);
    // The outline has a colour and a width by default but is switched off, so turning it on needs
    // no other field to be set.
    EXPECT_FALSE(shape.isStroked);
    EXPECT_EQ(shape.cornerRadius, 0);
    EXPECT_EQ(shape.sideCount, 5);
    EXPECT_EQ(shape.innerRadiusRatio, 0.5);
}

TEST(ShapeContent, ShapeTypeNames)
{
    const struct {
        ShapeType type;
        const char* raw;
        const char* display;
        const char* symbol;
    } expected[] = {
        {ShapeType::rectangle, "rectangle", "Rectangle", "square"},
        {ShapeType::ellipse, "ellipse", "Ellipse", "circle"},
        {ShapeType::line, "line", "Line", "line.diagonal"},
        {ShapeType::polygon, "polygon", "Polygon", "pentagon"},
        {ShapeType::star, "star", "Star", "star"},
    };
    // This has to stop the test on a mismatch, because the loop below indexes the list of types by
    // table row and would run past its end if the list were shorter.
    ASSERT_EQ(allCases<ShapeType>().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(allCases<ShapeType>()[i], expected[i].type);
        EXPECT_EQ(rawValue(expected[i].type), QLatin1String(expected[i].raw));
        EXPECT_EQ(displayName(expected[i].type), QLatin1String(expected[i].display));
        EXPECT_EQ(symbolName(expected[i].type), QLatin1String(expected[i].symbol));
    }
    // "Star" is the display name; the raw name is "star", and the lookup respects case.
    EXPECT_EQ(fromRawValue<ShapeType>(QStringLiteral("Star")), std::nullopt);
}

TEST(ShapeContent, JsonRoundTripForEveryTypeWritesAllKeys)
{
    // QJsonObject returns its keys sorted, so the expected list must be sorted before the two are
    // compared.
    QStringList sortedKeys = kKeys;
    sortedKeys.sort();
    for (ShapeType type : allCases<ShapeType>()) {
        SCOPED_TRACE(rawValue(type).toStdString());
        ShapeContent shape;
        shape.type = type;
        // The values from here on differ from the defaults, so a field that is skipped in reading
        // shows up as a mismatch. Several make no sensible shape, such as a height of 0, two sides
        // or a ratio above 1, and must still survive.
        shape.size = QMSize(120.5, 0);
        shape.fillColor = QMColor(1, 0.5, 0, 0.25);
        shape.isFilled = false;
        shape.strokeColor = QMColor(0, 0, 0, 1);
        shape.strokeWidth = -3; // stored and written as given
        shape.isStroked = true;
        shape.cornerRadius = -12;
        shape.sideCount = 2;
        shape.innerRadiusRatio = 1.75;

        const QJsonObject obj = toJson(shape).toObject();
        EXPECT_EQ(obj.keys(), sortedKeys);
        EXPECT_EQ(obj.value(QStringLiteral("type")), QJsonValue(rawValue(type)));
        EXPECT_EQ(obj.value(QStringLiteral("cornerRadius")), QJsonValue(-12));
        // Going through text and the parser, not just the object in memory, also checks that
        // numbers such as 120.5 survive being printed.
        const ShapeContent back = fromJson<ShapeContent>(parseJson(jsonText(obj)));
        EXPECT_EQ(back, shape);
        EXPECT_EQ(hashOf(back), hashOf(shape));
    }
}

TEST(ShapeContent, ReadingIsStrict)
{
    const QJsonObject full = toJson(ShapeContent()).toObject();

    // The unknown key "points" must be ignored, while a side count of 2 is taken as it stands and
    // not raised to a drawable number.
    QJsonObject extra = full;
    extra.insert(QStringLiteral("points"), 7);
    extra.insert(QStringLiteral("sideCount"), 2);
    ShapeContent two;
    two.sideCount = 2;
    EXPECT_EQ(fromJson<ShapeContent>(extra), two);

    std::vector<DecodeFailureCase> cases = missingKeyCases(full, kKeys);
    // The kind depends on how far the value gets. 2.5 and 1e300 are JSON numbers but do not fit an
    // integer, so the data is corrupted; the string "5" is not a number at all, so the type is
    // wrong. Numbers and booleans do not stand in for each other either.
    const struct {
        const char* key;
        QJsonValue value;
        DecodeError::Kind kind;
    } bad[] = {
        {"type", QStringLiteral("Star"), DecodeError::Kind::DataCorrupted},
        {"type", QStringLiteral("triangle"), DecodeError::Kind::DataCorrupted},
        {"sideCount", 2.5, DecodeError::Kind::DataCorrupted},
        {"sideCount", 1e300, DecodeError::Kind::DataCorrupted},
        {"sideCount", QStringLiteral("5"), DecodeError::Kind::TypeMismatch},
        {"isFilled", 1, DecodeError::Kind::TypeMismatch},
        {"strokeWidth", true, DecodeError::Kind::TypeMismatch},
    };
    for (const auto& c : bad)
        cases.push_back(replacedKeyCase(full, QLatin1String(c.key), c.value, c.kind));
    // The size is an object but lacks its height, so the failure is expected one level deeper, at
    // "h" inside "size".
    cases.push_back(replacedKeyCase(full, QStringLiteral("size"), QJsonObject{{QStringLiteral("w"), 1}},
                                    DecodeError::Kind::KeyNotFound, {QStringLiteral("h")}));
    expectDecodeFailures<ShapeContent>(cases);
}

TEST(ShapeContent, EqualityCoversFieldsThatDoNotShow)
{
    ShapeContent a, b;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    b.strokeColor = QMColor::black; // the outline is off, but the colour is kept
    EXPECT_NE(a, b);
    // Starting again from an equal copy leaves the ratio as the only difference.
    b = a;
    b.innerRadiusRatio = 0.4; // only the star uses it
    EXPECT_NE(a, b);
}

} // namespace
