/*
 * Follows a screen recording from the controller's start to the finished movie in the document,
 * and through Escape, cancel and a writer that fails midway. A start minimises the document window
 * and shows a small panel; a stop closes the panel, brings the window back and imports the movie
 * into the project the recording was started from. The fixture's window operations write their
 * calls into a list, so tests can compare which ran and in what order. Pictures arrive only when a
 * test feeds them, and problems met while finishing are read from the workspace's editor.
 */
#include "capture/ScreenRecordingController.h"

#include "CaptureSamples.h"
#include "FakeScreenSource.h"
#include "capture/CaptureError.h"
#include "capture/RecordingIndex.h"
#include "capture/RecordingPanel.h"
#include "platform/media/FrameGrabber.h"
#include "platform/media/MediaProbe.h"
#include "support/EventLoop.h"
#include "support/FileSizeLimit.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"
#include "ui/state/EditorState.h"

#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ScreenRecordingControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        fake->displays = {{5, QStringLiteral("Test"), 64, 48, {0, 0, 64, 48}}};
        // start() takes no display and relies on the session's selection, which this prepare sets
        // to the one display listed.
        controller.session().prepare();
    }

    // The lambdas read the flags when they are called, so a test can change hasWindow or minimized
    // in the middle of a recording. Nothing is done to a real window; only the flag and the call
    // list change.
    ScreenRecordingController::WindowOperations operations()
    {
        ScreenRecordingController::WindowOperations ops;
        ops.documentWindow = [this]() -> QWidget* { return hasWindow ? &window : nullptr; };
        ops.isMinimized = [this](QWidget*) { return minimized; };
        ops.minimize = [this](QWidget*) {
            minimized = true;
            calls << QStringLiteral("minimize");
        };
        ops.restore = [this](QWidget*) {
            minimized = false;
            calls << QStringLiteral("restore");
        };
        ops.bringToFront = [this](QWidget*) { calls << QStringLiteral("front"); };
        return ops;
    }

    template <class T>
    static QString failureOf(QFuture<T> future)
    {
        EXPECT_TRUE(runEventLoopUntil([&] { return future.isFinished(); }));
        try {
            future.waitForFinished();
        } catch (const std::exception& error) {
            // A cancel is not told apart here, unlike in the session's tests: what comes back is
            // the text of whatever exception the future holds.
            return captureErrorDescription(error);
        }
        return {};
    }

    void startRecording()
    {
        ASSERT_EQ(failureOf(controller.start(workspace.context)), QString());
        ASSERT_TRUE(controller.isRecording());
        for (int k = 0; k < 5; ++k)
            FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
        // Makes sure the five pictures have passed the output handler before a test stops or
        // cancels.
        controller.session().outputHandler().drain();
    }

    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    std::shared_ptr<FakeScreenSource::Shared> fake = std::make_shared<FakeScreenSource::Shared>();
    // The window, the flags, the call list and the workspace stand before the controller, whose
    // operations use them. They are therefore ready when it is built and still there when it is
    // destroyed.
    QWidget window;
    bool hasWindow = true;
    bool minimized = false;
    QStringList calls;
    TestWorkspace workspace;
    ScreenRecordingController controller{
        std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(fake)), operations()};
};

