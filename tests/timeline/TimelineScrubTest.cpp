/*
 * Drives a TimelineScrub against a fake player that logs the calls it gets, so that the tests can
 * compare the exact order of pausing, seeking and resuming. The fake leaves an ended scrub
 * unfinished until finishEnd() runs, which lets a test act in the gap before playback returns.
 */
#include "FakeScrubPlayer.h"

#include "model/animation/FrameRate.h"

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

QMTime scrubFrame(qint64 index)
{
    return FrameRate::fps30.timeForFrame(index);
}

Calls calls(const FakeScrubPlayer& player)
{
    return Calls(player.calls.begin(), player.calls.end());
}

} // namespace

TEST(TimelineScrubTest, AScrubWhilePausedNeitherPausesNorResumes)
{
    FakeScrubPlayer player;
    TimelineScrub scrub(player);
    scrub.scrub(scrubFrame(3));
    scrub.scrub(scrubFrame(9));
    scrub.endScrub();
    player.finishEnd();
    // Two scrubs in a row share one begin, and no pause or play appears as the player was not
    // playing.
    EXPECT_EQ(calls(player), (Calls{"begin", "scrub", "scrub", "end"}));
    EXPECT_EQ(player.times.back(), scrubFrame(9));
    // Ending again, or without a scrub, does nothing.
    scrub.endScrub();
    EXPECT_EQ(calls(player).size(), 4u);
}

TEST(TimelineScrubTest, PlaybackPausesForTheScrubAndResumesAfterThePreciseSeek)
{
    FakeScrubPlayer player;
    player.playing = true;
    TimelineScrub scrub(player);
    scrub.scrub(scrubFrame(3));
    EXPECT_FALSE(player.playing);
    EXPECT_TRUE(scrub.wasPlayingBeforeScrub());
    scrub.scrub(scrubFrame(5));
    scrub.endScrub();
    // This second end falls in the gap before the player has settled; the log below still holds a
    // single end and a single play.
    scrub.endScrub();
    EXPECT_FALSE(scrub.isScrubbing());
    EXPECT_FALSE(player.playing); // not before the player has settled
    player.finishEnd();
    EXPECT_TRUE(player.playing);
    EXPECT_FALSE(scrub.wasPlayingBeforeScrub());
    EXPECT_EQ(calls(player), (Calls{"pause", "begin", "scrub", "scrub", "end", "play"}));
}

TEST(TimelineScrubTest, AQuickSecondScrubTakesThePendingResumeOver)
{
    FakeScrubPlayer player;
    player.playing = true;
    TimelineScrub scrub(player);
    scrub.scrub(scrubFrame(3));
    scrub.endScrub();
    // The second scrub starts before the first one's end has finished.
    scrub.scrub(scrubFrame(8));
    player.finishEnd();
    EXPECT_FALSE(player.playing) << "no playback in the middle of the second scrub";
    scrub.endScrub();
    player.finishEnd();
    EXPECT_TRUE(player.playing);
    // One pause serves both scrubs: the second finds the player already stopped, yet playback
    // returns after it because it was running before the first.
    EXPECT_EQ(calls(player), (Calls{"pause", "begin", "scrub", "end", "begin", "scrub", "end", "play"}));
}
