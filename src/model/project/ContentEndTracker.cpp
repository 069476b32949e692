#include "model/project/ContentEndTracker.h"

QMTime ContentEndTracker::contentEnd(const CowVector<Layer>& layers)
{
    if (m_layers && m_layers->sharesStorage(layers))
        return m_end;
    const bool aligned = m_layers && m_layers->size() == layers.size();
    m_ends.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        if (!aligned || !layers.sharesElement(i, *m_layers, i))
            m_ends[i] = layers[i].timeRange.end();
    }
    // As Composition::contentEnd finds it, in stacking order.
    QMTime latest = QMTime::zero;
    bool any = false;
    for (const QMTime& end : m_ends) {
        if (!any || latest < end)
            latest = end;
        any = true;
    }
    m_layers = layers;
    m_end = latest;
    return latest;
}