TEST_F(ScreenRecordingControllerTest, ARecordingLandsInTheDocumentItWasStartedFrom)
{
    startRecording();
    EXPECT_EQ(calls, QStringList{QStringLiteral("minimize")});
    RecordingPanel* panel = controller.panel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(180, 40));
    const Qt::WindowFlags flags = panel->windowFlags();
    // Together these keep the panel above other windows without a frame and without taking the
    // keyboard focus from the program being recorded.
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint) && flags.testFlag(Qt::WindowStaysOnTopHint)
                && flags.testFlag(Qt::WindowDoesNotAcceptFocus) && flags.testFlag(Qt::Tool));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    // The panel's window is the one left out of the picture.
    EXPECT_TRUE(fake->configuration->excludedWindows.empty()); // the fake desktop lists no windows

    // Lets enough time pass that the last check can tell a time that was kept from one set back to
    // zero.
    EXPECT_TRUE(runEventLoopUntil([&] { return controller.elapsed() > 0.2; }));
    // Starting again while recording changes nothing.
    EXPECT_EQ(failureOf(controller.start(workspace.context)), QString());
    EXPECT_EQ(controller.panel(), panel);

    const QFuture<void> stopped = controller.stop();
    const QFuture<void> again = controller.stop(); // finds nothing recording
    EXPECT_TRUE(again.isFinished());
    // The panel goes as part of the call to stop(), before the movie is finished and imported.
    EXPECT_FALSE(controller.panel());
    ASSERT_TRUE(runEventLoopUntil([&] { return stopped.isFinished(); }));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("minimize"), QStringLiteral("restore"), QStringLiteral("front")}));
    const QMProject& project = workspace.document.project();
    // One asset, although stop() was called twice.
    ASSERT_EQ(project.assets.size(), 1u);
    EXPECT_EQ(project.activeComposition()->layers.size(), 1u);
    EXPECT_EQ(workspace.editor().statusMessage(),
              QStringLiteral("Screen recording — added %1 to the timeline.").arg(project.assets[0].name));
    // The time stays on show after the stop.
    EXPECT_GT(controller.elapsed(), 0.2);
}

TEST_F(ScreenRecordingControllerTest, AFailingStartLeavesNothingBehind)
{
    fake->openFailure = QStringLiteral("The display went away.");
    EXPECT_EQ(failureOf(controller.start(workspace.context)), QStringLiteral("The display went away."));
    EXPECT_FALSE(controller.panel());
    EXPECT_FALSE(controller.isRecording());
    // The list being empty shows that the window is not minimised when the stream cannot be
    // opened.
    EXPECT_TRUE(calls.isEmpty());
    // A later start works.
    fake->openFailure.reset();
    startRecording();
}

// Counts the keys that reach it.
class KeyTarget : public QWidget {
public:
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

TEST_F(ScreenRecordingControllerTest, EscapeWithAnyModifiersStopsAndReachesNothingElse)
{
    KeyTarget target;
    target.show();
    startRecording();
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers at once and passes the application's event filters first, so the result
    // can be checked on the next line. An ordinary key gets through during a recording.
    QApplication::sendEvent(&target, &other);
    EXPECT_EQ(target.keys, QList<int>{Qt::Key_A});
    EXPECT_TRUE(controller.isRecording());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier);
    QApplication::sendEvent(&target, &escape);
    EXPECT_EQ(target.keys, QList<int>{Qt::Key_A});
    // Waiting for the asset shows that Escape takes the path of a stop, which imports the movie,
    // and not that of a cancel.
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return !controller.isRecording() && workspace.document.project().assets.size() == 1; }));

    // Afterwards Escape reaches the window again.
    QKeyEvent later(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // With the recording over, the key is no longer swallowed and arrives as the second entry.
    QApplication::sendEvent(&target, &later);
    EXPECT_EQ(target.keys, (QList<int>{Qt::Key_A, Qt::Key_Escape}));
}

TEST_F(ScreenRecordingControllerTest, WindowsAreOnlyBroughtBackAsFarAsNeeded)
{
    // Restored by the user meanwhile: only brought to the front.
    startRecording();
    // Stands for the user opening the window again by hand. The stop then finds it not minimised
    // and leaves out the restore.
    minimized = false;
    const QFuture<void> first = controller.stop();
    EXPECT_TRUE(runEventLoopUntil([&] { return first.isFinished(); }));
    EXPECT_EQ(workspace.document.project().assets.size(), 1u);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("minimize"), QStringLiteral("front")}));

    // No document window: nothing minimised, the stop still imports.
    calls.clear();
    hasWindow = false;
    startRecording();
    const QFuture<void> stopped = controller.stop();
    EXPECT_TRUE(runEventLoopUntil([&] { return stopped.isFinished(); }));
    EXPECT_TRUE(calls.isEmpty());
    // One movie from each half of the test, both in the same document.
    EXPECT_EQ(workspace.document.project().assets.size(), 2u);
}

