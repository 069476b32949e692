/*
 * Checks a value that carries its kind with it: the typed readings, equality and hashing, the JSON
 * form and interpolation. Kinds stay apart throughout, so a double 3 and an integer 3 are unequal
 * although both read as 3. The list from oneOfEachKind feeds the tests that compare kinds with
 * each other or send them through JSON, and expectBlends runs the interpolation tables. Numeric
 * kinds blend and may run past the ends, while booleans, strings and mixed kinds switch at half.
 */
#include "model/animation/PropertyValue.h"

#include "model/DecodeFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

// Readable failure messages: a value prints as its JSON form.
static void PrintTo(const PropertyValue& value, std::ostream* os)
{
    *os << jsonText(toJson(value)).toStdString();
}

namespace {

using PV = PropertyValue;
// NaN is unequal to itself, so it serves only as an input here. That also keeps it out of the
// table in NumericReadings, where its double reading could not match any expected value.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();
// Integer readings and integer blends are expected to stop at these limits. They lie far beyond
// 2^53, where a double no longer holds every integer, so int64Max also reveals a detour through
// double: it would become 2^63.
constexpr qint64 int64Max = std::numeric_limits<qint64>::max();
constexpr qint64 int64Min = std::numeric_limits<qint64>::min();

// An open path whose first vertex has six different coordinates, so a swapped or lost field
// changes the value. The open flag differs from the default for the same reason.
MaskPath sampleMask()
{
    return MaskPath(false, {MaskVertex({1, 2}, {3, 4}, {5, 6}), MaskVertex({7, 8})});
}

// One value of every kind.
std::vector<PV> oneOfEachKind()
{
    // Keep exactly one entry per kind: EqualityCompatibilityAndHashing expects entries at
    // different positions to be incompatible, and a kind absent from this list escapes the tests
    // that loop over it.
    return {PV::fromDouble(1.5),
            PV::fromPoint({1, 2}),
            PV::fromSize({3, 4}),
            PV::fromColor({0.1, 0.2, 0.3, 0.4}),
            PV::fromBool(true),
            PV::fromInteger(-7),
            PV::fromChoice(QStringLiteral("left")),
            PV::fromText(QStringLiteral("Hello")),
            PV::fromMaskPath(sampleMask())};
}

// One row of an interpolation table: from.interpolated(to, progress) must equal expected, in kind
// as well as content.
struct BlendCase {
    const char* name;
    PV from, to;
    double progress;
    PV expected;
};

// Compares without tolerance, so a row should use numbers whose blend comes out exactly in
// floating point. The name is traced to tell which row failed.
void expectBlends(const std::vector<BlendCase>& cases)
{
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from.interpolated(c.to, c.progress), c.expected);
    }
}

