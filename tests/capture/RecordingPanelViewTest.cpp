/*
 * Tests the small panel shown during a screen recording and the clock label in it. The fixture
 * starts a real controller and session on a fake screen source, so a picture passed to feed() goes
 * through the session's output handler just as in a recording. The panel tests then act on its
 * widgets and read the result from the controller, the workspace and the fake's counters.
 */
#include "capture/views/RecordingPanelView.h"

#include "BusyQueue.h"
#include "CaptureSamples.h"
#include "FakeScreenSource.h"
#include "capture/RecordingPanel.h"
#include "capture/ScreenRecordingController.h"
#include "capture/views/RecordingClockLabel.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"
#include "ui/theme/Theme.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RecordingClockLabel, TimeTexts)
{
    // Fractions are cut off, not rounded, and minutes run on past the hour: 3725 is 62 times 60
    // plus 5. Negative and not-a-number values read as zero. 1e300 is held to 1e15 seconds, which
    // is 16666666666666 minutes and 40 seconds.
    const std::pair<double, const char*> rows[] = {
        {0, "00:00"},
        {0.9, "00:00"},
        {0.99, "00:00"},
        {59.9, "00:59"},
        {60, "01:00"},
        {61.2, "01:01"},
        {65.3, "01:05"},
        {3600, "60:00"},
        {3725, "62:05"},
        {6000.5, "100:00"},
        {-0.5, "00:00"},
        {-3600, "00:00"},
        {1e300, "16666666666666:40"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(RecordingClockLabel::timecode(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(RecordingClockLabel, KeepsItsWidthWhileItCounts)
{
    ensureCoreApplication();
    RecordingClockLabel label(QMTheme::Typography::labelStrong(), Qt::white);
    // In many fonts a 1 is narrower than a 0 or an 8, so without a reserved width the label would
    // change size as it counts.
    label.setText(QStringLiteral("11:11"));
    const int width = label.sizeHint().width();
    label.setText(QStringLiteral("00:08"));
    EXPECT_EQ(label.sizeHint().width(), width);
}

class RecordingPanelViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        fake->displays = {{5, QStringLiteral("Test"), 64, 48, {0, 0, 64, 48}}};
        controller.session().prepare();
        const QFuture<void> started = controller.start(workspace.context);
        ASSERT_TRUE(runEventLoopUntil([&] { return started.isFinished(); }));
        ASSERT_TRUE(controller.isRecording());
        // Feeding waits until the recording has started, because the fake drops pictures while it
        // has no sink. The times are 0, 1/30 and 2/30 of a second.
        for (int k = 0; k < 3; ++k)
            FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
        controller.session().outputHandler().drain();
    }

    static ScreenRecordingController::WindowOperations noWindow()
    {
        ScreenRecordingController::WindowOperations ops;
        ops.documentWindow = []() -> QWidget* { return nullptr; };
        ops.isMinimized = [](QWidget*) { return false; };
        ops.minimize = [](QWidget*) {};
        ops.restore = [](QWidget*) {};
        ops.bringToFront = [](QWidget*) {};
        return ops;
    }

    // Usable only while the controller has a panel, since the pointer is followed unchecked.
    RecordingPanelView& view() const
    {
        return *namedChild<RecordingPanelView>(*controller.panel(), "recordingPanelView");
    }

    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    std::shared_ptr<FakeScreenSource::Shared> fake = std::make_shared<FakeScreenSource::Shared>();
    TestWorkspace workspace;
    // The controller comes last because its initializer uses fake, and so it is destroyed first,
    // while the workspace, the fake and the data folder still exist.
    ScreenRecordingController controller{
        std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(fake)), noWindow()};
};

TEST_F(RecordingPanelViewTest, StopsOnceHoweverOftenItIsAsked)
{
    ASSERT_TRUE(controller.panel());
    QPushButton* stop = view().stopButton();
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
    EXPECT_TRUE(stop->isEnabled());
    stop->click();
    // The stop begins after the click has been handled.
    EXPECT_TRUE(controller.isRecording());
    // This click falls between the first one and the stop it has asked for.
    stop->click();
    // The asset arrives once the stop has run; Escape then comes after the recording is over, and
    // the pause gives a second stop time to show itself.
    ASSERT_TRUE(runEventLoopUntil([&] { return !workspace.document.project().assets.empty(); }));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&workspace.document, &escape);
    runEventLoop(std::chrono::milliseconds(100));
    EXPECT_EQ(workspace.document.project().assets.size(), 1u);
    EXPECT_EQ(workspace.document.project().activeComposition()->layers.size(), 1u);
    EXPECT_EQ(fake->streamsStopped, 1);
    EXPECT_FALSE(workspace.editor().errorMessage());
}

TEST_F(RecordingPanelViewTest, FollowsTheClockAndLooksTheWay)
{
    RecordingPanelView& panel = view();
    EXPECT_EQ(panel.size(), QSize(180, 40));
    ASSERT_TRUE(runEventLoopUntil([&] { return controller.elapsed() >= 0.25; }));
    EXPECT_EQ(panel.clock()->text(), QStringLiteral("00:00"));

    const QImage look = panel.grab().toImage();
    // The panel's grey at the far left, the dot's red near it, the Stop
    // button's red at the right; the time in light text between.
    EXPECT_EQ(look.pixelColor(2, 2).rgb(), QMTheme::Palette::panelBackground().rgb());
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 130 && c.blue() < 130; };
    bool dot = false;
    // Row 20 is the middle of the 40-pixel panel; the scan takes the dot anywhere from x = 12 to
    // 29.
    for (int x = 12; x < 30 && !dot; ++x)
        dot = reddish(look.pixelColor(x, 20));
    EXPECT_TRUE(dot);
    const QRect stop = panel.stopButton()->geometry();
    EXPECT_GT(stop.left(), 100);
    EXPECT_TRUE(reddish(look.pixelColor(stop.left() + 3, stop.center().y())));
    bool text = false;
    const QRect clock = panel.clock()->geometry();
    for (int x = clock.left(); x <= clock.right() && !text; ++x)
        text = look.pixelColor(x, clock.center().y()).lightness() > 150;
    EXPECT_TRUE(text);
    controller.cancel();
}

