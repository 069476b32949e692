/*
 * Checks seeking, stepping, playing and looping on a controller whose clock the tests move by
 * hand. Transport puts a one-second composition on the player and records the times told to the
 * observer. Transport operations finish on the event loop, so settlesAt runs it until the
 * playhead, the time shown and the player agree. Frames 0 to 29 start within the second. The
 * duration itself, where frame 30 would start, can be reached by a seek, but goToEnd stops at
 * frame 29.
 */
#include "playback/PlaybackController.h"

#include "playback/PlaybackClock.h"

#include "render/CompositionFixtures.h"
#include "support/PlaybackFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <cmath>
#include <vector>

using namespace fixtures;
using namespace playbackfixtures;

namespace {

// A one-second, 30 fps composition of one solid, built and on the player.
struct Transport {
    // Not owned: the clock belongs to the player side once the controller is made, so this pointer
    // is good only as long as the controller lives.
    ManualClock* clock = nullptr;
    std::unique_ptr<PlaybackController> controller;
    // The times passed to the observer, oldest first. Tests clear it to look at the reports of one
    // step alone.
    std::vector<QMTime> told;
    QMProject project;
    Composition composition;

    explicit Transport(std::optional<QMTimeRange> workArea = std::nullopt)
    {
        auto ownedClock = std::make_unique<ManualClock>();
        // The plain pointer has to be taken before the move, which leaves ownedClock empty.
        clock = ownedClock.get();
        controller = makeController(std::move(ownedClock));
        const QMSize size(32, 24);
        Layer solid = solidLayer(QMColor(1, 0, 0, 1), size, QPointF(0, 0));
        solid.timeRange = QMTimeRange(QMTime::zero, QMTime::fromSeconds(1));
        composition = compositionOf(size, {solid});
        composition.duration = QMTime::fromSeconds(1);
        composition.workArea = workArea;
        project = QMProject::make({.compositions = CowVector<Composition>({composition})});
        controller->update(project, composition);
        // A constructor can't use ASSERT, which returns from the function, so these checks record
        // a failure and carry on.
        EXPECT_TRUE(runEventLoopUntil([&] { return !controller->isBuilding(); }));
        EXPECT_NE(controller->player().currentItem(), nullptr);
        // Set after the build, so told starts without reports from it. The callback holds this, so
        // a Transport must stay where it was constructed.
        controller->setOnTimeChange([this](const QMTime& t) { told.push_back(t); });
    }

    // The qualified name is needed because this member hides the fixture function of the same
    // name.
    bool seekTo(const QMTime& t) { return playbackfixtures::seekTo(*controller, t); }
    // Lets the queued seek of a transport operation run and land.
    bool settlesAt(const QMTime& t)
    {
        // The three are compared together because the playhead can move before the picture for
        // that time has arrived.
        return runEventLoopUntil([&] {
            return controller->currentTime() == t && controller->displayedTime() == t
                && controller->player().currentTime() == t;
        });
    }
};

} // namespace

TEST(PlaybackControllerTransportTest, SeeksSnapToTheFrameStartWithinZeroAndTheDuration)
{
    Transport transport;
    struct Case {
        double seconds;
        QMTime expected;
    };
    // At 30 fps, 0.51 s is 15.3 frames and snaps down to 15, and 29.5 frames snaps down to 29. The
    // times -2 and 20 lie outside the composition and are held to zero and one second.
    for (const Case& c : {Case{0.51, frame(15)}, Case{-2, QMTime::zero}, Case{20, QMTime::fromSeconds(1)},
                          Case{29.5 / 30, frame(29)}}) {
        SCOPED_TRACE(c.seconds);
        transport.told.clear();
        EXPECT_TRUE(transport.seekTo(QMTime::fromSeconds(c.seconds)));
        EXPECT_EQ(transport.controller->currentTime(), c.expected);
        EXPECT_EQ(transport.controller->displayedTime(), c.expected);
        EXPECT_EQ(transport.controller->player().currentTime(), c.expected);
        // One seek tells the observer once, and with the snapped time rather than the time asked
        // for.
        EXPECT_EQ(transport.told, std::vector<QMTime>{c.expected});
    }
}

TEST(PlaybackControllerTransportTest, OnlyTheNewestOfOverlappingSeeksLands)
{
    Transport transport;
    // The loop does not run between the two calls, so the second seek arrives before the first can
    // land. The first future must still finish, with false, or code waiting on it would hang.
    QFuture<bool> first = transport.controller->seek(frame(10));
    QFuture<bool> second = transport.controller->seek(frame(20));
    ASSERT_TRUE(runEventLoopUntil([&] { return first.isFinished() && second.isFinished(); }));
    EXPECT_FALSE(first.result());
    EXPECT_TRUE(second.result());
    EXPECT_EQ(transport.controller->displayedTime(), frame(20));
}

