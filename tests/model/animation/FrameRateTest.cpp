/*
 * Checks the conversion between times, frame indices and timecode text for frame rates stored as a
 * numerator and a denominator. The first half covers building a rate, its standard values, and the
 * rounding and saturation of frame arithmetic; the second half covers timecode formatting and
 * parsing, which build on that arithmetic. Times are compared as exact ticks with their timescale,
 * since a result that is merely close could land on the neighbouring frame. Timecode counts in
 * whole nominal frames per second, so at 29.97 its text and the clock drift apart. The closing
 * test ties both halves together by parsing formatted text back to the snapped time.
 */
#include "model/animation/FrameRate.h"

#include "model/DecodeFailure.h"
#include "support/Seconds.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr qint64 kMaxTicks = std::numeric_limits<qint64>::max();
constexpr qint64 kMinTicks = std::numeric_limits<qint64>::min();
constexpr qint32 kMax32 = std::numeric_limits<qint32>::max();

// Returns value and timescale as a pair so that a comparison also checks the representation: 15/30
// and 1/2 are the same instant but count as different here.
std::pair<qint64, qint32> ticksOf(const QMTime& t)
{
    return {t.value, t.timescale};
}

// Exposes the stored parts without reducing them, so 60/2 and 30/1 stay distinguishable.
std::pair<qint32, qint32> fraction(const FrameRate& r)
{
    return {r.numerator, r.denominator};
}

TEST(FrameRate, NonPositivePartsAreAProgrammingError)
{
    for (auto [n, d] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-30, 1}, std::pair{30, -1}}) {
        try {
            (void)FrameRate(n, d);
            // Reached only when the constructor accepts the parts, so a missing exception is
            // reported with the pair that caused it.
            ADD_FAILURE() << n << "/" << d;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "frame rate must be positive");
        }
    }
    EXPECT_EQ(fraction(FrameRate(60, 2)), std::make_pair(60, 2)); // kept unreduced
}

TEST(FrameRate, FromFPSPrefersAStandardRate)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A standard rate within 0.005 wins; otherwise the value is stored in thousandths. So 60.004
    // becomes 60/1, while 60.006 is too far off and becomes 60006/1000. Zero, negative numbers and
    // NaN end at the lowest numerator, 1, rather than failing as the constructor does.
    struct Case {
        double fps;
        std::pair<qint32, qint32> rate;
    } cases[] = {
        {29.97, {30000, 1001}},
        {23.98, {24000, 1001}}, // within 0.005 of 23.976…
        {23.976, {24000, 1001}},
        {59.94, {60000, 1001}},
        {30.0, {30, 1}},
        {60.004, {60, 1}},
        {60.006, {60006, 1000}},
        {23.9, {23900, 1000}},
        {12.5, {12500, 1000}}, // not reduced
        {0.0125, {13, 1000}},  // 12.5 thousandths round away from zero
        // Values no numerator can hold are clamped to [1, 2^31 − 1].
        {0, {1, 1000}},
        {-24, {1, 1000}},
        {nan, {1, 1000}},
        {1e12, {kMax32, 1000}},
        {inf, {kMax32, 1000}},
        {-inf, {1, 1000}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fraction(FrameRate::fromFPS(c.fps)), c.rate) << c.fps;
}

