#include "model/project/ContentEndTracker.h"

#include "platform/value/CowInsertions.h"

#include <algorithm>
#include <optional>

namespace {

// The last end any tracker of this thread found, with the list it was found
// for: the trackers that follow one composition (the playback's and the
// timeline's) are asked about the same list after each edit, and the first
// of them answers for the others. One list is kept, no more.
struct SharedEnd {
    CowVector<Layer> list;
    QMTime end;
    size_t endIndex = 0;
    // Whether `endIndex` names the first layer with the end (not so for an
    // empty list).
    bool located = false;
};
thread_local SharedEnd lastEnd;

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
    if (!layers.empty() && layers.sharesStorage(lastEnd.list)) {
        m_list = lastEnd.located ? layers : CowVector<Layer>();
        m_end = lastEnd.end;
        m_endIndex = lastEnd.endIndex;
        return lastEnd.end;
    }
    const QMTime end = findEnd(layers);
    lastEnd = {layers, end, m_endIndex, !m_list.empty()};
    return end;
}

QMTime ContentEndTracker::findEnd(const CowVector<Layer>& layers)
{
    if (!m_list.empty() && layers.size() > m_list.size()) {
        if (const std::optional<std::vector<size_t>> places = placesAfterInsertions(layers, m_list)) {
            // The end kept, unless an inserted layer ends later, or as late
            // above the layer it came from.
            QMTime latest = m_end;
            size_t at = (*places)[m_endIndex];
            visitInserted(*places, layers.size(), [&](size_t i) {
                ++m_visited;
                const QMTime end = layers[i].timeRange.end();
                if (latest < end || (i < at && !(end < latest))) {
                    latest = end;
                    at = i;
                }
                return true;
            });
            m_list = layers;
            m_end = latest;
            m_endIndex = at;
            return latest;
        }
    }
    const std::vector<QMTime>& partEnds = m_partEnds.of(layers, [&](size_t first, size_t end) {
        m_visited += end - first;
        std::vector<QMTime> ends;
        ends.reserve(end - first);
        for (size_t i = first; i < end; ++i)
            ends.push_back(layers[i].timeRange.end());
        return latestOf(ends);
    });
    // The latest of the parts' latest is the first latest of all.
    const QMTime latest = latestOf(partEnds);
    m_list = CowVector<Layer>();
    // The first layer with it lies in the first part with it.
    for (size_t p = 0; p < partEnds.size() && m_list.empty(); ++p) {
        if (partEnds[p] < latest || latest < partEnds[p])
            continue;
        const size_t end = std::min(layers.size(), (p + 1) * CowVector<Layer>::partSize);
        for (size_t i = p * CowVector<Layer>::partSize; i < end; ++i) {
            const QMTime layerEnd = layers[i].timeRange.end();
            if (!(layerEnd < latest) && !(latest < layerEnd)) {
                m_list = layers;
                m_end = layerEnd;
                m_endIndex = i;
                break;
            }
        }
    }
    return latest;
}
