/*
 * Runs a real CameraCaptureSession over a generated provider and checks it from permissions and
 * device choice to the finished movie on disk. A test edits the settings it shares with the
 * provider, then calls prepare again to make the session see them. Preparing, recording and
 * finishing go on while the event loop turns, so every wait runs the loop instead of sleeping.
 * Failures reach the tests by three ways: a future, a thrown exception, or the session's
 * lastError, and the helpers turn the first two into text that can be compared.
 */
#include "capture/CameraCaptureSession.h"

#include "GeneratedCameraProvider.h"
#include "capture/CaptureError.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using capture::CaptureDevice;
using capturetest::GeneratedProvider;

namespace {

// A fresh home directory, provider settings and session for each test, so recordings and device
// lists never carry over from one test to another.
class CameraCaptureSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // Turns the outcome of a future into text: empty for success, "cancelled" for
    // CaptureCancelled, otherwise the error's description. The event loop runs first, because
    // waitForFinished alone would block the thread that may have to deliver the result; it is then
    // called for its other effect, rethrowing the exception stored in the future.
    template <class T>
    static QString failureOf(QFuture<T> future)
    {
        EXPECT_TRUE(runEventLoopUntil([&] { return future.isFinished(); }));
        try {
            future.waitForFinished();
        } catch (const CaptureCancelled&) {
            return QStringLiteral("cancelled");
        } catch (const std::exception& error) {
            return captureErrorDescription(error);
        }
        return {};
    }
    // The same for calls that throw directly. A lambda lands here because it cannot match
    // QFuture<T>, while a future takes the template above.
    static QString failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& error) {
            return captureErrorDescription(error);
        }
        return {};
    }

    // Prepares and requires a running session. The future's outcome is dropped, since a device
    // that fails to open leaves it successful and shows in lastError, which the assertion prints.
    // The return type must stay void for ASSERT_TRUE to compile.
    void prepared()
    {
        failureOf(session.prepare());
        ASSERT_TRUE(session.isSessionRunning()) << session.lastError().value_or(QString()).toStdString();
    }
    QStringList movies() const
    {
        return QDir(home.path() + QStringLiteral("/Quillmoor/Recordings")).entryList({QStringLiteral("*.mov")});
    }

    // The order of these members matters. The directory must exist before XDG_DATA_HOME is pointed
    // at it, and both must be in place before the session is built. Destruction runs backwards, so
    // the session is gone before its directory is removed.
    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    // Shared with the provider, so a change made here after the session is built is still seen by
    // it.
    std::shared_ptr<GeneratedProvider::Settings> settings = std::make_shared<GeneratedProvider::Settings>();
    CameraCaptureSession session{std::make_unique<GeneratedProvider>(settings)};
};

TEST_F(CameraCaptureSessionTest, PermissionsDecideWhatRunsAndWhatIsSaid)
{
    // Camera refused: its notice alone, nothing runs.
    settings->cameraAccess = false;
    settings->microphoneAccess = false;
    // A refused permission is no failure of the future: it finishes normally and only the notice
    // tells of it.
    EXPECT_EQ(failureOf(session.prepare()), QString());
    EXPECT_EQ(session.permissionDeniedMessage(), CameraCaptureSession::cameraDeniedMessage());
    EXPECT_FALSE(session.permissionDeniedMessage()->contains(QStringLiteral("System Settings")));
    EXPECT_FALSE(session.isSessionRunning());
    EXPECT_EQ(failureOf([&] { session.beginRecording(); }), QStringLiteral("The camera preview is not running."));

    // Microphone refused: its notice, the camera runs, the movie is silent.
    settings->cameraAccess = true;
    // The same session is prepared again, which shows that a refusal is not final: access is asked
    // anew. The microphone is still refused from the start of the test.
    prepared();
    EXPECT_EQ(session.permissionDeniedMessage(), CameraCaptureSession::microphoneDeniedMessage());
    EXPECT_TRUE(session.permissionDeniedMessage()->endsWith(QStringLiteral("Recording will be silent.")));
    session.beginRecording();
    runEventLoop(std::chrono::milliseconds(500));
    const QFuture<QString> movie = session.finishRecording();
    ASSERT_EQ(failureOf(movie), QString());
    const MediaProbe probe = MediaProbe::probe(movie.result());
    EXPECT_TRUE(probe.hasVideo());
    EXPECT_FALSE(probe.hasAudio());
}

