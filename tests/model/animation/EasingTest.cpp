/*
 * Checks the interpolation modes, the easing function that maps time progress to eased progress,
 * and the Bézier handles that shape its custom curve. Tables of fixed points pin each mode first,
 * then the cubic solver is tested directly at its ends, across its range of handles and outside
 * it. Easing::apply takes a mode, optional handles and a progress, and the handles matter just for
 * the bezier mode. The last tests cover equality, hashing and JSON of the handles, which have to
 * survive a round trip unchanged.
 */
#include "model/animation/Easing.h"

#include "model/DecodeFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using M = InterpolationMode;
const double quietNaN = std::numeric_limits<double>::quiet_NaN();

// Raw names are matched case-sensitively. An unknown name gives nullopt through fromRawValue but
// throws DecodeError through enumFromJson, so callers of the two must handle failure differently.
TEST(InterpolationMode, NamesAndOrder)
{
    EXPECT_EQ(allCases<M>(), (std::vector<M>{M::linear, M::hold, M::easeIn, M::easeOut, M::easeInOut, M::bezier}));
    EXPECT_EQ(rawValue(M::easeInOut), QStringLiteral("easeInOut"));
    EXPECT_EQ(displayName(M::easeInOut), QStringLiteral("Ease In & Out"));
    EXPECT_EQ(displayName(M::easeIn), QStringLiteral("Ease In"));
    EXPECT_EQ(fromRawValue<M>(QStringLiteral("bezier")), M::bezier);
    EXPECT_EQ(fromRawValue<M>(QStringLiteral("EaseIn")), std::nullopt);
    EXPECT_EQ(enumFromJson<M>(enumToJson(M::hold)), M::hold);
    EXPECT_THROW(enumFromJson<M>(QJsonValue(QStringLiteral("Linear"))), DecodeError);
}

TEST(Easing, FixedCurves)
{
    // Expected values at the inner points follow from cubics. easeIn at 0.5 is 1 − 0.5³ = 0.875
    // and easeOut is 0.5³ = 0.125. easeInOut joins two halves: 4 · 0.25³ = 0.0625 at 0.25, and 1 −
    // 4 · 0.25³ = 0.9375 at 0.75.
    struct Case {
        M mode;
        double t;
        double expected;
    } cases[] = {
        // The time progress is clamped first.
        {M::linear, -0.5, 0},
        {M::linear, 1.5, 1},
        {M::linear, 0.3, 0.3},
        {M::hold, 0, 0},
        {M::hold, 0.999, 0},
        {M::hold, 1, 1},
        {M::hold, 2, 1},
        // easeIn arrives at rest, easeOut leaves at rest.
        {M::easeIn, 0.5, 0.875},
        {M::easeIn, 0, 0},
        {M::easeIn, 1, 1},
        {M::easeOut, 0.5, 0.125},
        {M::easeOut, 0, 0},
        {M::easeOut, 1, 1},
        {M::easeInOut, 0.25, 0.0625},
        {M::easeInOut, 0.5, 0.5},
        {M::easeInOut, 0.75, 0.9375},
        {M::easeInOut, 0, 0},
        {M::easeInOut, 1, 1},
        {M::easeInOut, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << rawValue(c.mode).toStdString() << " at " << c.t);
        EXPECT_DOUBLE_EQ(Easing::apply(c.mode, std::nullopt, c.t), c.expected);
    }
}

TEST(Easing, NotANumberProgressCountsAsTheStart)
{
    // Walking allCases also covers modes added later. NaN compares false with everything, so an
    // ordinary clamp to 0…1 can let it through; the result has to be 0 even so.
    for (M mode : allCases<M>())
        EXPECT_EQ(Easing::apply(mode, std::nullopt, quietNaN), 0) << rawValue(mode).toStdString();
}

