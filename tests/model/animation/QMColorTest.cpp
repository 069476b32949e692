/*
 * Checks colours, points and sizes as plain values: how they are built, compared, hashed, written
 * as text or JSON and handed to the Qt drawing types. The tests share two non-finite constants and
 * nothing else, so they can run in any order. Most expectations use exact equality, which works
 * because the inputs are either exact in binary or computed by the same expression on both sides.
 * JSON tests send a value through toJson and fromJson, and use decodeFailure when only the kind of
 * error matters.
 */
#include "model/animation/QMColor.h"
#include "model/animation/QMPoint.h"

#include "model/DecodeFailure.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(QMColor, FromHexAcceptsSixDigitsAfterTrimmingAndOneHash)
{
    // 0x80 is 128, so green is 128/255 = 0.50196…, not 0.5. The comparison below is exact, so the
    // expected value has to come from the same division.
    const QMColor orange(1, 128.0 / 255, 0, 1);
    // The signed texts show that the six characters are read as one number: "+FFFFF" is 0x0FFFFF,
    // which splits into 0F, FF and FF, and "-00000" is zero.
    struct Case {
        QString text;
        QMColor color;
    } cases[] = {
        {QStringLiteral(" #FF8000\n"), orange},
        {QStringLiteral("ff8000"), orange},
        {QStringLiteral("#fF8000"), orange},
        {QString::fromUtf16(u"\u00A0\tFF8000\u2028\r\n"), orange}, // Unicode white space at both ends
        {QStringLiteral("000000"), QMColor::black},
        {QStringLiteral("#FFFFFF"), QMColor::white},
        {QStringLiteral("123abc"), QMColor(0x12 / 255.0, 0x3A / 255.0, 0xBC / 255.0)},
        // The integer reader's sign counts as one of the six characters.
        {QStringLiteral("+FFFFF"), QMColor(0x0F / 255.0, 1, 1)},
        {QStringLiteral("-00000"), QMColor::black},
    };
    for (const Case& c : cases) {
        const std::optional<QMColor> color = QMColor::fromHex(c.text);
        // Stops the test here on an empty result, because the next line dereferences the optional.
        ASSERT_TRUE(color) << c.text.toStdString();
        EXPECT_EQ(*color, c.color) << c.text.toStdString();
    }
}

TEST(QMColor, FromHexRejectsEverythingElse)
{
    // Right length is not enough. "0xFF80" has six characters and is a valid number to many
    // integer readers, yet it must fail, and "-00001" fails where "-00000" passes because its
    // value is below zero. White space is trimmed at the ends only, so a space or newline between
    // digits is an error.
    const QString texts[] = {
        QStringLiteral("F80"),
        QStringLiteral("#F80"),
        QStringLiteral("FF8000FF"),
        QStringLiteral("#FF8000FF"),
        QStringLiteral("0xFF8000"),
        QStringLiteral("0xFF80"),
        QStringLiteral("##FF8000"),
        QStringLiteral("FF 800"),
        QStringLiteral(""),
        QStringLiteral("#"),
        QStringLiteral("   "),
        QStringLiteral("GG0000"),
        QStringLiteral("FF800"),
        QStringLiteral("FF80000"),
        QStringLiteral("-00001"),
        QStringLiteral("+-0000"),
        QStringLiteral("FF\n800"),
        QString::fromUtf16(u"FF\uFF18000"), // a full-width digit is not a hexadecimal digit
    };
    for (const QString& text : texts)
        EXPECT_FALSE(QMColor::fromHex(text).has_value()) << text.toStdString();
}

