/*
 * Pins down a time stored as a count of ticks over a timescale, and the ranges built from a start
 * and a duration of that kind. Operators bring both operands to a common timescale first, so
 * rounding and saturation in the conversion show up in sums, comparisons and ranges alike. Because
 * `==` converts too, tests that care about the stored numbers compare them through ticks(), while
 * tests that care about the instant use the operators. JSON tests cover both the exact
 * representation and the limits a stored time must respect.
 */
#include "model/animation/QMTime.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// The ends of the tick count. Results that do not fit stop here instead of wrapping round.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// The stored representation, which `==` deliberately looks through.
std::pair<qint64, qint32> ticks(const QMTime& t)
{
    // 1/2 and 300000/600000 are equal as times but give the pairs {1, 2} and {300000, 600000}
    // here, so a result that lands on the wrong timescale is noticed.
    return {t.value, t.timescale};
}

TEST(QMTime, FromSecondsRoundsHalfAwayFromZeroAndSaturates)
{
    // The tick count is seconds times timescale: 1.5 at 600000 is 900000. Converting a double that
    // is out of range to an integer is undefined in C++, so infinities and 1e300 have to be caught
    // before the cast, and NaN becomes 0.
    struct Case {
        double seconds;
        qint32 timescale;
        qint64 value;
    } cases[] = {
        {1.5, 600000, 900000},
        {1.0 / 3, 600000, 200000},
        {0.5, 1, 1},
        {-0.5, 1, -1},
        {2.5, 1, 3},
        {-2.5, 1, -3},
        {0, 30, 0},
        {nan, 600000, 0},
        {inf, 600000, kMax},
        {-inf, 600000, kMin},
        {1e300, 1, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ticks(QMTime::fromSeconds(c.seconds, c.timescale)), std::make_pair(c.value, c.timescale))
            << c.seconds << " at " << c.timescale;
    }
    EXPECT_EQ(ticks(seconds(1.5)), std::make_pair(qint64(900000), QMTime::defaultTimescale));
    // qint64(0) makes make_pair deduce the same pair type that ticks() returns; a plain 0 would
    // give a pair of two ints.
    EXPECT_EQ(ticks(QMTime::zero), std::make_pair(qint64(0), 600000));
}

