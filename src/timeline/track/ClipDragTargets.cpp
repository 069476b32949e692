/*
 * Works out which clips a bar drag moves, which times its edges can snap to, and which start and
 * track the clip ends up with. The result of movingIDs is what snapTargets needs in order to leave
 * the moving clips' own edges out. The list it returns can be searched directly or wrapped in a
 * SnapTargetIndex, and both snapEitherEdge overloads run the same template over one or the other.
 * Vertical travel goes separately through rowsFor and then targetTrackIndex. The order of the
 * target list carries meaning, because the index settles equal distances by it.
 */
#include "timeline/track/ClipDragTargets.h"

#include "model/layer/Layer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace ClipDragTargets {

// The order follows the set's iteration and is therefore unspecified. The result need not contain
// clipID: a locked clip dragged alone gives an empty list, and a locked clip within a selection
// leaves just the unlocked others.
std::vector<QUuid> movingIDs(const Composition& composition, const QUuid& clipID, const QSet<QUuid>& selection)
{
    std::vector<QUuid> candidates;
    if (selection.contains(clipID))
        candidates.assign(selection.begin(), selection.end());
    else
        candidates.push_back(clipID);
    std::vector<QUuid> moving;
    for (const QUuid& id : candidates) {
        const Layer* layer = composition.layer(id);
        if (layer && !layer->isLocked)
            moving.push_back(id);
    }
    return moving;
}

std::vector<TimelineMetrics::SnapTarget> snapTargets(const Composition& composition,
                                                     const std::vector<QUuid>& movingIDs)
{
    using Kind = TimelineMetrics::SnapTarget::Kind;
    std::vector<TimelineMetrics::SnapTarget> targets;
    targets.reserve(3 + composition.markers.size() + 2 * composition.layers.size() + 2);
    // The order of insertion is a ranking, since the index prefers the earlier entry among equally
    // near targets: a marker placed at zero loses to the composition's start.
    targets.push_back({QMTime::zero, Kind::start});
    targets.push_back({composition.duration, Kind::end});
    targets.push_back({composition.playheadTime, Kind::playhead});
    for (const Marker& marker : composition.markers)
        targets.push_back({marker.time, Kind::marker});
    // A sorted copy lets each layer be tested with a binary search; std::binary_search needs the
    // same ordering that the sort used.
    std::vector<QUuid> moving = movingIDs;
    std::sort(moving.begin(), moving.end());
    for (const Layer& layer : composition.layers) {
        if (std::binary_search(moving.begin(), moving.end(), layer.id))
            continue;
        targets.push_back({layer.timeRange.start, Kind::layerEdge});
        targets.push_back({layer.timeRange.end(), Kind::layerEdge});
    }
    if (composition.workArea) {
        targets.push_back({composition.workArea->start, Kind::workArea});
        targets.push_back({composition.workArea->end(), Kind::workArea});
    }
    return targets;
}

SnapTargetIndex::SnapTargetIndex(std::vector<TimelineMetrics::SnapTarget> targets) : m_targets(std::move(targets))
{
    m_byTime.resize(m_targets.size());
    for (size_t i = 0; i < m_targets.size(); ++i) {
        m_byTime[i].seconds = m_targets[i].time.seconds();
        m_byTime[i].index = i;
        // A single NaN or infinite time clears the flag for good. NaN would break the strict
        // ordering std::sort relies on, so such a list is not indexed and snap falls back to the
        // plain search.
        m_ordered = m_ordered && std::isfinite(m_byTime[i].seconds);
    }
    if (!m_ordered) {
        m_byTime.clear();
        return;
    }
    std::sort(m_byTime.begin(), m_byTime.end(), [](const Entry& a, const Entry& b) {
        return a.seconds < b.seconds || (a.seconds == b.seconds && a.index < b.index);
    });
    // Marks each stretch of equal times with its bounds. Times of 0, 2, 2 and 5 seconds give the
    // runs [0, 1), [1, 3) and [3, 4). Since equal times are sorted by index, the entry at runStart
    // is the one listed first.
    for (size_t start = 0; start < m_byTime.size();) {
        size_t end = start + 1;
        while (end < m_byTime.size() && m_byTime[end].seconds == m_byTime[start].seconds)
            ++end;
        for (size_t i = start; i < end; ++i) {
            m_byTime[i].runStart = start;
            m_byTime[i].runEnd = end;
        }
        start = end;
    }
}

