#pragma once

// What the ruler reports: it never edits the project itself. The panel
// wires each report to the player or to the document.

#include "model/animation/QMTime.h"

#include <optional>

class TimelineRulerCallbacks {
public:
    virtual ~TimelineRulerCallbacks() = default;

    // A click or drag on the ruler at a frame-aligned time, on every change.
    virtual void onScrub(const QMTime& time) = 0;
    virtual void onScrubEnded() = 0;
    // From the ruler's menu: set the work area, or clear it (none).
    virtual void onSetWorkArea(const std::optional<QMTimeRange>& range) = 0;
    // A drag of the work-area bar or a handle produced `range`; the flag is
    // true on the first change of each drag.
    virtual void onWorkAreaDragChanged(const QMTimeRange& range, bool isFirstChange) = 0;
    // That drag ended; called only for a drag that changed something.
    virtual void onWorkAreaDragEnded() = 0;
    // From the ruler's menu: a marker at `time`.
    virtual void onAddMarker(const QMTime& time) = 0;
};
