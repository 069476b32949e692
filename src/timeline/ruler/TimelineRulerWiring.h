#pragma once

// The panel's answers to the ruler: scrubs go to the timeline's scrub, work
// area and marker edits to the document, a work-area drag as one
// interaction that becomes one undo step "Set Work Area".

#include "timeline/ruler/TimelineRulerCallbacks.h"

class ProjectDocument;
class TimelineScrub;
class UndoManager;

class TimelineRulerWiring final : public TimelineRulerCallbacks {
public:
    TimelineRulerWiring(ProjectDocument& document, UndoManager& undoManager, TimelineScrub& scrub);
    // Closes a work-area drag the ruler left open.
    ~TimelineRulerWiring() override;

    void onScrub(const QMTime& time) override;
    void onScrubEnded() override;
    void onSetWorkArea(const std::optional<QMTimeRange>& range) override;
    void onWorkAreaDragChanged(const QMTimeRange& range, bool isFirstChange) override;
    void onWorkAreaDragEnded() override;
    void onAddMarker(const QMTime& time) override;

private:
    ProjectDocument& m_document;
    UndoManager& m_undoManager;
    TimelineScrub& m_scrub;
    bool m_isDraggingWorkArea = false;
};
