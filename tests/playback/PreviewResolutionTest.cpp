/*
 * Pins the order of the preview resolutions, their scales and names, and the exact matching of raw
 * strings.
 */
#include "playback/PreviewResolution.h"

#include <gtest/gtest.h>

TEST(PreviewResolutionTest, FourCasesInOrderWithTheirScalesAndNames)
{
    EXPECT_EQ(allCases<PreviewResolution>(),
              (std::vector<PreviewResolution>{PreviewResolution::full, PreviewResolution::half,
                                              PreviewResolution::third, PreviewResolution::quarter}));
    EXPECT_EQ(scale(PreviewResolution::full), 1);
    EXPECT_EQ(scale(PreviewResolution::half), 0.5);
    // EXPECT_EQ compares doubles exactly, so these digits must parse to the double nearest 1/3,
    // which they do.
    EXPECT_EQ(scale(PreviewResolution::third), 0.3333333333333333);
    EXPECT_EQ(scale(PreviewResolution::quarter), 0.25);
    EXPECT_EQ(displayName(PreviewResolution::half), QStringLiteral("Half"));
    EXPECT_EQ(rawValue(PreviewResolution::third), QStringLiteral("third"));
    // Exactly the four lower-case words.
    EXPECT_EQ(fromRawValue<PreviewResolution>(QStringLiteral("third")), PreviewResolution::third);
    // A display name, an empty string and stray spaces each give no case.
    for (const char* text : {"Half", "", " half", "full "})
        EXPECT_FALSE(fromRawValue<PreviewResolution>(QString::fromUtf8(text))) << text;
}