TEST(PropertyValue, NumericReadings)
{
    // An empty optional means the value has no such reading. A boolean reads as a double but not
    // as an integer, and any number other than 0 reads as true, -1 included. The choice "1" is not
    // parsed as a number. -9.3e18 lies just below the lowest qint64, about -9.22e18, so it tests
    // the edge of saturation where 1e300 tests the far range.
    struct Case {
        PV value;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
        std::optional<qint64> asInteger;
    } cases[] = {
        {PV::fromDouble(3), 3.0, true, 3},
        {PV::fromInteger(3), 3.0, true, 3},
        {PV::fromBool(true), 1.0, true, std::nullopt},
        {PV::fromBool(false), 0.0, false, std::nullopt},
        {PV::fromDouble(0), 0.0, false, 0},
        {PV::fromInteger(-1), -1.0, true, -1},
        {PV::fromInteger(0), 0.0, false, 0},
        // Halves round away from zero.
        {PV::fromDouble(2.5), 2.5, true, 3},
        {PV::fromDouble(-2.5), -2.5, true, -3},
        {PV::fromDouble(2.4999), 2.4999, true, 2},
        // No integer reading of NaN; infinities and huge numbers saturate.
        {PV::fromDouble(infinity), infinity, true, int64Max},
        {PV::fromDouble(-infinity), -infinity, true, int64Min},
        {PV::fromDouble(1e300), 1e300, true, int64Max},
        {PV::fromDouble(-9.3e18), -9.3e18, true, int64Min},
        {PV::fromInteger(int64Max), double(int64Max), true, int64Max},
        {PV::fromPoint({1, 2}), std::nullopt, std::nullopt, std::nullopt},
        {PV::fromColor(QMColor::white), std::nullopt, std::nullopt, std::nullopt},
        {PV::fromChoice(QStringLiteral("1")), std::nullopt, std::nullopt, std::nullopt},
        {PV::fromMaskPath(MaskPath()), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the printed value identifies the one that failed.
        SCOPED_TRACE(testing::PrintToString(c.value));
        EXPECT_EQ(c.value.doubleValue(), c.asDouble);
        EXPECT_EQ(c.value.boolValue(), c.asBool);
        // An integer must be returned as stored: int64Max reads back exactly here although its
        // double reading rounds to 2^63.
        EXPECT_EQ(c.value.integerValue(), c.asInteger);
    }
    // NaN is not 0, so it reads as true; it has no nearest integer.
    EXPECT_EQ(PV::fromDouble(notANumber).boolValue(), true);
    EXPECT_EQ(PV::fromDouble(notANumber).integerValue(), std::nullopt);
}

TEST(PropertyValue, OtherReadingsOnlyForTheirOwnKind)
{
    const auto values = oneOfEachKind();
    for (const PV& v : values) {
        SCOPED_TRACE(testing::PrintToString(v));
        // Each reading must be present for its own kind and absent for the others, so comparing
        // two booleans covers both directions at once.
        EXPECT_EQ(v.pointValue().has_value(), v.kind() == PV::Kind::point);
        EXPECT_EQ(v.sizeValue().has_value(), v.kind() == PV::Kind::size);
        EXPECT_EQ(v.colorValue().has_value(), v.kind() == PV::Kind::color);
        EXPECT_EQ(v.maskPathValue().has_value(), v.kind() == PV::Kind::maskPath);
        // Gives a pointer instead of an optional, so null stands for a value of another kind.
        EXPECT_EQ(v.maskPathIf() != nullptr, v.kind() == PV::Kind::maskPath);
        // The one reading here shared by two kinds; a caller that must tell choice from text has
        // to look at kind().
        EXPECT_EQ(v.stringValue().has_value(), v.kind() == PV::Kind::choice || v.kind() == PV::Kind::text);
    }
    // The loop shows only that a reading is present. These lines check that its content is right,
    // with differing components so that swapped ones would show.
    EXPECT_EQ(PV::fromPoint({1, 2}).pointValue(), QMPoint(1, 2));
    EXPECT_EQ(PV::fromSize({1, 2}).sizeValue(), QMSize(1, 2));
    EXPECT_EQ(PV::fromColor({0.1, 0.2, 0.3, 0.4}).colorValue(), QMColor(0.1, 0.2, 0.3, 0.4));
    EXPECT_EQ(PV::fromChoice(QStringLiteral("x")).stringValue(), QStringLiteral("x"));
    EXPECT_EQ(PV::fromText(QStringLiteral("x")).stringValue(), QStringLiteral("x"));
    EXPECT_EQ(PV::fromMaskPath(sampleMask()).maskPathValue(), sampleMask());
}

TEST(PropertyValue, EqualityCompatibilityAndHashing)
{
    // Kinds never mix, even when the readings agree.
    EXPECT_NE(PV::fromDouble(3), PV::fromInteger(3));
    EXPECT_FALSE(PV::fromDouble(3).isCompatible(PV::fromInteger(3)));
    EXPECT_NE(PV::fromChoice(QStringLiteral("a")), PV::fromText(QStringLiteral("a")));
    EXPECT_FALSE(PV::fromChoice(QStringLiteral("a")).isCompatible(PV::fromText(QStringLiteral("a"))));
    EXPECT_NE(PV::fromBool(true), PV::fromInteger(1));
    // Compatibility looks at the kind alone: 1 and 2 are compatible doubles but not equal ones.
    EXPECT_TRUE(PV::fromDouble(1).isCompatible(PV::fromDouble(2)));
    EXPECT_NE(PV::fromDouble(1), PV::fromDouble(2));
    EXPECT_NE(PV::fromMaskPath(sampleMask()), PV::fromMaskPath(MaskPath()));

    // Equal values of every kind, each built twice, hash alike.
    const auto a = oneOfEachKind();
    const auto b = oneOfEachKind();
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(a[i]));
        EXPECT_EQ(a[i], b[i]);
        EXPECT_EQ(qHash(a[i]), qHash(b[i]));
        // The standard hash must follow the same rule as qHash, or equal values could be stored
        // twice in an unordered standard container.
        EXPECT_EQ(std::hash<PV>()(a[i]), std::hash<PV>()(b[i]));
        // Covers the 9 * 8 = 72 ordered pairs of different kinds, so equality and compatibility
        // are tried with each kind on either side.
        for (size_t j = 0; j < a.size(); ++j) {
            if (i != j) {
                EXPECT_NE(a[i], b[j]);
                EXPECT_FALSE(a[i].isCompatible(b[j]));
            }
        }
    }
    // The two zeros compare equal but differ in their sign bit, so a hash over the raw bits would
    // break the rule that equal values hash alike.
    EXPECT_EQ(PV::fromDouble(-0.0), PV::fromDouble(0.0));
    EXPECT_EQ(qHash(PV::fromDouble(-0.0)), qHash(PV::fromDouble(0.0)));
    // The kind is hashed too.
    EXPECT_NE(qHash(PV::fromChoice(QStringLiteral("a"))), qHash(PV::fromText(QStringLiteral("a"))));
}

