/*
 * Lays the rows of the track area out in one pass, top to bottom, and in sequence mode also sorts
 * each track's clips by start time. The constructor returns early in sequence mode, once
 * findTrackClips has spread the clips over the rows, so the clip tables stay empty in layers mode
 * and m_layerRows stays empty in sequence mode. The clip tables share one index, the row, and one
 * order within a row. rowsIn and clipsReaching depend on those orders for their binary searches,
 * and the two refresh methods patch a finished layout without disturbing them.
 */
#include "timeline/track/TrackRowLayout.h"

#include "model/layer/Layer.h"
#include "ui/state/TimelineViewState.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

QString idText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

} // namespace

QString TrackRowLayout::clipKey(const QUuid& layerID)
{
    return QStringLiteral("clip:") + idText(layerID);
}

QString TrackRowSlot::key() const
{
    switch (kind) {
    case Kind::clip:
        return TrackRowLayout::clipKey(layerID);
    case Kind::track:
        return QStringLiteral("track:") + idText(trackID);
    case Kind::propertySection:
    case Kind::propertyCurve:
        break;
    }
    // Both property kinds end up here. The two-argument arg() fills both places in one pass, so a
    // percent sign inside a property id is not substituted again.
    return QStringLiteral("row:%1:%2").arg(idText(layerID), propertyItem ? propertyItem->id() : QString());
}

bool TrackRowSlot::sameSlot(const TrackRowSlot& other) const
{
    // layerIndex is left out: a layer whose index changed while its row stayed in place still has
    // the same slot. Comparing the presence of the items here is what allows the last line to
    // dereference both.
    if (kind != other.kind || layerID != other.layerID || trackID != other.trackID || top != other.top
        || height != other.height || bool(propertyItem) != bool(other.propertyItem))
        return false;
    return !propertyItem || propertyItem->id() == other.propertyItem->id();
}

TrackRowLayout::TrackRowLayout(const Composition& composition, const TimelineViewState& view, double rowHeight)
{
    double top = 0;
    if (composition.isSequence()) {
        m_rows.reserve(composition.tracks.size());
        for (const SequenceTrack& track : composition.tracks) {
            TrackRowSlot row;
            row.kind = TrackRowSlot::Kind::track;
            row.trackID = track.id;
            row.top = top;
            row.height = rowHeight;
            top += rowHeight;
            m_rows.push_back(std::move(row));
        }
        findTrackClips(composition);
        return;
    }
    m_rows.reserve(composition.layers.size());
    m_layerRows.reserve(composition.layers.size());
    qint64 index = 0;
    for (const Layer& layer : composition.layers) {
        // Taken before the clip row is pushed, so it is that row's own index. With two property
        // rows under the first layer, the second layer's entry is 3.
        m_layerRows.push_back(m_rows.size());
        TrackRowSlot clip;
        clip.kind = TrackRowSlot::Kind::clip;
        clip.layerID = layer.id;
        clip.layerIndex = index;
        clip.top = top;
        clip.height = rowHeight;
        top += rowHeight;
        m_rows.push_back(std::move(clip));
        if (view.isPropertyRowsExpanded(layer.id)) {
            for (TimelinePropertyItem& item : TimelineLayout::propertyItems(layer)) {
                TrackRowSlot row;
                // The section and the height are read before the item is moved into the shared
                // pointer below.
                row.kind = item.section() ? TrackRowSlot::Kind::propertySection : TrackRowSlot::Kind::propertyCurve;
                row.layerID = layer.id;
                row.layerIndex = index;
                row.top = top;
                row.height = item.height();
                top += row.height;
                row.propertyItem = std::make_shared<const TimelinePropertyItem>(std::move(item));
                m_rows.push_back(std::move(row));
            }
        }
        ++index;
    }
}

