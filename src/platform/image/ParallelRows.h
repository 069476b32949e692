#pragma once

// Row-parallel work for the image kernels, on one thread pool shared by the
// whole pipeline. The calling thread takes part in the work, so a kernel may
// be called from a pool thread (or from inside another kernel's band) without
// waiting on itself.

#include <QThreadPool>

#include <functional>

namespace imaging {

// The pool every image kernel runs on; one thread per core.
QThreadPool& imagePool();

// Calls body(first, end) on disjoint bands that together cover [0, count).
// `costPerItem` is a rough count of pixel operations per item; work too small
// to repay the hand-over stays on the calling thread.
void forEachBand(int count, qint64 costPerItem, const std::function<void(int first, int end)>& body);

// While one lives, forEachBand() on the thread that made it calls the body
// once over the whole range, on that thread: for a thread that is one of
// several drawing whole frames side by side, where a frame shared out over
// every core would only wait on the others' bands. Nests; one thread's.
class BandsOnThisThread {
public:
    BandsOnThisThread();
    ~BandsOnThisThread();
    BandsOnThisThread(const BandsOnThisThread&) = delete;
    BandsOnThisThread& operator=(const BandsOnThisThread&) = delete;
};

} // namespace imaging