TEST(PropertyValue, CanonicallyEquivalentStringsAreEqual)
{
    // The same visible word in two spellings: the first ends in the single character U+00E9, the
    // second in a plain e followed by the combining accent U+0301.
    const QString composed = QString::fromUtf8("Caf\u00e9");
    const QString decomposed = QString::fromUtf8("Cafe\u0301");
    // QString compares code units, so the two are different strings. If they were not, the checks
    // below would prove nothing.
    ASSERT_NE(composed, decomposed);
    // Choice and text have factories of the same signature, so pointers to them let one loop check
    // both kinds.
    for (auto make : {&PV::fromChoice, &PV::fromText}) {
        EXPECT_EQ(make(composed), make(decomposed));
        // Equality ignores the spelling, so the hash has to as well; hashing the stored text
        // directly would give two hashes for equal values.
        EXPECT_EQ(qHash(make(composed)), qHash(make(decomposed)));
        // Only equivalent spellings match: the word without its accent is a different value.
        EXPECT_NE(make(composed), make(QStringLiteral("Cafe")));
        // The stored text is kept as given.
        EXPECT_EQ(make(decomposed).stringValue(), decomposed);
    }
    // Equivalent spelling does not bridge kinds.
    EXPECT_NE(PV::fromChoice(composed), PV::fromText(decomposed));
}

