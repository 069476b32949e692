#pragma once

// Where a drop on the timeline lands, computed once when it is released from
// the position in the timeline body (origin at the top-left of the header
// row) and the scroll offsets: the frame-aligned time under the pointer
// (zero over the left column), the insertion index (layers) or track row
// (sequences), the layer or clip under the pointer, and the track.

#include "model/animation/QMTime.h"

#include <QPointF>
#include <QUuid>

#include <optional>

struct Composition;
class TimelinePanelState;
class TimelineViewState;

struct TimelineDropTarget {
    // Never negative, not clamped to the duration.
    QMTime time;
    // Layers: where a new layer is inserted, counted in uniform rows (0 the
    // top, the layer count below the last). Sequences: the track row under
    // the pointer, the last one below it.
    qint64 index = 0;
    // The layer whose block is under the pointer (layers), or the clip of the
    // track that spans the drop time (sequences).
    std::optional<QUuid> layerID;
    // Sequences only.
    std::optional<QUuid> track;

    bool operator==(const TimelineDropTarget&) const = default;
};

namespace TimelineDropTargeting {

TimelineDropTarget dropTarget(const QPointF& location, const TimelinePanelState& state);
// The layer whose block (its row and any property rows shown) covers the
// content position `y` (0 the top of the first row); none above or below.
std::optional<QUuid> layerIDAtContentY(double y, const Composition& composition, const TimelineViewState& view,
                                       double rowHeight);

} // namespace TimelineDropTargeting
