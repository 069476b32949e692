#include "ui/state/EditorState.h"

#include "model/project/Composition.h"

#include <algorithm>

namespace {

// Some member of the set; no order is defined among them.
std::optional<QUuid> anyMember(const QSet<QUuid>& ids)
{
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

void EditorState::selectLayer(const QUuid& layerID, bool extending)
{
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    if (!extending) {
        setSelectedLayerIDs({layerID});
        setPrimaryLayerID(layerID);
        return;
    }
    QSet<QUuid> selection = m_selectedLayerIDs;
    if (selection.remove(layerID)) {
        setSelectedLayerIDs(selection);
        if (m_primaryLayerID == layerID)
            setPrimaryLayerID(anyMember(m_selectedLayerIDs));
        return;
    }
    selection.insert(layerID);
    setSelectedLayerIDs(std::move(selection));
    setPrimaryLayerID(layerID);
}

void EditorState::selectLayers(const std::vector<QUuid>& layerIDs)
{
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    setSelectedLayerIDs(QSet<QUuid>(layerIDs.begin(), layerIDs.end()));
    setPrimaryLayerID(layerIDs.empty() ? std::nullopt : std::optional<QUuid>(layerIDs.front()));
}

void EditorState::click(const QUuid& layerID, const std::vector<QUuid>& order, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        selectRange(layerID, order);
        return;
    }
    selectLayer(layerID, modifiers.testFlag(Qt::ControlModifier));
}

void EditorState::selectRange(const QUuid& target, const std::vector<QUuid>& order)
{
    const std::optional<QUuid> anchor = m_primaryLayerID ? m_primaryLayerID : anyMember(m_selectedLayerIDs);
    const std::optional<qsizetype> anchorAt = anchor ? positionIn(order, *anchor) : std::nullopt;
    const std::optional<qsizetype> targetAt = positionIn(order, target);
    if (!anchorAt || !targetAt) {
        selectLayer(target, false);
        return;
    }
    setSelectedAssetIDs({});
    setSelectedFileURL(std::nullopt);
    const auto [low, high] = std::minmax(*anchorAt, *targetAt);
    setSelectedLayerIDs(QSet<QUuid>(order.begin() + low, order.begin() + high + 1));
    // The anchor stays primary, so the next range starts from it again.
    setPrimaryLayerID(anchor);
}

void EditorState::clearLayerSelection()
{
    setEditingTextLayerID(std::nullopt);
    setSelectedLayerIDs({});
    setPrimaryLayerID(std::nullopt);
    setSelectedKeyframes({});
}

void EditorState::selectAsset(const QUuid& assetID)
{
    clearLayerSelection();
    setSelectedFileURL(std::nullopt);
    setSelectedAssetIDs({assetID});
    setCroppingLayerID(std::nullopt);
}

void EditorState::selectFile(const QUrl& fileURL)
{
    clearLayerSelection();
    setSelectedAssetIDs({});
    setSelectedFileURL(fileURL);
}

void EditorState::clearAssetSelection()
{
    setSelectedAssetIDs({});
}

void EditorState::pruneSelection(const Composition* composition)
{
    if (!composition) {
        clearLayerSelection();
        return;
    }
    QSet<QUuid> existing;
    for (const Layer& layer : composition->layers)
        existing.insert(layer.id);
    const QSet<QUuid> pruned = QSet<QUuid>(m_selectedLayerIDs).intersect(existing);
    // Pruning runs after every edit: an unchanged selection must not wake the views.
    if (pruned != m_selectedLayerIDs)
        setSelectedLayerIDs(pruned);
    if (m_primaryLayerID && !existing.contains(*m_primaryLayerID))
        setPrimaryLayerID(anyMember(m_selectedLayerIDs));
}
