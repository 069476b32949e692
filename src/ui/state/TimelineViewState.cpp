#include "ui/state/EditorState.h"

#include "document/PropertyAddress.h"
#include "ui/state/TimelineMetrics.h"

void EditorState::zoomTimeline(double factor)
{
    // Never rounded to steps: one step in and one out may differ in the last bit.
    setPixelsPerSecond(m_pixelsPerSecond * factor);
}

bool EditorState::isShowingTallRows() const
{
    return m_timelineRowHeight >= points(TimelineRowHeight::tall);
}

bool EditorState::isPropertyRowsExpanded(const QUuid& layerID) const
{
    return m_expandedPropertyRows.contains(layerID);
}

void EditorState::togglePropertyRows(const QUuid& layerID)
{
    QSet<QUuid> rows = m_expandedPropertyRows;
    if (!rows.remove(layerID))
        rows.insert(layerID);
    setExpandedPropertyRows(std::move(rows));
}

void EditorState::expandPropertyRows(const QUuid& layerID)
{
    QSet<QUuid> rows = m_expandedPropertyRows;
    rows.insert(layerID);
    setExpandedPropertyRows(std::move(rows));
}

bool EditorState::isGraphCurveVisible(const QString& key) const
{
    return !m_hiddenGraphCurves.contains(key);
}

void EditorState::toggleGraphCurve(const QString& key)
{
    setGraphCurve(key, !isGraphCurveVisible(key));
}

void EditorState::setGraphCurve(const QString& key, bool visible)
{
    QSet<QString> hidden = m_hiddenGraphCurves;
    if (visible)
        hidden.remove(key);
    else
        hidden.insert(key);
    setHiddenGraphCurves(std::move(hidden));
}

void EditorState::showAllGraphCurves()
{
    setHiddenGraphCurves({});
}

void EditorState::showGraphCurves(const PropertyAddress& address)
{
    setHiddenGraphCurves({});
    setSelectedKeyframes({});
    const QUuid layerID = address.layerID();
    if (!m_selectedLayerIDs.contains(layerID))
        selectLayer(layerID, false);
}