TEST_F(ScreenRecordingControllerTest, CancelKeepsNothingAndAStartDuringAStopIsIgnored)
{
    startRecording();
    controller.cancel();
    // The controller counts as not recording at once, while its session may still be busy ending
    // the stream. The two have to be asked separately.
    EXPECT_FALSE(controller.isRecording());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("minimize"), QStringLiteral("restore"), QStringLiteral("front")}));
    // The cancelled stop is still finishing: a start now is ignored.
    TestWorkspace other;
    // An ignored start finishes without a failure, so the caller gets no error; that nothing began
    // shows only in isRecording().
    EXPECT_EQ(failureOf(controller.start(other.context)), QString());
    EXPECT_FALSE(controller.isRecording());
    EXPECT_TRUE(
        runEventLoopUntil([&] { return !controller.session().isRecording() && !controller.session().isStopping(); }));
    // Gives a late import or a late alert the chance to appear before their absence is checked.
    runEventLoop(std::chrono::milliseconds(20));
    EXPECT_TRUE(workspace.document.project().assets.empty());
    EXPECT_TRUE(workspace.editor().errorMessage() == std::nullopt);

    // A stop whose movie could not be finished says so in the window.
    calls.clear();
    ASSERT_EQ(failureOf(controller.start(workspace.context)), QString());
    const QFuture<void> stopped = controller.stop(); // nothing was ever captured
    // The stop's own future still finishes. The failure is told through the editor's message, and
    // the window is brought back as after a good stop.
    EXPECT_TRUE(runEventLoopUntil([&] { return stopped.isFinished(); }));
    EXPECT_EQ(workspace.editor().errorMessage(), QStringLiteral("Could not write the recording file."));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("minimize"), QStringLiteral("restore"), QStringLiteral("front")}));
}

