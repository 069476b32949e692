/*
 * Checks the sheet that offers the displays and starts a recording through a shared
 * ScreenRecordingController. Pressing Record closes the sheet at once and hands the actual start
 * to a delay function. The fixture's delay function only stores that action, so a test can look at
 * the state in between and then run the start by hand. The chosen display lives in the
 * controller's session, which is why it outlasts a sheet. A start that fails reports to the editor
 * of the workspace the sheet was opened for.
 */
#include "capture/sheets/ScreenRecordSheet.h"

#include "CaptureSamples.h"
#include "FakeScreenSource.h"
#include "capture/CaptureError.h"
#include "capture/RecordingPanel.h"
#include "capture/ScreenRecordingController.h"
#include "support/EventLoop.h"
#include "support/NamedChild.h"
#include "support/StderrCapture.h"
#include "support/TestWorkspace.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ScreenRecordSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        fake->displays = {{5, QStringLiteral("Left"), 1920, 1080, {0, 0, 1920, 1080}},
                          {9, QStringLiteral("Display 9 (2560×1440)"), 2560, 1440, {1920, 0, 2560, 1440}}};
    }

    ScreenRecordingController::WindowOperations stayingWindows()
    {
        ScreenRecordingController::WindowOperations ops;
        ops.documentWindow = []() -> QWidget* { return nullptr; };
        ops.isMinimized = [](QWidget*) { return false; };
        ops.minimize = [](QWidget*) {};
        ops.restore = [](QWidget*) {};
        ops.bringToFront = [](QWidget*) {};
        return ops;
    }

    // Taking the workspace as a parameter lets one test open sheets for two documents over the
    // same controller.
    std::unique_ptr<ScreenRecordSheet> open(TestWorkspace& where)
    {
        auto sheet = std::make_unique<ScreenRecordSheet>(
            where.context, nullptr, &controller,
            [this](std::function<void()> action) { delayed.push_back(std::move(action)); });
        sheet->show();
        return sheet;
    }

    static QPushButton* record(const ScreenRecordSheet& sheet)
    {
        return namedChild<QPushButton>(sheet, "recordButton");
    }
    static QComboBox* menu(const ScreenRecordSheet& sheet) { return namedChild<QComboBox>(sheet, "displayMenu"); }
    static QLabel* message(const ScreenRecordSheet& sheet) { return namedChild<QLabel>(sheet, "screenRecordMessage"); }

    QTemporaryDir home;
    ScopedEnv dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
    std::shared_ptr<FakeScreenSource::Shared> fake = std::make_shared<FakeScreenSource::Shared>();
    // Sheets hold a plain pointer to the controller. It is a fixture member and the sheets are
    // locals of the tests, so it outlives them.
    ScreenRecordingController controller{
        std::make_unique<ScreenCaptureSession>(std::make_unique<FakeScreenSource>(fake)), stayingWindows()};
    TestWorkspace workspace;
    // Starts wait here until a test calls them. Tests assert the size first, since front() on an
    // empty vector is undefined.
    std::vector<std::function<void()>> delayed;
};

TEST_F(ScreenRecordSheetTest, ListsTheDisplaysAndKeepsTheChoiceForTheNextOpening)
{
    auto sheet = open(workspace);
    EXPECT_EQ(sheet->size(), QSize(440, 280));
    ASSERT_EQ(menu(*sheet)->count(), 2);
    EXPECT_EQ(menu(*sheet)->itemText(0), QStringLiteral("Left — 1920×1080"));
    // The size is appended to whatever the name is, so a name that already has it shows it twice.
    EXPECT_EQ(menu(*sheet)->itemText(1), QStringLiteral("Display 9 (2560×1440) — 2560×1440"));
    EXPECT_EQ(menu(*sheet)->currentIndex(), 0);
    EXPECT_FALSE(message(*sheet)->isVisible());
    EXPECT_TRUE(record(*sheet)->isEnabled());
    // Emits the signal that a user's pick sends. This does not move the menu's current index, so
    // the check is on the session's selection.
    menu(*sheet)->activated(1);
    EXPECT_EQ(controller.session().selectedDisplayID(), 9u);
    sheet.reset();

    // Still listed: still chosen.
    sheet = open(workspace);
    EXPECT_EQ(menu(*sheet)->currentIndex(), 1);
    sheet.reset();
    // Gone: the first display.
    fake->displays.pop_back();
    // Display 9 was the chosen one; with it gone the selection moves to display 5, the only one
    // left.
    sheet = open(workspace);
    EXPECT_EQ(menu(*sheet)->count(), 1);
    EXPECT_EQ(menu(*sheet)->currentIndex(), 0);
    EXPECT_EQ(controller.session().selectedDisplayID(), 5u);
}