TEST_F(CameraCaptureSessionTest, TheSelectionIsKeptWhileListedAndRepairedOtherwise)
{
    // Nothing has been prepared yet, so the first camera and microphone are already selected by
    // construction alone.
    EXPECT_EQ(session.selectedVideoID(), QStringLiteral("cam0"));
    EXPECT_EQ(session.selectedAudioID(), QStringLiteral("mic0"));
    session.setSelectedVideoID(QStringLiteral("cam1"));
    session.setSelectedAudioID(std::nullopt);
    prepared();
    EXPECT_EQ(session.selectedVideoID(), QStringLiteral("cam1"));
    EXPECT_EQ(session.selectedAudioID(), QStringLiteral("mic0")); // none is repaired to the first
    // Index 1 is cam1, the selected camera. With it gone the next prepare falls back to cam0, the
    // first one left; with no microphone at all there is nothing to fall back to and the selection
    // becomes empty.
    settings->cameras.erase(settings->cameras.begin() + 1);
    settings->microphones.clear();
    prepared();
    EXPECT_EQ(session.selectedVideoID(), QStringLiteral("cam0"));
    EXPECT_FALSE(session.selectedAudioID());
}

TEST_F(CameraCaptureSessionTest, ReconfigurationFailuresAreTold)
{
    struct Case {
        const char* name;
        std::vector<CaptureDevice> cameras;
        QString expected;
    };
    const Case cases[] = {
        {"no camera", {}, QStringLiteral("No camera is available.")},
        {"a device that gives no picture",
         {{QStringLiteral("soundOnly"), QStringLiteral("Odd"), QStringLiteral("v4l2")}},
         QStringLiteral("Could not connect to the selected capture device.")},
        {"a device that cannot be opened",
         {{QStringLiteral("busy"), QStringLiteral("Test Camera"), QStringLiteral("v4l2")}},
         QStringLiteral("Test Camera could not be opened: Device or resource busy")},
    };
    // One session goes through all the cases, so each must also replace the error the case before
    // it left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->cameras = c.cameras;
        EXPECT_EQ(failureOf(session.prepare()), QString());
        EXPECT_EQ(session.lastError(), c.expected);
        EXPECT_FALSE(session.isSessionRunning());
    }

    // A choice applied later that fails is told too; a good one runs.
    settings->cameras = GeneratedProvider::Settings().cameras;
    prepared();
    settings->cameras.push_back({QStringLiteral("busy"), QStringLiteral("Test Camera"), QStringLiteral("v4l2")});
    // Lets the session list the new device before it is chosen; cam0 is kept meanwhile, as it is
    // still listed.
    failureOf(session.prepare());
    session.setSelectedVideoID(QStringLiteral("busy"));
    failureOf(session.applyDeviceSelection());
    EXPECT_EQ(session.lastError(), QStringLiteral("Test Camera could not be opened: Device or resource busy"));
    session.setSelectedVideoID(QStringLiteral("cam1"));
    failureOf(session.prepare());
    EXPECT_TRUE(session.isSessionRunning());
}