TEST_F(ScreenRecordingControllerTest, AWriterThatFailsEndsTheRecordingAtOnceAndSaysSoOnce)
{
    const QString recordings = home.path() + QStringLiteral("/Quillmoor/Recordings");
    struct Case {
        const char* name;
        // Breaks the writing after `written` seconds of pictures went in.
        double written;
        // The limit is handed back to the caller and holds for as long as the caller keeps it. A
        // way of breaking the writing that needs no limit returns an empty optional.
        std::function<std::optional<FileSizeLimit>(const QString& movie)> breakWriting;
        // Whether a part that plays is left on disk, which decides the wording of the alert and
        // what is checked in the folder.
        bool kept;
    };
    const std::vector<Case> cases{
        {"the disk fills up", 2.0,
         [](const QString& movie) {
             // Builds the limit inside the optional, so it is neither copied nor moved. It allows
             // 600 bytes beyond the file's present size, so further pictures soon run into it.
             return std::optional<FileSizeLimit>(std::in_place, QFileInfo(movie).size() + 600);
         },
         true},
        {"the folder goes before the first picture", 0,
         [&](const QString&) {
             // With written at 0 the first feed sends nothing, so the folder is gone before a
             // picture arrives.
             QDir(recordings).removeRecursively();
             return std::optional<FileSizeLimit>();
         },
         false},
    };
    fake->withSound = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        int alerts = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&workspace.editor(), &EditorState::errorMessageChanged,
                             [&] { alerts += workspace.editor().errorMessage() ? 1 : 0; });
        ASSERT_EQ(failureOf(controller.start(workspace.context)), QString());
        // Shared by both calls of feed, so the second goes on from the first one's last time
        // instead of starting over with times already used.
        double time = 0;
        const auto feed = [&](double until) {
            for (; time < until && controller.isRecording(); time += 1 / 30.0) {
                FakeScreenSource::feed(*fake, capturetest::picture(time));
                controller.session().outputHandler().drain();
                // A failure can reach the controller only if events run between the pictures.
                // Without this, isRecording() could stay true until the loop had sent everything.
                QCoreApplication::processEvents();
            }
        };
        feed(c.written);
        const QStringList before = QDir(recordings).entryList({QStringLiteral("*.mov")});
        const QString movie = before.isEmpty() ? QString() : recordings + QLatin1Char('/') + before.front();
        {
            // Lives until the end of this block, so the limit still holds while the failure is
            // dealt with and is lifted before the movie is probed.
            const std::optional<FileSizeLimit> limit = c.breakWriting(movie);
            feed(c.written + 2.0);
            // No Stop: the recording ends by itself as soon as the writer
            // fails, and says so.
            ASSERT_TRUE(runEventLoopUntil([&] { return alerts > 0; }, std::chrono::seconds(5)));
        }
        // Fed to the end, time would reach about written + 2.0. Staying below 1.9 means at least
        // the last few pictures, at 30 a second, were not sent.
        EXPECT_LT(time, c.written + 1.9) << "the pictures went on into a failed writer";
        EXPECT_FALSE(controller.isRecording());
        // The session must have finished as well, not only the controller, or the next start would
        // be ignored.
        EXPECT_FALSE(controller.session().isRecording() || controller.session().isStopping());
        EXPECT_FALSE(controller.panel());
        EXPECT_EQ(calls,
                  (QStringList{QStringLiteral("minimize"), QStringLiteral("restore"), QStringLiteral("front")}));
        const QString alert = workspace.editor().errorMessage().value_or(QString());
        if (c.kept) {
            // The system's own reason stands between the two fixed parts, so only the beginning
            // and the end are compared.
            EXPECT_TRUE(alert.startsWith(QStringLiteral("Could not write the recording file: ")))
                << alert.toStdString();
            EXPECT_TRUE(
                alert.endsWith(QStringLiteral(". The part recorded until then plays and is kept in %1.").arg(movie)))
                << alert.toStdString();
            // What reached the disk before it filled plays.
            const MediaProbe probe = MediaProbe::probe(movie, MediaProbe::Accuracy::precise);
            ASSERT_EQ(probe.videoTracks.size(), 1u);
            // About 2 seconds were fed before the limit came. The lower bound leaves room for a
            // tail that did not reach the disk.
            EXPECT_GE(probe.duration.seconds(), 0.9);
            EXPECT_FALSE(FrameGrabber(movie).imageAt(MediaTime::make(1, 2)).image.isNull());
        } else {
            // Nothing was kept, so the alert is only asked to name the movie file, and the folder
            // must hold no movie.
            EXPECT_TRUE(alert.contains(QStringLiteral("Screen-"))) << alert.toStdString();
            EXPECT_TRUE(QDir(recordings).entryList({QStringLiteral("*.mov")}).isEmpty());
        }
        // A kept part is not imported, as at a Stop; a later Stop or Escape
        // says nothing more.
        const QFuture<void> later = controller.stop();
        EXPECT_TRUE(later.isFinished());
        runEventLoop(std::chrono::milliseconds(50));
        EXPECT_EQ(alerts, 1);
        EXPECT_TRUE(workspace.document.project().assets.empty());
        // The slot refers to alerts, which ends with this pass of the loop, while the editor lives
        // on. Clearing the message afterwards and making the folder again give the next case a
        // fresh start.
        QObject::disconnect(counting);
        workspace.editor().setErrorMessage(std::nullopt);
        QDir().mkpath(recordings);
    }
}

