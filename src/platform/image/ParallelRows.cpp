#include "platform/image/ParallelRows.h"

#include "platform/thread/PoolHandOver.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace imaging {

namespace {

// Below this many pixel operations a band is not worth a hand-over: waking
// a pool thread and bringing its caches up to date costs some tens of
// microseconds, about what a band of this size takes to compute. Smaller
// bands made a reduced preview's many small steps (a 300-row matte, a
// layer blended over a quarter of the frame) slower on all cores than on
// one, each waiting for helpers that were still being woken.
constexpr qint64 minimumWorkPerBand = 128 * 1024;

// BandsOnThisThread objects alive on this thread.
thread_local int bandsOnThisThread = 0;

// One call's bands, claimed one at a time by whichever thread comes next.
// Helpers share it, so one that starts after the call has returned finds no
// band left and never touches the (by then gone) body.
struct Bands {
    const std::function<void(int first, int end)>* body = nullptr;
    int count = 0;
    int bands = 0;
    std::atomic<int> next = 0;
    std::atomic<int> finished = 0;
    std::atomic<int> unstarted = 0; // helpers still to be started
    // The first exception a band threw (memory running out), for the
    // calling thread to throw once every claimed band is done.
    std::mutex failureMutex;
    std::exception_ptr failure;

    // Runs bands until none is left unclaimed.
    void work()
    {
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
            const int first = int(qint64(count) * b / bands);
            const int end = int(qint64(count) * (b + 1) / bands);
            try {
                if (end > first)
                    (*body)(first, end);
            } catch (...) {
                std::lock_guard lock(failureMutex);
                if (!failure)
                    failure = std::current_exception();
            }
            if (finished.fetch_add(1) + 1 == bands)
                finished.notify_all();
        }
    }
};

// Starts up to two more helpers, each of which starts two more in turn:
// waking a thread takes a while, and this way no thread wakes them all.
void startHelpers(const std::shared_ptr<Bands>& shared)
{
    for (int i = 0; i < 2; ++i) {
        if (shared->next.load() >= shared->bands || shared->unstarted.fetch_sub(1) <= 0)
            return;
        PoolHandOver::start(imagePool(), [shared] {
            startHelpers(shared);
            shared->work();
        });
    }
}

} // namespace

QThreadPool& imagePool()
{
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setObjectName(QStringLiteral("imaging"));
        return p;
    }();
    return *pool;
}

void forEachBand(int count, qint64 costPerItem, const std::function<void(int first, int end)>& body)
{
    if (count <= 0)
        return;
    const qint64 totalWork = qint64(count) * std::max<qint64>(1, costPerItem);
    const int threads = imagePool().maxThreadCount();
    // A few bands per thread even out rows of unequal cost.
    const qint64 byWork = totalWork / minimumWorkPerBand;
    const int bands = int(std::clamp<qint64>(std::min<qint64>(byWork, qint64(threads) * 4), 1, count));
    if (bands <= 1 || threads <= 1 || bandsOnThisThread > 0) {
        body(0, count);
        return;
    }
    auto shared = std::make_shared<Bands>();
    shared->body = &body;
    shared->count = count;
    shared->bands = bands;
    // The calling thread works too and waits only for bands that others
    // have claimed: helpers still queued behind busy pool threads (a kernel
    // inside another kernel's band) hold nothing up.
    shared->unstarted = std::min(threads, bands) - 1;
    startHelpers(shared);
    shared->work();
    for (int done = shared->finished.load(); done < bands; done = shared->finished.load())
        shared->finished.wait(done);
    if (shared->failure)
        std::rethrow_exception(shared->failure);
}

BandsOnThisThread::BandsOnThisThread()
{
    ++bandsOnThisThread;
}

BandsOnThisThread::~BandsOnThisThread()
{
    --bandsOnThisThread;
}

} // namespace imaging