TEST(FrameRate, StandardRates)
{
    struct Row {
        FrameRate rate;
        std::pair<qint32, qint32> fraction;
        const char* name;
        qint64 nominal;
        // Length of one frame at the default timescale, 600000 · denominator / numerator. For
        // 30000/1001 that is 600000 · 1001 / 30000 = 20020, a whole number, as it is for each
        // standard rate.
        qint64 ticksAt600000;
    } rows[] = {
        {FrameRate::fps23_976, {24000, 1001}, "23.976 fps", 24, 25025},
        {FrameRate::fps24, {24, 1}, "24 fps", 24, 25000},
        {FrameRate::fps25, {25, 1}, "25 fps", 25, 24000},
        {FrameRate::fps29_97, {30000, 1001}, "29.970 fps", 30, 20020},
        {FrameRate::fps30, {30, 1}, "30 fps", 30, 20000},
        {FrameRate::fps50, {50, 1}, "50 fps", 50, 12000},
        {FrameRate::fps59_94, {60000, 1001}, "59.940 fps", 60, 10010},
        {FrameRate::fps60, {60, 1}, "60 fps", 60, 10000},
    };
    const std::vector<FrameRate>& standard = FrameRate::standardRates();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists and
    // would read past the end of rows.
    ASSERT_EQ(standard.size(), std::size(rows));
    for (size_t i = 0; i < standard.size(); ++i) {
        const Row& row = rows[i];
        EXPECT_EQ(standard[i], row.rate);
        EXPECT_EQ(fraction(row.rate), row.fraction);
        EXPECT_EQ(row.rate.displayName().toStdString(), row.name);
        EXPECT_EQ(row.rate.nominalFPS(), row.nominal);
        // The numerator serves as the timescale, which makes one frame exactly denominator ticks
        // long: 1001 ticks at 30000 for 29.97.
        EXPECT_EQ(row.rate.preferredTimescale(), row.fraction.first);
        // The double from fps() is not exact for rates over 1001, but it lies well within the
        // matching tolerance, so the exact fraction is found again.
        EXPECT_EQ(FrameRate::fromFPS(row.rate.fps()), row.rate);

        // Every frame start of a standard rate survives the default timescale and back.
        const QMTime one = row.rate.frameDuration();
        EXPECT_EQ(ticksOf(one), std::make_pair(qint64(row.fraction.second), row.fraction.first));
        EXPECT_EQ(one.converted(QMTime::defaultTimescale).value, row.ticksAt600000);
        // Covers a negative frame, small ones and 124,416,000, which is 24 days of frames at 60
        // fps, where an error of a fraction of a tick per frame would have added up.
        for (qint64 frame : {qint64(-7), qint64(1), qint64(12345), qint64(86400) * 60 * 24}) {
            const QMTime start = row.rate.timeForFrame(frame);
            const QMTime atDefault = start.converted(QMTime::defaultTimescale);
            EXPECT_EQ(atDefault.value, frame * row.ticksAt600000);
            EXPECT_EQ(ticksOf(atDefault.converted(row.rate.numerator)), ticksOf(start));
            // The floor in frameIndexAt must not slip to the previous frame after the change of
            // timescale.
            EXPECT_EQ(row.rate.frameIndexAt(atDefault), frame) << row.name << " frame " << frame;
        }

        const MediaTime media = row.rate.mediaFrameDuration();
        EXPECT_TRUE(media.isNumeric());
        EXPECT_EQ(std::make_pair(media.value, media.timescale), ticksOf(one));
    }
    EXPECT_EQ(FrameRate(), FrameRate::fps30);
}

TEST(FrameRate, DisplayNameAndNominalRateOfOtherRates)
{
    // Among these rows, a denominator of 1 prints a whole number and other denominators print
    // three decimals, even where the quotient is whole: 60/2 reads "30.000 fps".
    struct Case {
        FrameRate rate;
        const char* name;
        qint64 nominal;
    } cases[] = {
        {FrameRate(12500, 1000), "12.500 fps", 13}, // half a frame rounds away from zero
        {FrameRate(60, 2), "30.000 fps", 30},
        {FrameRate(1, 3), "0.333 fps", 1}, // a nominal rate below 1 counts as 1
        {FrameRate(kMax32, 1), "2147483647 fps", kMax32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.rate.displayName().toStdString(), c.name);
        EXPECT_EQ(c.rate.nominalFPS(), c.nominal) << c.name;
    }
}

TEST(FrameRate, EqualityIsByFieldsNotByValue)
{
    EXPECT_NE(FrameRate(30, 1), FrameRate(60, 2));
    EXPECT_EQ(FrameRate(30, 1).fps(), FrameRate(60, 2).fps());
    // Differing hashes are checked for this pair only; unequal rates may in general collide.
    EXPECT_NE(hashOf(FrameRate(30, 1)), hashOf(FrameRate(60, 2)));
    EXPECT_EQ(hashOf(FrameRate(30000, 1001)), hashOf(FrameRate::fps29_97));
}

