// The self-test's waits for a state: they end when the state comes, else at
// their limit, and a wait for the posted events ends behind them.

#include "diagnostics/SelfTestTask.h"

#include "DiagnosticsTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The defaults mark a coroutine that has not resumed: a finished one stores an elapsed time of
// zero or more, so -1 cannot come from a real measurement.
struct WaitSeen {
    bool stateWhenResumed = false;
    qint64 elapsedMs = -1;
};

// The coroutine's frame holds references to `flag` and `seen`, so the caller's variables must live
// until it ends.
StageDiagnostics::SelfTestTask<void> waitForFlag(const bool& flag, std::chrono::milliseconds limit, WaitSeen& seen)
{
    QElapsedTimer clock;
    clock.start();
    co_await StageDiagnostics::waitUntil([&flag] { return flag; }, limit);
    seen.stateWhenResumed = flag;
    seen.elapsedMs = clock.elapsed();
}

TEST(SelfTestWaits, AWaitEndsWhenItsStateComesOrElseAtItsLimit)
{
    {
        SCOPED_TRACE("the state comes");
        bool flag = false;
        // The timer fires only from the event loop, so the flag changes while the coroutine is
        // suspended. At 30 ms it comes long before the limit of 15 s.
        QTimer::singleShot(30ms, [&flag] { flag = true; });
        WaitSeen seen;
        ASSERT_TRUE(diagnostics_test::runToEnd(waitForFlag(flag, 15s, seen)));
        EXPECT_TRUE(seen.stateWhenResumed);
        EXPECT_LT(seen.elapsedMs, 15000) << "ended by the state, not the limit";
    }
    {
        SCOPED_TRACE("the state never comes");
        const bool flag = false;
        WaitSeen seen;
        ASSERT_TRUE(diagnostics_test::runToEnd(waitForFlag(flag, 120ms, seen)));
        EXPECT_FALSE(seen.stateWhenResumed);
        EXPECT_GE(seen.elapsedMs, 120) << "the limit is the wait it stands for";
    }
    {
        SCOPED_TRACE("waits cut short");
        StageDiagnostics::setWaitsCutShort(true);
        const bool flag = false;
        // No event loop runs in this block. An elapsed time other than -1 therefore means the
        // coroutine finished inside `startDetached`, although the flag stayed false and the limit
        // was 15 s.
        WaitSeen seen;
        // Runs to its end before the event loop turns.
        StageDiagnostics::startDetached(waitForFlag(flag, 15s, seen));
        StageDiagnostics::setWaitsCutShort(false);
        EXPECT_GE(seen.elapsedMs, 0);
        EXPECT_FALSE(seen.stateWhenResumed);
    }
}

class EventCounter final : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Counts only the events posted by the test; everything else keeps QObject's normal
        // handling.
        if (event->type() == QEvent::User) {
            ++count;
            return true;
        }
        return QObject::event(event);
    }
    int count = 0;
};

StageDiagnostics::SelfTestTask<void> postThenWait(EventCounter& receiver, int& countWhenResumed)
{
    // The event queue takes ownership of each posted event and deletes it after delivery.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    co_await StageDiagnostics::postedEventsHandled();
    countWhenResumed = receiver.count;
}

TEST(SelfTestWaits, TheWaitForPostedEventsEndsBehindThem)
{
    EventCounter receiver;
    // A result from 0 to 2 would mean the wait ended ahead of some events, and -1 that it never
    // ended.
    int countWhenResumed = -1;
    ASSERT_TRUE(diagnostics_test::runToEnd(postThenWait(receiver, countWhenResumed)));
    EXPECT_EQ(countWhenResumed, 3);
}

} // namespace
