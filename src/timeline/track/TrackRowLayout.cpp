#include "timeline/track/TrackRowLayout.h"

#include "model/layer/Layer.h"
#include "ui/state/TimelineViewState.h"

#include <algorithm>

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

TrackRowLayout::TrackRowLayout(const Composition& composition, const TimelineViewState& view, double rowHeight)
{
    double top = 0;
    if (composition.isSequence()) {
        for (const SequenceTrack& track : composition.tracks) {
            TrackRowSlot row;
            row.kind = TrackRowSlot::Kind::track;
            row.key = QStringLiteral("track:") + idText(track.id);
            row.trackID = track.id;
            row.top = top;
            row.height = rowHeight;
            top += rowHeight;
            m_rows.push_back(std::move(row));
            std::vector<QUuid> clips;
            for (const Layer& clip : composition.layersOnTrack(track.id))
                clips.push_back(clip.id);
            m_trackClips.push_back(std::move(clips));
        }
        return;
    }
    qint64 index = 0;
    for (const Layer& layer : composition.layers) {
        TrackRowSlot clip;
        clip.kind = TrackRowSlot::Kind::clip;
        clip.key = clipKey(layer.id);
        clip.layerID = layer.id;
        clip.layerIndex = index;
        clip.top = top;
        clip.height = rowHeight;
        top += rowHeight;
        m_rows.push_back(std::move(clip));
        if (view.isPropertyRowsExpanded(layer.id)) {
            for (TimelinePropertyItem& item : TimelineLayout::propertyItems(layer)) {
                TrackRowSlot row;
                row.kind = item.section() ? TrackRowSlot::Kind::propertySection : TrackRowSlot::Kind::propertyCurve;
                row.key = QStringLiteral("row:%1:%2").arg(idText(layer.id), item.id());
                row.layerID = layer.id;
                row.layerIndex = index;
                row.top = top;
                row.height = item.height();
                top += row.height;
                row.propertyItem = std::move(item);
                m_rows.push_back(std::move(row));
            }
        }
        ++index;
    }
}

std::pair<size_t, size_t> TrackRowLayout::rowsIn(double top, double bottom) const
{
    const auto first = std::upper_bound(m_rows.begin(), m_rows.end(), top,
                                        [](double y, const TrackRowSlot& row) { return y < row.bottom(); });
    const auto last =
        std::lower_bound(first, m_rows.end(), bottom, [](const TrackRowSlot& row, double y) { return row.top < y; });
    return {size_t(first - m_rows.begin()), size_t(last - m_rows.begin())};
}

const std::vector<QUuid>& TrackRowLayout::clipsOnTrack(size_t row) const
{
    static const std::vector<QUuid> none;
    return row < m_trackClips.size() ? m_trackClips[row] : none;
}
