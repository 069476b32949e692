#include "model/project/ContentEndTracker.h"

#include <algorithm>
#include <span>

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
    if (m_layers && m_layers->sharesStorage(layers))
        return m_end;
    const bool aligned = m_layers && m_layers->size() == layers.size();
    constexpr size_t part = CowVector<Layer>::partSize;
    m_ends.resize(layers.size());
    m_partEnds.resize((layers.size() + part - 1) / part);
    for (size_t p = 0; p * part < layers.size(); ++p) {
        const size_t first = p * part;
        // A part both versions hold keeps its layers' ends.
        if (aligned && layers.sharedRun(first, *m_layers) > 0)
            continue;
        const size_t last = std::min(first + part, layers.size());
        for (size_t i = first; i < last; ++i) {
            ++m_visited;
            if (!aligned || !layers.sharesElement(i, *m_layers, i))
                m_ends[i] = layers[i].timeRange.end();
        }
        m_partEnds[p] = latestOf(std::span(m_ends).subspan(first, last - first));
    }
    // The latest of the parts' latest is the first latest of all.
    m_layers = layers;
    m_end = latestOf(m_partEnds);
    return m_end;
}
