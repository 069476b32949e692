/*
 * Exercises the readers that turn QJsonValues into typed values or throw a DecodeError. Objects
 * are parsed from literal text by QJsonDocument, then read either directly or through `required`
 * and `optional`, which take the reader for the member as an argument. The tests look at the
 * error's kind and, for nested reads, at the path to the value that failed.
 */
#include "platform/json/JsonDecode.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose root is an array, gives an empty object, so a slip in a
// literal shows up as missing keys.
QJsonObject parse(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// The value returned after a missing exception is only there to satisfy the signature; ADD_FAILURE
// has already failed the test, even where DataCorrupted is expected.
template <class F>
DecodeError::Kind failureKind(F&& f)
{
    try {
        f();
    } catch (const DecodeError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no DecodeError thrown";
    return DecodeError::Kind::DataCorrupted;
}

TEST(JsonDecode, IntegersMustBeWholeAndInRange)
{
    // `huge` is 2^63, one past the largest qint64, and `big32` is 2^31, which fits int64 but is
    // one past int32. 3.0 counts as whole.
    const QJsonObject o = parse(R"({"max":9223372036854775807,"min":-9223372036854775808,"three":3.0,
        "half":3.5,"huge":9223372036854775808,"text":"3","big32":2147483648})");
    EXPECT_EQ(json::int64(o[QStringLiteral("max")]), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json::int64(o[QStringLiteral("min")]), std::numeric_limits<qint64>::min());
    EXPECT_EQ(json::int64(o[QStringLiteral("three")]), 3);
    EXPECT_EQ(json::int32(o[QStringLiteral("three")]), 3);
    EXPECT_EQ(failureKind([&] { json::int64(o[QStringLiteral("half")]); }), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failureKind([&] { json::int64(o[QStringLiteral("huge")]); }), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failureKind([&] { json::int32(o[QStringLiteral("big32")]); }), DecodeError::Kind::DataCorrupted);
    EXPECT_EQ(failureKind([&] { json::int64(o[QStringLiteral("text")]); }), DecodeError::Kind::TypeMismatch);
}

TEST(JsonDecode, RequiredOptionalAndPaths)
{
    const QJsonObject o = parse(R"({"a":null,"b":{"c":[1,"x"]}})");
    // A null member counts as absent: `required` reports KeyNotFound for it just as for a key that
    // is not there, and `optional` gives no value.
    EXPECT_EQ(failureKind([&] { json::required(o, QLatin1String("a"), json::number); }),
              DecodeError::Kind::KeyNotFound);
    EXPECT_EQ(failureKind([&] { json::required(o, QLatin1String("zz"), json::number); }),
              DecodeError::Kind::KeyNotFound);
    EXPECT_FALSE(json::optional(o, QLatin1String("a"), json::number).has_value());
    try {
        json::required(o, QLatin1String("b"), [](const QJsonValue& v) {
            return json::required(json::object(v), QLatin1String("c"),
                                  [](const QJsonValue& c) { return json::arrayOf(c, json::number); });
        });
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.kind(), DecodeError::Kind::TypeMismatch);
        // The path runs from the outermost key inwards, with array positions as decimal text: "x"
        // is element 1 of `c` inside `b`.
        EXPECT_EQ(e.codingPath(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("1")}));
    }
}

TEST(JsonDecode, Identifiers)
{
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2b0a-93d4-4c1e-8a77-0123456789ab"));
    EXPECT_EQ(json::uuidText(id), QStringLiteral("6F1C2B0A-93D4-4C1E-8A77-0123456789AB"));
    EXPECT_EQ(json::uuid(QStringLiteral("6F1C2B0A-93D4-4C1E-8A77-0123456789AB")), id);
    EXPECT_EQ(json::uuid(QStringLiteral("6f1c2b0a-93d4-4c1e-8a77-0123456789ab")), id);
    // Braces are refused although QUuid::fromString takes them, and so are missing dashes and the
    // non-hex digit g.
    for (const char* bad : {"{6f1c2b0a-93d4-4c1e-8a77-0123456789ab}", "6f1c2b0a93d44c1e8a770123456789ab", "",
                            "6f1c2b0a-93d4-4c1e-8a77-0123456789ag"}) {
        EXPECT_EQ(failureKind([&] { json::uuid(QString::fromLatin1(bad)); }), DecodeError::Kind::DataCorrupted) << bad;
    }
    EXPECT_EQ(failureKind([&] { json::uuid(QJsonValue(3)); }), DecodeError::Kind::TypeMismatch);
}

} // namespace