TEST(QMTime, NonPositiveTimescaleIsAProgrammingError)
{
    // Runs the call and returns the text of its exception. When nothing is thrown the result is
    // "no error", so a missing check shows up as a text mismatch, and an exception of another type
    // escapes and fails the test.
    auto message = [](auto&& make) -> std::string {
        try {
            make();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([] { QMTime(1, 0); }), "timescale must be positive");
    EXPECT_EQ(message([] { QMTime(1, -600000); }), "timescale must be positive");
    EXPECT_EQ(message([] { QMTime::fromSeconds(1, 0); }), "timescale must be positive");
    // The source time is valid here; it is the target timescale that is refused.
    EXPECT_EQ(message([] { QMTime(1, 30).converted(0); }), "timescale must be positive");
}

TEST(QMTime, Conversion)
{
    // The new count is value × target / timescale, rounded half away from zero: 1 × 10 / 3 is 3.33
    // and becomes 3, while 5 × 1 / 10 is 0.5 and becomes 1.
    struct Case {
        QMTime from;
        qint32 target;
        qint64 value;
    } cases[] = {
        {QMTime(1, 3), 10, 3},          // coarse to fine, rounded
        {QMTime(1, 2), 600000, 300000}, // exact when the old timescale divides the new
        {QMTime(5, 10), 1, 1},          // half a second rounds away from zero
        {QMTime(-5, 10), 1, -1},         {QMTime(kMax, 1), 600000, kMax}, // saturates instead of overflowing
        {QMTime(kMin, 1), 600000, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks(c.from.converted(c.target)), std::make_pair(c.value, c.target))
            << c.from.description().toStdString();

    // Its own timescale returns the time untouched, even beyond double precision.
    const QMTime big(kMax - 1, 7);
    // The count is 2^63 − 2, which a double would round to 2^63, so a detour through floating
    // point would already change it.
    EXPECT_EQ(ticks(big.converted(7)), ticks(big));
}

TEST(QMTime, ArithmeticHappensAtTheCommonTimescale)
{
    // The finer of the two timescales wins, whichever side it stands on.
    EXPECT_EQ(QMTime::commonTimescale(QMTime(1, 600000), QMTime(1, 30)), 600000);
    EXPECT_EQ(QMTime::commonTimescale(QMTime(1, 30), QMTime(1, 600000)), 600000);
    // 1/30 s is 20000 ticks at 600000, and the other operand adds one more.
    EXPECT_EQ(ticks(QMTime(1, 30) + QMTime(1, 600000)), std::make_pair(qint64(20001), 600000));
    EXPECT_EQ(ticks(QMTime(1, 30) - QMTime(1, 600000)), std::make_pair(qint64(19999), 600000));
    EXPECT_EQ(ticks(QMTime(1, 600000) - QMTime(1, 30)), std::make_pair(qint64(-19999), 600000));
    // Never reduced: two halves stay at timescale 2.
    EXPECT_EQ(ticks(QMTime(1, 2) + QMTime(1, 2)), std::make_pair(qint64(2), 2));
    // The coarser operand is rounded on the way: 1/3 s is 3 ticks at 10.
    EXPECT_EQ(ticks(QMTime(1, 3) + QMTime(0, 10)), std::make_pair(qint64(3), 10));

    // Sums beyond 64 bits saturate.
    EXPECT_EQ(ticks(QMTime(kMax, 1) + QMTime(1, 1)), std::make_pair(kMax, 1));
    EXPECT_EQ(ticks(QMTime(kMin, 1) - QMTime(1, 1)), std::make_pair(kMin, 1));
    // With wrapping arithmetic this sum would come out as 0, since twice −2^63 is a multiple of
    // 2^64.
    EXPECT_EQ(ticks(QMTime(kMin, 1) + QMTime(kMin, 1)), std::make_pair(kMin, 1));
}

TEST(QMTime, ScalingKeepsTheTimescale)
{
    // Only the count is multiplied, then rounded: 3 × 0.5 is 1.5 and becomes 2. The result is
    // therefore no finer than the timescale it started with, and a NaN factor gives 0.
    struct Case {
        QMTime t;
        double factor;
        qint64 value;
    } cases[] = {
        {QMTime(3, 1), 0.5, 2},         {QMTime(-3, 1), 0.5, -2}, {QMTime(10, 30), -1, -10},
        {QMTime(10, 30), 0, 0},         {QMTime(10, 30), nan, 0}, {QMTime(10, 30), 1e300, kMax},
        {QMTime(-10, 30), 1e300, kMin},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks(c.t * c.factor), std::make_pair(c.value, c.t.timescale)) << c.factor;
}

TEST(QMTime, EqualityAndOrderIncludeTheRoundingOfConversion)
{
    EXPECT_TRUE(QMTime(1, 2) == QMTime(300000, 600000));
    // Times that are equal across timescales must hash alike, so the hash cannot simply mix the
    // two stored fields.
    EXPECT_EQ(hashOf(QMTime(1, 2)), hashOf(QMTime(300000, 600000)));
    // This makes equality non-transitive: 1/3 also equals 200000/600000, but 3/10 is 180000 ticks
    // there and equals neither of the larger count's forms.
    EXPECT_TRUE(QMTime(1, 3) == QMTime(3, 10)); // 1/3 becomes 3 ticks at 10
    EXPECT_FALSE(QMTime(1, 3) < QMTime(3, 10));
    EXPECT_TRUE(QMTime(1, 3) < QMTime(4, 10));
    EXPECT_NE(QMTime(1, 30), QMTime(20001, 600000));

    struct Case {
        QMTime a, b;
        bool less, equal;
    } cases[] = {
        {QMTime(1, 30), QMTime(20000, 600000), false, true},
        {QMTime(1, 30), QMTime(20001, 600000), true, false},
        {QMTime(20001, 600000), QMTime(1, 30), false, false},
        {QMTime(-1, 2), QMTime(0, 1), true, false},
    };
    // The remaining four operators are derived from less and equal, so all six have to tell one
    // consistent story for each pair. A row must never set both flags.
    for (const Case& c : cases) {
        const std::string label = c.a.description().toStdString() + " vs " + c.b.description().toStdString();
        EXPECT_EQ(c.a < c.b, c.less) << label;
        EXPECT_EQ(c.a == c.b, c.equal) << label;
        EXPECT_EQ(c.a != c.b, !c.equal) << label;
        EXPECT_EQ(c.a > c.b, !c.less && !c.equal) << label;
        EXPECT_EQ(c.a <= c.b, c.less || c.equal) << label;
        EXPECT_EQ(c.a >= c.b, !c.less) << label;
    }
}

TEST(QMTime, ExactOrderSeparatesTimesThatRoundTogether)
{
    // 1/3 and 3/10 are equal by `==` but are different instants.
    EXPECT_EQ(QMTime::compareExact(QMTime(1, 3), QMTime(3, 10)), std::strong_ordering::greater);
    EXPECT_EQ(QMTime::compareExact(QMTime(1, 2), QMTime(300000, 600000)), std::strong_ordering::equal);
    // No overflow at the extremes of both fields.
    EXPECT_EQ(QMTime::compareExact(QMTime(kMax, std::numeric_limits<qint32>::max()), QMTime(kMax, 1)),
              std::strong_ordering::less);
    // −2^63 lies below −2^62. Cross-multiplying extreme fields can need about 94 bits, more than a
    // 64-bit product holds.
    EXPECT_EQ(QMTime::compareExact(QMTime(kMin, 1), QMTime(kMin, 2)), std::strong_ordering::less);

    // Keys need an order that is consistent across all entries. With `<`, 1/3 would tie with both
    // 3/10 and 200000/600000 although those two differ, so the map uses the exact comparison.
    std::map<QMTime, int, QMTime::ExactLess> keyed;
    keyed[QMTime(1, 3)] = 1;
    keyed[QMTime(3, 10)] = 2;
    keyed[QMTime(200000, 600000)] = 3; // the same instant as 1/3
    // The third assignment found the entry of 1/3 and replaced its 1 with 3, so two keys remain.
    EXPECT_EQ(keyed.size(), 2u);
    // 3/10 is the earlier instant, so it comes first.
    EXPECT_EQ(keyed.begin()->second, 2);
}

TEST(QMTime, ClampTestsTheLowerBoundFirstAndKeepsRepresentations)
{
    // The bounds are 0.5 s and 1.5 s. Swapped bounds are allowed, unlike in std::clamp: with min
    // 1.5 and max 0.5, a time of 0 is below min and gives 1.5, and a time of 2 passes that test,
    // is above max and gives 0.5.
    const QMTime lo(1, 2), hi(3, 2);
    struct Case {
        QMTime t, min, max;
        std::pair<qint64, qint32> result;
    } cases[] = {
        {QMTime(0, 1), lo, hi, ticks(lo)},
        {QMTime(5, 1), lo, hi, ticks(hi)},
        {QMTime(300000, 600000), lo, hi, {300000, 600000}}, // equal to a bound: the time itself
        {QMTime(900000, 600000), lo, hi, {900000, 600000}},
        {QMTime(1, 1), lo, hi, {1, 1}},
        {QMTime(0, 1), hi, lo, ticks(hi)}, // bounds swapped: below min still gives min
        {QMTime(2, 1), hi, lo, ticks(lo)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ticks(QMTime::clamp(c.t, c.min, c.max)), c.result) << c.t.description().toStdString();
}

TEST(QMTime, Description)
{
    EXPECT_EQ(QMTime::zero.description().toStdString(), "0/600000 (0.000s)");
    EXPECT_EQ(QMTime(900000, 600000).description().toStdString(), "900000/600000 (1.500s)");
    // −1001/30000 is −0.03337 s, shown to three decimals. The fraction in front stays exact.
    EXPECT_EQ(QMTime(-1001, 30000).description().toStdString(), "-1001/30000 (-0.033s)");
}

TEST(QMTime, MediaTimeBridge)
{
    const QMTime t = QMTime::fromMediaTime(MediaTime::make(1001, 30000));
    EXPECT_EQ(ticks(t), std::make_pair(qint64(1001), 30000));
    EXPECT_EQ(ticks(QMTime::fromMediaTime(MediaTime::make(-7, 1))), std::make_pair(qint64(-7), 1));

    // Each of these gives zero instead of an error, even the timescales 0 and −30 that the QMTime
    // constructor would throw on. The last two have a usable value and timescale, and are turned
    // down for their flags alone.
    for (const MediaTime& bad :
         {MediaTime::invalid(), MediaTime::indefiniteTime(), MediaTime::make(5, 0), MediaTime::make(5, -30),
          MediaTime{5, 30, false, false}, MediaTime{5, 30, true, true}})
        EXPECT_EQ(ticks(QMTime::fromMediaTime(bad)), ticks(QMTime::zero)) << bad.value << "/" << bad.timescale;

    const MediaTime m = QMTime(-12, 25).mediaTime();
    EXPECT_TRUE(m.valid);
    EXPECT_FALSE(m.indefinite);
    EXPECT_EQ(m.value, -12);
    EXPECT_EQ(m.timescale, 25);

    // Start and duration keep their own timescales, 2 and 4; they are not brought to a common one.
    const MediaTimeRange r = QMTimeRange(QMTime(1, 2), QMTime(3, 4)).mediaTimeRange();
    EXPECT_EQ(std::make_pair(r.start.value, r.start.timescale), std::make_pair(qint64(1), 2));
    EXPECT_EQ(std::make_pair(r.duration.value, r.duration.timescale), std::make_pair(qint64(3), 4));
}

TEST(QMTime, JsonKeepsTheRepresentation)
{
    const QJsonObject written = toJson(QMTime(1, 2)).toObject();
    EXPECT_EQ(written, (QJsonObject{{QStringLiteral("v"), 1}, {QStringLiteral("ts"), 2}}));

    // Through text, including values beyond double precision and the
    // furthest times a file may hold.
    const qint64 furthest = largestStoredSeconds;
    // 2^53 + 1 is the first whole number a double cannot hold, so it survives only if the count
    // stays an integer all the way through the text. The limit is measured in seconds, not ticks:
    // furthest × 600000 ticks at 600000 is exactly as far out as furthest ticks at 1.
    for (const QMTime& t : {QMTime(1, 2), QMTime((qint64(1) << 53) + 1, 2147483647), QMTime(furthest, 1),
                            QMTime(-furthest * 600000, 600000), QMTime(furthest * 2147483647 - 1, 2147483647)}) {
        // Going through bytes tests the written digits as well; handing the QJsonObject straight
        // back would skip the parser.
        const QByteArray text = QJsonDocument(toJson(t).toObject()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(ticks(fromJson<QMTime>(QJsonDocument::fromJson(text).object())), ticks(t)) << text.toStdString();
    }

    // A timescale of 0 or less is read as the default, without rescaling the value.
    EXPECT_EQ(ticks(fromJson<QMTime>(QJsonDocument::fromJson(R"({"v":5,"ts":0})").object())),
              std::make_pair(qint64(5), 600000));
    EXPECT_EQ(ticks(fromJson<QMTime>(QJsonDocument::fromJson(R"({"v":5,"ts":-30,"x":1})").object())),
              std::make_pair(qint64(5), 600000));
}

TEST(QMTime, JsonRejectsIncompleteOrMistypedTimes)
{
    // A missing key, a wrong JSON type and a number that cannot be used are three separate kinds.
    // 2147483648 is one more than a 32-bit timescale holds. In the last row the timescale 0 is
    // read as 600000 before the limit is tested, and 600000000000001 / 600000 is just over
    // 1000000000 seconds.
    struct Case {
        const char* json;
        DecodeError::Kind kind;
    } cases[] = {
        {R"({"v":5})", DecodeError::Kind::KeyNotFound},
        {R"({"ts":30})", DecodeError::Kind::KeyNotFound},
        {R"({"v":"5","ts":30})", DecodeError::Kind::TypeMismatch},
        {R"({"v":5,"ts":true})", DecodeError::Kind::TypeMismatch},
        {R"({"v":1.5,"ts":30})", DecodeError::Kind::DataCorrupted},
        {R"({"v":5,"ts":2147483648})", DecodeError::Kind::DataCorrupted},
        {R"({"v":9223372036854775808,"ts":30})", DecodeError::Kind::DataCorrupted},
        // Times no project can place: a frame index or a sum of them would
        // meet the edge of the 64-bit range.
        {R"({"v":-9223372036854775807,"ts":1})", DecodeError::Kind::DataCorrupted},
        {R"({"v":9223372036854775807,"ts":600000})", DecodeError::Kind::DataCorrupted},
        {R"({"v":1000000001,"ts":1})", DecodeError::Kind::DataCorrupted},
        {R"({"v":-600000000000001,"ts":0})", DecodeError::Kind::DataCorrupted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure<QMTime>(c.json), c.kind) << c.json;
    // A bare number is no object, so it is refused before any key is looked up.
    EXPECT_THROW(fromJson<QMTime>(QJsonValue(5)), DecodeError);
}

TEST(QMTimeRange, ContainsIsHalfOpen)
{
    const QMTimeRange r = QMTimeRange::fromStartEnd(seconds(0), seconds(1));
    EXPECT_TRUE(r.contains(seconds(0)));
    EXPECT_TRUE(r.contains(QMTime(29, 30)));
    EXPECT_FALSE(r.contains(seconds(1)));
    // The end is excluded by instant, not by representation: 1/1 equals 600000/600000.
    EXPECT_FALSE(r.contains(QMTime(1, 1)));
    EXPECT_FALSE(r.contains(seconds(-0.001)));
    EXPECT_EQ(r.end(), seconds(1));
    EXPECT_FALSE(r.isEmpty());

    // A backwards range has a negative duration, is empty and holds nothing.
    const QMTimeRange backwards = QMTimeRange::fromStartEnd(seconds(1), seconds(0.5));
    // The duration is end minus start, 300000 − 600000, and is not clamped to zero.
    EXPECT_EQ(ticks(backwards.duration), std::make_pair(qint64(-300000), 600000));
    EXPECT_TRUE(backwards.isEmpty());
    for (double s : {0.5, 0.75, 1.0})
        EXPECT_FALSE(backwards.contains(seconds(s))) << s;
    EXPECT_TRUE(QMTimeRange::zero.isEmpty());
}

TEST(QMTimeRange, IntersectionAndOverlap)
{
    // The two answers can differ. A zero-length range at 1 s starts before 2 s and ends after 0 s,
    // so it intersects, but the shared part runs from 1 s to 1 s, is empty and is reported as
    // nullopt. A caller must therefore test the optional even after intersects() returned true.
    struct Case {
        QMTimeRange a, b;
        bool intersects;
        std::optional<QMTimeRange> overlap;
    } cases[] = {
        // Touching ranges do not overlap.
        {QMTimeRange::fromStartEnd(seconds(0), seconds(1)), QMTimeRange::fromStartEnd(seconds(1), seconds(2)), false,
         std::nullopt},
        {QMTimeRange::fromStartEnd(seconds(0), seconds(2)), QMTimeRange::fromStartEnd(seconds(1), seconds(3)), true,
         QMTimeRange::fromStartEnd(seconds(1), seconds(2))},
        {QMTimeRange::fromStartEnd(seconds(1), seconds(3)), QMTimeRange::fromStartEnd(seconds(0), seconds(2)), true,
         QMTimeRange::fromStartEnd(seconds(1), seconds(2))},
        {QMTimeRange::fromStartEnd(seconds(0), seconds(4)), QMTimeRange::fromStartEnd(seconds(1), seconds(2)), true,
         QMTimeRange::fromStartEnd(seconds(1), seconds(2))},
        {QMTimeRange::fromStartEnd(seconds(0), seconds(1)), QMTimeRange::fromStartEnd(seconds(5), seconds(6)), false,
         std::nullopt},
        // A zero-length range inside another intersects it, yet leaves no overlap.
        {QMTimeRange::fromStartEnd(seconds(0), seconds(2)), QMTimeRange(seconds(1), QMTime::zero), true, std::nullopt},
        {QMTimeRange(seconds(1), QMTime::zero), QMTimeRange::fromStartEnd(seconds(0), seconds(2)), true, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.intersects);
        EXPECT_EQ(c.a.intersection(c.b), c.overlap);
    }
}

TEST(QMTimeRange, IntersectionTiesTakeTheOtherStartAndThisEnd)
{
    // Same instants, different representations: the tie-breaks decide which survive.
    const QMTimeRange mine(QMTime(300000, 600000), QMTime(300000, 600000)); // 0.5 s to 1 s
    const QMTimeRange other(QMTime(1, 2), QMTime(1, 2));                    // the same at timescale 2
    // Swapping the operands would describe the same stretch of time with other stored numbers,
    // since the tie-breaks depend on which range is asked.
    const std::optional<QMTimeRange> overlap = mine.intersection(other);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(ticks(overlap->start), std::make_pair(qint64(1), 2));
    // The end is this range's 600000/600000, so the duration lands at 600000.
    EXPECT_EQ(ticks(overlap->duration), std::make_pair(qint64(300000), 600000));
}

TEST(QMTimeRange, OffsetShiftEqualityAndHash)
{
    const QMTimeRange r(seconds(2), seconds(3));
    EXPECT_EQ(ticks(r.offsetOf(QMTime(5, 2))), std::make_pair(qint64(300000), 600000));
    // A time before the start gives a negative offset: 1 s − 2 s is −600000 ticks.
    EXPECT_EQ(ticks(r.offsetOf(seconds(1))), std::make_pair(qint64(-600000), 600000));
    const QMTimeRange moved = r.shifted(QMTime(-1, 1));
    EXPECT_EQ(moved.start, seconds(1));
    // Shifting touches the start alone, so the length keeps its stored form as well as its value.
    EXPECT_EQ(ticks(moved.duration), ticks(r.duration));

    const QMTimeRange sameInstants(QMTime(2, 1), QMTime(90, 30));
    EXPECT_EQ(r, sameInstants);
    // 90/30 is 3 s at another timescale, so the range hash has to build on a hash of times that
    // ignores the representation.
    EXPECT_EQ(hashOf(r), hashOf(sameInstants));
    EXPECT_NE(r, QMTimeRange(seconds(2), seconds(3.5)));
    EXPECT_NE(hashOf(r), hashOf(QMTimeRange(seconds(3), seconds(2)))); // start and duration are not interchangeable
}

TEST(QMTimeRange, Json)
{
    const QMTimeRange r(seconds(1), seconds(2.5));
    const QJsonObject expected =
        QJsonDocument::fromJson(R"({"s":{"v":600000,"ts":600000},"d":{"v":1500000,"ts":600000}})").object();
    EXPECT_EQ(toJson(r).toObject(), expected);
    const QMTimeRange back = fromJson<QMTimeRange>(expected);
    // Compared as ticks because `==` would also accept a rescaled start or duration.
    EXPECT_EQ(ticks(back.start), ticks(r.start));
    EXPECT_EQ(ticks(back.duration), ticks(r.duration));

    struct Case {
        const char* json;
        DecodeError::Kind kind;
    } cases[] = {
        {R"({"s":{"v":1,"ts":30}})", DecodeError::Kind::KeyNotFound},
        {R"({"d":{"v":1,"ts":30}})", DecodeError::Kind::KeyNotFound},
        {R"({"s":{"v":1},"d":{"v":1,"ts":30}})", DecodeError::Kind::KeyNotFound},
        {R"({"s":[1,30],"d":{"v":1,"ts":30}})", DecodeError::Kind::TypeMismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure<QMTimeRange>(c.json), c.kind) << c.json;

    try {
        fromJson<QMTimeRange>(QJsonDocument::fromJson(R"({"s":{"v":1,"ts":30},"d":{"v":"x","ts":30}})").object());
        // Reached only when the read did not throw; without it the test would pass silently.
        ADD_FAILURE();
    } catch (const DecodeError& e) {
        // The path runs from the outer key to the inner one, so an error inside a nested time
        // still names the range field it belongs to.
        EXPECT_EQ(e.codingPath(), (QStringList{QStringLiteral("d"), QStringLiteral("v")}));
    }
}

} // namespace
