/*
 * Keeps a row layout and a map of painted items in step with a composition. updateLayout comes
 * first: it refreshes the rows and reports, where it can, which clips changed. Then syncClips
 * handles just those clips, or syncItems goes over the rows in the band; both rely on the row and
 * layer indices the layout has just settled. An item is updated when its layer pointer or frame
 * differs from what its entry recorded, and syncItems also compares the property item and a
 * generation counter, which a new layout raises to make every entry out of date.
 */
#include "timeline/track/TrackRowItems.h"

#include "model/layer/Layer.h"
#include "ui/state/TimelineViewState.h"

#include <QHashFunctions>

#include <algorithm>

// The id is a track's for a track row and a layer's otherwise; property rows of one layer share
// that id and differ only in `row`.
TrackRowItems::ItemKey TrackRowItems::ItemKey::of(const TrackRowSlot& slot)
{
    switch (slot.kind) {
    case TrackRowSlot::Kind::clip:
        return clip(slot.layerID);
    case TrackRowSlot::Kind::track:
        return {slot.kind, slot.trackID, {}};
    case TrackRowSlot::Kind::propertySection:
    case TrackRowSlot::Kind::propertyCurve:
        break;
    }
    return {slot.kind, slot.layerID, slot.propertyItem ? slot.propertyItem->id() : QString()};
}

QString TrackRowItems::ItemKey::text() const
{
    if (kind == TrackRowSlot::Kind::clip)
        return TrackRowLayout::clipKey(id);
    TrackRowSlot slot;
    slot.kind = kind;
    slot.layerID = id;
    slot.trackID = id;
    // A property row's text is put together here because the temporary slot has no property item
    // to take the identifier from. It has to stay the same as the slot's own key, or lookups by
    // string miss.
    if (kind != TrackRowSlot::Kind::track)
        return QStringLiteral("row:%1:%2").arg(id.toString(QUuid::WithoutBraces), row);
    return slot.key();
}

size_t TrackRowItems::ItemKeyHash::operator()(const ItemKey& key) const
{
    // Covers the same three fields that equality compares, so equal keys hash alike.
    return qHashMulti(0, int(key.kind), key.id, key.row);
}

TrackRowItems::TrackRowItems(MakeItem make) : m_make(std::move(make))
{
}

// The entry's address holds only until the next syncItems, which moves entries into a new map; the
// item it owns remains the same object.
const TrackRowItems::KeptItem* TrackRowItems::kept(const ItemKey& key) const
{
    const auto it = m_items.find(key);
    return it == m_items.end() ? nullptr : &it->second;
}

TimelineTrackItem* TrackRowItems::item(const QString& key) const
{
    // The map is not keyed by text, so this spells out each key until one matches: a linear
    // search.
    for (const auto& [itemKey, entry] : m_items) {
        if (itemKey.text() == key)
            return entry.item.get();
    }
    return nullptr;
}