TEST(PlaybackControllerTransportTest, AUsersSeekWinsOverARefreshSeekAskedForBeforeIt)
{
    // The refresh's seek still queued, or already asked of the player.
    for (const int turnsBeforeTheSeek : {0, 1}) {
        SCOPED_TRACE(turnsBeforeTheSeek);
        Transport transport;
        ASSERT_TRUE(transport.seekTo(frame(5)));
        // A look-only edit while paused asks for the frame under the playhead again.
        Composition faded = transport.composition;
        faded.layers.mutableAt(0).transform.opacity = AnimatedProperty::fromDouble(40);
        transport.project.updateComposition(faded.id, [&](Composition& c) { c = faded; });
        // Being paused at frame 5, the update asks for frame 5 again. If that seek landed after
        // the user's, it would pull the playhead back from 20 to 5.
        transport.controller->update(transport.project, faded);
        for (int turn = 0; turn < turnsBeforeTheSeek; ++turn)
            QCoreApplication::processEvents();
        QFuture<bool> seeking = transport.controller->seek(frame(20));
        ASSERT_TRUE(runEventLoopUntil([&] { return seeking.isFinished(); }));
        EXPECT_TRUE(seeking.result());
        // Once everything has landed, the playhead, the time shown, the
        // player and its picture all stand at the user's time.
        runEventLoopUntil([] { return false; }, std::chrono::milliseconds(200));
        // Checked after the extra wait, because a late refresh could still move one of these once
        // the user's seek has finished.
        EXPECT_EQ(transport.controller->currentTime(), frame(20));
        EXPECT_EQ(transport.controller->displayedTime(), frame(20));
        EXPECT_EQ(transport.controller->player().currentTime(), frame(20));
        EXPECT_EQ(transport.controller->player().currentFrameTime(), frame(20));
    }
}

TEST(PlaybackControllerTransportTest, WithoutACompositionASeekMovesOnlyThePlayheadUnsnapped)
{
    // Queued calls need a QCoreApplication, so it must exist before the loop is run below.
    ensureCoreApplication();
    PlaybackController controller(std::make_unique<Player>(std::make_unique<ManualClock>(), nullptr));
    // 1.01 s is 30.3 frames at 30 fps, so snapping would visibly change it.
    const QMTime t = QMTime::fromSeconds(1.01);
    QFuture<bool> seeking = controller.seek(t);
    // With nothing to show, the future is finished when seek returns, and its false says that no
    // picture landed although the playhead moved.
    ASSERT_TRUE(seeking.isFinished());
    EXPECT_FALSE(seeking.result());
    EXPECT_EQ(controller.currentTime(), t);
    EXPECT_EQ(controller.displayedTime(), QMTime::zero);
    // Neither call has a composition to work from. The wait has to run out with the playhead still
    // at t.
    controller.stepFrames(1);
    controller.goToEnd();
    EXPECT_FALSE(runEventLoopUntil([&] { return controller.currentTime() != t; }, std::chrono::milliseconds(100)));
}

TEST(PlaybackControllerTransportTest, GoToStartAndEndFollowTheRenderRange)
{
    {
        Transport whole;
        whole.controller->goToEnd();
        EXPECT_TRUE(whole.settlesAt(frame(29)));
        whole.controller->goToStart();
        EXPECT_TRUE(whole.settlesAt(QMTime::zero));
    }
    // The range is a start and a length: six frames from frame 6 end at 12, so the last one is 11.
    Transport workArea(QMTimeRange(frame(6), frame(6)));
    workArea.controller->goToEnd();
    EXPECT_TRUE(workArea.settlesAt(frame(11)));
    // stop returns to the start of the work area, not to time zero.
    workArea.controller->stop();
    EXPECT_TRUE(workArea.settlesAt(frame(6)));
}

TEST(PlaybackControllerTransportTest, StepsMoveByFramesAndStopAtZeroAndTheDuration)
{
    Transport transport;
    // A step back from zero stays there. The later steps add up from where the one before settled:
    // 1, then 6, then 4.
    transport.controller->stepFrames(-1);
    EXPECT_TRUE(transport.settlesAt(QMTime::zero));
    transport.controller->stepFrames(1);
    EXPECT_TRUE(transport.settlesAt(frame(1)));
    transport.controller->stepFrames(5);
    EXPECT_TRUE(transport.settlesAt(frame(6)));
    transport.controller->stepFrames(-2);
    EXPECT_TRUE(transport.settlesAt(frame(4)));
    // A seek may stand on the duration itself, and a step forward from there must not go beyond
    // it.
    ASSERT_TRUE(transport.seekTo(QMTime::fromSeconds(1)));
    transport.controller->stepFrames(1);
    EXPECT_TRUE(transport.settlesAt(QMTime::fromSeconds(1)));
}