TEST(FrameRate, FramesOfTimes)
{
    const FrameRate ntsc = FrameRate::fps29_97;
    // Finding the frame at a time floors, while counting frames for a duration rounds to nearest.
    // Half a second at 29.97 is 14.985 frames, so the index is 14; ten seconds are 299.7 frames,
    // so the count is 300.
    EXPECT_EQ(ntsc.frameIndexAt(seconds(0.5)), 14);  // 14.985 floors
    EXPECT_EQ(ntsc.frameCountFor(seconds(10)), 300); // 299.7 rounds
    EXPECT_EQ(ticksOf(ntsc.timeForFrame(1)), std::make_pair(qint64(1001), 30000));

    const FrameRate thirty = FrameRate::fps30;
    EXPECT_EQ(ticksOf(thirty.snapped(seconds(0.5))), std::make_pair(qint64(15), 30));
    EXPECT_EQ(ticksOf(thirty.snapped(seconds(0.51))), std::make_pair(qint64(15), 30));
    // 20000/600000 is exactly 1/30 s, so snapping changes the timescale and not the instant.
    EXPECT_EQ(ticksOf(thirty.snapped(QMTime(20000, 600000))), std::make_pair(qint64(1), 30)); // already a frame start
    // A hundred-millionth of a second before frame 1 already counts as frame 1.
    EXPECT_EQ(thirty.frameIndexAt(QMTime(10000000 - 3, 300000000)), 1);
    // 300 ticks are a microsecond, or 0.00003 of a frame. That is more than the tolerance absorbs,
    // so the time still belongs to frame 0.
    EXPECT_EQ(thirty.frameIndexAt(QMTime(10000000 - 300, 300000000)), 0);
    // Flooring goes towards minus infinity.
    EXPECT_EQ(thirty.frameIndexAt(seconds(-0.01)), -1);
    // Snapping floors the same way: −0.01 s is −0.3 frames, which goes to the start of frame −1
    // and not to zero.
    EXPECT_EQ(ticksOf(thirty.snapped(seconds(-0.01))), std::make_pair(qint64(-1), 30));

    // Counting rounds halves away from zero, where the index floors: 10.5 frames at 2 fps.
    const FrameRate two(2, 1);
    // 21/4 s is 5.25 s, or 10.5 frames at 2 fps. The count goes to 11, and its negative mirrors
    // that to −11.
    EXPECT_EQ(two.frameCountFor(QMTime(21, 4)), 11);
    EXPECT_EQ(two.frameCountFor(QMTime(-21, 4)), -11);
    EXPECT_EQ(two.frameIndexAt(QMTime(21, 4)), 10);
}

TEST(FrameRate, ResultsBeyond64BitsSaturate)
{
    const FrameRate rate = FrameRate::fps59_94;
    EXPECT_EQ(rate.frameIndexAt(QMTime(kMaxTicks, 1)), kMaxTicks);
    EXPECT_EQ(rate.frameIndexAt(QMTime(kMinTicks, 1)), kMinTicks);
    EXPECT_EQ(rate.frameCountFor(QMTime(kMaxTicks, 1)), kMaxTicks);
    EXPECT_EQ(rate.frameCountFor(QMTime(kMinTicks, 1)), kMinTicks);
    // Multiplying by the denominator 1001 would overflow, so the tick count stops at the limit
    // while the timescale stays the rate's numerator.
    EXPECT_EQ(ticksOf(rate.timeForFrame(kMaxTicks)), std::make_pair(kMaxTicks, 60000));
    EXPECT_EQ(ticksOf(rate.timeForFrame(kMinTicks)), std::make_pair(kMinTicks, 60000));
    // The largest frame whose product with 1001 still fits gives an exact result, which shows that
    // saturation does not start too early.
    EXPECT_EQ(ticksOf(rate.timeForFrame(kMaxTicks / 1001)), std::make_pair(kMaxTicks / 1001 * 1001, 60000));
}