bool TrackRowItems::updateLayout(const Composition& composition, const TimelineViewState& view, double rowHeight,
                                 std::optional<std::vector<size_t>>& changedClips)
{
    changedClips.reset();
    const bool sequence = composition.isSequence();
    const auto layOutAgain = [&] {
        TrackRowLayout rows(composition, view, rowHeight);
        // Compared before m_rows is replaced, as the old rows are gone afterwards.
        const bool moved =
            !std::equal(rows.rows().begin(), rows.rows().end(), m_rows.rows().begin(), m_rows.rows().end(),
                        [](const TrackRowSlot& a, const TrackRowSlot& b) { return a.sameSlot(b); });
        m_rows = std::move(rows);
        m_layoutLayers = composition.layers;
        m_layoutTracks = composition.tracks;
        m_layoutIsSequence = sequence;
        m_layoutStale = false;
        // Every item may show the change (unfolded rows, tall rows).
        ++m_generation;
        return moved;
    };
    // These cases can't be patched in place. changedClips stays unset, which tells the caller that
    // no list of clips is available.
    if (m_layoutStale || sequence != m_layoutIsSequence || composition.tracks != m_layoutTracks)
        return layOutAgain();
    // The same layers in the same places, some of them changed: only what
    // those changes move is laid out again.
    CowChanges changes = composition.layers.changesSince(m_layoutLayers, CowSameID{});
    if (changes.isRestacked())
        return layOutAgain();
    if (changes.isSame()) {
        // No layer changed (the playhead moved, say): no item either.
        m_layoutLayers = composition.layers;
        // An empty list, unlike an unset one, says that nothing changed.
        changedClips.emplace();
        return false;
    }
    std::vector<size_t> movedClips;
    // Not restacked means that index i is the same layer in both lists, so old and new can be
    // compared directly.
    for (const size_t i : changes.indices) {
        const Layer& now = composition.layers[i];
        const Layer& before = m_layoutLayers[i];
        if (sequence) {
            // Only a new track or start goes to refreshTrackClips; a clip with just a new duration
            // is still reported through changedClips.
            if (now.trackID != before.trackID
                || QMTime::compareExact(now.timeRange.start, before.timeRange.start) != 0)
                movedClips.push_back(i);
        } else if (view.isPropertyRowsExpanded(now.id)
                   && !m_rows.refreshPropertyRows(i, TimelineLayout::propertyItems(now))) {
            return layOutAgain();
        }
    }
    // Needs the old layers as well, so it must run before m_layoutLayers is overwritten.
    if (!movedClips.empty())
        m_rows.refreshTrackClips(composition, m_layoutLayers, movedClips);
    m_layoutLayers = composition.layers;
    if (sequence)
        changedClips = std::move(changes.indices);
    return false;
}

std::optional<std::pair<size_t, size_t>> TrackRowItems::layerRowRange(const Composition& composition,
                                                                      const QUuid& layerID) const
{
    // A sequence's rows stand for tracks, so layer indices don't lead to rows if either side is
    // one.
    if (composition.isSequence() || m_layoutIsSequence)
        return std::nullopt;
    const std::optional<size_t> index = composition.indexOf(layerID);
    if (!index || *index >= m_layoutLayers.size())
        return std::nullopt;
    // A layer's rows run up to the next layer's first row. With first rows 0, 1 and 5 out of 6
    // rows, layer 1 has [1, 5) and the last layer [5, 6).
    const size_t first = m_rows.layerRow(*index);
    const size_t end = *index + 1 < m_layoutLayers.size() ? m_rows.layerRow(*index + 1) : m_rows.rows().size();
    return std::pair{first, end};
}

