#pragma once

// The track area's rows and the painted items it keeps for the rows near the
// view, carried from one edit of the document to the next. After an edit
// the layers are compared with those the rows were laid out from: the rows
// are laid out again only where the layers' order, tracks or heights
// changed, and only the items whose layer changed, or which came into the
// band kept around the view, are updated, so that what a step costs follows
// the rows on screen, not the project. It holds no widget: the track area
// hands it the band and the items a gesture holds, and repaints the content
// it names.

#include "timeline/rows/LayerReorderState.h"
#include "timeline/track/TimelineTrackItem.h"
#include "timeline/track/TrackRowLayout.h"

#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class TimelineViewState;

class TrackRowItems {
public:
    // Makes the item of a row of the kind; a track row's clips have `clip` items.
    using MakeItem = std::function<std::unique_ptr<TimelineTrackItem>(TrackRowSlot::Kind kind)>;

    // Which item a row (or a clip of a track row) has.
    struct ItemKey {
        TrackRowSlot::Kind kind = TrackRowSlot::Kind::clip;
        QUuid id;
        // Property rows: the row's identifier within its layer.
        QString row;

        bool operator==(const ItemKey&) const = default;
        static ItemKey of(const TrackRowSlot& slot);
        static ItemKey clip(const QUuid& layerID) { return {TrackRowSlot::Kind::clip, layerID, {}}; }
        // As TrackRowSlot::key() spells it.
        QString text() const;
    };
    struct ItemKeyHash {
        size_t operator()(const ItemKey& key) const;
    };
    // An item and what it was last updated from.
    struct KeptItem {
        std::unique_ptr<TimelineTrackItem> item;
        std::shared_ptr<const Layer> layer;
        const TimelinePropertyItem* propertyItem = nullptr;
        quint64 generation = 0;
        QRectF frame;
    };
    using Items = std::unordered_map<ItemKey, KeptItem, ItemKeyHash>;

    // What one pass over the items works from.
    struct Pass {
        const Composition& composition;
        const TimelineMetrics& metrics;
        double rowHeight = 0;
        // The content where items are kept: the view and a margin around it.
        QRectF band;
        // A restack drag's blocks have items wherever they are drawn.
        const std::optional<LayerReorderState>& reorder;
    };
    // The items under a press and the pointer: they stay, wherever their
    // rows went, and are set to null when they went all the same.
    struct Held {
        TimelineTrackItem* pressed = nullptr;
        TimelineTrackItem* hovered = nullptr;
    };

    explicit TrackRowItems(MakeItem make);

    const TrackRowLayout& rows() const { return m_rows; }
    // Whether the rows are laid out for a sequence.
    bool isSequence() const { return m_layoutIsSequence; }
    // The view changed what the rows show (unfolded rows, the row height,
    // the graph editor): the next layout is made afresh.
    void markLayoutStale() { m_layoutStale = true; }
    // Rises whenever every item must be updated.
    quint64 generation() const { return m_generation; }
    void updateEveryItem() { ++m_generation; }

    // Lays the rows out again where the layers' order, tracks or heights
    // changed since the last time; whether any row moved. `changedClips`
    // lists the clips that changed in a sequence laid out in place, and is
    // empty for layers that are the same in either mode; unset otherwise.
    bool updateLayout(const Composition& composition, const TimelineViewState& view, double rowHeight,
                      std::optional<std::vector<size_t>>& changedClips);
    // The rows of a layer, [first, end) in the layout; none for a layer the
    // layout does not have, or in a sequence.
    std::optional<std::pair<size_t, size_t>> layerRowRange(const Composition& composition, const QUuid& layerID) const;

    // Makes, keeps and updates the items of the rows in the band and drops
    // the others. Adds to `repaint` the content to draw again (where items
    // went, came, or changed their look, before and after); none when it is
    // null, for a caller that repaints everything.
    void syncItems(const Pass& pass, Held& held, std::vector<QRectF>* repaint);
    // The same for the items of the clips at `changed` alone, the rows and
    // the band as they were: what a step of a sequence's drag changed.
    void syncClips(const Pass& pass, const std::vector<size_t>& changed, Held& held, std::vector<QRectF>& repaint);

    const Items& items() const { return m_items; }
    const KeptItem* kept(const ItemKey& key) const;
    // The item kept under TrackRowLayout's `key`; null when there is none.
    TimelineTrackItem* item(const QString& key) const;
    void clearItems() { m_items.clear(); }

private:
    MakeItem m_make;
    bool m_layoutStale = true;
    // What the layout was made from: the layers (a copy of their list, which
    // tells at once whether they changed), the tracks and the mode.
    CowVector<Layer> m_layoutLayers;
    std::vector<SequenceTrack> m_layoutTracks;
    bool m_layoutIsSequence = false;
    quint64 m_generation = 0;
    TrackRowLayout m_rows;
    Items m_items;
};