TEST_F(ScreenRecordSheetTest, NothingToRecordLeavesOnlyCancel)
{
    struct Row {
        bool refused;
        bool empty;
        QString shown;
    };
    const QString denied = CaptureError::description(CaptureError::Kind::screenPermissionDenied);
    // The rows build on each other: the displays cleared for the first stay cleared for the
    // second, which adds the refusal. Their order therefore matters.
    const Row rows[] = {
        {false, true, CaptureError::description(CaptureError::Kind::noDisplay)},
        // The permission wins over the desktop's own reason.
        {true, true, denied},
    };
    for (const Row& row : rows) {
        if (row.empty)
            fake->displays.clear();
        if (row.refused)
            fake->refusal = QStringLiteral("The desktop refused.");
        auto sheet = open(workspace);
        EXPECT_EQ(menu(*sheet)->count(), 0);
        EXPECT_FALSE(menu(*sheet)->isEnabled());
        EXPECT_FALSE(record(*sheet)->isEnabled());
        EXPECT_TRUE(message(*sheet)->isVisible());
        EXPECT_EQ(message(*sheet)->text(), row.shown);
        EXPECT_EQ(message(*sheet)->textFormat(), Qt::PlainText);
        // Return would normally press Record. With the button disabled the sheet stays open and no
        // start is queued, while Escape still closes it.
        QTest::keyClick(sheet.get(), Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(delayed.empty());
        QTest::keyClick(sheet.get(), Qt::Key_Escape);
        EXPECT_FALSE(sheet->isVisible());
    }
    EXPECT_FALSE(denied.contains(QStringLiteral("System Settings")));
}

TEST_F(ScreenRecordSheetTest, RecordClosesAtOnceStartsLaterAndDisablesEverySheet)
{
    TestWorkspace other;
    // Opened before the recording starts, so its button has to change while the sheet is on show.
    // The third sheet, opened during the recording, covers the other way: disabled from the
    // beginning.
    auto otherSheet = open(other);
    auto sheet = open(workspace);
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_FALSE(controller.panel());
    ASSERT_EQ(delayed.size(), 1u);
    // Up to here nothing has started and there is no panel; the stored action is what begins the
    // recording.
    delayed.front()();
    ASSERT_TRUE(runEventLoopUntil([&] { return controller.isRecording(); }));
    EXPECT_TRUE(controller.panel());
    EXPECT_FALSE(record(*otherSheet)->isEnabled());
    auto third = open(other);
    EXPECT_FALSE(record(*third)->isEnabled());
    controller.cancel();
    // Checked right after the cancel without running the event loop, so the buttons have to follow
    // at once.
    EXPECT_TRUE(record(*third)->isEnabled());
    EXPECT_TRUE(record(*otherSheet)->isEnabled());
}

TEST_F(ScreenRecordSheetTest, AFailingStartReachesTheAlertAndLeavesNoPanel)
{
    fake->openFailure = QStringLiteral("The display went away.");
    auto sheet = open(workspace);
    record(*sheet)->click();
    sheet.reset(); // the window deletes a closed sheet
    ASSERT_EQ(delayed.size(), 1u);
    // The sheet is already destroyed when the start runs, so the action must not touch it. The
    // failure is looked for in the workspace's editor instead.
    delayed.front()();
    ASSERT_TRUE(runEventLoopUntil([&] { return workspace.editor().errorMessage().has_value(); }));
    EXPECT_EQ(workspace.editor().errorMessage(), QStringLiteral("The display went away."));
    EXPECT_FALSE(controller.panel());
    EXPECT_FALSE(controller.isRecording());
}

TEST_F(ScreenRecordSheetTest, TheRealDelayIsAQuarterSecond)
{
    fake->openFailure = QStringLiteral("The display went away.");
    // No delay function is passed, so the sheet uses its own delay.
    auto sheet = std::make_unique<ScreenRecordSheet>(workspace.context, nullptr, &controller);
    sheet->show();
    QElapsedTimer clock;
    // Started before the click so that the measured time covers the whole delay. Only a lower
    // bound is checked, since a busy machine can take longer.
    clock.start();
    record(*sheet)->click();
    ASSERT_TRUE(runEventLoopUntil([&] { return workspace.editor().errorMessage().has_value(); }));
    EXPECT_GE(clock.elapsed(), ScreenRecordSheet::startDelayMilliseconds);
}

} // namespace
