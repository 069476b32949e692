/*
 * Pins the shared palette, fonts and colour helpers to the exact values the interface relies on.
 * Colours and fonts are read through static accessors that hand out references to one shared
 * object, so both values and addresses are compared. The last test reads one colour from many
 * threads at once, and the others run on a single thread.
 */
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <thread>
#include <vector>

namespace {

TEST(ThemeTest, AccentMutedIsTheAccentSeenThrough)
{
    const QColor& accent = QMTheme::Palette::accent();
    const QColor& muted = QMTheme::Palette::accentMuted();
    // rgb() leaves opacity out (it reports alpha as opaque), so this compares only red, green and
    // blue.
    EXPECT_EQ(muted.rgb(), accent.rgb());
    // QColor stores components as 16-bit integers, so 0.22 comes back slightly off and needs a
    // tolerance.
    EXPECT_NEAR(muted.alphaF(), 0.22, 1e-3);
    EXPECT_NEAR(accent.redF(), 0.31, 1e-3);
    EXPECT_NEAR(accent.greenF(), 0.6, 1e-3);
    EXPECT_NEAR(accent.blueF(), 1.0, 1e-3);
}

TEST(ThemeTest, GreysAreOpaqueAndEvenAndKeepTheirOrder)
{
    const QColor greys[] = {
        QMTheme::Palette::canvasBackground(), QMTheme::Palette::panelBackground(), QMTheme::Palette::trackAlternate(),
        QMTheme::Palette::divider(),          QMTheme::Palette::textPrimary(),     QMTheme::Palette::graphGrid(),
    };
    for (const QColor& grey : greys) {
        // Exact comparison holds here because equal inputs are stored as equal integers, whatever
        // the rounding.
        EXPECT_EQ(grey.redF(), grey.greenF());
        EXPECT_EQ(grey.greenF(), grey.blueF());
        EXPECT_EQ(grey.alphaF(), 1.0f);
    }
    // 0.145 lies strictly between 0.11 and 0.15, not rounded onto either.
    EXPECT_LT(QMTheme::Palette::trackBackground().redF(), QMTheme::Palette::trackAlternate().redF());
    EXPECT_LT(QMTheme::Palette::trackAlternate().redF(), QMTheme::Palette::panelHeader().redF());
    EXPECT_NEAR(QMTheme::Palette::trackAlternate().redF(), 0.145, 1e-3);
    // Two names, one value.
    EXPECT_EQ(QMTheme::Palette::brandGold(), QMTheme::Palette::workArea());
}

TEST(ThemeTest, NumberFontsHaveDigitsOfEqualWidth)
{
    for (const QFont* font : {&QMTheme::Typography::value(), &QMTheme::Typography::timecode()}) {
        const QFontMetricsF metrics(*font);
        // The digit 1 is the narrow one in many proportional fonts, so it is the reference the
        // wider digits must match. Unequal widths would make a running number jitter.
        const double one = metrics.horizontalAdvance(QStringLiteral("1111"));
        for (const char* digits : {"0000", "4444", "8888"})
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromLatin1(digits)), one) << digits;
    }
    EXPECT_EQ(QMTheme::Typography::panelTitle().stretch(), int(QFont::Condensed));
    EXPECT_EQ(QMTheme::Typography::panelTitle().pixelSize(), 11);
    EXPECT_EQ(QMTheme::Typography::timecode().pixelSize(), 13);
    EXPECT_EQ(QMTheme::Typography::sectionHeading().weight(), QFont::DemiBold);
}

TEST(ThemeTest, OpacityIsReplacedAndStyleSheetsGetTheSameColour)
{
    const QColor accent = QMTheme::Palette::accent();
    // Multiplying the two opacities would give 0.125, while replacing gives 0.25.
    const QColor faint = QMTheme::withAlpha(QMTheme::withAlpha(accent, 0.5), 0.25);
    EXPECT_EQ(faint.rgb(), accent.rgb());
    EXPECT_NEAR(faint.alphaF(), 0.25, 1e-3) << "replaced, not multiplied";
    EXPECT_EQ(QMTheme::css(QColor(255, 128, 0)), QStringLiteral("rgba(255,128,0,1)"));
}

TEST(ThemeTest, ValuesAreMadeOnceEvenWhenFirstReadFromManyThreads)
{
    std::vector<const QColor*> seen(16);
    std::vector<std::thread> readers;
    // The vector has its final size before the threads start, and each thread writes only its own
    // element, so no lock is needed.
    for (size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&seen, i] { seen[i] = &QMTheme::Palette::Channel::effect(); });
    // Joining makes the writes visible to the loop below, and a std::thread destroyed while still
    // joinable would end the program.
    for (std::thread& reader : readers)
        reader.join();
    // Addresses are compared, since two separately built but equal colours would pass a comparison
    // by value.
    for (const QColor* color : seen)
        EXPECT_EQ(color, &QMTheme::Palette::Channel::effect());
    EXPECT_NEAR(QMTheme::Palette::Channel::effect().redF(), 0.58, 1e-3);
    EXPECT_EQ(&QMTheme::Typography::label(), &QMTheme::Typography::label());
}

} // namespace