TEST(FrameRate, Json)
{
    EXPECT_EQ(toJson(FrameRate::fps29_97).toObject(),
              (QJsonObject{{QStringLiteral("numerator"), 30000}, {QStringLiteral("denominator"), 1001}}));
    EXPECT_EQ(fromJson<FrameRate>(toJson(FrameRate(60, 2))), FrameRate(60, 2));

    // The kinds separate three situations: a part is missing, it has the wrong JSON type, or it is
    // a number that cannot be used. 29.97 is not whole, and 2147483648 is one above the qint32
    // maximum, so both count as corrupted data.
    struct Case {
        const char* json;
        DecodeError::Kind kind;
    } cases[] = {
        {R"({"numerator":30})", DecodeError::Kind::KeyNotFound},
        {R"({"denominator":1})", DecodeError::Kind::KeyNotFound},
        {R"({"numerator":"30","denominator":1})", DecodeError::Kind::TypeMismatch},
        {R"({"numerator":29.97,"denominator":1})", DecodeError::Kind::DataCorrupted},
        {R"({"numerator":2147483648,"denominator":1})", DecodeError::Kind::DataCorrupted},
        // Rates that every operation would divide by are refused rather than stored.
        {R"({"numerator":0,"denominator":1})", DecodeError::Kind::DataCorrupted},
        {R"({"numerator":30,"denominator":0})", DecodeError::Kind::DataCorrupted},
        {R"({"numerator":-30,"denominator":1})", DecodeError::Kind::DataCorrupted},
        {R"({"numerator":30,"denominator":-1})", DecodeError::Kind::DataCorrupted},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure<FrameRate>(c.json), c.kind) << c.json;

    try {
        fromJson<FrameRate>(QJsonDocument::fromJson(R"({"numerator":30,"denominator":0})").object());
    } catch (const DecodeError& e) {
        // The path names the part at fault, here the zero denominator, rather than the rate as a
        // whole.
        EXPECT_EQ(e.codingPath(), QStringList{QStringLiteral("denominator")});
    }
}

