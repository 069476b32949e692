/*
 * Drives a presentation window with keys and clicks and reads the effect back from the playback
 * controller it was given. The presenter is reached through static calls, so its window outlives a
 * single call and has to be dismissed after each test. A separate table checks how a frame is
 * fitted into the space available.
 */
#include "support/TestClocks.h"
#include "workspace/PresentationPresenter.h"

#include "playback/AudioOutput.h"
#include "playback/PlaybackClock.h"
#include "playback/PlaybackController.h"
#include "playback/Player.h"
#include "render/CacheFolder.h"
#include "support/EventLoop.h"
#include "support/Snapshot.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using FrozenClock = ManualClock;

class PresentationPresenterTest : public testing::Test {
protected:
    void SetUp() override
    {
        useTemporaryCacheFolder();
        // The clock moves only by hand and there is no audio output, so the playback time does not
        // run on during a test.
        playback = std::make_unique<PlaybackController>(
            std::make_unique<Player>(std::make_unique<FrozenClock>(), std::unique_ptr<AudioOutput>()));
        const QMProject project = QMProject::starter();
        playback->update(project, *project.activeComposition());
        // The build finishes through the event loop, so playback is ready before a test presents
        // it.
        ASSERT_TRUE(runEventLoopUntil([&] { return !playback->isBuilding(); }));
    }
    // Runs before `playback` is destroyed, so a test that stops early leaves no window behind.
    void TearDown() override { PresentationPresenter::dismiss(); }

    std::unique_ptr<PlaybackController> playback;
};

TEST_F(PresentationPresenterTest, PresentsOnceFromTheStartAndEndsOnEscape)
{
    // Moves off zero, so that the check for time zero below proves that presenting rewinds.
    playback->stepFrames(12);
    PresentationPresenter::present(playback.get());
    QWidget* window = PresentationPresenter::window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(PresentationPresenter::isPresenting());
    EXPECT_TRUE(playback->isPlaying());
    EXPECT_EQ(playback->currentTime(), QMTime::zero);
    saveSnapshot(*window, QStringLiteral("presentation-window"));

    // A second call keeps the window already open.
    PresentationPresenter::present(playback.get());
    EXPECT_EQ(PresentationPresenter::window(), window);

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(playback->isPlaying());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(playback->isPlaying());
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_TRUE(PresentationPresenter::isPresenting());

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(PresentationPresenter::isPresenting());
    EXPECT_FALSE(playback->isPlaying());

    PresentationPresenter::present(playback.get());
    EXPECT_TRUE(PresentationPresenter::isPresenting());
    QTest::mouseClick(PresentationPresenter::window(), Qt::LeftButton);
    EXPECT_FALSE(PresentationPresenter::isPresenting());
}

TEST_F(PresentationPresenterTest, ThePlayerGoingAwayEndsNothingButItsCalls)
{
    PresentationPresenter::present(playback.get());
    QWidget* window = PresentationPresenter::window();
    // The window stays open without its controller, and the Space below must do no harm.
    playback.reset();
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(PresentationPresenter::isPresenting());
    PresentationPresenter::dismiss();
    EXPECT_FALSE(PresentationPresenter::isPresenting());
}

TEST(PresentationPictureTest, TheWholeFrameIsShownCentred)
{
    // 1080 by 1920 in 1920 by 1080 scales by 0.5625 to a width of 607.5, leaving 656.25 on either
    // side. Small frames are enlarged, and an empty frame gives an empty rectangle.
    struct Case {
        QSizeF frame, bounds;
        QRectF expected;
    } cases[] = {
        {{1920, 1080}, {1920, 1200}, {0, 60, 1920, 1080}},
        {{1080, 1920}, {1920, 1080}, {656.25, 0, 607.5, 1080}},
        {{100, 100}, {400, 200}, {100, 0, 200, 200}},
        {{0, 0}, {400, 200}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresentationView::pictureRect(c.frame, c.bounds), c.expected);
}

} // namespace