TEST(PropertyValue, JsonRoundTrip)
{
    // The text is compared whole, which fixes the short tags as well as the layout. A whole double
    // is written as 100 with no fraction, so the tag is what tells it from an integer on reading.
    EXPECT_EQ(jsonText(toJson(PV::fromDouble(100))), QStringLiteral(R"({"t":"d","v":100})"));
    EXPECT_EQ(jsonText(toJson(PV::fromPoint({960, 540}))), QStringLiteral(R"({"t":"pt","v":{"x":960,"y":540}})"));
    EXPECT_EQ(jsonText(toJson(PV::fromBool(true))), QStringLiteral(R"({"t":"b","v":true})"));
    EXPECT_EQ(jsonText(toJson(PV::fromInteger(3))), QStringLiteral(R"({"t":"i","v":3})"));
    // Choice and text have the same content here and differ only in their tag, so losing the tag
    // would merge the two kinds.
    EXPECT_EQ(jsonText(toJson(PV::fromChoice(QStringLiteral("left")))), QStringLiteral(R"({"t":"ch","v":"left"})"));
    EXPECT_EQ(jsonText(toJson(PV::fromText(QStringLiteral("left")))), QStringLiteral(R"({"t":"tx","v":"left"})"));

    auto values = oneOfEachKind();
    // The integer limits cannot both pass through a double unchanged, so they fail if the writer
    // or reader converts to one on the way.
    values.push_back(PV::fromInteger(int64Max));
    values.push_back(PV::fromInteger(int64Min));
    // The sum is not the double nearest to 0.3 but 0.30000000000000004, so it returns equal only
    // if enough digits are written.
    values.push_back(PV::fromDouble(0.1 + 0.2));
    for (const PV& v : values) {
        SCOPED_TRACE(testing::PrintToString(v));
        // Goes through text and a fresh parse, not just through JSON objects in memory, so number
        // formatting and string escaping are covered too.
        const PV back = fromJson<PV>(parseJson(jsonText(toJson(v))));
        EXPECT_EQ(back, v);
        EXPECT_EQ(back.kind(), v.kind());
    }
    // Whole numbers written with a fraction part still read as integers; other members are ignored.
    EXPECT_EQ(fromJson<PV>(parseJson(QStringLiteral(R"({"t":"i","v":4.0,"x":1})"))), PV::fromInteger(4));
    EXPECT_EQ(fromJson<PV>(parseJson(QStringLiteral(R"({"t":"pt","v":{"x":1,"y":2}})"))), PV::fromPoint({1, 2}));
}

TEST(PropertyValue, JsonReadingFailures)
{
    using K = DecodeError::Kind;
    // Each row gives the input, the expected error and the path to it. Tags are matched by exact
    // case. For an integer, true and "3" have the wrong JSON type, but 1.5 and 1e19 are numbers
    // with no qint64 equivalent and so count as corrupt data. In the path v, v for the mask path,
    // the first is the member of this value and the second the vertex list inside it.
    expectDecodeFailures<PV>({
        {QStringLiteral(R"({"t":"PT","v":{"x":1,"y":2}})"), K::DataCorrupted, {QStringLiteral("t")}},
        {QStringLiteral(R"({"t":"double","v":1})"), K::DataCorrupted, {QStringLiteral("t")}},
        {QStringLiteral(R"({"t":"d"})"), K::KeyNotFound, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"d","v":null})"), K::KeyNotFound, {QStringLiteral("v")}},
        {QStringLiteral(R"({"v":1})"), K::KeyNotFound, {QStringLiteral("t")}},
        {QStringLiteral(R"({"t":5,"v":1})"), K::TypeMismatch, {QStringLiteral("t")}},
        {QStringLiteral(R"({"t":"i","v":true})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"i","v":"3"})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"i","v":1.5})"), K::DataCorrupted, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"i","v":1e19})"), K::DataCorrupted, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"b","v":1})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"d","v":"1"})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"d","v":true})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"tx","v":3})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"ch","v":["a"]})"), K::TypeMismatch, {QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"pt","v":{"x":1}})"), K::KeyNotFound, {QStringLiteral("v"), QStringLiteral("y")}},
        {QStringLiteral(R"({"t":"sz","v":{"x":1,"y":2}})"),
         K::KeyNotFound,
         {QStringLiteral("v"), QStringLiteral("w")}},
        {QStringLiteral(R"({"t":"c","v":{"r":1,"g":1,"b":1}})"),
         K::KeyNotFound,
         {QStringLiteral("v"), QStringLiteral("a")}},
        {QStringLiteral(R"({"t":"mp","v":{"c":true}})"), K::KeyNotFound, {QStringLiteral("v"), QStringLiteral("v")}},
        {QStringLiteral(R"({"t":"mp","v":[]})"), K::TypeMismatch, {QStringLiteral("v")}},
    });
}

