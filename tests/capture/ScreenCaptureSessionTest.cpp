/*
 * Drives a ScreenCaptureSession over a fake desktop and checks the choice of display, the output
 * size, excluded windows, snapshots and the ways a recording ends. Tests set displays, refusals
 * and failures in the state they share with the fake source, and read back from it the
 * configuration and counts the session caused. The usual path is prepare, choose a display,
 * beginRecording, feed pictures, drain the output handler, then finish or cancel. Results come as
 * futures, so the tests run the event loop until these have finished.
 */
#include "capture/ScreenCaptureSession.h"

#include "CaptureSamples.h"
#include "FakeScreenSource.h"
#include "capture/CaptureError.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using capture::ScreenDisplay;

namespace {

class ScreenCaptureSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        // The second display has no name, which brings out the label made from its id and size.
        // Its 64×48 pixels also keep the recorded pictures small.
        fake->displays = {{1001, QStringLiteral("HDMI-1"), 1920, 1080, {0, 0, 1920, 1080}},
                          {5, QString(), 64, 48, {1920, 0, 64, 48}}};
    }

    QString recordings() const { return home.path() + QStringLiteral("/Quillmoor/Recordings"); }
    QStringList files() const { return QDir(recordings()).entryList(QDir::Files | QDir::Hidden); }

    template <class T>
    static bool settle(const QFuture<T>& future)
    {
        // Runs the event loop instead of blocking on the future: work queued for this thread could
        // not run while the thread waits.
        return runEventLoopUntil([&] { return future.isFinished(); });
    }
    // The text a failed future carries; empty when it did not fail.
    template <class T>
    static QString failureOf(QFuture<T> future)
    {
        EXPECT_TRUE(settle(future));
        try {
            // The future has finished by now, so this does not wait; it rethrows the exception the
            // future holds, if there is one. A cancel is caught ahead of the general case so that
            // tests can tell it from a failure.
            future.waitForFinished();
        } catch (const CaptureCancelled&) {
            return QStringLiteral("cancelled");
        } catch (const std::exception& error) {
            return captureErrorDescription(error);
        }
        return {};
    }

    // Prepared on the small display and recording; a few pictures fed.
    void record()
    {
        session.prepare();
        session.setSelectedDisplayID(5);
        ASSERT_EQ(failureOf(session.beginRecording()), QString());
        ASSERT_TRUE(session.isRecording());
        for (int k = 0; k < 10; ++k)
            FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
        // Lets the pictures pass through the output handler before the caller goes on to stop or
        // cancel.
        session.outputHandler().drain();
    }

    QTemporaryDir home;
    // Members are built in this order and destroyed in reverse, so the variable is set before the
    // session exists and stays set until it is gone.
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    std::shared_ptr<FakeScreenSource::Shared> fake = std::make_shared<FakeScreenSource::Shared>();
    ScreenCaptureSession session{std::make_unique<FakeScreenSource>(fake)};
};

TEST_F(ScreenCaptureSessionTest, PrepareListsLabelsAndKeepsOrMovesTheSelection)
{
    session.prepare();
    ASSERT_EQ(session.displays().size(), 2u);
    EXPECT_EQ(session.displays()[0], (ScreenCaptureSession::DisplayItem{1001, QStringLiteral("HDMI-1"), 1920, 1080}));
    // With an empty name the label is built from the id and the size in pixels.
    EXPECT_EQ(session.displays()[1].name, QStringLiteral("Display 5 (64×48)"));
    EXPECT_EQ(session.selectedDisplayID(), 1001u);
    EXPECT_FALSE(session.lastError());

    session.setSelectedDisplayID(5);
    session.prepare();
    EXPECT_EQ(session.selectedDisplayID(), 5u);
    // Removes display 5, the selected one, so the selection falls back to the first display left.
    fake->displays.pop_back();
    session.prepare();
    EXPECT_EQ(session.selectedDisplayID(), 1001u);

    // Refused: the permission notice and the platform's text; lists kept.
    fake->refusal = QStringLiteral("The portal refused.");
    session.prepare();
    // A refusal sets two texts: the fixed permission notice, and the platform's own words in
    // lastError. The one display from the prepare before stays listed.
    EXPECT_EQ(session.permissionDeniedMessage(),
              CaptureError::description(CaptureError::Kind::screenPermissionDenied));
    EXPECT_EQ(session.lastError(), QStringLiteral("The portal refused."));
    EXPECT_EQ(session.displays().size(), 1u);

    // Nothing to capture: the display text, not the permission text.
    fake->refusal.reset();
    fake->displays.clear();
    // An empty desktop is not a refusal: the list and the selection are emptied, and the
    // permission notice from the previous prepare is cleared again.
    session.prepare();
    EXPECT_TRUE(session.displays().empty());
    EXPECT_FALSE(session.selectedDisplayID());
    EXPECT_EQ(session.lastError(), QStringLiteral("No display is available to capture."));
    EXPECT_FALSE(session.permissionDeniedMessage());
}