TEST(PlaybackControllerTransportTest, PlayFromTheLastFrameStartsOverAndEarlierPlaysOn)
{
    Transport transport;
    // Frame 29 is the last, so playing on from it would end almost at once, and play goes back to
    // zero instead.
    ASSERT_TRUE(transport.seekTo(frame(29)));
    transport.controller->play();
    EXPECT_TRUE(transport.controller->isPlaying());
    EXPECT_TRUE(transport.settlesAt(QMTime::zero));
    EXPECT_TRUE(transport.controller->player().isPlaying());

    transport.controller->togglePlayback();
    EXPECT_FALSE(transport.controller->isPlaying());
    EXPECT_FALSE(transport.controller->player().isPlaying());
    ASSERT_TRUE(transport.seekTo(frame(28)));
    transport.controller->togglePlayback();
    EXPECT_TRUE(transport.controller->isPlaying());
    // The clock is not advanced, so the playhead has to rest at 28. A change within the wait would
    // mean that play had started over here too.
    EXPECT_FALSE(runEventLoopUntil([&] { return transport.controller->currentTime() != frame(28); },
                                   std::chrono::milliseconds(100)));
}

TEST(PlaybackControllerTransportTest, GoToStartThenPlayPlaysFromTheStart)
{
    Transport transport(QMTimeRange(frame(6), frame(12)));
    ASSERT_TRUE(transport.seekTo(frame(15)));
    // The loop does not run between these calls. play must start from frame 6, the target of the
    // pending seek, and not from 15, and that seek must not stop playback.
    transport.controller->goToStart();
    transport.controller->play();
    EXPECT_TRUE(transport.settlesAt(frame(6)));
    EXPECT_TRUE(transport.controller->isPlaying());
    EXPECT_TRUE(transport.controller->player().isPlaying());
}

TEST(PlaybackControllerTransportTest, TheObserverFollowsPlaybackOncePerFrame)
{
    Transport transport;
    transport.controller->play();
    transport.told.clear();
    // 0.2 s at 30 fps is six frames, and the clock jumps there in one go, so frame 6 is the single
    // time to be told.
    transport.clock->advance(0.2);
    EXPECT_TRUE(runEventLoopUntil([&] { return transport.controller->currentTime() == frame(6); }));
    EXPECT_EQ(transport.controller->displayedTime(), frame(6));
    // Many reports at one time tell it once.
    EXPECT_FALSE(runEventLoopUntil([&] { return transport.told.size() > 1; }, std::chrono::milliseconds(100)));
    EXPECT_EQ(transport.told, std::vector<QMTime>{frame(6)});
}

TEST(PlaybackControllerTransportTest, TheEndOfTheWorkAreaLoopsToItsStartOrPauses)
{
    for (const bool looping : {true, false}) {
        SCOPED_TRACE(looping);
        Transport transport(QMTimeRange(frame(6), frame(6)));
        transport.controller->setLooping(looping);
        ASSERT_TRUE(transport.seekTo(frame(9)));
        transport.controller->play();
        // Six frames on from 9 is 15, beyond the end of the work area at 12.
        transport.clock->advance(0.2);
        if (looping) {
            EXPECT_TRUE(transport.settlesAt(frame(6)));
            EXPECT_TRUE(transport.controller->isPlaying());
            EXPECT_TRUE(transport.controller->player().isPlaying());
        } else {
            EXPECT_TRUE(runEventLoopUntil([&] { return !transport.controller->isPlaying(); }));
            EXPECT_FALSE(transport.controller->player().isPlaying());
            // Without looping the playhead stays at 15, the time reached when the end was noticed,
            // and is not taken back to 12.
            EXPECT_EQ(transport.controller->currentTime(), frame(15));
        }
    }
}

TEST(PlaybackControllerTransportTest, TheEndOfTheItemPausesThereOrLoops)
{
    for (const bool looping : {false, true}) {
        SCOPED_TRACE(looping);
        Transport transport;
        transport.controller->setLooping(looping);
        ASSERT_TRUE(transport.seekTo(frame(24)));
        transport.controller->play();
        // A full second from frame 24 runs well past the end of the item, so the time must be held
        // there or wrap to zero.
        transport.clock->advance(1);
        if (looping) {
            EXPECT_TRUE(transport.settlesAt(QMTime::zero));
            // The player may start again later than the seek to zero lands, so its playing is
            // waited for on its own.
            EXPECT_TRUE(runEventLoopUntil([&] { return transport.controller->player().isPlaying(); }));
            EXPECT_TRUE(transport.controller->isPlaying());
        } else {
            EXPECT_TRUE(runEventLoopUntil([&] { return !transport.controller->isPlaying(); }));
            EXPECT_TRUE(transport.settlesAt(QMTime::fromSeconds(1)));
        }
    }
}
