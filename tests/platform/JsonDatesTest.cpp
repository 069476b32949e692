/*
 * Checks how dates and byte strings travel to and from JSON values. Dates are compared with
 * instants built by a UTC helper, byte strings with Qt's own base64 text. Each failing read is
 * told apart by the kind in the DecodeError it throws: a string with the wrong contents is
 * DataCorrupted, a value that is no string is TypeMismatch.
 */
#include "platform/json/JsonBytes.h"
#include "platform/json/JsonDates.h"
#include "platform/json/JsonDecode.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Runs `read` and turns a DecodeError into its kind. Without an exception the result is empty,
// which equals no kind, so a comparison with an expected kind fails by itself. Other exceptions
// pass through to the test.
std::optional<DecodeError::Kind> failureOf(const auto& read)
{
    try {
        read();
    } catch (const DecodeError& e) {
        return e.kind();
    }
    return std::nullopt;
}

TEST(JsonDates, WrittenInUtcWithMilliseconds)
{
    EXPECT_EQ(json::isoDateText(utc(2024, 5, 1, 12, 0, 0, 250)), QStringLiteral("2024-05-01T12:00:00.250Z"));
    EXPECT_EQ(json::isoDateText(utc(987, 1, 2, 3, 4, 5)), QStringLiteral("0987-01-02T03:04:05.000Z"));
    // A date with a zone offset is written as its UTC instant.
    const QDateTime plusTwo(QDate(2024, 5, 1), QTime(14, 0), Qt::OffsetFromUTC, 2 * 3600);
    EXPECT_EQ(json::isoDateText(plusTwo), QStringLiteral("2024-05-01T12:00:00.000Z"));
    EXPECT_EQ(json::fromDate(plusTwo), QJsonValue(QStringLiteral("2024-05-01T12:00:00.000Z")));
}

TEST(JsonDates, ReadWithOrWithoutFractionAndWithOffsets)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // Fractions are read as milliseconds whatever their length: .5 gives 500 and .123456 is cut to
    // 123. Offsets are taken off the clock time, so 00:30 at -01:00 becomes 01:30 UTC.
    const Case cases[] = {
        {"2024-05-01T12:00:00Z", utc(2024, 5, 1, 12, 0, 0)},
        {"2024-05-01T12:00:00.250Z", utc(2024, 5, 1, 12, 0, 0, 250)},
        {"2024-05-01T12:00:00.5Z", utc(2024, 5, 1, 12, 0, 0, 500)},
        {"2024-05-01T12:00:00.123456Z", utc(2024, 5, 1, 12, 0, 0, 123)},
        {"2024-05-01T14:00:00+02:00", utc(2024, 5, 1, 12, 0, 0)},
        {"2024-05-01T00:30:00.100-01:00", utc(2024, 5, 1, 1, 30, 0, 100)},
        {"2024-02-29T23:59:59.999Z", utc(2024, 2, 29, 23, 59, 59, 999)},
    };
    for (const Case& c : cases) {
        const QDateTime read = json::isoDateFromJson(QString::fromLatin1(c.text));
        EXPECT_EQ(read, c.expected) << c.text;
        // QDateTime's == compares instants, so a result in another time zone would pass the check
        // above; the spec is tested separately.
        EXPECT_EQ(read.timeSpec(), Qt::UTC) << c.text;
    }
    const QDateTime date = utc(2031, 12, 31, 23, 59, 58, 7);
    EXPECT_EQ(json::isoDateFromJson(json::fromDate(date)), date);
}

TEST(JsonDates, AnythingElseIsUnreadable)
{
    for (const char* text :
         {"2024-05-01", "2024-05-01T12:00:00", "2024-05-01 12:00:00Z", "2024-05-01T12:00Z", "2024-13-01T12:00:00Z",
          "2023-02-29T12:00:00Z", "2024-05-01T24:00:00Z", "2024-05-01T12:00:60Z", "2024-05-01T12:00:00.Z",
          "24-05-01T12:00:00Z", "2024-05-01T12:00:00+0200", "2024-05-01T12:00:00+02:60", "",
          // Would be year 10000 in UTC, which could not be written back.
          "9999-12-31T23:30:00-01:00"}) {
        SCOPED_TRACE(text);
        // Caught here rather than through failureOf because the message, which quotes the refused
        // text unchanged, is checked as well.
        try {
            json::isoDateFromJson(QString::fromLatin1(text));
            ADD_FAILURE() << "read";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.kind(), DecodeError::Kind::DataCorrupted);
            EXPECT_EQ(e.message(), QStringLiteral("Unreadable date \"%1\".").arg(QString::fromLatin1(text)));
        }
    }
    EXPECT_EQ(failureOf([] { json::isoDateFromJson(QJsonValue(1714564800)); }), DecodeError::Kind::TypeMismatch);
}

TEST(JsonBytes, Base64BothWaysAndStrictOnReading)
{
    // The length is given because the literal starts with a zero byte, where a length found by
    // strlen would be 0.
    const QByteArray bytes("\x00\x01\xfe\xff bookmark", 13);
    const QJsonValue written = json::fromBytes(bytes);
    EXPECT_EQ(written, QJsonValue(QString::fromLatin1(bytes.toBase64())));
    EXPECT_EQ(json::bytes(written), bytes);
    EXPECT_EQ(json::bytes(QStringLiteral("")), QByteArray());

    // In order: padding left out, a space inside, a character outside the alphabet, too much
    // padding, and a newline after otherwise valid text.
    for (const char* bad : {"AAE", "AA E=", "AA*=", "A===", "QUJD\n"})
        EXPECT_EQ(failureOf([&] { json::bytes(QString::fromLatin1(bad)); }), DecodeError::Kind::DataCorrupted) << bad;
    EXPECT_EQ(failureOf([] { json::bytes(QJsonValue(true)); }), DecodeError::Kind::TypeMismatch);
}

} // namespace
