// The player's footage decoded ahead while it plays: frames in order from
// the queues, none read ahead while paused, a seek that starts it again
// from the new place, a layer whose footage ends, and a file deleted while
// it plays.

#include "playback/Player.h"

#include "render/CacheFolder.h"
#include "render/CompositionFixtures.h"
#include "support/EventLoop.h"
#include "support/TestClocks.h"
#include "support/TestMedia.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace fixtures;

namespace {

QMTime frameAt30(qint64 index)
{
    return QMTime(index, 30);
}

// A 64 × 48, 30 fps composition of three seconds showing a numbered clip
// (every frame different) over `range`, played on a clock the test moves.
class PlayerReadAheadTest : public testing::Test {
protected:
    void SetUp() override
    {
        QM_REQUIRE_FFMPEG();
        ensureCoreApplication();
        useTemporaryCacheFolder();
        clipPath = folder.filePath(QStringLiteral("numbered.mp4"));
        ASSERT_EQ(testmedia::numberedClip(clipPath, QStringLiteral("30"), 3, 15), QString());
        reference = testmedia::referenceFrames(clipPath, 64, 48, folder.filePath(QStringLiteral("frames.raw")));
        ASSERT_EQ(reference.frames.size(), 90u);
        clock = new ManualClock;
        player = std::make_unique<Player>(std::unique_ptr<PlaybackClock>(clock), nullptr);
    }

    void load(QMTimeRange range = QMTimeRange(QMTime::zero, QMTime::fromSeconds(3)))
    {
        MediaAsset clip;
        clip.name = QStringLiteral("Numbered");
        clip.path = clipPath;
        clip.hasVideoTrack = true;
        Layer layer(clip.name, LayerContent::video(clip.id), range);
        layer.transform.position = AnimatedProperty::fromPoint(32, 24);
        Composition composition = compositionOf(QMSize(64, 48), {layer});
        composition.duration = QMTime::fromSeconds(3);
        const QMProject project = QMProject::make({.compositions = {composition}, .assets = {clip}});
        player->replaceCurrentItem(
            std::make_shared<const AssembledComposition>(CompositionAssembler().assemble(composition, project)));
    }

    // Moves the clock on frame by frame to frame `last`, each frame shown
    // in its turn; the clip frames they show.
    std::vector<int> playTo(qint64 last)
    {
        std::vector<int> shown;
        const qint64 from =
            player->currentFrameTime() ? qint64(std::lround(player->currentFrameTime()->seconds() * 30)) : 0;
        for (qint64 n = from + 1; n <= last; ++n) {
            // A hair over a frame, so that rounding never leaves it short.
            clock->advance(1.0 / 30 + 1e-7);
            if (!runEventLoopUntil([&] { return player->currentFrameTime() == frameAt30(n); }))
                return shown;
            shown.push_back(testmedia::closestFrame(player->currentFrame(), reference).index);
        }
        return shown;
    }

    static std::vector<int> counting(int from, int to)
    {
        std::vector<int> frames;
        for (int n = from; n <= to; ++n)
            frames.push_back(n);
        return frames;
    }

    QTemporaryDir folder;
    QString clipPath;
    testmedia::ReferenceFrames reference;
    ManualClock* clock = nullptr;
    std::unique_ptr<Player> player;
};

} // namespace

TEST_F(PlayerReadAheadTest, PlayingTakesTheFootageReadAheadAndAPauseStopsIt)
{
    load();
    const QFuture<bool> start = player->seek(QMTime::zero);
    ASSERT_TRUE(runEventLoopUntil([&] { return start.isFinished(); }));
    ASSERT_EQ(player->currentFrameTime(), QMTime::zero);
    EXPECT_EQ(player->footageTracksReadingAhead(), 0);

    player->play();
    EXPECT_EQ(player->footageTracksReadingAhead(), 1);
    EXPECT_EQ(playTo(20), counting(1, 20));
    const Player::FrameCounts playing = player->frameCounts();
    EXPECT_GE(playing.footageReadAhead, 20);
    EXPECT_EQ(playing.footageDecodedOnDemand, 0);

    // Paused, nothing is read ahead, and a seek decodes its frame itself.
    player->pause();
    EXPECT_TRUE(runEventLoopUntil([&] { return player->footageTracksReadingAhead() == 0; }));
    const QFuture<bool> seek = player->seek(frameAt30(50));
    ASSERT_TRUE(runEventLoopUntil([&] { return seek.isFinished(); }));
    EXPECT_TRUE(seek.result());
    EXPECT_EQ(testmedia::closestFrame(player->currentFrame(), reference).index, 50);
    EXPECT_EQ(player->footageTracksReadingAhead(), 0);

    // Playing again reads ahead from there.
    player->play();
    EXPECT_EQ(playTo(60), counting(51, 60));
    EXPECT_EQ(player->frameCounts().footageDecodedOnDemand, 0);
}