TEST_F(RecordingPanelViewTest, TellsHowManyPicturesWereDroppedAndSoDoesTheStatusAfter)
{
    auto* dropped = namedChild<QLabel>(view(), "recordingDroppedFrames");
    ASSERT_TRUE(runEventLoopUntil([&] { return controller.elapsed() >= 0.25; }));
    // isVisibleTo() asks whether the label itself is hidden within the view, whether or not the
    // panel's window is on screen.
    EXPECT_FALSE(dropped->isVisibleTo(&view()));

    // The writer's queue is held up while ten more pictures come: it keeps
    // six, and four are lost.
    {
        const capturetest::BusyQueue held(controller.session().outputHandler().queue());
        // k runs from 3 to 12, ten pictures with times still rising. The queue is released at the
        // closing brace.
        for (int k = 3; k < 13; ++k)
            FakeScreenSource::feed(*fake, capturetest::picture(k / 30.0));
    }
    // Must stay outside the block: draining waits for the queue that held keeps busy.
    controller.session().outputHandler().drain();
    const double seen = controller.elapsed();
    // Turns the loop until the clock has moved on, so that the label can take up the new count.
    ASSERT_TRUE(runEventLoopUntil([&] { return controller.elapsed() > seen; }));
    EXPECT_TRUE(dropped->isVisibleTo(&view()));
    EXPECT_EQ(dropped->text(), QStringLiteral("4 dropped"));
    EXPECT_EQ(dropped->toolTip(), QStringLiteral("4 frames dropped"));
    // The clock and the whole count fit beside the Stop button.
    EXPECT_LE(dropped->sizeHint().width(), dropped->width());
    EXPECT_LT(dropped->geometry().right(), view().stopButton()->geometry().left());
    EXPECT_LT(view().clock()->geometry().right(), view().stopButton()->geometry().left());
    EXPECT_GE(dropped->geometry().top(), view().clock()->geometry().bottom());

    const QFuture<void> stopped = controller.stop();
    ASSERT_TRUE(runEventLoopUntil([&] { return stopped.isFinished(); }));
    ASSERT_TRUE(workspace.editor().statusMessage());
    EXPECT_TRUE(workspace.editor().statusMessage()->startsWith(
        QStringLiteral("Screen recording (4 frames dropped) \u2014 added ")))
        << workspace.editor().statusMessage()->toStdString();
}

} // namespace