TEST(PropertyValue, InterpolationByKind)
{
    // Clear and white differ in alpha as well as in colour, so a blend that left alpha alone could
    // not reach 0.5 in all four channels.
    const QMColor clear(0, 0, 0, 0);
    const QMColor white(1, 1, 1, 1);
    // Components blend as from + (to - from) * progress: the size at 0.75 is 100 + 100 * 0.75 =
    // 175 by 0 - 8 * 0.75 = -6. Colours are not clamped, so green may reach -0.5. Rectangles of 10
    // by 10 and 20 by 30 blend corner by corner into 15 by 20, but mask paths of different shape
    // switch like the other kinds that cannot blend.
    expectBlends({
        {"double", PV::fromDouble(0), PV::fromDouble(10), 0.25, PV::fromDouble(2.5)},
        {"point", PV::fromPoint({0, 10}), PV::fromPoint({4, 20}), 0.25, PV::fromPoint({1, 12.5})},
        {"size", PV::fromSize({100, 0}), PV::fromSize({200, -8}), 0.75, PV::fromSize({175, -6})},
        {"colour, alpha too", PV::fromColor(clear), PV::fromColor(white), 0.5, PV::fromColor({0.5, 0.5, 0.5, 0.5})},
        {"colour, unclamped", PV::fromColor({0, 0, 0, 1}), PV::fromColor({2, -1, 0.5, 1}), 0.5,
         PV::fromColor({1, -0.5, 0.25, 1})},
        // 1.5 and -1.5 round away from zero.
        {"integer up", PV::fromInteger(0), PV::fromInteger(3), 0.5, PV::fromInteger(2)},
        {"integer down", PV::fromInteger(0), PV::fromInteger(-3), 0.5, PV::fromInteger(-2)},
        {"bool before half", PV::fromBool(false), PV::fromBool(true), 0.49, PV::fromBool(false)},
        {"bool at half", PV::fromBool(false), PV::fromBool(true), 0.5, PV::fromBool(true)},
        {"text before half", PV::fromText(QStringLiteral("a")), PV::fromText(QStringLiteral("b")), 0.49,
         PV::fromText(QStringLiteral("a"))},
        {"text at half", PV::fromText(QStringLiteral("a")), PV::fromText(QStringLiteral("b")), 0.5,
         PV::fromText(QStringLiteral("b"))},
        {"choice", PV::fromChoice(QStringLiteral("a")), PV::fromChoice(QStringLiteral("b")), 0.7,
         PV::fromChoice(QStringLiteral("b"))},
        // Different kinds switch rather than blend, double and integer included.
        {"mixed before half", PV::fromDouble(1), PV::fromInteger(5), 0.3, PV::fromDouble(1)},
        {"mixed after half", PV::fromDouble(1), PV::fromInteger(5), 0.6, PV::fromInteger(5)},
        {"point to size", PV::fromPoint({1, 1}), PV::fromSize({3, 3}), 0.5, PV::fromSize({3, 3})},
        {"mask path", PV::fromMaskPath(MaskPath::rectangle({10, 10})), PV::fromMaskPath(MaskPath::rectangle({20, 30})),
         0.5, PV::fromMaskPath(MaskPath::rectangle({15, 20}))},
        {"mask paths of different shape", PV::fromMaskPath(sampleMask()), PV::fromMaskPath(MaskPath()), 0.4,
         PV::fromMaskPath(sampleMask())},
    });
}