TEST_F(PlayerReadAheadTest, PlayingStartsOnceItsFirstFramesAreDrawn)
{
    // On a clock that passes while frames are drawn, the time spent opening
    // the footage and drawing the first frames (a second here) is not
    // played: those frames are shown in their turn, none of them late.
    clock = new ManualClock(true);
    player = std::make_unique<Player>(std::unique_ptr<PlaybackClock>(clock), nullptr);
    load();
    player->play();
    clock->advance(1.0);
    EXPECT_TRUE(player->isWaitingForFirstFrames());
    EXPECT_EQ(player->currentTime(), QMTime::zero);
    ASSERT_TRUE(runEventLoopUntil([&] { return !player->isWaitingForFirstFrames(); }));
    EXPECT_GE(player->frameCounts().drawn, Player::maxFramesInFlight);
    EXPECT_EQ(player->currentTime(), QMTime::zero);
    EXPECT_EQ(player->currentFrameTime(), QMTime::zero);
    EXPECT_EQ(playTo(2), counting(1, 2));

    // A seek while playing waits for its frames the same way; but playing
    // was under way, and the picture stood still for the second it waited:
    // those thirty frame periods count as dropped.
    EXPECT_EQ(player->frameCounts().dropped, 0);
    const QFuture<bool> seek = player->seek(frameAt30(60));
    clock->advance(1.0);
    ASSERT_TRUE(runEventLoopUntil([&] { return seek.isFinished() && !player->isWaitingForFirstFrames(); }));
    EXPECT_EQ(player->currentTime(), frameAt30(60));
    EXPECT_EQ(playTo(62), counting(61, 62));
    EXPECT_EQ(player->frameCounts().dropped, 30);
}

TEST_F(PlayerReadAheadTest, ASeekWhilePlayingReadsAheadFromTheNewPlace)
{
    load();
    player->play();
    EXPECT_EQ(playTo(10), counting(1, 10));
    // Forwards past what was read ahead, then back: the seek's frame and
    // those after it come from the queue (a frame the worker was starting
    // on as the seek came may be decoded on its own).
    for (const qint64 target : {70, 25}) {
        const qint64 before = player->frameCounts().footageReadAhead;
        const QFuture<bool> seek = player->seek(frameAt30(target));
        ASSERT_TRUE(runEventLoopUntil([&] { return seek.isFinished(); }));
        EXPECT_TRUE(seek.result());
        EXPECT_EQ(testmedia::closestFrame(player->currentFrame(), reference).index, target);
        EXPECT_EQ(playTo(target + 8), counting(int(target) + 1, int(target) + 8));
        EXPECT_GE(player->frameCounts().footageReadAhead - before, 9);
    }
    EXPECT_EQ(player->footageTracksReadingAhead(), 1);
}

TEST_F(PlayerReadAheadTest, ReadingAheadEndsWithTheFootageWhilePlayingGoesOn)
{
    // The clip shows for the first second of three.
    load(QMTimeRange(QMTime::zero, QMTime::fromSeconds(1)));
    player->play();
    EXPECT_EQ(playTo(29), counting(1, 29));
    playTo(40);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(runEventLoopUntil([&] { return player->footageTracksReadingAhead() == 0; }));
    // The black background after the footage.
    EXPECT_EQ(player->currentFrame().pixel(32, 24), qRgba(0, 0, 0, 255));
}

TEST_F(PlayerReadAheadTest, AFileDeletedWhilePlayingNeverStallsPlayback)
{
    load();
    int ends = 0;
    QObject::connect(player.get(), &Player::didPlayToEnd, [&] { ++ends; });
    player->play();
    EXPECT_EQ(playTo(5), counting(1, 5));
    ASSERT_TRUE(QFile::remove(clipPath));
    // Every frame is still shown in its turn, to the end.
    EXPECT_EQ(playTo(89).size(), 84u);
    clock->advance(0.1);
    EXPECT_TRUE(runEventLoopUntil([&] { return ends == 1; }));
    // A seek back can no longer open the file: the frame is drawn without it.
    const QFuture<bool> seek = player->seek(frameAt30(10));
    ASSERT_TRUE(runEventLoopUntil([&] { return seek.isFinished(); }));
    EXPECT_TRUE(seek.result());
    EXPECT_EQ(player->currentFrame().pixel(32, 24), qRgba(0, 0, 0, 255));
}
