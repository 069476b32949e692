#pragma once

// A restack drag of the layer list: which layers are dragged, from where to
// where and how far the pointer has moved. The layer list writes it while
// the drag lasts; the track area draws the dragged blocks and the drop slot
// from the same value.

#include <QUuid>

#include <algorithm>
#include <vector>

struct LayerReorderState {
    // The dragged layers, in the composition's stacking order (front first).
    std::vector<QUuid> layerIDs;
    // The index of the grabbed layer block.
    qint64 fromIndex = 0;
    // Where the dragged layers land as one block, counted in the list
    // without them: 0 … number of layers − blockCount.
    qint64 toIndex = 0;
    // The drag's vertical translation in points, positive downwards.
    double translation = 0;

    qint64 blockCount() const { return qint64(layerIDs.size()); }
    bool isDragging(const QUuid& layerID) const
    {
        return std::find(layerIDs.begin(), layerIDs.end(), layerID) != layerIDs.end();
    }

    bool operator==(const LayerReorderState&) const = default;
};