TEST(PropertyValue, InterpolationEndsAreExactCopies)
{
    // 1e17 + (1 − 1e17) · 1 is 0 in floating point: the end must not be computed.
    EXPECT_EQ(PV::fromDouble(1e17).interpolated(PV::fromDouble(1), 1), PV::fromDouble(1));
    // Tests the sign bit because -0.0 == 0.0 would hide its loss: computing -0.0 + 1 * 0 gives +0.
    EXPECT_TRUE(std::signbit(*PV::fromDouble(-0.0).interpolated(PV::fromDouble(1), 0).doubleValue()));
    // Integers beyond 2^53 survive the ends unrounded.
    EXPECT_EQ(PV::fromInteger(int64Max).interpolated(PV::fromInteger(0), 0), PV::fromInteger(int64Max));
    // As a double, int64Max - 1 rounds to 2^63 and would come back saturated as int64Max, one too
    // high.
    EXPECT_EQ(PV::fromInteger(0).interpolated(PV::fromInteger(int64Max - 1), 1), PV::fromInteger(int64Max - 1));
    // The end keeps its own spelling, not the start's canonically equal one.
    const QString decomposed = QString::fromUtf8("e\u0301");
    // Compares the stored strings, not the values, since value equality would accept the composed
    // spelling too.
    EXPECT_EQ(PV::fromText(QStringLiteral("x")).interpolated(PV::fromText(decomposed), 1).stringValue(), decomposed);
    // A NaN progress stays at the start, switching kinds included.
    EXPECT_EQ(PV::fromDouble(2).interpolated(PV::fromDouble(4), notANumber), PV::fromDouble(2));
    EXPECT_EQ(PV::fromBool(false).interpolated(PV::fromBool(true), notANumber), PV::fromBool(false));
    // These two paths differ in shape, and MaskPath's own interpolation goes to the target for
    // NaN. The start is expected here, so NaN has to be dealt with before the paths are asked to
    // blend.
    EXPECT_EQ(PV::fromMaskPath(sampleMask()).interpolated(PV::fromMaskPath(MaskPath()), notANumber),
              PV::fromMaskPath(sampleMask()));
}

TEST(PropertyValue, InterpolationContinuesPastTheEnds)
{
    // The integer row gives 10 * 1.25 = 12.5, which rounds away from zero to 13. Saturation above:
    // int64Max - 10 plus twice the gap of 10 overshoots the limit by 10. In the row below, the gap
    // between the limits does not itself fit in a qint64, so it cannot be taken with plain integer
    // subtraction. Switching kinds have nothing past their ends: 1.5 gives the end and -1 the
    // start.
    expectBlends({
        {"double over", PV::fromDouble(0), PV::fromDouble(10), 1.2, PV::fromDouble(12)},
        {"double under", PV::fromDouble(0), PV::fromDouble(10), -0.25, PV::fromDouble(-2.5)},
        {"point", PV::fromPoint({0, 0}), PV::fromPoint({-100, 40}), 1.5, PV::fromPoint({-150, 60})},
        {"integer", PV::fromInteger(0), PV::fromInteger(10), 1.25, PV::fromInteger(13)},
        {"integer saturates above", PV::fromInteger(int64Max - 10), PV::fromInteger(int64Max), 2,
         PV::fromInteger(int64Max)},
        {"integer saturates below", PV::fromInteger(int64Min), PV::fromInteger(int64Max), -0.5,
         PV::fromInteger(int64Min)},
        {"switching kinds still switch", PV::fromBool(false), PV::fromBool(true), 1.5, PV::fromBool(true)},
        {"switching below", PV::fromText(QStringLiteral("a")), PV::fromText(QStringLiteral("b")), -1,
         PV::fromText(QStringLiteral("a"))},
        {"mask path", PV::fromMaskPath(MaskPath(true, {MaskVertex({0, 0})})),
         PV::fromMaskPath(MaskPath(true, {MaskVertex({100, 0})})), 1.5,
         PV::fromMaskPath(MaskPath(true, {MaskVertex({150, 0})}))},
    });
}

} // namespace
