/*
 * Scales the zoom from a base that is stored at a pinch's first real change and dropped at its
 * end.
 */
#include "timeline/gestures/TimelinePinchZoom.h"

#include "ui/state/TimelineMetrics.h"
#include "ui/state/TimelineViewState.h"

#include <cmath>

void TimelinePinchZoom::change(double magnification)
{
    if (!std::isfinite(magnification))
        return;
    if (!m_zoomAtGestureStart) {
        // The first change of a pinch that moved far enough to count.
        if (std::abs(magnification - 1) < minimumScaleDelta)
            return;
        m_zoomAtGestureStart = m_view.pixelsPerSecond();
    }
    // From a base of 100, magnifications of 1.2 and then 1.5 give 120 and 150, not 180.
    m_view.setPixelsPerSecond(TimelineMetrics::clampZoom(*m_zoomAtGestureStart * magnification));
}

void TimelinePinchZoom::end()
{
    m_zoomAtGestureStart.reset();
}

void TimelinePinchZoom::wheel(double notches)
{
    if (!std::isfinite(notches) || notches == 0)
        return;
    // Drops any stored base, so the notch applies to the current zoom.
    end();
    change(std::pow(wheelNotchFactor, notches));
    end();
}
