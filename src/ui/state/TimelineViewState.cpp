/*
 * Holds one window's timeline view settings and announces changes to them through Qt signals.
 * Every setter goes through assignField, and the toggling, expanding, zooming and show-all
 * operations go through those setters, so each such call sends the matching signal once. The
 * set-valued fields are changed on a copy that then replaces the stored set whole.
 */
#include "ui/state/TimelineViewState.h"

#include "ui/state/StateField.h"
#include "ui/state/TimelineMetrics.h"

TimelineViewState::TimelineViewState(QObject* parent) : QObject(parent)
{
}

void TimelineViewState::setPixelsPerSecond(double pointsPerSecond)
{
    assignField(*this, m_pixelsPerSecond, TimelineMetrics::clampZoom(pointsPerSecond),
                &TimelineViewState::pixelsPerSecondChanged);
}

void TimelineViewState::setSnappingEnabled(bool enabled)
{
    assignField(*this, m_isSnappingEnabled, enabled, &TimelineViewState::isSnappingEnabledChanged);
}

void TimelineViewState::setTimelineRowHeight(double points)
{
    assignField(*this, m_timelineRowHeight, points, &TimelineViewState::timelineRowHeightChanged);
}

void TimelineViewState::setExpandedPropertyRows(QSet<QUuid> ids)
{
    assignField(*this, m_expandedPropertyRows, std::move(ids), &TimelineViewState::expandedPropertyRowsChanged);
}

void TimelineViewState::setGraphEditorVisible(bool visible)
{
    assignField(*this, m_isGraphEditorVisible, visible, &TimelineViewState::isGraphEditorVisibleChanged);
}

void TimelineViewState::setHiddenGraphCurves(QSet<QString> keys)
{
    assignField(*this, m_hiddenGraphCurves, std::move(keys), &TimelineViewState::hiddenGraphCurvesChanged);
}

// Clamping happens in the setter: from 2 points per second, a factor of 0.5 gives 1, which is
// stored as 2.
void TimelineViewState::zoomTimeline(double factor)
{
    // Never rounded to steps: one step in and one out may differ in the last bit.
    setPixelsPerSecond(m_pixelsPerSecond * factor);
}

bool TimelineViewState::isShowingTallRows() const
{
    // A threshold, not a match with the preset: 52 and a custom 60 both count as tall, 34 does
    // not.
    return m_timelineRowHeight >= points(TimelineRowHeight::tall);
}

bool TimelineViewState::isPropertyRowsExpanded(const QUuid& layerID) const
{
    return m_expandedPropertyRows.contains(layerID);
}

void TimelineViewState::togglePropertyRows(const QUuid& layerID)
{
    QSet<QUuid> rows = m_expandedPropertyRows;
    // QSet::remove returns false when the ID was absent, so one lookup both folds an unfolded
    // layer and tells when to unfold it.
    if (!rows.remove(layerID))
        rows.insert(layerID);
    setExpandedPropertyRows(std::move(rows));
}

void TimelineViewState::expandPropertyRows(const QUuid& layerID)
{
    QSet<QUuid> rows = m_expandedPropertyRows;
    rows.insert(layerID);
    setExpandedPropertyRows(std::move(rows));
}

bool TimelineViewState::isGraphCurveVisible(const QString& key) const
{
    return !m_hiddenGraphCurves.contains(key);
}

void TimelineViewState::toggleGraphCurve(const QString& key)
{
    setGraphCurve(key, !isGraphCurveVisible(key));
}

void TimelineViewState::setGraphCurve(const QString& key, bool visible)
{
    // The set holds hidden keys, so showing a curve removes its key, and a key never seen before
    // counts as visible.
    QSet<QString> hidden = m_hiddenGraphCurves;
    if (visible)
        hidden.remove(key);
    else
        hidden.insert(key);
    setHiddenGraphCurves(std::move(hidden));
}

void TimelineViewState::showAllGraphCurves()
{
    setHiddenGraphCurves({});
}
