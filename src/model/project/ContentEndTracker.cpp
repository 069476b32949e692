#include "model/project/ContentEndTracker.h"

#include <algorithm>

namespace {

// The latest of `ends`, the first of equal ones in stacking order, as
// Composition::contentEnd finds it.
template <class Ends>
QMTime latestOf(const Ends& ends)
{
    QMTime latest = QMTime::zero;
    bool any = false;
    for (const QMTime& end : ends) {
        if (!any || latest < end)
            latest = end;
        any = true;
    }
    return latest;
}

} // namespace

QMTime ContentEndTracker::contentEnd(const CowVector<Layer>& layers)
{
    m_visited = 0;
    const std::vector<QMTime>& partEnds = m_partEnds.of(layers, [&](size_t first, size_t end) {
        m_visited += end - first;
        std::vector<QMTime> ends;
        ends.reserve(end - first);
        for (size_t i = first; i < end; ++i)
            ends.push_back(layers[i].timeRange.end());
        return latestOf(ends);
    });
    // The latest of the parts' latest is the first latest of all.
    return latestOf(partEnds);
}
