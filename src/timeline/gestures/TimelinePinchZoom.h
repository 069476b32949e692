#pragma once

// The pinch over the track area: it scales the timeline zoom by the pinch's
// cumulative magnification, always relative to the zoom the timeline had
// when the pinch began, within the zoom limits. It changes only the zoom,
// never the scroll offset. A Ctrl+wheel turn is a pinch of one step.

#include <optional>

class TimelineViewState;

class TimelinePinchZoom {
public:
    // A pinch counts once its magnification has moved this far from 1.
    static constexpr double minimumScaleDelta = 0.01;
    // The zoom factor of one notch of the wheel with Ctrl held: the zoom
    // commands' step.
    static constexpr double wheelNotchFactor = 1.4;

    explicit TimelinePinchZoom(TimelineViewState& view) : m_view(view) {}

    // `magnification` is the factor since the pinch began.
    void change(double magnification);
    void end();
    // A wheel turn of `notches` (120ths of a turn / 120) with Ctrl held.
    void wheel(double notches);

    bool isPinching() const { return m_zoomAtGestureStart.has_value(); }

private:
    TimelineViewState& m_view;
    std::optional<double> m_zoomAtGestureStart;
};
