#pragma once

// The repeat filter of clicks on the empty stage: a click within 0.3 s and
// 3 points of the last accepted one is the same click reported again (or
// the second click of a double click) and is dropped.

#include <QPointF>

#include <limits>

struct CanvasClick {
    static constexpr double window = 0.3;
    static constexpr double tolerance = 3;

    QPointF location;
    // Seconds on the overlay's clock; the first click is always handled.
    double when = -std::numeric_limits<double>::infinity();

    bool shouldHandle(const QPointF& point, double now) const;
    bool operator==(const CanvasClick&) const = default;
};
