/*
 * Scrubs the playhead from a press on empty rows and, on release, decides whether the gesture was
 * a click that clears the selection.
 */
#include "timeline/gestures/EmptyRowsScrub.h"

#include "timeline/gestures/TimelineScrub.h"
#include "ui/state/EditorState.h"
#include "ui/state/TimelineMetrics.h"

#include <cmath>

void EmptyRowsScrub::press(const QPointF& content, const TimelineMetrics& metrics)
{
    m_isActive = true;
    m_pressContent = content;
    m_scrub.scrub(metrics.timeForX(content.x()));
}

void EmptyRowsScrub::move(const QPointF& content, const TimelineMetrics& metrics)
{
    if (m_isActive)
        m_scrub.scrub(metrics.timeForX(content.x()));
}

void EmptyRowsScrub::release(const QPointF& content)
{
    if (!m_isActive)
        return;
    m_isActive = false;
    const QPointF moved = content - m_pressContent;
    // Compares only the press and release points, so a long scrub that returns to within the
    // tolerance also counts as a click.
    if (std::abs(moved.x()) < clickTolerance && std::abs(moved.y()) < clickTolerance)
        m_editor.clearLayerSelection();
    m_scrub.endScrub();
}

void EmptyRowsScrub::cancel()
{
    if (!m_isActive)
        return;
    m_isActive = false;
    m_scrub.endScrub();
}
