/*
 * Drives MediaPreviewPlayer through loading, seeking, marking, playing and tearing down. The
 * fixture's player runs on a ManualClock that moves only when a test advances it, while loads and
 * decoded frames arrive through the event loop, so tests run the loop until a condition holds.
 * Pictures are identified by finding the closest frame in a reference set taken from the same
 * clip. The sound test builds a player of its own with an output it can pull from.
 */
#include "playback/MediaPreviewPlayer.h"

#include "platform/media/MediaAccessManager.h"
#include "support/EventLoop.h"
#include "support/TestClocks.h"
#include "support/TestMedia.h"
#include "support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;

namespace {

// An output the test may pull, standing in for the audio thread; it counts
// as having played nothing, so the test's clock is never overtaken by it.
class PulledAudioOutput final : public AudioOutput {
public:
    bool start(Render render) override
    {
        m_render = std::move(render);
        ++starts;
        return true;
    }
    void stop() override { m_render = nullptr; }
    // Progress is whatever nanosecond count the test has stored in played; pulling samples does
    // not move it.
    std::chrono::nanoseconds playedTime() const override { return std::chrono::nanoseconds(played.load()); }
    // Samples are interleaved stereo, so 4800 frames fill 9600 floats. The buffer starts at zero,
    // so a pull before start or after stop gives silence.
    std::vector<float> pull(qint64 frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        if (m_render)
            m_render(out.data(), frames);
        return out;
    }

    int starts = 0;
    std::atomic<qint64> played = 0;

private:
    Render m_render;
};

QMTime timeInSeconds(double s)
{
    return QMTime::fromSeconds(s);
}

class MediaPreviewPlayerTest : public testing::Test {
protected:
    // The core application is set up before the player is made. The raw clock pointer is taken
    // before ownership moves into the player, and must not be used once the player is gone.
    MediaPreviewPlayerTest()
    {
        ensureCoreApplication();
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        player = std::make_unique<MediaPreviewPlayer>(std::move(owned), nullptr, access);
    }

    // A 64 × 48 clip at 30 fps whose frames all look different.
    QString clip(double length = 4)
    {
        // The length is part of the name, so clips of 2 s and 4 s in one folder stay apart, and a
        // second call for the same length reuses the file already made.
        const QString path = folder.filePath(QStringLiteral("clip-%1.mp4").arg(length));
        if (!QFile::exists(path)) {
            const QString said = testmedia::numberedClip(path, QStringLiteral("30"), length, 15);
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        }
        return path;
    }

    static MediaAsset assetFor(const QString& path, MediaKind kind = MediaKind::video)
    {
        // The 9 s given here matches none of the clips, so a test that finds 4 s knows the
        // duration came from the media and not from the asset.
        return MediaAsset{.name = QStringLiteral("clip"), .kind = kind, .path = path, .duration = timeInSeconds(9)};
    }

    // Waits for a picture as well as a duration, so it suits video only: a sound file never gets a
    // frame, and its test waits for the duration alone.
    bool loadReady(const QString& path)
    {
        player->load(assetFor(path));
        return runEventLoopUntil([&] { return player->duration().isPositive() && !player->currentFrame().isNull(); });
    }

    // Which frame of the clip the picture on screen is.
    int shownFrame(const QString& path)
    {
        // The reference frames are made on the first call and kept for the rest of the test. A
        // later call with another path would still be compared with the first clip, so use one
        // clip per test here.
        if (!reference)
            reference = std::make_unique<testmedia::ReferenceFrames>(
                testmedia::referenceFrames(path, 64, 48, folder.filePath(QStringLiteral("frames.raw"))));
        return testmedia::closestFrame(player->currentFrame(), *reference).index;
    }

    // Lets the clock run `s` seconds and the player's timers see it.
    void play(double s)
    {
        // The clock moves first, then the loop runs for 120 ms of real time so that timers fire
        // and read the new time. In the other order they would still read the old one.
        clock->advance(s);
        runEventLoop(120ms);
    }

