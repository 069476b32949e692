/*
 * Pins down the exact bytes JsonWriter produces and checks that they read back to the same values.
 * Expected texts are compared byte for byte, and QJsonDocument, through a small helper, does the
 * reading back. Beyond strings and numbers, the tests cover key order in nested objects, stability
 * when written text is read and written again, and the error for numbers JSON cannot express.
 */
#include "platform/json/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// QJsonDocument accepts only an array or object as root, so the text is wrapped in brackets and
// the first element returned. If parsing fails the EXPECT records it and the result is undefined.
QJsonValue parsed(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.constData();
    return doc.array().at(0);
}

TEST(JsonWriter, StringEscapes)
{
    struct Case {
        QString text;
        QByteArray written;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), R"("plain")"},
        {QStringLiteral("/Users/a/b.mov"), R"("\/Users\/a\/b.mov")"},
        {QStringLiteral("say \"hi\" \\ there"), R"("say \"hi\" \\ there")"},
        {QStringLiteral("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F), QByteArray(R"("\u0001\u001f)") + '\x7f' + '"'},
        {QString(QChar(0)), R"("\u0000")"},
        {u("é € Ａ"), "\"\xc3\xa9 \xe2\x82\xac \xef\xbc\xa1\""},
        {u("😀"), "\"\xf0\x9f\x98\x80\""},
        // Lone surrogates have no UTF-8 form; they stay escaped.
        {QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00), R"("\ud800x\udc00")"},
        {QStringLiteral(""), R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        const QByteArray written = JsonWriter::write(c.text);
        EXPECT_EQ(written.toStdString(), c.written.toStdString());
        EXPECT_EQ(parsed(written).toString(), c.text);
    }
}

TEST(JsonWriter, Numbers)
{
    struct Case {
        QJsonValue value;
        QByteArray written;
    };
    // Integers are written exactly over the whole qint64 range. Doubles get just the digits needed
    // to read back, so 1.0 / 3.0 has sixteen 3s. Whole doubles such as 1e6 are written out in
    // full, but 1e17 already takes an exponent, which has at least two digits, as in 1e-07.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {100.0, "100"},
        {qint64(-42), "-42"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
        {1e6, "1000000"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740992.0, "-9007199254740992"},
        {9007199254740994.0, "9007199254740994"},
        {1e17, "1e+17"},
        {0.1, "0.1"},
        {-2.25, "-2.25"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-7, "1e-07"},
        {1.5e300, "1.5e+300"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {true, "true"},
        {false, "false"},
        {QJsonValue::Null, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(JsonWriter::write(c.value).toStdString(), c.written.toStdString());
    }
}

TEST(JsonWriter, DoublesReadBackBitForBit)
{
    // The fixed seed makes each run test the same numbers, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) {
        // Half ordinary magnitudes, half arbitrary finite bit patterns.
        double d = ordinary(random);
        if (i % 2) {
            // Arbitrary bits reach tiny, huge and subnormal values that the uniform range hardly
            // touches. Infinities and NaNs turn up too and are skipped, since the writer refuses
            // them.
            d = std::bit_cast<double>(random());
            if (!std::isfinite(d))
                continue;
        }
        const QByteArray written = JsonWriter::write(d);
        const double back = parsed(written).toDouble();
        // Comparing bits also tells 0.0 from -0.0, which == does not. Negative zero is written as
        // "0", so it is expected back as positive zero.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d == 0 ? 0.0 : d))
            << written.constData();
    }
}

TEST(JsonWriter, KeysSortedByCodePointAtEveryLevel)
{
    // In UTF-16 order the surrogate pair of U+1F600 would come before U+FF21.
    QJsonObject inner;
    // The value is the key's length in UTF-16 units, which makes the emoji's value 2, like that of
    // "ab".
    for (const QString& key : {u("😀"), u("Ａ"), u("é"), u("b"), u("B"), u("a"), u("ab"), u("")})
        inner.insert(key, key.size());
    QJsonObject outer;
    outer.insert(QStringLiteral("z"),
                 QJsonArray{inner, QJsonObject{{QStringLiteral("y"), 1}, {QStringLiteral("x"), 2}}});
    outer.insert(QStringLiteral("m"), inner);

    // Uppercase B (0x42) comes before a (0x61): the order is by code point, not alphabetical.
    const QByteArray expectedInner = QStringLiteral(R"({"":0,"B":1,"a":1,"ab":2,"b":1,"é":1,"Ａ":1,"😀":2})").toUtf8();
    EXPECT_EQ(JsonWriter::write(outer).toStdString(),
              ("{\"m\":" + expectedInner + ",\"z\":[" + expectedInner + R"(,{"x":2,"y":1}]})").toStdString());
}

TEST(JsonWriter, WritingWhatWasReadGivesTheSameBytes)
{
    // Already in the writer's own form, with sorted keys, no spaces, \/ for the slash and a
    // lowercase escape. Otherwise the first comparison below could not hold.
    const QByteArray text = R"({"a":[1,2.5,"x\/y",{"p":[true,false,[]],"q":null}],"b":{},"c":"\u0007é😀","d":-1e-300})";
    const QByteArray once = JsonWriter::write(parsed(text));
    EXPECT_EQ(once.toStdString(), text.toStdString());
    EXPECT_EQ(JsonWriter::write(parsed(once)).toStdString(), once.toStdString());
}

TEST(JsonWriter, NonFiniteNumbersAreRefusedWithTheirPlace)
{
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(bad);
        QJsonObject deep{{QStringLiteral("ok"), 1}, {QStringLiteral("x"), bad}};
        // The bad number sits in element 2 of `a` under the key `x`, hence the path a, 2, x, which
        // the description joins with dots.
        QJsonObject root{{QStringLiteral("a"), QJsonArray{0, 1, deep}}, {QStringLiteral("b"), QStringLiteral("fine")}};
        try {
            JsonWriter::write(root);
            FAIL() << "written without an error";
        } catch (const JsonWriteError& error) {
            EXPECT_EQ(error.codingPath(),
                      (QStringList{QStringLiteral("a"), QStringLiteral("2"), QStringLiteral("x")}));
            // NaN is unequal even to itself, so it needs isnan; the infinities can be compared
            // directly, sign included.
            EXPECT_TRUE(std::isnan(bad) ? std::isnan(error.offendingValue()) : error.offendingValue() == bad);
            EXPECT_TRUE(error.description().contains(QStringLiteral("a.2.x")));
        }
    }
    // A bad number that is itself the root, with no key or index above it, is refused too.
    EXPECT_THROW(JsonWriter::write(std::nan("")), JsonWriteError);
}

} // namespace