bool TrackRowLayout::refreshPropertyRows(size_t layerIndex, std::vector<TimelinePropertyItem> items)
{
    // The property rows lie between this layer's clip row and the next one, or the end of the rows
    // for the last layer. With layer rows 0 and 3 among five rows, layer 0 owns rows 1 and 2, and
    // layer 1 owns row 4. An index without a layer row throws from at().
    const size_t first = m_layerRows.at(layerIndex) + 1;
    const size_t end = layerIndex + 1 < m_layerRows.size() ? m_layerRows[layerIndex + 1] : m_rows.size();
    if (end - first != items.size())
        return false;
    // All rows are checked before the first is replaced, so a mismatch cannot leave half of them
    // refreshed. Heights must match exactly, because the tops of the rows below were summed from
    // them.
    for (size_t i = 0; i < items.size(); ++i) {
        const TrackRowSlot& row = m_rows[first + i];
        if (!row.propertyItem || row.propertyItem->id() != items[i].id() || row.height != items[i].height())
            return false;
    }
    // New items are allocated instead of changing the shared ones, so a copied slot keeps the item
    // it had.
    for (size_t i = 0; i < items.size(); ++i)
        m_rows[first + i].propertyItem = std::make_shared<const TimelinePropertyItem>(std::move(items[i]));
    return true;
}

void TrackRowLayout::findTrackClips(const Composition& composition)
{
    // One pass over the clips, as Composition::layersOnTrack would find
    // them track by track.
    QHash<QUuid, std::vector<size_t>> rowsOfTrack;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        std::vector<size_t>& rows = rowsOfTrack[m_rows[row].trackID];
        // A list that already holds a row means an earlier row named the same track;
        // refreshTrackClips then rebuilds everything instead of patching.
        m_repeatsTracks = m_repeatsTracks || !rows.empty();
        rows.push_back(row);
    }
    m_trackClipIndices.assign(m_rows.size(), {});
    for (size_t i = 0; i < composition.layers.size(); ++i) {
        const std::optional<QUuid>& track = composition.layers[i].trackID;
        if (!track)
            continue;
        // A clip whose track has no row here appears in none of the tables.
        const auto rows = rowsOfTrack.constFind(*track);
        if (rows == rowsOfTrack.constEnd())
            continue;
        for (size_t row : *rows)
            m_trackClipIndices[row].push_back(i);
    }
    m_trackClips.assign(m_rows.size(), {});
    m_trackClipSpans.assign(m_rows.size(), {});
    for (size_t row = 0; row < m_rows.size(); ++row)
        orderTrackClips(composition, row);
}

void TrackRowLayout::orderTrackClips(const Composition& composition, size_t row)
{
    // By start time; clips starting together in their stack order.
    std::vector<size_t>& clips = m_trackClipIndices[row];
    // Exact times are compared, not rounded seconds. The index breaks ties, which gives one
    // definite order although std::sort is not stable.
    std::sort(clips.begin(), clips.end(), [&](size_t a, size_t b) {
        const std::strong_ordering order =
            QMTime::compareExact(composition.layers[a].timeRange.start, composition.layers[b].timeRange.start);
        return order < 0 || (order == 0 && a < b);
    });
    std::vector<QUuid>& ids = m_trackClips[row];
    std::vector<std::pair<double, double>>& spans = m_trackClipSpans[row];
    ids.clear();
    ids.reserve(clips.size());
    spans.clear();
    spans.reserve(clips.size());
    double latestEnd = -std::numeric_limits<double>::infinity();
    for (size_t i : clips) {
        const Layer& clip = composition.layers[i];
        ids.push_back(clip.id);
        // The running maximum keeps the second values from ever falling, which the search in
        // clipsReaching needs. Clips at 0 to 10, 2 to 4 and 5 to 6 store the ends 10, 10 and 10;
        // their own ends 10, 4 and 6 could not be searched.
        latestEnd = std::max(latestEnd, clip.timeRange.end().seconds());
        spans.emplace_back(clip.timeRange.start.seconds(), latestEnd);
    }
}