TEST(Easing, BezierPresets)
{
    // Absent handles behave like the smooth preset: both give 0.1573 at 0.25. Progress outside 0…1
    // is still clamped, so overshoot at 1.5 ends at 1 although the same curve passes 1 at 0.5.
    struct Case {
        std::optional<BezierHandles> handles;
        double t;
        double expected;
    } cases[] = {
        {std::nullopt, 0.5, 0.5},
        {std::nullopt, 0.25, 0.1573},
        {std::nullopt, 0.75, 0.8427},
        {BezierHandles::smooth, 0.25, 0.1573},
        {BezierHandles::decelerate, 0.25, 0.8256},
        {BezierHandles::accelerate, 0.25, 0.0177},
        {BezierHandles::accelerate, 0.75, 0.2873},
        // These two leave 0…1: the result is not clamped.
        {BezierHandles::overshoot, 0.5, 1.0341},
        {BezierHandles::anticipate, 0.25, -0.1503},
        {BezierHandles::overshoot, 1.5, 1},
        {BezierHandles::anticipate, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        // The expected numbers are rounded to four decimals, hence the tolerance of 1e-4.
        EXPECT_NEAR(Easing::apply(M::bezier, c.handles, c.t), c.expected, 1e-4);
    }
    // Handles without a bezier mode are ignored.
    EXPECT_EQ(Easing::apply(M::linear, BezierHandles::overshoot, 0.5), 0.5);
    // A step of 0.0625 is exact in binary, so t reaches 1 without rounding error and the loop
    // includes both ends.
    for (double t = 0; t <= 1; t += 0.0625)
        EXPECT_NEAR(Easing::apply(M::bezier, BezierHandles::linear, t), t, 1e-6) << t;
}

TEST(Easing, CubicBezierEndsAreExact)
{
    // The y handles lie far outside 0…1, so a solver that only came close to the ends in x would
    // show a visible error in y. The comparisons below are therefore exact.
    const BezierHandles odd{{0.9, -3}, {0.1, 4}};
    for (const BezierHandles& h : {odd, BezierHandles::overshoot, BezierHandles::anticipate}) {
        const auto at = [&](double x) {
            return Easing::cubicBezier(x, h.outControl.x, h.outControl.y, h.inControl.x, h.inControl.y);
        };
        EXPECT_EQ(at(0), 0);
        EXPECT_EQ(at(-1), 0);
        EXPECT_EQ(at(quietNaN), 0);
        EXPECT_EQ(at(1), 1);
        EXPECT_EQ(at(2), 1);
        EXPECT_EQ(at(std::numeric_limits<double>::infinity()), 1);
    }
}

// With y handles equal to the x handles the curve is the diagonal, so the
// result shows how well the solver inverted x. The flat-slope handles push
// Newton's method off and leave the work to the bisection.
TEST(Easing, SolverFindsTheCurveParameterForAnyHandlesInRange)
{
    // Several pairs make the slope of x vanish. With {1, 0}, x(s) = 3s − 6s² + 4s³ has slope 3(1 −
    // 2s)², which is zero at s = 0.5; {0, 0} gives x = s³, which is flat at the start.
    const double handleXs[][2] = {{0.33, 0.67}, {0, 1}, {1, 0}, {0, 0}, {1, 1}, {0.5, 0.5}, {0.9, 0.05}, {0.01, 0.99}};
    for (const auto& hx : handleXs) {
        // The ends 0 and 1 are left out because they are checked for exact results elsewhere.
        for (int i = 1; i < 200; ++i) {
            const double x = i / 200.0;
            EXPECT_NEAR(Easing::cubicBezier(x, hx[0], hx[0], hx[1], hx[1]), x, 1e-6)
                << "x1 " << hx[0] << " x2 " << hx[1] << " x " << x;
        }
    }
}

TEST(Easing, SolverStaysBoundedOutsideItsRange)
{
    // Handles outside the range the solver assumes must not hang it.
    EXPECT_TRUE(std::isfinite(Easing::cubicBezier(0.5, 2.5, 0, -1.5, 1)));
    // There is no result to compare here: the check is that the call returns at all with NaN as
    // both x handles.
    Easing::cubicBezier(0.5, quietNaN, 0, quietNaN, 1);
}

TEST(BezierHandles, PresetsAndEquality)
{
    EXPECT_EQ(BezierHandles::smooth, (BezierHandles{{0.33, 0}, {0.67, 1}}));
    EXPECT_EQ(BezierHandles::anticipate.outControl, QMPoint(0.5, -0.45));
    EXPECT_NE(BezierHandles::smooth, BezierHandles::linear);
    EXPECT_NE((BezierHandles{{0, 0}, {1, 1}}), (BezierHandles{{1, 1}, {0, 0}}));
    // Negative and positive zero compare equal as doubles, so handles that differ only in that
    // sign need the same hash, or lookups in a QHash would miss them.
    EXPECT_EQ(qHash(BezierHandles{{0.1, -0.0}, {1, 1}}), qHash(BezierHandles{{0.1, 0.0}, {1, 1}}));
}

TEST(BezierHandles, Json)
{
    // QJsonObject keeps its keys sorted, which is why inControl comes before outControl in the
    // text.
    EXPECT_EQ(jsonText(toJson(BezierHandles::glide)),
              QStringLiteral(R"({"inControl":{"x":0.2,"y":1},"outControl":{"x":0.25,"y":0.9}})"));
    EXPECT_EQ(fromJson<BezierHandles>(toJson(BezierHandles::overshoot)), BezierHandles::overshoot);
    // Stored as given, handles outside 0…1 included; unknown keys ignored.
    EXPECT_EQ(fromJson<BezierHandles>(
                  parseJson(QStringLiteral(R"({"outControl":{"x":-1,"y":5},"inControl":{"x":3,"y":-2},"z":0})"))),
              (BezierHandles{{-1, 5}, {3, -2}}));

    using K = DecodeError::Kind;
    // Each row holds the JSON, the kind of failure and the path to it. A missing key is itself the
    // last path element, so an inControl without y reports inControl, y. An array in place of a
    // point stops at inControl, as there is no member to descend into.
    expectDecodeFailures<BezierHandles>({
        {QStringLiteral(R"({"outControl":{"x":0,"y":0}})"), K::KeyNotFound, {QStringLiteral("inControl")}},
        {QStringLiteral(R"({"inControl":{"x":0,"y":0}})"), K::KeyNotFound, {QStringLiteral("outControl")}},
        {QStringLiteral(R"({"outControl":{"x":0,"y":0},"inControl":{"x":1}})"),
         K::KeyNotFound,
         {QStringLiteral("inControl"), QStringLiteral("y")}},
        {QStringLiteral(R"({"outControl":{"x":0,"y":0},"inControl":[1,1]})"),
         K::TypeMismatch,
         {QStringLiteral("inControl")}},
        {QStringLiteral(R"({"outControl":{"x":"0","y":0},"inControl":{"x":1,"y":1}})"),
         K::TypeMismatch,
         {QStringLiteral("outControl"), QStringLiteral("x")}},
    });
}

} // namespace