void TrackRowItems::syncClips(const Pass& pass, const std::vector<size_t>& changed, Held& held,
                              std::vector<QRectF>& repaint)
{
    const Composition& composition = pass.composition;
    const TimelineMetrics& metrics = pass.metrics;
    const QRectF& band = pass.band;
    const double width = metrics.contentWidth();
    const auto [first, last] = m_rows.rowsIn(band.top(), band.bottom());
    for (const size_t index : changed) {
        const Layer& layer = composition.layers[index];
        const ItemKey key = ItemKey::clip(layer.id);
        const auto it = m_items.find(key);
        // The clip's track row, if it has one reaching into the band.
        std::optional<size_t> row;
        for (size_t r = first; r < last && layer.trackID; ++r) {
            if (m_rows.rows()[r].kind == TrackRowSlot::Kind::track && m_rows.rows()[r].trackID == *layer.trackID)
                row = r;
        }
        const double start = metrics.x(layer.timeRange.start);
        // Touching the band's edge counts. For a band from 100 to 500, a clip at 80 that is 30
        // wide ends at 110 and is seen; one ending at 90 is not.
        const bool seen =
            row && start <= band.right() && start + metrics.width(layer.timeRange.duration) >= band.left();
        const bool isHeld =
            it != m_items.end() && (it->second.item.get() == held.pressed || it->second.item.get() == held.hovered);
        if (!seen && !isHeld) {
            if (it != m_items.end()) {
                // The bounds are read before the erase destroys the item, so the place it leaves
                // gets repainted.
                repaint.push_back(it->second.item->paintedBounds());
                m_items.erase(it);
            }
            continue;
        }
        if (!row) {
            // Held, but its track is out of the band: the whole pass knows
            // where it goes.
            syncItems(pass, held, &repaint);
            // Returning skips no later clip, since syncItems has gone through the clips of every
            // row in the band.
            return;
        }
        const TrackRowSlot& slot = m_rows.rows()[*row];
        const QRectF frame(0, slot.top, width, slot.height);
        KeptItem& entry = m_items[key];
        const bool made = !entry.item;
        if (made)
            entry.item = m_make(TrackRowSlot::Kind::clip);
        // Taken before setFrame and update, which may change the bounds.
        const QRectF before = made ? QRectF() : entry.item->paintedBounds();
        std::shared_ptr<const Layer> shared = composition.layers.sharedAt(index);
        entry.item->setFrame(frame);
        if (!made && entry.layer == shared && entry.frame == frame)
            continue;
        // The item gets a raw pointer, so this comes before `shared` is moved into the entry,
        // which then keeps the layer alive.
        entry.item->update(TrackRowData{composition, metrics, pass.rowHeight, shared.get(), nullptr});
        entry.layer = std::move(shared);
        entry.generation = m_generation;
        entry.propertyItem = nullptr;
        entry.frame = frame;
        const QRectF now = entry.item->paintedBounds();
        if (made || entry.item->lastUpdateChangedLook() || now != before) {
            if (!made)
                repaint.push_back(before);
            repaint.push_back(now);
        }
    }
}

