#pragma once

// One drag on the graph editor's canvas. The canvas makes one for each press
// on a marker or a knob; the drag begins once the pointer has moved its
// minimum distance from the press (a shorter press is a click), then follows
// the pointer's total translation since the press, measured in the
// timeline's content coordinates so that the dragged item's own movement
// does not disturb it, and ends on the release, or when the canvas loses
// the mouse without one. Between `begin` and `end` the drag holds one
// interaction of the document open, which `end` closes as one named step.

#include <QPointF>

#include <functional>

// What a drag asks of the canvas: to hold every curve's value range where it
// is while the drag runs, so that the vertical scale does not move under the
// pointer, and to release the ranges when it ends.
struct GraphDragHooks {
    std::function<void()> freezeRanges;
    std::function<void()> releaseRanges;
};

class GraphCanvasDrag {
public:
    virtual ~GraphCanvasDrag() = default;

    // The distance in points the pointer must move before the drag begins.
    virtual double minimumDistance() const = 0;
    // The first change: records where the drag starts and opens the interaction.
    virtual void begin() = 0;
    // Every change, the first included, from the total translation since the press.
    virtual void change(const QPointF& translation) = 0;
    // Closes the interaction with the drag's undo name.
    virtual void end() = 0;
};
