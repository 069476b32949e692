// The record sheets and the recording panel as people see them: grabs
// saved to $QM_UI_SNAPSHOTS when it is set. The camera sheet shows a
// generated test picture under a message card; the screen sheet lists what
// the desktop the test runs on offers (on an X server, its display; on the
// offscreen platform, nothing, and says so).

#include "FakeCameraSession.h"
#include "FakeScreenSource.h"
#include "capture/RecordingPanel.h"
#include "capture/ScreenRecordingController.h"
#include "capture/sheets/CameraRecordSheet.h"
#include "capture/sheets/ScreenRecordSheet.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/StderrCapture.h"
#include "support/TestMedia.h"
#include "support/TestWorkspace.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Does nothing when the variable is unset or empty. The result of save() is not looked at, so a
// folder that cannot be written does not fail a test.
void saveGrab(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("QM_UI_SNAPSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(folder + QLatin1Char('/') + name);
}

// With a null document window and empty operations the controller has no real window to minimize
// or bring back.
ScreenRecordingController::WindowOperations untouchedWindows()
{
    ScreenRecordingController::WindowOperations ops;
    ops.documentWindow = []() -> QWidget* { return nullptr; };
    ops.isMinimized = [](QWidget*) { return false; };
    ops.minimize = ops.restore = ops.bringToFront = [](QWidget*) {};
    return ops;
}

class RecordSheetsLookTest : public ::testing::Test {
protected:
    void SetUp() override { ensureCoreApplication(); }

    // The order matters: the folder has to exist before the variable names it, and the variable
    // has to be set before the workspace is built. Members are destroyed in reverse, so the folder
    // goes last.
    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    TestWorkspace workspace;
};

TEST_F(RecordSheetsLookTest, CameraSheetAtTheSizesPeopleUse)
{
    ASSERT_TRUE(testmedia::haveFfmpeg());
    const QString still = home.filePath(QStringLiteral("testsrc.png"));
    const QString made = testmedia::ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                            QStringLiteral("testsrc2=size=1280x720:rate=30"),
                                            QStringLiteral("-frames:v"), QStringLiteral("1"), still});
    // ffmpeg() hands back an error text, empty when the still was made.
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QImage picture(still);
    ASSERT_FALSE(picture.isNull());

    auto script = std::make_shared<FakeCameraSession::Script>();
    script->permission = CameraCaptureSession::microphoneDeniedMessage();
    auto session = std::make_unique<FakeCameraSession>(script);
    // Kept before the move because the sheet takes ownership; the pointer is good only while the
    // sheet lives.
    FakeCameraSession* live = session.get();
    CameraRecordSheet sheet(workspace.context, nullptr, std::move(session));
    sheet.show();
    // The microphone is refused but the camera runs: the picture shows under
    // the card.
    live->setRunning();
    live->showFrame(picture);
    // The button enabling tells that the sheet has seen the session run; the short turn of the
    // loop after it gives the frame and layout time to be painted.
    ASSERT_TRUE(runEventLoopUntil([&] { return namedChild<QWidget>(sheet, "recordButton")->isEnabled(); }));
    runEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet.size(), QSize(560, 480));
    const QImage look = sheet.grab().toImage();
    saveGrab(sheet, QStringLiteral("camera-sheet.png"));
    // The picture is there beside the card: a coloured pixel of the test
    // picture near the preview's left edge.
    const QWidget* preview = namedChild<QWidget>(sheet, "cameraPreview");
    // An eighth of the width in and halfway down, moved into the sheet's coordinates because the
    // grab covers the whole sheet. With a preview 400 wide and 300 high that is (50, 150) before
    // the move.
    const QPoint inside = preview->mapTo(&sheet, QPoint(preview->width() / 8, preview->height() / 2));
    const QColor seen = look.pixelColor(inside);
    EXPECT_NE(seen, QColor(Qt::black));

    namedChild<QPushButton>(sheet, "recordButton")->click();
    // Past one second, so that a clock of whole seconds has left zero when the grab is taken.
    ASSERT_TRUE(runEventLoopUntil([&] { return sheet.elapsed() >= 1.1; }));
    saveGrab(sheet, QStringLiteral("camera-sheet-recording.png"));
}

TEST_F(RecordSheetsLookTest, ScreenSheetAtTheSizesPeopleUse)
{
    ScreenRecordingController controller(std::make_unique<ScreenCaptureSession>(), untouchedWindows());
    ScreenRecordSheet sheet(workspace.context, nullptr, &controller);
    sheet.show();
    runEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet.size(), QSize(440, 280));
    // What the desktop offers is not known beforehand, so the expected values come from the
    // session: with no display the menu is empty and the message shows, with two the menu has two
    // rows and the message is hidden.
    const bool listed = !controller.session().displays().empty();
    EXPECT_EQ(namedChild<QComboBox>(sheet, "displayMenu")->count(), int(controller.session().displays().size()));
    EXPECT_EQ(namedChild<QLabel>(sheet, "screenRecordMessage")->isVisible(), !listed);
    saveGrab(sheet, listed ? QStringLiteral("screen-sheet-displays.png") : QStringLiteral("screen-sheet-message.png"));
}

TEST_F(RecordSheetsLookTest, RecordingPanelAtTheSizesPeopleUse)
{
    auto fake = std::make_shared<FakeScreenSource::Shared>();
    fake->displays = {{5, QStringLiteral("Test"), 64, 48, {0, 0, 64, 48}}};
    ScreenRecordingController controller(
        std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(fake)), untouchedWindows());
    controller.session().prepare();
    const QFuture<void> started = controller.start(workspace.context);
    ASSERT_TRUE(runEventLoopUntil([&] { return started.isFinished(); }));
    ASSERT_TRUE(controller.panel());
    ASSERT_TRUE(runEventLoopUntil([&] { return controller.elapsed() >= 1.1; }));
    EXPECT_EQ(controller.panel()->size(), QSize(180, 40));
    saveGrab(*controller.panel(), QStringLiteral("recording-panel.png"));
    // Ends the recording while the workspace it was started with still exists.
    controller.cancel();
}

} // namespace