    QTemporaryDir folder;
    // Declared before the player that is built with it, so it is destroyed after the player.
    MediaAccessManager access{BookmarkFacility::noBookmarks()};
    ManualClock* clock = nullptr;
    std::unique_ptr<MediaPreviewPlayer> player;
    std::unique_ptr<testmedia::ReferenceFrames> reference;
};

TEST_F(MediaPreviewPlayerTest, LoadErrorsSayWhatWentWrongAndNothingPlays)
{
    QFile text(folder.filePath(QStringLiteral("notes.mov")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all");
    text.close();

    struct Case {
        QString path;
        QString error; // empty: the reader's own description
        bool hasItem;
    };
    // The first two paths fail before there is an item. The text file can be opened, so an item
    // exists and the error comes from reading it.
    const Case cases[] = {
        {folder.filePath(QStringLiteral("gone.mov")), QStringLiteral("This file is missing on disk."), false},
        // A folder exists, yet no media file can be opened there.
        {folder.path(), QStringLiteral("Could not open this file."), false},
        {text.fileName(), QString(), true},
    };
    for (const Case& c : cases) {
        player->load(assetFor(c.path));
        // One player loads all the cases in turn, so a load has to drop the previous error. A
        // stale one would end this wait at once, and the folder would be reported with the missing
        // file's text.
        ASSERT_TRUE(runEventLoopUntil([&] { return player->loadError().has_value(); })) << c.path.toStdString();
        if (!c.error.isEmpty())
            EXPECT_EQ(*player->loadError(), c.error);
        else
            EXPECT_FALSE(player->loadError()->isEmpty());
        EXPECT_EQ(player->hasItem(), c.hasItem);
        EXPECT_TRUE(player->duration().isZero());
        player->play();
        EXPECT_FALSE(player->isPlaying());
        player->seek(timeInSeconds(1));
        EXPECT_TRUE(player->currentTime().isZero());
    }
}

TEST_F(MediaPreviewPlayerTest, OnceReadyTheWholeClipIsSelectedAndTheFirstFrameShows)
{
    QM_REQUIRE_FFMPEG();
    const QString path = clip();
    int outPoints = 0;
    // Connected before the load, so the change of the out point made when the clip becomes ready
    // is counted.
    QObject::connect(player.get(), &MediaPreviewPlayer::outPointChanged, [&] { ++outPoints; });
    ASSERT_TRUE(loadReady(path));
    EXPECT_NEAR(player->duration().seconds(), 4.0, 0.05);
    EXPECT_EQ(player->outPoint(), player->duration());
    EXPECT_TRUE(player->inPoint().isZero());
    EXPECT_FALSE(player->hasTrimmedSelection());
    EXPECT_FALSE(player->loadError().has_value());
    EXPECT_EQ(shownFrame(path), 0);
    EXPECT_GE(outPoints, 1);

    player->seek(timeInSeconds(1));
    player->markIn();
    EXPECT_TRUE(player->hasTrimmedSelection());
    player->clearSelection();
    EXPECT_TRUE(player->inPoint().isZero());
    EXPECT_EQ(player->outPoint(), player->duration());
    EXPECT_FALSE(player->hasTrimmedSelection());
}

TEST_F(MediaPreviewPlayerTest, MarksKeepAThirtiethOfASecondBetweenThem)
{
    QM_REQUIRE_FFMPEG();
    ASSERT_TRUE(loadReady(clip()));
    // 20000 / 600000 is one thirtieth of a second, one frame of the 30 fps clip.
    const QMTime gap = MediaPreviewPlayer::minimumSelection;
    EXPECT_EQ(gap, QMTime(20000, 600000));

    // In at 2 s, then out at 1 s: the out point goes just after the in point.
    player->seek(timeInSeconds(2));
    player->markIn();
    player->seek(timeInSeconds(1));
    player->markOut();
    EXPECT_EQ(player->inPoint(), timeInSeconds(2));
    EXPECT_EQ(player->outPoint(), timeInSeconds(2) + gap);

    // Out at 0.5 s, then in at 3 s: the in point goes just before it.
    player->clearSelection();
    // With the in point back at zero, an out mark at 0.5 s is taken as it is. Against the earlier
    // in point of 2 s it would be pushed to just after 2 s.
    player->seek(timeInSeconds(0.5));
    player->markOut();
    player->seek(timeInSeconds(3));
    player->markIn();
    EXPECT_EQ(player->outPoint(), timeInSeconds(0.5));
    EXPECT_EQ(player->inPoint(), timeInSeconds(0.5) - gap);
    EXPECT_EQ(player->selectionDuration(), gap);
}

TEST_F(MediaPreviewPlayerTest, SeeksAreExactClampedAndTheNewestWins)
{
    QM_REQUIRE_FFMPEG();
    const QString path = clip();
    player->seek(timeInSeconds(2));
    EXPECT_TRUE(player->currentTime().isZero()) << "before the media is ready";
    ASSERT_TRUE(loadReady(path));

    player->seek(timeInSeconds(-1));
    EXPECT_TRUE(player->currentTime().isZero());
    player->seek(timeInSeconds(60));
    EXPECT_EQ(player->currentTime(), player->duration());

    // Far apart, one after another without waiting: only the last lands.
    int frames = 0;
    QObject::connect(player.get(), &MediaPreviewPlayer::frameChanged, [&] { ++frames; });
    // No event loop runs between these calls, nor since the two clamped seeks above, so the single
    // frame counted below has to be the one for 37/30 s.
    player->seek(QMTime(100, 30));
    player->seek(QMTime(7, 30));
    player->seek(QMTime(37, 30));
    EXPECT_EQ(player->currentTime(), QMTime(37, 30)) << "the playhead moves at once";
    ASSERT_TRUE(runEventLoopUntil([&] { return frames > 0; }));
    // Gives a late frame from an earlier seek time to arrive; checked at once, the count would be
    // one even if another were on its way.
    runEventLoop(300ms);
    EXPECT_EQ(shownFrame(path), 37);
    EXPECT_EQ(frames, 1) << "no earlier seek's frame came after it";
}

TEST_F(MediaPreviewPlayerTest, ATrimmedSelectionPlaysFromItsInPointAndStopsOnItsOutPoint)
{
    QM_REQUIRE_FFMPEG();
    ASSERT_TRUE(loadReady(clip()));
    player->seek(timeInSeconds(1));
    player->markIn();
    player->seek(timeInSeconds(1.5));
    player->markOut();
    player->seek(timeInSeconds(3)); // past the out point

    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), timeInSeconds(1)) << "play starts over from the in point";
    play(0.2);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->currentTime().seconds(), 1.2, 0.001);
    // 1.2 s + 0.5 s would be 1.7 s, past the out point, so playback stops and the playhead is set
    // to exactly 1.5 s.
    play(0.5);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), timeInSeconds(1.5)) << "the playhead rests on the out point";

    // Resting on the out point counts as being at the end, so play starts from the in point again.
    player->play();
    EXPECT_EQ(player->currentTime(), timeInSeconds(1));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MediaPreviewPlayerTest, PlayingToTheEndReturnsToTheInPoint)
{
    QM_REQUIRE_FFMPEG();
    const QString path = clip(2);
    ASSERT_TRUE(loadReady(path));
    player->seek(timeInSeconds(1.5));
    player->play();
    // 1.5 s + 0.25 s = 1.75 s, which is frame 52 at 30 fps. Decoding lags behind the clock, so the
    // check below waits for frame 50 or later.
    play(0.25);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(runEventLoopUntil([&] { return shownFrame(path) >= 50; })) << "pictures follow the clock";
    // This passes the 2 s end. With nothing trimmed the playhead goes back to the in point, unlike
    // a trimmed selection, where it rests on the out point.
    play(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(player->currentTime().isZero()) << "back at the in point, which is zero";
    ASSERT_TRUE(runEventLoopUntil([&] { return shownFrame(path) == 0; }));
}

TEST_F(MediaPreviewPlayerTest, SoundGoesToTheOutputFromThePlayhead)
{
    const QString path = folder.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(testmedia::writeFloatWav(path, 48000, 2, testmedia::sine(96000, 2, 48000, 440, 0.5)));
    auto output = std::make_unique<PulledAudioOutput>();
    // Kept because the output itself moves into the player; valid only while audible lives.
    PulledAudioOutput* sound = output.get();
    auto owned = std::make_unique<ManualClock>();
    MediaPreviewPlayer audible(std::move(owned), std::move(output), access);
    audible.load(assetFor(path, MediaKind::audio));
    ASSERT_TRUE(runEventLoopUntil([&] { return audible.duration().isPositive(); }));
    EXPECT_NEAR(audible.duration().seconds(), 2.0, 0.01);
    EXPECT_TRUE(audible.currentFrame().isNull());

    audible.seek(timeInSeconds(1));
    audible.play();
    EXPECT_EQ(sound->starts, 1);
    // 4800 frames are a tenth of a second, 44 full waves at 440 Hz, so the peak comes very near
    // the amplitude of 0.5.
    const std::vector<float> heard = sound->pull(4800);
    float peak = 0;
    for (float sample : heard)
        peak = std::max(peak, std::abs(sample));
    EXPECT_NEAR(peak, 0.5, 0.02);

    // The output's progress is the clock.
    sound->played = 500'000'000;
    runEventLoop(80ms);
    EXPECT_NEAR(audible.currentTime().seconds(), 1.5, 0.001);
}

TEST_F(MediaPreviewPlayerTest, TearingDownTwiceOrBeforeAnyLoadIsHarmless)
{
    player->tearDown();
    player->tearDown();
    EXPECT_FALSE(player->hasItem());
    QM_REQUIRE_FFMPEG();
    // A player that has been torn down can load again; the second round then tears it down while
    // it is playing.
    ASSERT_TRUE(loadReady(clip()));
    player->play();
    player->tearDown();
    player->tearDown();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->hasItem());
    EXPECT_TRUE(player->currentFrame().isNull());
}

} // namespace