TEST(Timecode, Formatting)
{
    const Timecode thirty(FrameRate::fps30);
    const Timecode ntsc(FrameRate::fps29_97);
    struct Case {
        // A reference is enough even for the row that builds its Timecode in place: brace
        // initialization of an aggregate extends the life of that temporary to the life of the
        // array.
        const Timecode& timecode;
        QMTime t;
        // The full form always has hours; the short one drops them when they are zero. For 3725.5
        // s at 30 fps, frame 111765 splits into 3725 s and 15 frames, giving 01:02:05:15. Negative
        // times show as zero. At 29.97, 60 s floors to frame 1798 = 59 · 30 + 28, hence
        // 00:00:59:28.
        const char* full;
        const char* shortForm;
    } cases[] = {
        {thirty, seconds(3725.5), "01:02:05:15", "01:02:05:15"},
        {thirty, seconds(-1), "00:00:00:00", "00:00:00"},
        {thirty, seconds(360000), "100:00:00:00", "100:00:00:00"}, // hours neither wrap nor truncate
        {thirty, seconds(5), "00:00:05:00", "00:05:00"},
        {thirty, seconds(59 * 60 + 59 + 29.0 / 30), "00:59:59:29", "59:59:29"},
        {thirty, QMTime(1, 30) - QMTime(1, 600000), "00:00:00:00", "00:00:00"},
        // Non-drop-frame: timecode runs behind the clock at 29.97.
        {ntsc, seconds(60), "00:00:59:28", "00:59:28"},
        {ntsc, FrameRate::fps29_97.timeForFrame(1800), "00:01:00:00", "01:00:00"},
        // A nominal rate of 1 for rates below one frame a second.
        {Timecode(FrameRate(1, 3)), seconds(10), "00:00:03:00", "00:03:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.timecode.stringFor(c.t).toStdString(), c.full) << c.t.description().toStdString();
        EXPECT_EQ(c.timecode.shortStringFor(c.t).toStdString(), c.shortForm) << c.t.description().toStdString();
    }
    EXPECT_EQ(Timecode(FrameRate::fps25).frameRate, FrameRate::fps25);
    // The largest frame index still formats, with every digit of the hours.
    EXPECT_EQ(Timecode(FrameRate(1, 1)).stringFor(QMTime(kMaxTicks, 1)).toStdString(), "2562047788015215:30:07:00");
}

TEST(Timecode, Parsing)
{
    const Timecode thirty(FrameRate::fps30);
    struct Case {
        QString text;
        // Pieces are read from the right as frames, seconds, minutes and hours, and two to four
        // are required. "1:02:03" is (1 · 60 + 2) · 30 + 3 = 1863. A sign applies to its own
        // piece, so "1:-1" is 30 − 1 = 29. Only the frame piece has an upper limit, the nominal
        // rate.
        std::optional<qint64> frame;
    } cases[] = {
        {QStringLiteral("1:02:03"), 1863},
        {QStringLiteral(" 01 : 02 "), 32},
        {QString::fromUtf16(u"\t01\u00A0:\u300002\u2003"), 32}, // tab and Unicode space separators
        {QStringLiteral("1:2:3:4"), ((1 * 60 + 2) * 60 + 3) * 30 + 4},
        {QStringLiteral("1::2"), 32}, // empty pieces are dropped
        {QStringLiteral(":1:2:"), 32},
        {QStringLiteral("+1:+2"), 32},
        {QStringLiteral("1:-1"), 29},
        {QStringLiteral("0:75:0:0"), 75 * 60 * 30}, // minutes and seconds are not limited to 59
        {QStringLiteral("-1:0"), -30},
        {QStringLiteral("0:29"), 29},
        {QStringLiteral("5:30"), std::nullopt}, // frame 30 is not below 30
        {QStringLiteral("1"), std::nullopt},
        {QStringLiteral("1:2:3:4:5"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral(":::"), std::nullopt},
        {QStringLiteral("a:01"), std::nullopt},
        {QStringLiteral("1.5:00"), std::nullopt},
        {QStringLiteral("1: :2"), std::nullopt},
        {QStringLiteral("1:2\n"), std::nullopt}, // line breaks are not trimmed
        {QStringLiteral("1:+"), std::nullopt},
        {QStringLiteral("1:2 3"), std::nullopt},
        {QStringLiteral("0x1:0"), std::nullopt},
        {QString::fromUtf16(u"\uFF11:0"), std::nullopt},         // only ASCII digits
        {QStringLiteral("9223372036854775807:0"), std::nullopt}, // fits, but not once multiplied
        {QStringLiteral("9223372036854775808:0"), std::nullopt}, // does not fit 64 bits at all
        {QStringLiteral("-9223372036854775808:0"), std::nullopt},
        {QStringLiteral("0:-9223372036854775808"), -9223372036854775807LL - 1}, // the lowest total still fits
        {QStringLiteral("-1:-9223372036854775808"), std::nullopt},              // but not a second less
        {QStringLiteral("999999999999999999:00:00:00"), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QMTime> t = thirty.timeFrom(c.text);
        // Stops on a mismatch, because the frame is dereferenced below whenever a time came back.
        ASSERT_EQ(t.has_value(), c.frame.has_value()) << c.text.toStdString();
        if (t) {
            // At 30/1 a frame lasts one tick, so the tick value is the frame number itself.
            EXPECT_EQ(ticksOf(*t), std::make_pair(*c.frame, 30)) << c.text.toStdString();
        }
    }

    const std::optional<QMTime> minute = Timecode(FrameRate::fps29_97).timeFrom(QStringLiteral("00:01:00:00"));
    ASSERT_TRUE(minute);
    // One minute of timecode is 60 · 30 = 1800 nominal frames, each 1001 ticks long, so the time
    // is 60.06 s and not 60 s.
    EXPECT_EQ(ticksOf(*minute), std::make_pair(qint64(1800 * 1001), 30000));

    // A frame count that fits but whose tick count would not gives no time.
    EXPECT_FALSE(Timecode(FrameRate::fps29_97).timeFrom(QStringLiteral("300000000000000000:0")).has_value());
    // Both rates give 9 · 10¹⁸ frames, which fits 64 bits. At 30/1 the ticks are the same number;
    // at 30000/1001 they would be 1001 times as many.
    EXPECT_TRUE(Timecode(FrameRate::fps30).timeFrom(QStringLiteral("300000000000000000:0")).has_value());
}

TEST(Timecode, FormattedTextsParseBackToTheFrameStart)
{
    // Includes 12500/1000, whose nominal rate of 13 differs from its true 12.5. The round trip
    // holds because formatting and parsing count with the same nominal rate.
    for (const FrameRate& rate :
         {FrameRate::fps23_976, FrameRate::fps25, FrameRate::fps29_97, FrameRate::fps60, FrameRate(12500, 1000)}) {
        const Timecode timecode(rate);
        // The times sit around the carries: just below a minute and an hour, above an hour, and at
        // 25 hours, where the hours must not wrap.
        for (double s : {0.0, 0.01, 1.0, 59.99, 61.5, 3599.98, 3725.5, 90000.123}) {
            const QMTime t = seconds(s);
            for (const QString& text : {timecode.stringFor(t), timecode.shortStringFor(t)}) {
                const std::optional<QMTime> back = timecode.timeFrom(text);
                ASSERT_TRUE(back) << text.toStdString();
                // Text keeps whole frames only, so the time that returns is the start of the frame
                // containing t and not t itself.
                EXPECT_EQ(ticksOf(*back), ticksOf(rate.snapped(t))) << rate.displayName().toStdString() << " " << s;
            }
        }
    }
}

} // namespace
