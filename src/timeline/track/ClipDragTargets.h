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

// A drag's snap targets, kept in order of time beside the list as made, so
// that a step finds the nearest one in the steps of a binary search rather
// than a walk over every layer's edges.
class SnapTargetIndex {
public:
    SnapTargetIndex() = default;
    explicit SnapTargetIndex(std::vector<TimelineMetrics::SnapTarget> targets);

    const std::vector<TimelineMetrics::SnapTarget>& targets() const { return m_targets; }
    // What metrics.snap(time, targets(), enabled, thresholdPoints) gives.
    TimelineMetrics::SnapResult snap(const TimelineMetrics& metrics, const QMTime& time, bool enabled,
                                     double thresholdPoints = TimelineMetrics::snapThreshold) const;

private:
    std::vector<TimelineMetrics::SnapTarget> m_targets;
    // The targets by time, then by their place in the list, with each
    // one's seconds and where its run of equal times begins and ends.
    struct Entry {
        double seconds = 0;
        size_t index = 0;
        size_t runStart = 0;
        size_t runEnd = 0;
    };
    std::vector<Entry> m_byTime;
    // Whether every time is finite (else a step walks the list).
    bool m_ordered = true;
};

// The new start of a clip dragged by `delta` from [originStart, originEnd]:
// its start snapped, or its end snapped and the start following, whichever
// edge lies nearer its target (the start on a tie).
TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics,
                                           const std::vector<TimelineMetrics::SnapTarget>& targets, bool enabled,
                                           const QMTime& originStart, const QMTime& originEnd, const QMTime& delta);
// The same with the targets kept in order.
TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics, const SnapTargetIndex& targets,
                                           bool enabled, const QMTime& originStart, const QMTime& originEnd,
                                           const QMTime& delta);

// Whole rows in a vertical distance, halves away from zero; none for a
// row height that is not positive or a quotient out of range.
std::optional<int> rowsFor(double translation, double rowHeight);
// The track a single clip dragged by `rows` lands on, within the list.
size_t targetTrackIndex(size_t origin, int rows, size_t trackCount);

} // namespace ClipDragTargets
