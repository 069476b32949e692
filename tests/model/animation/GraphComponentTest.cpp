/*
 * Checks how a single number is read from an animated property value, and written back into it,
 * through a component: scalar for plain numbers, x and y for points and sizes. Both directions
 * answer with an empty optional when the component does not apply to the kind of value. They are
 * not symmetric: a flag can be read as 0 or 1 but cannot be written. Writing to an integer rounds,
 * and numbers that qint64 cannot hold are refused.
 */
#include "model/animation/GraphComponent.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr auto scalar = GraphComponent::scalar;
constexpr auto x = GraphComponent::x;
constexpr auto y = GraphComponent::y;

// The raw value identifies a component and the label is display text. They differ in case, so the
// label "X" is not accepted as a raw value, and scalar has an empty label.
TEST(GraphComponentTest, CasesRawValuesAndLabels)
{
    EXPECT_EQ(allCases<GraphComponent>(), (std::vector<GraphComponent>{scalar, x, y}));
    EXPECT_EQ(rawValue(scalar), QStringLiteral("scalar"));
    EXPECT_EQ(rawValue(x), QStringLiteral("x"));
    EXPECT_EQ(rawValue(y), QStringLiteral("y"));
    EXPECT_EQ(label(scalar), QString());
    EXPECT_EQ(label(x), QStringLiteral("X"));
    EXPECT_EQ(label(y), QStringLiteral("Y"));
    EXPECT_EQ(fromRawValue<GraphComponent>(QStringLiteral("y")), y);
    EXPECT_FALSE(fromRawValue<GraphComponent>(QStringLiteral("X")));
}

TEST(GraphComponentTest, ExtractReadsTheComponentOfEachKindOfValue)
{
    const auto none = std::optional<double>();
    struct Case {
        const char* name;
        PropertyValue value;
        // These fields hide the constants of the same names only inside the struct; the extract
        // calls in the loop still pass the GraphComponent values.
        std::optional<double> scalar, x, y;
    };
    // Width is read as x and height as y. Text is not parsed, so "7" yields no number, and a
    // colour has no component to offer although it is made of numbers.
    const Case cases[] = {
        {"number", PropertyValue::fromDouble(2.5), 2.5, none, none},
        {"integer", PropertyValue::fromInteger(3), 3.0, none, none},
        {"flag on", PropertyValue::fromBool(true), 1.0, none, none},
        {"flag off", PropertyValue::fromBool(false), 0.0, none, none},
        {"point", PropertyValue::fromPoint({3, 4}), none, 3.0, 4.0},
        {"size", PropertyValue::fromSize({640, 360}), none, 640.0, 360.0},
        {"colour", PropertyValue::fromColor(QMColor(0.1, 0.2, 0.3)), none, none, none},
        {"text", PropertyValue::fromText(QStringLiteral("7")), none, none, none},
        {"choice", PropertyValue::fromChoice(QStringLiteral("a")), none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(scalar, c.value), c.scalar);
        EXPECT_EQ(extract(x, c.value), c.x);
        EXPECT_EQ(extract(y, c.value), c.y);
    }
}

TEST(GraphComponentTest, ReplacingChangesOneComponentAndKeepsTheKind)
{
    using V = PropertyValue;
    const auto none = std::optional<V>();
    struct Case {
        const char* name;
        V value;
        GraphComponent component;
        // For an integer the number is rounded with halves away from zero: 2.5 becomes 3 and −2.5
        // becomes −3, where rounding halves to even would give 2 and −2.
        double number;
        std::optional<V> expected;
    };
    const Case cases[] = {
        {"number", V::fromDouble(1), scalar, 7.25, V::fromDouble(7.25)},
        {"number x", V::fromDouble(1), x, 7, none},
        {"number y", V::fromDouble(1), y, 7, none},
        {"integer half up", V::fromInteger(0), scalar, 2.5, V::fromInteger(3)},
        {"integer half down", V::fromInteger(0), scalar, -2.5, V::fromInteger(-3)},
        {"integer below half", V::fromInteger(0), scalar, 2.49, V::fromInteger(2)},
        {"integer x", V::fromInteger(0), x, 2, none},
        {"point x", V::fromPoint({3, 4}), x, 9, V::fromPoint({9, 4})},
        {"point y", V::fromPoint({3, 4}), y, 9, V::fromPoint({3, 9})},
        {"point scalar", V::fromPoint({3, 4}), scalar, 9, none},
        {"size x", V::fromSize({640, 360}), x, 100, V::fromSize({100, 360})},
        {"size y", V::fromSize({640, 360}), y, 100, V::fromSize({640, 100})},
        {"size scalar", V::fromSize({640, 360}), scalar, 100, none},
        {"flag", V::fromBool(true), scalar, 0, none},
        {"colour", V::fromColor(QMColor::black), scalar, 1, none},
        {"colour x", V::fromColor(QMColor::black), x, 1, none},
        {"choice", V::fromChoice(QStringLiteral("a")), scalar, 1, none},
        {"text", V::fromText(QStringLiteral("a")), y, 1, none},
        {"mask path", V::fromMaskPath(MaskPath::rectangle({4, 4})), x, 1, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty expectation matches only a refusal, so a value handed back unchanged would fail
        // these rows. For points and sizes the comparison also shows that the other coordinate was
        // kept.
        EXPECT_EQ(replacing(c.value, c.component, c.number), c.expected);
    }
}

// An integer cannot hold these; storing a saturated or zero stand-in would
// write a value the user never dragged to.
TEST(GraphComponentTest, ReplacingAnIntegerRefusesNumbersItCannotHold)
{
    const PropertyValue integer = PropertyValue::fromInteger(5);
    // 9223372036854775808.0 is 2⁶³, one more than the qint64 maximum. That maximum has no exact
    // double and would round up to this very number, so a range check has to exclude the upper
    // bound.
    for (double number : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 9223372036854775808.0, -9.3e18}) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(replacing(integer, GraphComponent::scalar, number));
    }
    // The lower limit, −2⁶³, is exact as a double and is a valid qint64, so it must be accepted:
    // the range is closed below and open above.
    EXPECT_EQ(replacing(integer, GraphComponent::scalar, -9223372036854775808.0),
              PropertyValue::fromInteger(std::numeric_limits<qint64>::min()));
}

} // namespace