TEST(QMColor, HexString)
{
    // Each component is multiplied by 255, rounded and written with at least two digits: 0.2 gives
    // 51, which is 33. A value above 255 takes a third digit, so 383 becomes 17F and the whole
    // text grows to seven characters. Alpha leaves no trace, as clear shows.
    struct Case {
        QMColor color;
        const char* hex;
    } cases[] = {
        {QMColor(1, 0.5, 0, 0.3), "FF8000"}, // 127.5 rounds up
        {QMColor::redColor, "FF3333"},       {QMColor::clear, "000000"},
        {QMColor::white, "FFFFFF"},          {QMColor(1.5, 0, 1), "17F00FF"}, // not clamped: 382.5 rounds to 383
        {QMColor(kNaN, kInf, 1), "0000FF"}, // non-finite components have no integer and write as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.hexString().toStdString(), c.hex);

    // Dividing a byte by 255 and multiplying it back must round to the same byte, so reading and
    // writing lose nothing except the letter case.
    for (const char* hex : {"FF8000", "00ff7f", "123ABC", "0a0B0c", "808080"}) {
        const std::optional<QMColor> color = QMColor::fromHex(QString::fromLatin1(hex));
        ASSERT_TRUE(color);
        EXPECT_EQ(color->hexString(), QString::fromLatin1(hex).toUpper());
    }
}

TEST(QMColor, ConstantsWithAlphaEqualityAndHash)
{
    EXPECT_EQ(QMColor::black, QMColor(0, 0, 0, 1));
    // Leaving out the fourth argument means alpha 1. Reading JSON has no such default.
    EXPECT_EQ(QMColor::white, QMColor(1, 1, 1));
    EXPECT_EQ(QMColor::clear, QMColor(0, 0, 0, 0));
    EXPECT_EQ(QMColor::redColor, QMColor(1, 0.2, 0.2, 1));

    const QMColor faded = QMColor::redColor.withAlpha(0.25);
    EXPECT_EQ(faded, QMColor(1, 0.2, 0.2, 0.25));
    EXPECT_EQ(QMColor::white.withAlpha(3).alpha, 3); // not clamped
    // Alpha alone makes colours unequal but does not change the text form.
    EXPECT_NE(faded, QMColor::redColor);
    EXPECT_EQ(faded.hexString(), QMColor::redColor.hexString());

    EXPECT_EQ(QMColor(-0.0, 0, 0), QMColor::black);
    // Negative zero equals zero but has a different bit pattern, so a hash over the raw bits would
    // break the rule that equal values hash alike.
    EXPECT_EQ(hashOf(QMColor(-0.0, 0, 0)), hashOf(QMColor::black));
    // NaN is unequal to itself, and a colour holding one inherits that.
    EXPECT_NE(QMColor(kNaN, 0, 0), QMColor(kNaN, 0, 0));
    EXPECT_NE(hashOf(QMColor(0, 0, 1)), hashOf(QMColor(1, 0, 0))); // field order matters
}

TEST(QMColor, DrawingColour)
{
    const QColor c = QMColor(1, 0.5, 0.25, 0.75).toQColor();
    EXPECT_TRUE(c.isValid());
    // QColor keeps 16 bits per component.
    EXPECT_NEAR(c.redF(), 1, 1e-4);
    // A 16-bit step is 1/65535, about 0.000015, so 0.5 cannot be met exactly but stays well within
    // this tolerance.
    EXPECT_NEAR(c.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(c.blueF(), 0.25, 1e-4);
    EXPECT_NEAR(c.alphaF(), 0.75, 1e-4);

    // Components beyond 0…1 are handed over unchanged as extended sRGB.
    EXPECT_FLOAT_EQ(QMColor(1.5, -0.25, 0).toQColor().redF(), 1.5f);
    EXPECT_FLOAT_EQ(QMColor(1.5, -0.25, 0).toQColor().greenF(), -0.25f);

    // What has no drawing colour falls back to opaque black.
    for (const QMColor& bad :
         {QMColor(1, 1, 1, 1.5), QMColor(1, 1, 1, -0.5), QMColor(kNaN, 0, 0), QMColor(0, 0, 0, kInf)}) {
        const QColor fallback = bad.toQColor();
        // An invalid QColor also reports opaque black through rgba(), so validity needs its own
        // check.
        EXPECT_TRUE(fallback.isValid());
        EXPECT_EQ(fallback.rgba(), qRgba(0, 0, 0, 255));
    }
}

TEST(QMColor, Json)
{
    EXPECT_EQ(toJson(QMColor::redColor).toObject(),
              QJsonDocument::fromJson(R"({"r":1,"g":0.2,"b":0.2,"a":1})").object());
    // Components outside 0…1 must survive the round trip; neither direction clamps.
    const QMColor odd(1.25, -0.5, 0.1, 0.3);
    EXPECT_EQ(fromJson<QMColor>(toJson(odd)), odd);
    // The additional "name" key is ignored.
    EXPECT_EQ(fromJson<QMColor>(QJsonDocument::fromJson(R"({"r":0,"g":0,"b":1,"a":0.5,"name":"x"})").object()),
              QMColor(0, 0, 1, 0.5));

    struct Case {
        const char* json;
        DecodeError::Kind kind;
    } cases[] = {
        {R"({"r":1,"g":0,"b":0})", DecodeError::Kind::KeyNotFound}, // no default alpha when reading
        {R"({"g":0,"b":0,"a":1})", DecodeError::Kind::KeyNotFound},
        {R"({"r":"1","g":0,"b":0,"a":1})", DecodeError::Kind::TypeMismatch},
        {R"({"r":1,"g":0,"b":[0],"a":1})", DecodeError::Kind::TypeMismatch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeFailure<QMColor>(c.json), c.kind) << c.json;
}

TEST(QMPoint, VectorOperations)
{
    EXPECT_EQ(QMPoint(3, 4).length(), 5);
    EXPECT_EQ(QMPoint(-3, -4).length(), 5);
    EXPECT_EQ(QMPoint(1, 2) * 3, QMPoint(3, 6));
    EXPECT_EQ(QMPoint(1, 2).scaled(3), QMPoint(3, 6));
    EXPECT_EQ(QMPoint(1, 2) + QMPoint(10, 20), QMPoint(11, 22));
    EXPECT_EQ(QMPoint(1, 2) - QMPoint(10, 20), QMPoint(-9, -18));
    EXPECT_EQ(QMPoint::zero, QMPoint(0, 0));
    EXPECT_EQ(QMPoint(-0.0, 0), QMPoint::zero);
    EXPECT_EQ(hashOf(QMPoint(-0.0, -0.0)), hashOf(QMPoint::zero));
    EXPECT_NE(hashOf(QMPoint(1, 2)), hashOf(QMPoint(2, 1)));

    const QPointF qt = QMPoint(960.5, -540).toPointF();
    EXPECT_EQ(qt, QPointF(960.5, -540));
    // Both numbers are exact in binary, so the way to QPointF and back can be compared with plain
    // equality.
    EXPECT_EQ(QMPoint(qt), QMPoint(960.5, -540));
}

TEST(QMSize, AspectRatioIsZeroForAZeroHeight)
{
    // A zero height yields 0 instead of an infinite or NaN quotient, and negative zero counts as
    // zero. Signs are otherwise kept: -100 / 50 is -2.
    struct Case {
        QMSize size;
        double ratio;
    } cases[] = {
        {QMSize(1920, 1080), 1920.0 / 1080.0},
        {QMSize(1920, 0), 0},
        {QMSize(1920, -0.0), 0},
        {QMSize(0, 0), 0},
        {QMSize(-100, 50), -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size.aspectRatio(), c.ratio) << c.size.width << "x" << c.size.height;
    // NaN does not equal 0, so it misses the zero-height case and spreads through the division.
    // isnan is needed because EXPECT_EQ can never succeed on NaN.
    EXPECT_TRUE(std::isnan(QMSize(1, kNaN).aspectRatio()));

    EXPECT_EQ(QMSize(1920, -0.0), QMSize(1920, 0));
    EXPECT_EQ(hashOf(QMSize(1920, -0.0)), hashOf(QMSize(1920, 0)));
    // QSizeF regards a negative width as invalid, but the number is still carried over in both
    // directions.
    const QSizeF qt = QMSize(-3, 4.5).toSizeF();
    EXPECT_EQ(qt, QSizeF(-3, 4.5));
    EXPECT_EQ(QMSize(qt), QMSize(-3, 4.5));
}

TEST(QMPointAndSize, Json)
{
    EXPECT_EQ(toJson(QMPoint(960, 540)).toObject(), QJsonDocument::fromJson(R"({"x":960,"y":540})").object());
    EXPECT_EQ(toJson(QMSize(1920, 1080)).toObject(), QJsonDocument::fromJson(R"({"w":1920,"h":1080})").object());
    EXPECT_EQ(fromJson<QMPoint>(toJson(QMPoint(-1.5, 0.25))), QMPoint(-1.5, 0.25));
    EXPECT_EQ(fromJson<QMSize>(toJson(QMSize(-1.5, 0.25))), QMSize(-1.5, 0.25));

    EXPECT_EQ(decodeFailure<QMPoint>(R"({"x":1})"), DecodeError::Kind::KeyNotFound);
    EXPECT_EQ(decodeFailure<QMPoint>(R"({"x":1,"y":"2"})"), DecodeError::Kind::TypeMismatch);
    // The keys are the short "w" and "h"; the long names are merely unknown keys, so the short
    // ones are reported as missing.
    EXPECT_EQ(decodeFailure<QMSize>(R"({"width":1,"height":2})"), DecodeError::Kind::KeyNotFound);
    EXPECT_EQ(decodeFailure<QMSize>(R"({"w":true,"h":2})"), DecodeError::Kind::TypeMismatch);
}

} // namespace
