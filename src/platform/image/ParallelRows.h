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

} // namespace imaging
