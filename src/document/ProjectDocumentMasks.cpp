// A layer's masks: adding one that covers the layer, deleting, switching
// and inverting masks, and writing a mask's outline.

#include "document/ProjectDocument.h"

#include "document/FiniteValues.h"
#include "render/LayerBounds.h"

#include <algorithm>

namespace {

template <class F>
void changeMask(Layer& layer, const QUuid& id, F&& change)
{
    const auto mask =
        std::find_if(layer.masks.begin(), layer.masks.end(), [&](const LayerMask& m) { return m.id == id; });
    if (mask != layer.masks.end())
        change(*mask);
}

} // namespace

std::optional<QUuid> ProjectDocument::addMask(MaskShapePreset shape, const QUuid& layerID, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    const Layer* layer = active ? active->layer(layerID) : nullptr;
    if (!layer)
        return std::nullopt;
    const std::optional<QSizeF> bounds = LayerBounds::size(*layer, project());
    // Sizes too large to describe leave no finite outline to store.
    if (!bounds || !isFinite(QMSize(*bounds)))
        return std::nullopt;
    const QMSize size(*bounds);
    const MaskPath path = shape == MaskShapePreset::ellipse ? MaskPath::ellipse(size) : MaskPath::rectangle(size);
    // Named by count alone, so a name still in use can come again after a
    // deletion; names only label the masks.
    const LayerMask mask(path, QStringLiteral("Mask %1").arg(layer->masks.size() + 1));
    updateLayer(layerID, tr("Add Mask"), undoManager, [&](Layer& l) { l.masks.push_back(mask); });
    return mask.id;
}

void ProjectDocument::removeMask(const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Delete Mask"), undoManager,
                [&](Layer& l) { std::erase_if(l.masks, [&](const LayerMask& m) { return m.id == id; }); });
}

void ProjectDocument::setMaskEnabled(bool enabled, const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Toggle Mask"), undoManager,
                [&](Layer& l) { changeMask(l, id, [&](LayerMask& m) { m.isEnabled = enabled; }); });
}

void ProjectDocument::setMaskInverted(bool inverted, const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Invert Mask"), undoManager,
                [&](Layer& l) { changeMask(l, id, [&](LayerMask& m) { m.inverted = inverted; }); });
}

void ProjectDocument::setMaskPath(const MaskPath& path, const QUuid& maskID, const QUuid& layerID, const QMTime& time,
                                  bool animationEnabled, const EditStep& step)
{
    setPropertyValue(PropertyValue::fromMaskPath(path), PropertyAddress::maskPath(layerID, maskID), time,
                     animationEnabled, step);
}
