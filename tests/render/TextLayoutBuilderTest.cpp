#include "render/TextLayoutBuilder.h"

#include "PlainText.h"
#include "support/EventLoop.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TextContent textOf(const QString& string)
{
    ensureCoreApplication();
    return plainText(string);
}

} // namespace

TEST(TextLayoutBuilderTest, FontIsTheNamedFaceElseTheBoldSystemFont)
{
    TextContent text = textOf(QStringLiteral("A"));
    text.fontName = QStringLiteral("DejaVuSans-Bold");
    const QFontInfo named(TextLayoutBuilder::font(text));
    EXPECT_EQ(named.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(named.styleName(), QStringLiteral("Bold"));
    EXPECT_EQ(named.pixelSize(), 40); // a point of text is a pixel

    text.fontName = QStringLiteral("No Such Font Anywhere");
    text.fontSize = 33;
    const QFontInfo fallback(TextLayoutBuilder::font(text));
    EXPECT_TRUE(fallback.bold());
    EXPECT_EQ(fallback.pixelSize(), 33);
    // And the text is still laid out.
    EXPECT_GT(TextLayoutBuilder::measure(text, std::nullopt).width(), 10);
}

// Nimbus Sans comes as OpenType and as Type 1 files under different
// foundries, not every one with every style: each face is still found.
TEST(TextLayoutBuilderTest, EveryFaceOfAFamilyInstalledBySeveralFoundriesIsFound)
{
    TextContent text = textOf(QStringLiteral("A"));
    const struct {
        const char* name;
        const char* style;
        bool bold;
        bool italic;
    } faces[] = {
        {"NimbusSans-Regular", "Regular", false, false},
        {"NimbusSans-Italic", "Italic", false, true},
        {"NimbusSans-Bold", "Bold", true, false},
        {"NimbusSans-BoldItalic", "Bold Italic", true, true},
    };
    for (const auto& face : faces) {
        text.fontName = QString::fromLatin1(face.name);
        const QFontInfo found(TextLayoutBuilder::font(text));
        // Qt names the foundry after the family when there are several.
        EXPECT_TRUE(found.family().startsWith(QStringLiteral("Nimbus Sans"))) << face.name;
        EXPECT_EQ(found.styleName(), QString::fromLatin1(face.style)) << face.name;
        EXPECT_EQ(found.weight() >= QFont::Bold, face.bold) << face.name;
        EXPECT_EQ(found.italic(), face.italic) << face.name;
    }
}

TEST(TextLayoutBuilderTest, OutlineIsAPercentageOfTheFontSizeAndNeedsAVisibleColour)
{
    TextContent text = textOf(QStringLiteral("Outline"));
    text.fontSize = 60;
    text.strokeWidth = 6;
    EXPECT_EQ(TextLayoutBuilder::attributedString(text).strokeWidthPercent, -10);
    EXPECT_DOUBLE_EQ(TextLayoutBuilder::attributedString(text).strokeWidth(), 6);

    // A tiny font divides by 1, not by its size.
    text.fontSize = 0.5;
    EXPECT_EQ(TextLayoutBuilder::attributedString(text).strokeWidthPercent, -600);

    text.strokeColor = QMColor(0, 0, 0, 0);
    EXPECT_FALSE(TextLayoutBuilder::attributedString(text).strokeWidthPercent);
}

TEST(TextLayoutBuilderTest, PaddingIsTheLargestNeedRoundedUp)
{
    struct Case {
        const char* name;
        double background; // alpha of the background colour
        double backgroundPadding;
        double strokeWidth;
        double strokeAlpha;
        bool shadow;
        double shadowAlpha;
        double expected;
    };
    const Case cases[] = {
        {"nothing", 0, 16, 0, 1, false, 1, 0},
        {"background, outline and shadow", 1, 12, 3, 1, true, 1, 13},
        {"negative background padding", 1, -8, 0, 1, false, 1, 0},
        {"fractional background padding", 1, 2.2, 0, 1, false, 1, 3},
        {"background padding without a background", 0, 40, 0, 1, false, 1, 0},
        {"invisible outline", 0, 0, 50, 0, false, 1, 0},
        {"invisible shadow still counts", 0, 0, 0, 1, true, 0, 13},
    };
    for (const Case& c : cases) {
        TextContent text = textOf(QStringLiteral("x"));
        text.backgroundColor = QMColor(0, 0, 0, c.background);
        text.backgroundPadding = c.backgroundPadding;
        text.strokeWidth = c.strokeWidth;
        text.strokeColor = QMColor(1, 0, 0, c.strokeAlpha);
        text.hasShadow = c.shadow;
        text.shadowColor = QMColor(0, 0, 0, c.shadowAlpha);
        text.shadowBlur = 4;
        text.shadowOffset = QMPoint(2, -5);
        EXPECT_EQ(TextLayoutBuilder::padding(text), c.expected) << c.name;
    }
}

TEST(TextLayoutBuilderTest, RevealCountsCharactersAsReadersSeeThem)
{
    struct Case {
        double percent;
        QString string;
        qint64 expected;
    };
    const QString ten = QStringLiteral("abcdefghij");
    const QString accented = QStringLiteral("e\u0301e\u0301e\u0301"); // three characters, six code units
    const Case cases[] = {
        {50, QString(), 0}, {100, QString(), 0}, {100, ten, 10},
        {250, ten, 10},     {0, ten, 0},         {-3, ten, 0},
        {1, ten, 1},        {0.01, ten, 1},      {40, ten, 4},
        {41, ten, 5},       {45, ten, 5},        {50, QStringLiteral("abcde"), 3},
        {100, accented, 3}, {34, accented, 2},   {std::nan(""), ten, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLayoutBuilder::revealedCount(c.percent, c.string), c.expected)
            << c.percent << " of " << c.string.toStdString();
}

TEST(TextLayoutBuilderTest, HiddenPartBeginsAtACharacterAndKeepsItsPlace)
{
    TextContent text = textOf(QStringLiteral("e\u0301a\r\nb"));
    // Characters: "é" (two code units), "a", the line break, "b".
    const auto hiddenFrom = [&](qint64 revealed) {
        return TextLayoutBuilder::attributedString(text, revealed).hiddenFrom;
    };
    const TextLayoutBuilder::StyledText full = TextLayoutBuilder::attributedString(text);
    EXPECT_EQ(full.string, QStringLiteral("e\u0301a") + QChar(QChar::LineSeparator) + QStringLiteral("b"));
    EXPECT_EQ(full.hiddenFrom, full.string.size());
    EXPECT_EQ(hiddenFrom(4), full.string.size());
    EXPECT_EQ(hiddenFrom(99), full.string.size());
    EXPECT_EQ(hiddenFrom(-2), 0);
    EXPECT_EQ(hiddenFrom(0), 0);
    EXPECT_EQ(hiddenFrom(1), 2); // after the accent, never between it and its letter
    EXPECT_EQ(hiddenFrom(3), 4); // the CR LF pair is one character and one separator

    // The laid-out size does not depend on what is shown.
    text.string = QStringLiteral("Type on\nover two lines");
    const QSizeF whole = TextLayoutBuilder::boundingSize(TextLayoutBuilder::attributedString(text), std::nullopt);
    for (const qint64 revealed : {0, 3, 12})
        EXPECT_EQ(TextLayoutBuilder::boundingSize(TextLayoutBuilder::attributedString(text, revealed), std::nullopt),
                  whole);
}

TEST(TextLayoutBuilderTest, MeasureWrapsAtTheMaximumWidth)
{
    TextContent text = textOf(QStringLiteral("Several words that make one long line"));
    const QSizeF line = TextLayoutBuilder::measure(text, std::nullopt);
    EXPECT_GT(line.width(), 400);
    EXPECT_LT(line.height(), 80);
    EXPECT_EQ(line.width(), std::ceil(line.width()));

    const QSizeF wrapped = TextLayoutBuilder::measure(text, 200);
    EXPECT_LE(wrapped.width(), 200);
    EXPECT_GT(wrapped.height(), 2.5 * line.height());

    // Line spacing sits between lines; padding on every side.
    text.string = QStringLiteral("two\nlines");
    const QSizeF two = TextLayoutBuilder::measure(text, std::nullopt);
    text.lineSpacing = 30;
    text.backgroundColor = QMColor(0, 0, 0, 1);
    text.backgroundPadding = 10;
    EXPECT_EQ(TextLayoutBuilder::measure(text, std::nullopt), two + QSizeF(20, 50));

    // Letter spacing widens every character.
    text.lineSpacing = 0;
    text.letterSpacing = 10;
    EXPECT_GE(TextLayoutBuilder::measure(text, std::nullopt).width(), two.width() + 20 + 40);
}

TEST(TextLayoutBuilderTest, SizesFromDamagedFilesStayFinite)
{
    // A font size of 1e9 is laid out at the largest size a picture could
    // hold; spacing of 1e300 does not overflow the layout.
    TextContent text = textOf(QStringLiteral("Huge"));
    text.fontSize = 1e9;
    text.letterSpacing = 1e300;
    const QSizeF huge = TextLayoutBuilder::measure(text, std::nullopt);
    EXPECT_TRUE(std::isfinite(huge.width()) && std::isfinite(huge.height()));
    EXPECT_GT(huge.height(), 16384);

    text.fontSize = -4;
    text.letterSpacing = 0;
    EXPECT_EQ(QFontInfo(TextLayoutBuilder::font(text)).pixelSize(), 12);
}
