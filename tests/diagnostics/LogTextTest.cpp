/*
 * Fixes the exact text that the LogText functions give for numbers, geometry, optionals,
 * identifiers, string lists and records. The functions build on one another: points, sizes and
 * rectangles show their parts the way number does, and optionalOf takes the function that writes
 * the value inside. The diagnostics tests compare whole lines made of such texts, so a change in
 * format here changes those lines too.
 */
#include "diagnostics/LogText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LogText, NumbersReadBackAndAlwaysShowAFraction)
{
    // The cases sit on both sides of each switch of notation. 0.0001 is written out and 0.00001
    // becomes 1e-05; 9999999999999998.0 is the last double below 1e16, where the exponent form
    // begins. Whole numbers get ".0", and the sign of negative zero is kept.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {100.0, "100.0"},
        {-3.0, "-3.0"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {12.345, "12.345"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1.5e-7, "1.5e-07"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {2.5e20, "2.5e+20"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogText::number(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(LogText, GeometryOptionalsAndIdentifiers)
{
    EXPECT_EQ(LogText::point(QPointF(1, -2.5)), QStringLiteral("(1.0, -2.5)"));
    EXPECT_EQ(LogText::size(QSizeF(1920, 1080)), QStringLiteral("(1920.0, 1080.0)"));
    EXPECT_EQ(LogText::rect(QRectF(0, 10, 100, 50.5)), QStringLiteral("(0.0, 10.0, 100.0, 50.5)"));
    EXPECT_EQ(LogText::windowPoint(QPointF(12.9, -3.7)), QStringLiteral("(12,-3)")) << "cut toward zero, no blank";
    EXPECT_EQ(LogText::optionalOf(std::optional<QPointF>(), LogText::point), QStringLiteral("nil"));
    EXPECT_EQ(LogText::optionalOf(std::optional<QPointF>(QPointF(2, 3)), LogText::point),
              QStringLiteral("Optional((2.0, 3.0))"));
    EXPECT_EQ(LogText::optionalOf(std::optional<double>(0.5), LogText::number), QStringLiteral("Optional(0.5)"));
    EXPECT_EQ(LogText::flag(true) + LogText::flag(false), QStringLiteral("truefalse"));
    const QUuid id("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    // Upper case and without the braces that QUuid's own text has.
    EXPECT_EQ(LogText::identifier(id), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

TEST(LogText, TextListsQuoteAndEscapeTheirEntries)
{
    EXPECT_EQ(LogText::textList({}), QStringLiteral("[]"));
    EXPECT_EQ(LogText::textList({QStringLiteral("<no menu>")}), QStringLiteral("[\"<no menu>\"]"));
    EXPECT_EQ(LogText::textList({QStringLiteral("Cut"), QStringLiteral("—"), QStringLiteral("Bring to Front")}),
              QStringLiteral("[\"Cut\", \"—\", \"Bring to Front\"]"));
    EXPECT_EQ(LogText::textList({QStringLiteral("say \"hi\""), QStringLiteral("a\\b"), QStringLiteral("it's"),
                                 QStringLiteral("one\ntwo\tthree"), QString(QChar(0x1b))}),
              QStringLiteral("[\"say \\\"hi\\\"\", \"a\\\\b\", \"it's\", \"one\\ntwo\\tthree\", \"\\u{1b}\"]"));
    // Letters and symbols beyond ASCII are not escaped.
    EXPECT_EQ(LogText::quoted(QString::fromUtf8("Größe ⌘V")), QString::fromUtf8("\"Größe ⌘V\""));
}

TEST(LogText, RecordsListTheirFieldsByLabel)
{
    EXPECT_EQ(LogText::record(QStringLiteral("QMTime"), {{QStringLiteral("value"), QStringLiteral("0")},
                                                         {QStringLiteral("timescale"), QStringLiteral("600")}}),
              QStringLiteral("QMTime(value: 0, timescale: 600)"));
    // Without fields the parentheses remain.
    EXPECT_EQ(LogText::record(QStringLiteral("Empty"), {}), QStringLiteral("Empty()"));
}

} // namespace
