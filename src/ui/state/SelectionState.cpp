/*
 * Keeps the selection fields consistent while clicks, range selections and edits to the
 * composition change them. A click leads to a range, a toggle or a single selection, and these
 * operations empty the asset and file selections before they assign layers. The layer set is
 * assigned before the primary layer, so a listener to the first signal may still read the old
 * primary. After edits, pruning drops vanished layers and remembers what it checked, so that it
 * can skip the search next time.
 */
#include "ui/state/SelectionState.h"

#include "model/project/Composition.h"
#include "platform/value/CowInsertions.h"
#include "ui/state/StateField.h"

#include <algorithm>

namespace {

// Some member of the set; no order is defined among them.
std::optional<QUuid> anyMember(const QSet<QUuid>& ids)
{
    // An empty set has no first element to read, so it gives none; callers use this to clear the
    // primary layer.
    if (ids.isEmpty())
        return std::nullopt;
    return *ids.cbegin();
}

std::optional<qsizetype> positionIn(const std::vector<QUuid>& order, const QUuid& id)
{
    const auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end())
        return std::nullopt;
    return qsizetype(found - order.begin());
}

} // namespace

SelectionState::SelectionState(QObject* parent) : QObject(parent)
{
}

void SelectionState::setSelectedLayerIDs(QSet<QUuid> ids)
{
    assignField(*this, m_selectedLayerIDs, std::move(ids), &SelectionState::selectedLayerIDsChanged);
}

void SelectionState::setSelectedAssetIDs(QSet<QUuid> ids)
{
    assignField(*this, m_selectedAssetIDs, std::move(ids), &SelectionState::selectedAssetIDsChanged);
}

void SelectionState::setSelectedFileURL(const std::optional<QUrl>& url)
{
    assignField(*this, m_selectedFileURL, url, &SelectionState::selectedFileURLChanged);
}

void SelectionState::setSelectedKeyframes(QSet<QUuid> ids)
{
    assignField(*this, m_selectedKeyframes, std::move(ids), &SelectionState::selectedKeyframesChanged);
}

void SelectionState::setPrimaryLayerID(const std::optional<QUuid>& id)
{
    assignField(*this, m_primaryLayerID, id, &SelectionState::primaryLayerIDChanged);
}

void SelectionState::selectLayer(const QUuid& layerID, bool extending)
{
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    if (!extending) {
        setSelectedLayerIDs({layerID});
        setPrimaryLayerID(layerID);
        return;
    }
    // Works on a copy, so the toggle reaches the field as one assignment with one signal.
    QSet<QUuid> selection = m_selectedLayerIDs;
    if (selection.remove(layerID)) {
        setSelectedLayerIDs(selection);
        // With A and B selected and A primary, toggling A off makes B primary; toggling B off too
        // leaves none. Toggling off a layer that is not primary leaves the primary alone.
        if (m_primaryLayerID == layerID)
            setPrimaryLayerID(anyMember(m_selectedLayerIDs));
        return;
    }
    selection.insert(layerID);
    setSelectedLayerIDs(std::move(selection));
    setPrimaryLayerID(layerID);
}

void SelectionState::selectLayers(const std::vector<QUuid>& layerIDs)
{
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    // Duplicates in the list collapse in the set; an empty list clears both the layers and the
    // primary.
    setSelectedLayerIDs(QSet<QUuid>(layerIDs.begin(), layerIDs.end()));
    setPrimaryLayerID(layerIDs.empty() ? std::nullopt : std::optional<QUuid>(layerIDs.front()));
}

void SelectionState::click(const QUuid& layerID, const std::vector<QUuid>& order, Qt::KeyboardModifiers modifiers)
{
    // Shift is tested first, so Shift with Ctrl also takes a range.
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        selectRange(layerID, order);
        return;
    }
    selectLayer(layerID, modifiers.testFlag(Qt::ControlModifier));
}

void SelectionState::selectRange(const QUuid& target, const std::vector<QUuid>& order)
{
    const std::optional<QUuid> anchor = m_primaryLayerID ? m_primaryLayerID : anyMember(m_selectedLayerIDs);
    const std::optional<qsizetype> anchorAt = anchor ? positionIn(order, *anchor) : std::nullopt;
    const std::optional<qsizetype> targetAt = positionIn(order, target);
    // Without an anchor, or when either end is not in `order`, there is no run to take, so the
    // target is selected alone and becomes the new anchor.
    if (!anchorAt || !targetAt) {
        selectLayer(target, false);
        return;
    }
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    const auto [low, high] = std::minmax(*anchorAt, *targetAt);
    // The end iterator is exclusive, hence the + 1. With the anchor at 4 and the target at 1, low
    // is 1 and high is 4, which selects the four layers at 1 to 4. Layers selected outside the run
    // are dropped.
    setSelectedLayerIDs(QSet<QUuid>(order.begin() + low, order.begin() + high + 1));
    // The anchor stays primary, so the next range starts from it again.
    setPrimaryLayerID(anchor);
}

void SelectionState::clearAssetSelection()
{
    setSelectedAssetIDs({});
}

void SelectionState::keepLayersOf(const Composition& composition)
{
    if (m_selectedLayerIDs.isEmpty() && !m_primaryLayerID)
        return;
    // The same layers in the same places (edited or not) keep what was kept,
    // and so do the same layers with others inserted among them (layers
    // duplicated or pasted): every layer kept is still there.
    if (m_prunedLayers && m_prunedSelection == m_selectedLayerIDs && m_prunedPrimary == m_primaryLayerID) {
        // The shortcut holds only for the selection and primary that the last pruning left; any
        // change to either forces the full search below.
        const CowVector<Layer>& layers = composition.layers;
        if (!layers.changesSince(*m_prunedLayers, CowSameID{}).isRestacked()
            || (layers.size() > m_prunedLayers->size() && placesAfterInsertions(layers, *m_prunedLayers))) {
            // Moves the baseline on, so the next edit is compared with these layers. The
            // remembered selection and primary already match.
            m_prunedLayers = layers;
            return;
        }
    }
    QSet<QUuid> kept;
    // With no primary there is nothing to find. Starting at true also keeps the loop from
    // dereferencing the empty optional.
    bool primaryFound = !m_primaryLayerID;
    for (const Layer& layer : composition.layers) {
        if (m_selectedLayerIDs.contains(layer.id))
            kept.insert(layer.id);
        primaryFound = primaryFound || layer.id == *m_primaryLayerID;
        // Stops once all selected layers and the primary are found; if one was deleted, the loop
        // runs to the end.
        if (primaryFound && kept.size() == m_selectedLayerIDs.size())
            break;
    }
    // Pruning runs after every edit: an unchanged selection must not wake the views.
    if (kept != m_selectedLayerIDs)
        setSelectedLayerIDs(kept);
    // Must follow the assignment above, because the replacement is taken from the layers that
    // survived. If none did, the primary becomes none.
    if (!primaryFound)
        setPrimaryLayerID(anyMember(m_selectedLayerIDs));
    // Recorded after the assignments, so the remembered selection is the pruned one.
    m_prunedLayers = composition.layers;
    m_prunedSelection = m_selectedLayerIDs;
    m_prunedPrimary = m_primaryLayerID;
}
