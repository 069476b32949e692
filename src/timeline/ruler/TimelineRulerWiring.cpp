/*
 * Turns each report into a call on the scrub or the document. A work-area drag alone keeps state
 * here: m_isDraggingWorkArea is set as the interaction begins and cleared as it ends. The undo
 * manager is handed over at that end, not at each step.
 */
#include "timeline/ruler/TimelineRulerWiring.h"

#include "document/ProjectDocument.h"
#include "timeline/gestures/TimelineScrub.h"

#include <QCoreApplication>

namespace {

QString setWorkAreaName()
{
    return QCoreApplication::translate("TimelineRulerWiring", "Set Work Area");
}

} // namespace

TimelineRulerWiring::TimelineRulerWiring(ProjectDocument& document, UndoManager& undoManager, TimelineScrub& scrub)
    : m_document(document), m_undoManager(undoManager), m_scrub(scrub)
{
}

TimelineRulerWiring::~TimelineRulerWiring()
{
    // Uses the document and the undo manager, so both must outlive this object.
    if (m_isDraggingWorkArea)
        m_document.endInteraction(setWorkAreaName(), m_undoManager);
}

void TimelineRulerWiring::onScrub(const QMTime& time)
{
    m_scrub.scrub(time);
}

void TimelineRulerWiring::onScrubEnded()
{
    m_scrub.endScrub();
}

void TimelineRulerWiring::onSetWorkArea(const std::optional<QMTimeRange>& range)
{
    m_document.setWorkArea(range, m_undoManager);
}

void TimelineRulerWiring::onWorkAreaDragChanged(const QMTimeRange& range, bool isFirstChange)
{
    // A first change while a drag is still open belongs to the same gesture
    // for the document: the bracket is opened once.
    if (isFirstChange && !m_isDraggingWorkArea) {
        m_document.beginInteraction();
        m_isDraggingWorkArea = true;
    }
    m_document.setWorkAreaInteractively(range);
}

void TimelineRulerWiring::onWorkAreaDragEnded()
{
    // An end without an open interaction is ignored, so endInteraction is not called without its
    // beginInteraction.
    if (!m_isDraggingWorkArea)
        return;
    m_isDraggingWorkArea = false;
    m_document.endInteraction(setWorkAreaName(), m_undoManager);
}

void TimelineRulerWiring::onAddMarker(const QMTime& time)
{
    m_document.addCompositionMarker(time, QString(), m_undoManager);
}
