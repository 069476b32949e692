#pragma once

// Where every row of the track area lies, top to bottom, built from the
// composition, the expanded layers and the row height: in layers mode a
// clip row per layer followed, when the layer is expanded, by its property
// rows; in sequence mode one row per track. Each row has a key that stays
// the same while its layer, track or property exists, which is how the
// track area keeps its painted items; it is spelled out only when asked for,
// since a layout of thousands of layers is made without a string each.
// Finding the rows in view is a binary search, so the cost of a paint
// follows the visible rows.

#include "model/project/Composition.h"
#include "timeline/TimelineLayout.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TimelineViewState;

struct TrackRowSlot {
    enum class Kind { clip, propertySection, propertyCurve, track };

    Kind kind = Kind::clip;
    // Clip and property rows: the layer, and its index in the composition.
    QUuid layerID;
    qint64 layerIndex = -1;
    // Track rows.
    QUuid trackID;
    // Property rows. Held apart, so that the rows of thousands of layers
    // stay small to lay out again.
    std::shared_ptr<const TimelinePropertyItem> propertyItem;
    double top = 0;
    double height = 0;

    double bottom() const { return top + height; }
    // "clip:<layer>", "row:<layer>:<property row>" or "track:<track>".
    QString key() const;
    // Whether both are the same row at the same place.
    bool sameSlot(const TrackRowSlot& other) const;
};

class TrackRowLayout {
public:
    TrackRowLayout() = default;
    TrackRowLayout(const Composition& composition, const TimelineViewState& view, double rowHeight);

    const std::vector<TrackRowSlot>& rows() const { return m_rows; }
    // Layers mode: the row of each layer (by its index in the composition),
    // its property rows following it.
    size_t layerRow(size_t layerIndex) const { return m_layerRows.at(layerIndex); }
    // Gives the property rows of the layer at `layerIndex` (unfolded) the
    // items of the layer as it is now; false, changing nothing, when they
    // are not the same rows at the same heights.
    bool refreshPropertyRows(size_t layerIndex, std::vector<TimelinePropertyItem> items);
    // Sequence mode: puts the clips at these indices (which moved in time
    // or between tracks; the layers' order is the layout's, `before` the
    // layers it was made from) on their tracks again, in start order. Only
    // the tracks they left and joined are looked at.
    void refreshTrackClips(const Composition& composition, const CowVector<Layer>& before,
                           const std::vector<size_t>& moved);
    // The rows that reach into the band from `top` to `bottom`, as an index
    // range [first, last).
    std::pair<size_t, size_t> rowsIn(double top, double bottom) const;
    // Sequence mode: the clips of each track row, earliest start first, and
    // their indices in the composition.
    const std::vector<QUuid>& clipsOnTrack(size_t row) const;
    const std::vector<size_t>& clipIndicesOnTrack(size_t row) const;
    // The clips of a track row that may reach into [left, right] (content
    // points at `pixelsPerSecond`) when drawn up to `margin` points beyond
    // their span, as a range [first, last) of clipsOnTrack(row): found by a
    // binary search, so that a paint costs the clips in view, not the track.
    std::pair<size_t, size_t> clipsReaching(size_t row, double left, double right, double pixelsPerSecond,
                                            double margin) const;

    static QString clipKey(const QUuid& layerID);

private:
    void findTrackClips(const Composition& composition);
    void orderTrackClips(const Composition& composition, size_t row);

    std::vector<TrackRowSlot> m_rows;
    std::vector<size_t> m_layerRows;
    std::vector<std::vector<QUuid>> m_trackClips;
    std::vector<std::vector<size_t>> m_trackClipIndices;
    // Of each track row's clips, in the same order: the start, and the
    // latest end among it and the clips before it (both in seconds).
    std::vector<std::vector<std::pair<double, double>>> m_trackClipSpans;
    // Whether two track rows name one track (only a damaged file does).
    bool m_repeatsTracks = false;
};