TEST_F(ScreenCaptureSessionTest, OutputSizeIsAtMost1920WideWithEvenSides)
{
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    // Widths above 1920 are scaled down, then both sides are lowered to an even number. For
    // 3000×1687 the height is 1687 × 1920 / 3000 = 1079.68, which ends at 1078, not 1080. Narrower
    // pictures keep their scale, so 1513×983 only loses one pixel each way. Sides below 2 become
    // 2, even when the other side is normal, as in 0×700.
    const Case cases[] = {
        {1512, 982, 1512, 982},   {1440, 900, 1440, 900},
        {2560, 1440, 1920, 1080}, {3840, 2160, 1920, 1080},
        {2000, 1001, 1920, 960},  {3000, 1687, 1920, 1078},
        {1513, 983, 1512, 982},   {0, 0, 2, 2},
        {0, 700, 2, 700},         {1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenCaptureSession::outputSize(c.width, c.height), QSize(c.expectedWidth, c.expectedHeight))
            << c.width << "x" << c.height;
    }
}

TEST_F(ScreenCaptureSessionTest, WithoutADisplayNothingStarts)
{
    // Before any prepare, and with a selection that is gone.
    EXPECT_EQ(failureOf(session.takeSnapshot()), QStringLiteral("No display is available to capture."));
    EXPECT_EQ(failureOf(session.beginRecording()), QStringLiteral("No display is available to capture."));
    session.prepare();
    // An id that is not listed can be set; it shows as a failure once a snapshot or a recording is
    // asked for.
    session.setSelectedDisplayID(77);
    EXPECT_EQ(failureOf(session.takeSnapshot()), QStringLiteral("No display is available to capture."));
    EXPECT_EQ(failureOf(session.beginRecording()), QStringLiteral("No display is available to capture."));
    EXPECT_FALSE(session.isRecording());
    // A stream that cannot be opened fails the start with its own text.
    session.setSelectedDisplayID(5);
    fake->openFailure = QStringLiteral("The display went away.");
    EXPECT_EQ(failureOf(session.beginRecording()), QStringLiteral("The display went away."));
    EXPECT_FALSE(session.isRecording());
    // The listing includes hidden files, so a leftover under a dot name would be noticed as well.
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(ScreenCaptureSessionTest, ExcludedWindowsAreTheListedOnesInTheDesktopsOrder)
{
    fake->windows = {40, 30, 20};
    session.prepare();
    session.setSelectedDisplayID(5);
    ASSERT_EQ(failureOf(session.beginRecording({20, 99, 40})), QString());
    ASSERT_TRUE(fake->configuration);
    // The desktop lists 40, 30, 20 and the caller asks for 20, 99, 40. Window 99 is not on the
    // desktop and drops out, 30 was not asked for, and the rest keep the desktop's order.
    EXPECT_EQ(fake->configuration->excludedWindows, (std::vector<quint32>{40, 20}));
    EXPECT_EQ(fake->configuration->size, QSize(64, 48));
    EXPECT_EQ(fake->configuration->framesPerSecond, 30);
    EXPECT_TRUE(fake->configuration->showsCursor);
    EXPECT_EQ(fake->windowQueries, 1);
    session.cancel();
    // A cancel takes effect through the event loop, so the next recording waits until the session
    // is neither recording nor stopping.
    EXPECT_TRUE(runEventLoopUntil([&] { return !session.isRecording() && !session.isStopping(); }));

    ASSERT_EQ(failureOf(session.beginRecording()), QString());
    EXPECT_TRUE(fake->configuration->excludedWindows.empty());
    // With nothing to exclude the desktop is not asked for its windows, so the count stays at one.
    EXPECT_EQ(fake->windowQueries, 1);
}

TEST_F(ScreenCaptureSessionTest, RecordFinishAndTheOrdersOfStopAndCancel)
{
    record();
    EXPECT_EQ(failureOf(session.beginRecording()), QStringLiteral("A recording is already in progress."));
    EXPECT_TRUE(session.isRecording());
    // A snapshot works while recording.
    const QFuture<QString> snapshot = session.takeSnapshot();
    ASSERT_TRUE(settle(snapshot));
    EXPECT_EQ(QImage(snapshot.result()).size(), QSize(64, 48));
    EXPECT_TRUE(QFileInfo(snapshot.result()).fileName().startsWith(QStringLiteral("Snapshot-")));

    const QFuture<QString> finished = session.finishRecording();
    // A second finish while the first is under way joins it: both give the same path, and the
    // stream is stopped once.
    const QFuture<QString> again = session.finishRecording();
    ASSERT_TRUE(settle(finished) && settle(again));
    EXPECT_EQ(again.result(), finished.result());
    EXPECT_TRUE(QFileInfo(finished.result()).fileName().startsWith(QStringLiteral("Screen-")));
    EXPECT_EQ(MediaProbe::probe(finished.result()).videoTracks.at(0).naturalSize, QSize(64, 48));
    EXPECT_FALSE(session.isRecording());
    EXPECT_EQ(fake->streamsStopped, 1);
    EXPECT_EQ(failureOf(session.finishRecording()), QStringLiteral("The camera preview is not running."));

    // A cancel that runs before a waiting finish: cancelled, no movie left.
    record();
    session.cancel();
    EXPECT_EQ(failureOf(session.finishRecording()), QStringLiteral("cancelled"));
    // The one movie is the one finished above; the cancelled recording added none.
    EXPECT_EQ(files().filter(QStringLiteral("Screen-")).size(), 1);

    // A finish whose stop runs first; the later cancel finds nothing to stop.
    record();
    const QFuture<QString> kept = session.finishRecording();
    session.cancel();
    EXPECT_EQ(failureOf(kept), QString());
    EXPECT_TRUE(QFileInfo::exists(kept.result()));
    // Nothing recording: cancel does nothing.
    session.cancel();
    runEventLoop(std::chrono::milliseconds(20));
    // The first movie and the kept one. The short run of the event loop before this gives a late
    // effect of the idle cancel time to show.
    EXPECT_EQ(files().filter(QStringLiteral("Screen-")).size(), 2);
}

TEST_F(ScreenCaptureSessionTest, AStreamFailingMidwayKeepsTheMovieAndEndsTheRecording)
{
    record();
    {
        const std::lock_guard lock(fake->lock);
        // Plays the platform's part: the stream ends by itself and gives its reason, without a
        // finish or a cancel from the session's user.
        fake->stopped(QStringLiteral("The device stopped."));
    }
    EXPECT_TRUE(runEventLoopUntil([&] { return !session.isRecording() && !session.isStopping(); }));
    EXPECT_EQ(session.lastError(), QStringLiteral("The device stopped."));
    // Unlike after a cancel, what was captured up to then stays on disk.
    EXPECT_EQ(files().filter(QStringLiteral("Screen-")).size(), 1);
    EXPECT_EQ(failureOf(session.finishRecording()), QStringLiteral("The camera preview is not running."));
}

TEST_F(ScreenCaptureSessionTest, AStreamWithoutSoundMakesASilentMovie)
{
    // Has to be set before record(), which is where the stream is opened.
    fake->withSound = false;
    record();
    const QFuture<QString> finished = session.finishRecording();
    ASSERT_EQ(failureOf(finished), QString());
    const MediaProbe probe = MediaProbe::probe(finished.result());
    EXPECT_TRUE(probe.hasVideo());
    EXPECT_FALSE(probe.hasAudio());
}

} // namespace
