#include "platform/thread/PoolHandOver.h"

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QM_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QM_THREAD_SANITIZER 1
#endif

#ifdef QM_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace PoolHandOver {

namespace {

#ifdef QM_THREAD_SANITIZER
// Stands for the pools' queue locks. One for all pools orders a little more
// than they do, which can only hide a report, never make one up.
char token;
#endif

} // namespace

void start(QThreadPool& pool, std::function<void()> task)
{
#ifdef QM_THREAD_SANITIZER
    // Wrapped before the release, so that the wrapper, too, is written
    // before the hand-over; the task takes the hand-over up before it reads
    // anything it captured.
    task = [inner = std::move(task)] {
        __tsan_acquire(&token);
        inner();
    };
    __tsan_release(&token);
#endif
    pool.start(std::move(task));
}

} // namespace PoolHandOver
