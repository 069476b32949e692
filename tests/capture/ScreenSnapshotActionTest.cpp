/*
 * Runs the snapshot action against a fake screen source and checks what ends up in the editor, the
 * project and the recordings folder. Each call of the test's snapshot helper passes a factory that
 * builds a session on the shared fake state, then turns the event loop until the returned future
 * is finished. Tests shape the outcome by changing that shared state first, or by blocking the
 * folder on disk. The data folder is a temporary one, so the files listed are those the test made.
 */
#include "capture/ScreenSnapshotAction.h"

#include "CaptureSamples.h"
#include "FakeScreenSource.h"
#include "capture/CaptureError.h"
#include "capture/RecordingPanel.h"
#include "capture/RecordingStorage.h"
#include "capture/ScreenCaptureSession.h"
#include "capture/ScreenRecordingController.h"
#include "support/EventLoop.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ScreenSnapshotActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        // The two displays differ in size, so the size of a snapshot's picture tells which of them
        // was taken.
        fake->displays = {{5, QStringLiteral("First"), 64, 48, {0, 0, 64, 48}},
                          {9, QStringLiteral("Second"), 32, 24, {64, 0, 32, 24}}};
    }

    ScreenSnapshotAction::SessionFactory sessions()
    {
        // The lambda holds the fixture, not a copy of the pointer: a test that replaces the fake
        // state before the factory runs gets a session on the new one.
        return [this] { return std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(fake)); };
    }

    void snapshot()
    {
        const QFuture<void> done = ScreenSnapshotAction::capture(workspace.context, sessions());
        // A failed ASSERT here returns from this helper only; the test that called it carries on
        // with its own checks.
        ASSERT_TRUE(runEventLoopUntil([&] { return done.isFinished(); }));
    }

    QStringList recordings() const
    {
        return QDir(RecordingStorage::recordingsDirectory()).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir home;
    // Must follow the temporary folder, whose path its initializer reads.
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    std::shared_ptr<FakeScreenSource::Shared> fake = std::make_shared<FakeScreenSource::Shared>();
    TestWorkspace workspace;
};

TEST_F(ScreenSnapshotActionTest, FailuresReachTheAlertAndLeaveTheProjectAlone)
{
    struct Row {
        const char* name;
        std::function<void(FakeScreenSource::Shared&)> setUp;
        QString message;
    };
    const Row rows[] = {
        {"refused", [](FakeScreenSource::Shared& f) { f.refusal = QStringLiteral("No."); },
         CaptureError::description(CaptureError::Kind::screenPermissionDenied)},
        {"no display", [](FakeScreenSource::Shared& f) { f.displays.clear(); },
         CaptureError::description(CaptureError::Kind::noDisplay)},
    };
    // A copy taken by value, so that it stays as it was whatever a snapshot does to the document.
    const QMProject before = workspace.document.project();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh state for each row: a refusal set by the first row would otherwise still be there
        // in the second and hide the missing display.
        fake = std::make_shared<FakeScreenSource::Shared>();
        fake->displays = {{5, QStringLiteral("First"), 64, 48, {0, 0, 64, 48}}};
        row.setUp(*fake);
        // Clears the message of the row before, so that only this snapshot can have set the one
        // compared below.
        workspace.editor().setErrorMessage(std::nullopt);
        snapshot();
        EXPECT_EQ(workspace.editor().errorMessage(), row.message);
        EXPECT_EQ(workspace.document.project(), before);
        EXPECT_TRUE(recordings().isEmpty());
    }
}

TEST_F(ScreenSnapshotActionTest, AnUnwritableFolderIsAWriterFailure)
{
    // The recordings folder cannot be made: a file stands in its place.
    const QString folder = RecordingStorage::recordingsDirectory();
    // The parent has to exist for the blocking file to be created, and the folder itself has to be
    // gone, since a file cannot be opened at a directory's path.
    QDir().mkpath(QFileInfo(folder).path());
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QMProject before = workspace.document.project();
    snapshot();
    EXPECT_EQ(workspace.editor().errorMessage(), CaptureError::description(CaptureError::Kind::writerFailed));
    EXPECT_EQ(workspace.document.project(), before);
}

TEST_F(ScreenSnapshotActionTest, TwoSnapshotsInASecondMakeTwoFilesAndTwoLayers)
{
    // Nothing separates the two calls, so they normally fall in the same second. Had the second
    // reused the first one's name, the folder would hold one file instead of two.
    snapshot();
    snapshot();
    EXPECT_FALSE(workspace.editor().errorMessage());
    const QStringList files = recordings();
    ASSERT_EQ(files.size(), 2);
    for (const QString& file : files)
        EXPECT_TRUE(file.startsWith(QStringLiteral("Snapshot-")) && file.endsWith(QStringLiteral(".png")))
            << file.toStdString();
    const QMProject& project = workspace.document.project();
    // Fatal on a wrong count, because the status check below reads the second asset by index.
    ASSERT_EQ(project.assets.size(), 2u);
    EXPECT_EQ(project.activeComposition()->layers.size(), 2u);
    EXPECT_EQ(workspace.editor().statusMessage(),
              QStringLiteral("Snapshot — added %1 to the timeline.").arg(project.assets[1].name));
    // The first display, at its size.
    EXPECT_EQ(QImage(QDir(RecordingStorage::recordingsDirectory()).filePath(files[0])).size(), QSize(64, 48));
}

TEST_F(ScreenSnapshotActionTest, ASnapshotLeavesARunningRecordingAlone)
{
    // The recording gets its own fake state, so its count of stopped streams cannot be moved by
    // the snapshot's session.
    auto recordingSource = std::make_shared<FakeScreenSource::Shared>();
    recordingSource->displays = {{9, QStringLiteral("Second"), 32, 24, {64, 0, 32, 24}}};
    ScreenRecordingController::WindowOperations ops;
    // With no document window to hand out and empty operations, the controller can start without
    // any real widget.
    ops.documentWindow = []() -> QWidget* { return nullptr; };
    ops.isMinimized = [](QWidget*) { return false; };
    ops.minimize = ops.restore = ops.bringToFront = [](QWidget*) {};
    ScreenRecordingController controller(
        std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(recordingSource)), ops);
    controller.session().prepare();
    const QFuture<void> started = controller.start(workspace.context);
    ASSERT_TRUE(runEventLoopUntil([&] { return started.isFinished(); }));
    ASSERT_TRUE(controller.isRecording());

    snapshot();
    EXPECT_TRUE(controller.isRecording());
    EXPECT_TRUE(controller.session().isRecording());
    EXPECT_EQ(recordingSource->streamsStopped, 0);
    // The one asset is the snapshot; the recording is still running and has added nothing.
    EXPECT_EQ(workspace.document.project().assets.size(), 1u);
    controller.cancel();
}

} // namespace
