#include "workspace/InteractionWatchdog.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A document whose mouse buttons the test holds and releases, and the
// checks the watchdog schedules, run when the test says so.
class InteractionWatchdogTest : public testing::Test {
protected:
    InteractionWatchdogTest()
    {
        document->setMouseButtonsQuery([this] { return buttonHeld; });
        InteractionWatchdog::setScheduler([this](std::chrono::milliseconds delay, std::function<void()> check) {
            delays.push_back(delay);
            checks.push_back(std::move(check));
        });
        InteractionWatchdog::install(document.get(), undo);
    }
    ~InteractionWatchdogTest() override { InteractionWatchdog::setScheduler(nullptr); }

    // A gesture's first change opens an interaction and edits the project.
    void beginGesture(bool withButton)
    {
        buttonHeld = withButton;
        document->beginInteraction();
        const QString name = QStringLiteral("Dragged %1").arg(++gestures);
        document->updateInteraction([&](QMProject& project) { project.name = name; });
    }
    static void release(QObject* receiver, Qt::MouseButton button = Qt::LeftButton,
                        QEvent::Type type = QEvent::MouseButtonRelease)
    {
        QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &event);
    }
    void runChecks()
    {
        auto due = std::move(checks);
        checks.clear();
        for (auto& check : due)
            check();
    }

    bool buttonHeld = false;
    int gestures = 0;
    UndoManager undo;
    std::unique_ptr<ProjectDocument> document = std::make_unique<ProjectDocument>();
    std::vector<std::chrono::milliseconds> delays;
    std::vector<std::function<void()>> checks;
    QObject receiver;
};

} // namespace

TEST_F(InteractionWatchdogTest, EveryButtonReleaseAndNothingElseSchedulesACheck)
{
    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        size_t checks;
    };
    const Case cases[] = {
        {QEvent::MouseButtonRelease, Qt::LeftButton, 1},
        {QEvent::MouseButtonRelease, Qt::RightButton, 1},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, 1},
        {QEvent::MouseButtonPress, Qt::LeftButton, 0},
        {QEvent::MouseMove, Qt::NoButton, 0},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "event " << int(c.type) << " button " << int(c.button));
        checks.clear();
        release(&receiver, c.button, c.type);
        EXPECT_EQ(checks.size(), c.checks);
    }
    // Installing again, as another window does, adds no second filter.
    InteractionWatchdog::install(document.get(), undo);
    checks.clear();
    release(&receiver);
    EXPECT_EQ(checks.size(), 1u);
}

TEST_F(InteractionWatchdogTest, AnOrphanedInteractionClosesAsOneEditStepAfterTheDelay)
{
    beginGesture(true);
    buttonHeld = false;
    release(&receiver);

    // Nothing happens at the release itself; the check waits 0.4 s.
    EXPECT_TRUE(document->isInteracting());
    ASSERT_EQ(delays, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(400)});
    runChecks();
    EXPECT_FALSE(document->isInteracting());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit"));
    undo.undo();
    EXPECT_EQ(document->project().name, QStringLiteral("Untitled"));
}

TEST_F(InteractionWatchdogTest, OnlyAnInteractionBegunWithAButtonAndNoLongerHeldIsClosed)
{
    // A release while another button is still held: the check leaves it open.
    beginGesture(true);
    release(&receiver, Qt::RightButton);
    runChecks();
    EXPECT_TRUE(document->isInteracting());
    // The release of the last button closes it.
    buttonHeld = false;
    release(&receiver);
    release(&receiver);
    runChecks();
    EXPECT_FALSE(document->isInteracting());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit"));

    // An interaction begun with no button down is never closed.
    beginGesture(false);
    release(&receiver);
    runChecks();
    EXPECT_TRUE(document->isInteracting());
    document->endInteraction(QStringLiteral("Type"), undo);

    // A gesture that ends itself leaves nothing for the check: no second step.
    beginGesture(true);
    buttonHeld = false;
    release(&receiver);
    document->endInteraction(QStringLiteral("Move"), undo);
    runChecks();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    undo.undo();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Type"));
}

TEST_F(InteractionWatchdogTest, ChecksFollowTheLatestInstallAndSkipAClosedWindow)
{
    UndoManager otherUndo;
    auto other = std::make_unique<ProjectDocument>();
    other->setMouseButtonsQuery([this] { return buttonHeld; });
    beginGesture(true);
    buttonHeld = true;
    other->beginInteraction();
    other->updateInteraction([](QMProject& project) { project.name = QStringLiteral("Other"); });
    buttonHeld = false;

    // The second window's start moves the watchdog there.
    InteractionWatchdog::install(other.get(), otherUndo);
    release(&receiver);
    runChecks();
    EXPECT_FALSE(other->isInteracting());
    EXPECT_TRUE(document->isInteracting()) << "an unwatched window's interaction stays open";

    // Once the watched document is gone, checks do nothing.
    beginGesture(true);
    InteractionWatchdog::install(other.get(), otherUndo);
    release(&receiver);
    other.reset();
    runChecks();
    EXPECT_TRUE(document->isInteracting());
}

TEST_F(InteractionWatchdogTest, AReleaseInAWindowClosesTheInteractionOnItsOwnTimer)
{
    InteractionWatchdog::setScheduler(nullptr);
    // A check left by an earlier test's release in this process fires first.
    runEventLoop(std::chrono::milliseconds(450));
    QWidget window;
    window.resize(200, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    buttonHeld = true;
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    beginGesture(true);
    buttonHeld = false;
    QElapsedTimer clock;
    clock.start();
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(document->isInteracting());

    ASSERT_TRUE(runEventLoopUntil([&] { return !document->isInteracting(); }, std::chrono::seconds(5)));
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit"));
}