TEST_F(ScreenRecordingControllerTest, ACancelWhileTheWriterFailsStillThrowsTheMovieAway)
{
    const QDir recordings(home.path() + QStringLiteral("/Quillmoor/Recordings"));
    fake->withSound = false;
    startRecording();
    // startRecording() has fed pictures 0 to 4, so the times go on from 5 without a gap. At 60
    // pictures there are 2 seconds of movie.
    for (int k = 5; k < 60; ++k) {
        FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
        controller.session().outputHandler().drain();
    }
    const QString movie = recordings.filePath(recordings.entryList({QStringLiteral("*.mov")}).value(0));
    {
        // The failure is on its way to the session when the user cancels.
        const FileSizeLimit limit(QFileInfo(movie).size());
        for (int k = 60; k < 95; ++k) {
            FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
            // No events are processed in this loop, unlike in the test before, so a failure queued
            // for this thread is still waiting when cancel() is called.
            controller.session().outputHandler().drain();
        }
        controller.cancel();
        // Waits inside the block so that the limit stays in force until the session has ended.
        EXPECT_TRUE(runEventLoopUntil(
            [&] { return !controller.session().isRecording() && !controller.session().isStopping(); }));
    }
    runEventLoop(std::chrono::milliseconds(20));
    // A writer failure alone keeps the part already recorded and raises an alert. With the cancel
    // on top, neither the file nor the alert may remain.
    EXPECT_FALSE(QFileInfo::exists(movie));
    EXPECT_EQ(workspace.editor().errorMessage(), std::nullopt);
}

// From its file's making until the stop or cancel has dealt with it, the
// movie is in the recording index with the project it is recorded for: what
// a run that ends meanwhile leaves for the next start to mention.
TEST_F(ScreenRecordingControllerTest, TheMovieIsListedUntilTheRecordingIsDealtWith)
{
    const QDir recordings(home.path() + QStringLiteral("/Quillmoor/Recordings"));
    // The stopped pass comes first and leaves one asset behind; the cancelled pass adds none. In
    // the other order the asset count would come out the same.
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "stopped");
        startRecording();
        // The entry may appear a little after the start has finished, so it is waited for.
        ASSERT_TRUE(runEventLoopUntil([] { return !RecordingIndex::entries().empty(); }));
        const std::vector<RecordingIndex::Entry> listed = RecordingIndex::entries();
        // Exactly one also shows, in the second pass, that the first recording's entry is gone.
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].kind, RecordingIndex::Kind::screen);
        EXPECT_EQ(listed[0].projectID, workspace.document.project().id);
        EXPECT_EQ(listed[0].projectName, workspace.document.project().name);
        EXPECT_TRUE(QFileInfo(listed[0].moviePath).isFile());
        EXPECT_EQ(QFileInfo(listed[0].moviePath).absolutePath(), recordings.absolutePath());

        if (cancelled) {
            controller.cancel();
            ASSERT_TRUE(runEventLoopUntil(
                [&] { return !controller.session().isRecording() && !controller.session().isStopping(); }));
        } else {
            const QFuture<void> stopped = controller.stop();
            ASSERT_TRUE(runEventLoopUntil([&] { return stopped.isFinished(); }));
            ASSERT_EQ(workspace.document.project().assets.size(), 1u);
        }
        // The index is empty either way: after the stop has imported the movie, and after the
        // cancel has ended in the session.
        EXPECT_TRUE(RecordingIndex::entries().empty());
    }
}

TEST(RecordingPanelTest, SitsNearTheTopRightOfTheAvailableArea)
{
    // The panel is 180 wide and keeps 20 pixels from the right and top edges: 0 + 1920 - 180 - 20
    // = 1720 and 30 + 20 = 50. The second area starts at x 1920 and gives 1920 + 1280 - 200 =
    // 3000. QRect::right() is one less than x plus width, so a sum built on it would be off by
    // one.
    EXPECT_EQ(RecordingPanel::placement(QRect(0, 30, 1920, 1050)), QPoint(1720, 50));
    EXPECT_EQ(RecordingPanel::placement(QRect(1920, 0, 1280, 1024)), QPoint(3000, 20));
}

} // namespace
