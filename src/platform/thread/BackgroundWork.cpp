#include "platform/thread/BackgroundWork.h"

#include <QThread>

#include <algorithm>

#if defined(Q_OS_LINUX)
#include <sched.h>
#endif

namespace BackgroundWork {

namespace {

// Made on first use; at the program's end it waits for the work running, as
// Qt's own pool does.
struct BackgroundThreads : QThreadPool {
    BackgroundThreads()
    {
        setObjectName(QStringLiteral("background work"));
        setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    }
};
Q_GLOBAL_STATIC(BackgroundThreads, backgroundThreads)

} // namespace

QThreadPool& pool()
{
    return *backgroundThreads();
}

bool poolAvailable()
{
    return !backgroundThreads.isDestroyed();
}

void enterBatchClass()
{
#if defined(Q_OS_LINUX)
    thread_local const bool entered = [] {
        sched_param parameters{};
        parameters.sched_priority = 0;
        // Needs no privilege; a thread that stays where it was is no fault.
        return sched_setscheduler(0, SCHED_BATCH, &parameters) == 0;
    }();
    (void)entered;
#endif
}

} // namespace BackgroundWork
