#pragma once

// The arithmetic of a restack drag in the layer list, apart from the
// widgets: which layers a drag moves, and where they land for a vertical
// translation. Every layer counts as one row of the row height, whatever is
// expanded; half a row rounds away from zero.

#include "timeline/rows/LayerReorderState.h"

#include <QUuid>

#include <vector>

struct Composition;
class SelectionState;

namespace LayerRestack {

inline constexpr double minimumDistance = 4;

// The selected layers of the composition in stacking order when the grabbed
// layer is one of two or more selected; else the grabbed layer alone, which
// becomes the selection when it was not selected.
std::vector<QUuid> draggedIDs(const QUuid& grabbed, const Composition& composition, SelectionState& selection);

// The state of the drag of the block at `fromIndex` moved by `translation`.
LayerReorderState change(std::vector<QUuid> ids, qint64 fromIndex, qint64 layerCount, double translation,
                         double rowHeight);

} // namespace LayerRestack