TEST_F(CameraCaptureSessionTest, RecordsAMovieAndRecordsAgainAfterwards)
{
    prepared();
    EXPECT_TRUE(runEventLoopUntil([&] { return !session.previewFrame().isNull(); }));
    EXPECT_EQ(session.previewFrame().size(), QSize(320, 240));
    // With the preview running but no recording begun, finishing gives the same message as having
    // no preview.
    EXPECT_EQ(failureOf(session.finishRecording()), QStringLiteral("The camera preview is not running."));

    QElapsedTimer wall;
    // Started before the recording, and read only after the finish, so the measured time is never
    // shorter than the recording itself.
    wall.start();
    session.beginRecording();
    EXPECT_EQ(failureOf([&] { session.beginRecording(); }), QStringLiteral("A recording is already in progress."));
    // Another choice while recording changes nothing of the session.
    const int opened = settings->camerasOpened;
    session.setSelectedVideoID(QStringLiteral("cam1"));
    failureOf(session.applyDeviceSelection());
    EXPECT_EQ(settings->camerasOpened, opened);
    runEventLoop(std::chrono::milliseconds(1500));
    const QFuture<QString> first = session.finishRecording();
    // Asked before the event loop turns again, while the first finish is pending. Both futures
    // must give the one movie, not an error or a second file.
    const QFuture<QString> same = session.finishRecording();
    ASSERT_EQ(failureOf(first), QString());
    const double recorded = wall.elapsed() / 1000.0;
    EXPECT_EQ(same.result(), first.result());
    EXPECT_TRUE(QFileInfo(first.result()).fileName().startsWith(QStringLiteral("Webcam-")));

    const MediaProbe probe = MediaProbe::probe(first.result(), MediaProbe::Accuracy::precise);
    ASSERT_EQ(probe.videoTracks.size(), 1u);
    EXPECT_EQ(probe.videoTracks[0].codecName, QStringLiteral("h264"));
    EXPECT_EQ(probe.videoTracks[0].naturalSize, QSize(320, 240));
    ASSERT_EQ(probe.audioTracks.size(), 1u);
    EXPECT_EQ(probe.audioTracks[0].codecName, QStringLiteral("aac"));
    EXPECT_EQ(probe.audioTracks[0].sampleRate, 48000);
    EXPECT_EQ(probe.audioTracks[0].channelCount, 2);
    // About the time recorded; a busy machine adds the samples the devices
    // had buffered when the recording began.
    EXPECT_GE(probe.duration.seconds(), 1.0);
    EXPECT_LE(probe.duration.seconds(), recorded + 1.0);
    // The generated pattern, whole and in colour, for a person to look at.
    const QImage frame = FrameGrabber(first.result()).imageAt(MediaTime::make(1, 2)).image;
    EXPECT_EQ(frame.size(), QSize(320, 240));
    if (const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS"); !folder.isEmpty())
        frame.save(QDir(folder).filePath(QStringLiteral("camera-recording.png")));

    // Still running: a second recording at once.
    EXPECT_TRUE(session.isSessionRunning());
    // No prepare in between: finishing ends the recording but leaves the devices open.
    session.beginRecording();
    runEventLoop(std::chrono::milliseconds(300));
    const QFuture<QString> second = session.finishRecording();
    ASSERT_EQ(failureOf(second), QString());
    // The two recordings may begin within a few seconds of each other and must still get names of
    // their own, or the second would replace the first.
    EXPECT_NE(second.result(), first.result());
    EXPECT_EQ(movies().size(), 2);
}

TEST_F(CameraCaptureSessionTest, StopWhileAFinishWaitsCancelsItAndKeepsTheMovie)
{
    prepared();
    session.beginRecording();
    runEventLoop(std::chrono::milliseconds(400));
    const QFuture<QString> waiting = session.finishRecording();
    // Called without turning the event loop after finishRecording, so the finish is still waiting
    // when the stop comes.
    session.stop();
    EXPECT_EQ(failureOf(waiting), QStringLiteral("cancelled"));
    EXPECT_FALSE(session.isSessionRunning());
    EXPECT_FALSE(session.isRecording());
    // The cancelled future says nothing about when the file is complete, so the directory is
    // polled. A movie still being written may not open yet; that MediaError counts as "not yet"
    // and the wait goes on.
    ASSERT_TRUE(runEventLoopUntil([&] {
        if (movies().size() != 1)
            return false;
        try {
            return MediaProbe::probe(home.path() + QStringLiteral("/Quillmoor/Recordings/") + movies()[0]).hasVideo();
        } catch (const MediaError&) {
            return false;
        }
    }));
}

} // namespace
