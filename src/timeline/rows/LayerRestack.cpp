/*
 * Settles a restack drag in two parts: draggedIDs() picks the layers that move, and change() works
 * out where such a block lands from its arguments alone.
 */
#include "timeline/rows/LayerRestack.h"

#include "model/project/Composition.h"
#include "ui/state/SelectionState.h"

#include <algorithm>
#include <cmath>

namespace LayerRestack {

std::vector<QUuid> draggedIDs(const QUuid& grabbed, const Composition& composition, SelectionState& selection)
{
    const QSet<QUuid>& selected = selection.selectedLayerIDs();
    if (selected.contains(grabbed) && selected.size() >= 2) {
        std::vector<QUuid> ids;
        for (const Layer& layer : composition.layers) {
            if (selected.contains(layer.id))
                ids.push_back(layer.id);
        }
        return ids;
    }
    if (!selected.contains(grabbed))
        selection.selectLayer(grabbed, false);
    return {grabbed};
}

LayerReorderState change(std::vector<QUuid> ids, qint64 fromIndex, qint64 layerCount, double translation,
                         double rowHeight)
{
    // std::round rounds halves away from zero.
    const double rows = rowHeight > 0 ? translation / rowHeight : 0;
    // Clamped because casting a double beyond qint64's range is undefined. With 5 layers, 2 of
    // them dragged from index 1, a translation of 70 over rows of 28 is 2.5, so 3 steps to 4; last
    // is 3, and the block lands at 3.
    const qint64 steps = std::isfinite(rows) ? qint64(std::round(std::clamp(rows, -1e12, 1e12))) : 0;
    const qint64 last = std::max<qint64>(layerCount - qint64(ids.size()), 0);
    const qint64 target = std::min(std::max<qint64>(fromIndex + steps, 0), last);
    return LayerReorderState{std::move(ids), fromIndex, target, translation};
}

} // namespace LayerRestack