TimelineMetrics::SnapResult SnapTargetIndex::snap(const TimelineMetrics& metrics, const QMTime& time, bool enabled,
                                                  double thresholdPoints) const
{
    const double zoom = metrics.pixelsPerSecond;
    const double at = metrics.x(time);
    // Positions follow the times' order only on a finite, positive zoom.
    if (!enabled || !m_ordered || !(zoom > 0) || !std::isfinite(zoom) || !std::isfinite(at))
        return metrics.snap(time, m_targets, enabled, thresholdPoints);
    // Computed as the metrics compute it, from the same seconds: the
    // distance falls towards `at` and rises past it, so the nearest targets
    // lie either side of where `at` would go, and those as near as them
    // beside them, in runs of equal times whose first is the first listed.
    const auto distance = [&](const Entry& e) { return std::abs(e.seconds * zoom - at); };
    // The first entry at or right of `at`. Equal times give equal positions, so the split never
    // falls inside a run and is itself the start of one, unless it is the end.
    const size_t split = size_t(
        std::partition_point(m_byTime.begin(), m_byTime.end(), [&](const Entry& e) { return e.seconds * zoom < at; })
        - m_byTime.begin());
    std::optional<double> nearest;
    if (split > 0)
        nearest = distance(m_byTime[split - 1]);
    if (split < m_byTime.size())
        nearest = std::min(nearest.value_or(distance(m_byTime[split])), distance(m_byTime[split]));
    // Written as a negated comparison so that a NaN threshold also means no snap. The time is
    // still rounded to a frame, but without a target.
    if (!nearest || !(*nearest <= thresholdPoints))
        return {metrics.frameRate.snapped(time), std::nullopt};
    // Starts one past the last index. The nearest distance came from a neighbour of the split, so
    // at least one of the two loops below replaces it.
    size_t best = m_targets.size();
    // Goes right run by run while the distance is equal; rounding can put different times equally
    // far away, so one run may not be enough.
    for (size_t i = split; i < m_byTime.size() && distance(m_byTime[i]) == *nearest; i = m_byTime[i].runEnd)
        best = std::min(best, m_byTime[i].index);
    // The same to the left, jumping to each run's first entry. With targets at 1 s and 3 s, a zoom
    // of 10 and `at` 20, both lie 10 away and the lower index wins if the threshold allows it.
    for (size_t i = split; i > 0 && distance(m_byTime[i - 1]) == *nearest;) {
        const Entry& run = m_byTime[m_byTime[i - 1].runStart];
        best = std::min(best, run.index);
        i = run.runStart;
    }
    const TimelineMetrics::SnapTarget& target = m_targets[best];
    return {metrics.frameRate.snapped(target.time), target};
}

namespace {

template <class Snap>
TimelineMetrics::SnapResult eitherEdge(const TimelineMetrics& metrics, Snap snap, const QMTime& originStart,
                                       const QMTime& originEnd, const QMTime& delta)
{
    const QMTime startCandidate = originStart + delta;
    const QMTime endCandidate = originEnd + delta;
    const TimelineMetrics::SnapResult s = snap(startCandidate);
    const TimelineMetrics::SnapResult e = snap(endCandidate);
    // Turns a snapped end back into a start by taking off the clip's length: a clip from 2 s to 5
    // s whose end snaps to 6.1 s starts at 3.1 s.
    const auto endBased = [&] { return TimelineMetrics::SnapResult{e.time - (originEnd - originStart), e.target}; };
    if (!e.target)
        return s;
    if (!s.target)
        return endBased();
    return metrics.distance(s.time, startCandidate) <= metrics.distance(e.time, endCandidate) ? s : endBased();
}

} // namespace

TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics,
                                           const std::vector<TimelineMetrics::SnapTarget>& targets, bool enabled,
                                           const QMTime& originStart, const QMTime& originEnd, const QMTime& delta)
{
    return eitherEdge(
        metrics, [&](const QMTime& t) { return metrics.snap(t, targets, enabled); }, originStart, originEnd, delta);
}

TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics, const SnapTargetIndex& targets,
                                           bool enabled, const QMTime& originStart, const QMTime& originEnd,
                                           const QMTime& delta)
{
    return eitherEdge(
        metrics, [&](const QMTime& t) { return targets.snap(metrics, t, enabled); }, originStart, originEnd, delta);
}

std::optional<int> rowsFor(double translation, double rowHeight)
{
    // The negated test also rejects a NaN row height.
    if (!(rowHeight > 0) || !std::isfinite(translation))
        return std::nullopt;
    const double rows = std::round(translation / rowHeight); // halves away from zero
    // Must come before the cast, as converting a double outside int's range is undefined; a tiny
    // row height can even make the quotient infinite.
    if (!std::isfinite(rows) || std::abs(rows) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rows);
}

// With no tracks the result is 0, which is then not a valid index. Otherwise the sum is made in
// signed 64 bits so that moving up cannot wrap: origin 1 and -3 rows give 0, and origin 2 and 5
// rows among 4 tracks give 3.
size_t targetTrackIndex(size_t origin, int rows, size_t trackCount)
{
    if (trackCount == 0)
        return 0;
    const qint64 index = std::clamp(qint64(origin) + rows, qint64(0), qint64(trackCount) - 1);
    return size_t(index);
}

} // namespace ClipDragTargets