std::pair<size_t, size_t> TrackRowLayout::clipsReaching(size_t row, double left, double right, double pixelsPerSecond,
                                                        double margin) const
{
    if (row >= m_trackClipSpans.size())
        return {0, 0};
    const std::vector<std::pair<double, double>>& spans = m_trackClipSpans[row];
    // Written as a negation so that a NaN scale also lands here and yields the whole track instead
    // of a division by it.
    if (!(pixelsPerSecond > 0) || spans.size() != clipsOnTrack(row).size())
        return {0, clipsOnTrack(row).size()};
    // A bar is at least 3 points wide, however short its clip; a point to
    // spare besides for the rounding of the seconds.
    const double before = (left - margin - 4) / pixelsPerSecond;
    const double after = (right + margin + 1) / pixelsPerSecond;
    // At 100 points per second, with left 200, right 500 and margin 6, the limits are 1.9 and 5.07
    // seconds. Spans (0, 1), (1, 3) and (6, 8) then give the range [1, 2). A short clip behind a
    // long one may be included although it ended earlier, since it carries the long one's end.
    const auto first = std::partition_point(spans.begin(), spans.end(),
                                            [&](const std::pair<double, double>& s) { return s.second < before; });
    const auto last =
        std::partition_point(first, spans.end(), [&](const std::pair<double, double>& s) { return s.first <= after; });
    return {size_t(first - spans.begin()), size_t(last - spans.begin())};
}

void TrackRowLayout::refreshTrackClips(const Composition& composition, const CowVector<Layer>& before,
                                       const std::vector<size_t>& moved)
{
    // Patching needs one row per track and indices that mean the same layer in both lists.
    if (m_repeatsTracks || before.size() != composition.layers.size()) {
        findTrackClips(composition);
        return;
    }
    // Each track has one row: a clip is on the row of the track it names.
    const auto rowOf = [&](const std::optional<QUuid>& track) -> std::optional<size_t> {
        if (!track)
            return std::nullopt;
        for (size_t row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row].kind == TrackRowSlot::Kind::track && m_rows[row].trackID == *track)
                return row;
        }
        return std::nullopt;
    };
    std::vector<bool> touched(m_rows.size(), false);
    for (const size_t clip : moved) {
        // A clip that stays on its track is also taken out and added again, because its start may
        // have changed. Each index should be listed once: a clip that changed tracks would
        // otherwise be added twice to the new one.
        if (const std::optional<size_t> left = rowOf(before[clip].trackID)) {
            std::vector<size_t>& clips = m_trackClipIndices[*left];
            const auto at = std::find(clips.begin(), clips.end(), clip);
            if (at != clips.end()) {
                clips.erase(at);
                touched[*left] = true;
            }
        }
        if (const std::optional<size_t> joined = rowOf(composition.layers[clip].trackID)) {
            m_trackClipIndices[*joined].push_back(clip);
            touched[*joined] = true;
        }
    }
    // Appending broke the start order, and the ids and spans are still the old ones, so each
    // touched row is sorted and rebuilt once, after all moves.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (touched[row])
            orderTrackClips(composition, row);
    }
}

std::pair<size_t, size_t> TrackRowLayout::rowsIn(double top, double bottom) const
{
    // A row that only touches the band's edge is left out. With rows 20 high, the band from 20 to
    // 50 gives [1, 3): row 0 ends at 20 and row 3 starts at 60.
    const auto first = std::upper_bound(m_rows.begin(), m_rows.end(), top,
                                        [](double y, const TrackRowSlot& row) { return y < row.bottom(); });
    const auto last =
        std::lower_bound(first, m_rows.end(), bottom, [](const TrackRowSlot& row, double y) { return row.top < y; });
    return {size_t(first - m_rows.begin()), size_t(last - m_rows.begin())};
}

const std::vector<QUuid>& TrackRowLayout::clipsOnTrack(size_t row) const
{
    // Static, so the returned reference stays valid for a row without a clip table.
    static const std::vector<QUuid> none;
    return row < m_trackClips.size() ? m_trackClips[row] : none;
}

const std::vector<size_t>& TrackRowLayout::clipIndicesOnTrack(size_t row) const
{
    static const std::vector<size_t> none;
    return row < m_trackClipIndices.size() ? m_trackClipIndices[row] : none;
}
