// Background work: it runs off the calling thread, in the batch scheduling
// class (so that it never preempts the interface thread on waking), and a
// value let go there is freed there.

#include "platform/thread/BackgroundWork.h"

#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#if defined(Q_OS_LINUX)
#include <sched.h>
#endif

namespace {

TEST(BackgroundWork, RunsOffTheCallerInTheBatchClass)
{
    QThread* const caller = QThread::currentThread();
    struct Seen {
        bool elsewhere = false;
        int policy = -1;
    };
    const Seen seen = BackgroundWork::run([caller] {
                          Seen s;
                          s.elsewhere = QThread::currentThread() != caller;
#if defined(Q_OS_LINUX)
                          s.policy = sched_getscheduler(0);
#endif
                          return s;
                      }).result();
    EXPECT_TRUE(seen.elsewhere);
#if defined(Q_OS_LINUX)
    EXPECT_EQ(seen.policy, SCHED_BATCH);
    // The caller's own class is left alone.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
#endif
}

TEST(BackgroundWork, DisposeFreesTheLastHolderOnThePool)
{
    // A holder that notes the thread it dies on.
    struct Marker {
        explicit Marker(std::atomic<QThread*>& where) : diedOn(where) {}
        ~Marker() { diedOn.store(QThread::currentThread()); }
        std::atomic<QThread*>& diedOn;
    };
    std::atomic<QThread*> diedOn{nullptr};
    auto marker = std::make_shared<Marker>(diedOn);
    BackgroundWork::dispose(std::move(marker));
    ASSERT_TRUE(BackgroundWork::pool().waitForDone(10000));
    EXPECT_NE(diedOn.load(), nullptr);
    EXPECT_NE(diedOn.load(), QThread::currentThread());

    // A picture still held here is only let go of there, not freed.
    QImage kept(64, 64, QImage::Format_RGB32);
    kept.fill(Qt::red);
    BackgroundWork::dispose(kept);
    ASSERT_TRUE(BackgroundWork::pool().waitForDone(10000));
    EXPECT_EQ(kept.pixelColor(3, 3), QColor(Qt::red));
}

} // namespace