// Builds the new map beside the old one: each item still wanted is moved across, and what remains
// in m_items at the end has gone. Rows in the band are placed first, then dragged blocks, then
// held items not yet placed.
void TrackRowItems::syncItems(const Pass& pass, Held& held, std::vector<QRectF>* repaint)
{
    const Composition& composition = pass.composition;
    const TimelineMetrics& metrics = pass.metrics;
    const QRectF& band = pass.band;
    // The rows hold indices into the layers they were laid out from. If the counts differ, nothing
    // is touched, neither items nor `held` nor `repaint`.
    if (m_layoutLayers.size() != composition.layers.size())
        return;
    const double width = metrics.contentWidth();

    std::unordered_map<const TimelineTrackItem*, QRectF> drawnBefore;
    if (repaint) {
        // Recorded before any item is moved or updated, as the old bounds can't be had later. Old
        // items live until the function returns, so a new one can't share an address with an entry
        // here.
        drawnBefore.reserve(m_items.size());
        for (const auto& [key, entry] : m_items)
            drawnBefore.emplace(entry.item.get(), entry.item->paintedBounds());
    }
    Items next;
    std::vector<const TimelineTrackItem*> updated;
    const auto place = [&](const ItemKey& key, const QRectF& frame, size_t layerIndex,
                           const TimelinePropertyItem* propertyItem) {
        // Dragged blocks and held rows may have been placed already by the band pass; the first
        // placing stands.
        if (next.count(key))
            return;
        KeptItem entry;
        if (auto node = m_items.extract(key))
            entry = std::move(node.mapped());
        else
            entry.item = m_make(key.kind);
        std::shared_ptr<const Layer> layer = composition.layers.sharedAt(layerIndex);
        entry.item->setFrame(frame);
        // The frame spans the content's width, so a change of that width updates the item even if
        // its layer is the same.
        if (entry.layer != layer || entry.generation != m_generation || entry.propertyItem != propertyItem
            || entry.frame != frame) {
            entry.item->update(TrackRowData{composition, metrics, pass.rowHeight, layer.get(), propertyItem});
            entry.layer = std::move(layer);
            entry.generation = m_generation;
            entry.propertyItem = propertyItem;
            entry.frame = frame;
            updated.push_back(entry.item.get());
        }
        next.emplace(key, std::move(entry));
    };
    // The item under a press or the pointer stays, wherever its row went.
    const auto isHeld = [&](const ItemKey& key) {
        // Looks only in m_items, so a held item that has already been moved to `next` is not found
        // and not placed twice.
        const KeptItem* entry = kept(key);
        return entry && entry->item.get() && (entry->item.get() == held.pressed || entry->item.get() == held.hovered);
    };
    const auto placeRow = [&](size_t index, bool heldOnly) {
        const TrackRowSlot& row = m_rows.rows()[index];
        const QRectF frame(0, row.top, width, row.height);
        if (row.kind == TrackRowSlot::Kind::track) {
            // A track row has no item of its own; each of its clips gets one, framed by the whole
            // row rather than by the clip's time range.
            for (const size_t clip : m_rows.clipIndicesOnTrack(index)) {
                const Layer& layer = composition.layers[clip];
                const ItemKey key = ItemKey::clip(layer.id);
                const double start = metrics.x(layer.timeRange.start);
                const bool seen =
                    start <= band.right() && start + metrics.width(layer.timeRange.duration) >= band.left();
                if (heldOnly ? isHeld(key) : seen)
                    place(key, frame, clip, nullptr);
            }
            return;
        }
        const ItemKey key = ItemKey::of(row);
        if (heldOnly && !isHeld(key))
            return;
        place(key, frame, size_t(row.layerIndex), row.propertyItem.get());
    };
    const auto [first, last] = m_rows.rowsIn(band.top(), band.bottom());
    for (size_t index = first; index < last; ++index)
        placeRow(index, false);
    // The blocks of a restack drag are drawn where the pointer takes them.
    if (pass.reorder) {
        for (const QUuid& layerID : pass.reorder->layerIDs) {
            if (const auto range = layerRowRange(composition, layerID)) {
                for (size_t index = range->first; index < range->second; ++index)
                    placeRow(index, false);
            }
        }
    }
    const auto stays = [&](const TimelineTrackItem* item) {
        return std::any_of(next.begin(), next.end(), [&](const auto& e) { return e.second.item.get() == item; });
    };
    // Visiting every row costs as much as the project is long, so it happens only when a held item
    // was left out by the passes above.
    if ((held.pressed && !stays(held.pressed)) || (held.hovered && !stays(held.hovered))) {
        for (size_t index = 0; index < m_rows.rows().size(); ++index)
            placeRow(index, true);
    }
    // No row has the item any more. It is destroyed along with `gone`, so the caller's pointer is
    // cleared first.
    if (held.pressed && !stays(held.pressed))
        held.pressed = nullptr;
    if (held.hovered && !stays(held.hovered))
        held.hovered = nullptr;
    Items gone = std::exchange(m_items, std::move(next));

    if (!repaint)
        return;
    // Items gone, items changed (where they were and where they are), items new.
    for (const auto& [key, entry] : m_items) {
        const TimelineTrackItem* item = entry.item.get();
        const QRectF now = item->paintedBounds();
        const auto before = drawnBefore.find(item);
        if (before == drawnBefore.end()) {
            repaint->push_back(now);
            continue;
        }
        // lastUpdateChangedLook is about the latest update, which may be from an earlier pass, so
        // it counts only for items updated in this one.
        const bool changed =
            std::find(updated.begin(), updated.end(), item) != updated.end() && item->lastUpdateChangedLook();
        if (changed || now != before->second) {
            repaint->push_back(before->second);
            repaint->push_back(now);
        }
    }
    for (const auto& [key, entry] : gone)
        repaint->push_back(drawnBefore[entry.item.get()]);
}
