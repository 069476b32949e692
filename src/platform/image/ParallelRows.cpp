#include "platform/image/ParallelRows.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace imaging {

namespace {

// Below this many pixel operations a band is not worth a hand-over.
constexpr qint64 minimumWorkPerBand = 32 * 1024;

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
    if (bands <= 1 || threads <= 1) {
        body(0, count);
        return;
    }
    std::vector<std::pair<int, int>> ranges;
    ranges.reserve(size_t(bands));
    for (int b = 0; b < bands; ++b) {
        const int first = int(qint64(count) * b / bands);
        const int end = int(qint64(count) * (b + 1) / bands);
        if (end > first)
            ranges.emplace_back(first, end);
    }
    QtConcurrent::blockingMap(&imagePool(), ranges, [&body](const std::pair<int, int>& r) { body(r.first, r.second); });
}

} // namespace imaging
