#pragma once

// What a drag on a clip bar moves and what it snaps to, as pure functions of
// the composition, the selection and the drag's origins, read afresh on every
// step of the drag.

#include "model/project/Composition.h"
#include "ui/state/TimelineMetrics.h"

#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace ClipDragTargets {

// The clips that move with `clipID`: the whole selection when the clip is in
// it, else the clip alone; only clips the composition has and that are not
// locked.
std::vector<QUuid> movingIDs(const Composition& composition, const QUuid& clipID, const QSet<QUuid>& selection);

// The composition's start and end, the playhead, its markers, the start and
// end of every layer not moving, then the work area's start and end.
std::vector<TimelineMetrics::SnapTarget> snapTargets(const Composition& composition,
                                                     const std::vector<QUuid>& movingIDs);

// The new start of a clip dragged by `delta` from [originStart, originEnd]:
// its start snapped, or its end snapped and the start following, whichever
// edge lies nearer its target (the start on a tie).
TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics,
                                           const std::vector<TimelineMetrics::SnapTarget>& targets, bool enabled,
                                           const QMTime& originStart, const QMTime& originEnd, const QMTime& delta);

// Whole rows in a vertical distance, halves away from zero; none for a
// row height that is not positive or a quotient out of range.
std::optional<int> rowsFor(double translation, double rowHeight);
// The track a single clip dragged by `rows` lands on, within the list.
size_t targetTrackIndex(size_t origin, int rows, size_t trackCount);

} // namespace ClipDragTargets
