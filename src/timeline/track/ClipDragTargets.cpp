#include "timeline/track/ClipDragTargets.h"

#include "model/layer/Layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ClipDragTargets {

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
    targets.push_back({QMTime::zero, Kind::start});
    targets.push_back({composition.duration, Kind::end});
    targets.push_back({composition.playheadTime, Kind::playhead});
    for (const Marker& marker : composition.markers)
        targets.push_back({marker.time, Kind::marker});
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

TimelineMetrics::SnapResult snapEitherEdge(const TimelineMetrics& metrics,
                                           const std::vector<TimelineMetrics::SnapTarget>& targets, bool enabled,
                                           const QMTime& originStart, const QMTime& originEnd, const QMTime& delta)
{
    const QMTime startCandidate = originStart + delta;
    const QMTime endCandidate = originEnd + delta;
    const TimelineMetrics::SnapResult s = metrics.snap(startCandidate, targets, enabled);
    const TimelineMetrics::SnapResult e = metrics.snap(endCandidate, targets, enabled);
    const auto endBased = [&] { return TimelineMetrics::SnapResult{e.time - (originEnd - originStart), e.target}; };
    if (!e.target)
        return s;
    if (!s.target)
        return endBased();
    return metrics.distance(s.time, startCandidate) <= metrics.distance(e.time, endCandidate) ? s : endBased();
}

std::optional<int> rowsFor(double translation, double rowHeight)
{
    if (!(rowHeight > 0) || !std::isfinite(translation))
        return std::nullopt;
    const double rows = std::round(translation / rowHeight); // halves away from zero
    if (!std::isfinite(rows) || std::abs(rows) > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rows);
}

size_t targetTrackIndex(size_t origin, int rows, size_t trackCount)
{
    if (trackCount == 0)
        return 0;
    const qint64 index = std::clamp(qint64(origin) + rows, qint64(0), qint64(trackCount) - 1);
    return size_t(index);
}

} // namespace ClipDragTargets
