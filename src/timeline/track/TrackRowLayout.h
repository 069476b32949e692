#pragma once

// Where every row of the track area lies, top to bottom, built from the
// composition, the expanded layers and the row height: in layers mode a
// clip row per layer followed, when the layer is expanded, by its property
// rows; in sequence mode one row per track. Each row has a key that stays
// the same while its layer, track or property exists, which is how the
// track area keeps its painted items. Finding the rows in view is a binary
// search, so the cost of a paint follows the visible rows.

#include "model/project/Composition.h"
#include "timeline/TimelineLayout.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

class TimelineViewState;

struct TrackRowSlot {
    enum class Kind { clip, propertySection, propertyCurve, track };

    Kind kind = Kind::clip;
    // "clip:<layer>", "row:<layer>:<property row>" or "track:<track>".
    QString key;
    // Clip and property rows: the layer, and its index in the composition.
    QUuid layerID;
    qint64 layerIndex = -1;
    // Track rows.
    QUuid trackID;
    // Property rows.
    std::optional<TimelinePropertyItem> propertyItem;
    double top = 0;
    double height = 0;

    double bottom() const { return top + height; }
};

class TrackRowLayout {
public:
    TrackRowLayout() = default;
    TrackRowLayout(const Composition& composition, const TimelineViewState& view, double rowHeight);

    const std::vector<TrackRowSlot>& rows() const { return m_rows; }
    // The rows that reach into the band from `top` to `bottom`, as an index
    // range [first, last).
    std::pair<size_t, size_t> rowsIn(double top, double bottom) const;
    // Sequence mode: the clips of each track row, earliest start first.
    const std::vector<QUuid>& clipsOnTrack(size_t row) const;

    static QString clipKey(const QUuid& layerID);

private:
    std::vector<TrackRowSlot> m_rows;
    std::vector<std::vector<QUuid>> m_trackClips;
};
