/*
 * Checks the rule for hiding overlays and the stored preference behind it. The preference is read
 * again at every call, so each step writes a setting and asks anew.
 */
#include "stage/PlaybackAppearance.h"

#include "support/StageTestSupport.h"

#include <gtest/gtest.h>

TEST(PlaybackAppearanceTest, OverlaysHideOnlyWhilePlayingClean)
{
    EXPECT_TRUE(PlaybackAppearance::showsOverlays(false, false));
    EXPECT_TRUE(PlaybackAppearance::showsOverlays(false, true));
    EXPECT_TRUE(PlaybackAppearance::showsOverlays(true, false));
    EXPECT_FALSE(PlaybackAppearance::showsOverlays(true, true));
}

TEST(PlaybackAppearanceTest, CleanPlaybackIsOnUntilFalseIsStored)
{
    EXPECT_EQ(PlaybackAppearance::cleanPreferenceKey(), QStringLiteral("playback.cleanPreview"));
    // Starts from no stored value, so the default is what gets read.
    stagetest::clearSettings();
    EXPECT_TRUE(PlaybackAppearance::isCleanPlayback()) << "a fresh installation plays clean";
    stagetest::settings().setValue(PlaybackAppearance::cleanPreferenceKey(), false);
    EXPECT_FALSE(PlaybackAppearance::isCleanPlayback());
    // A value that cannot be read as a flag counts as on, like a missing one.
    stagetest::settings().setValue(PlaybackAppearance::cleanPreferenceKey(), QStringLiteral("not a flag"));
    EXPECT_TRUE(PlaybackAppearance::isCleanPlayback());
    // Leaves no stored value behind for tests that run later.
    stagetest::clearSettings();
}
