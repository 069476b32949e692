/*
 * Turns a pointer position in the timeline body into a time, a row and whatever lies under it. The
 * position is first moved into content coordinates by taking off the left column and header and
 * adding the scroll offsets. A sequence then looks for a clip on the track row, while a layer
 * stack walks its blocks.
 */
#include "timeline/drops/TimelineDropTarget.h"

#include "model/layer/Layer.h"
#include "timeline/TimelineLayout.h"
#include "timeline/TimelinePanelState.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <algorithm>
#include <cmath>

namespace TimelineDropTargeting {

TimelineDropTarget dropTarget(const QPointF& location, const TimelinePanelState& state)
{
    const Composition& composition = state.composition();
    const TimelineMetrics metrics = state.metrics();
    const double rowHeight = state.rowHeight();
    TimelineDropTarget target;

    // The body starts with the left column and a one-point divider.
    const double contentX = location.x() - TimelinePanelState::listWidth - 1 + state.horizontalOffset();
    target.time = contentX <= 0 ? QMTime::zero : metrics.timeForX(contentX);
    const double contentY = location.y() - TimelinePanelState::rulerHeight + state.verticalOffset();
    // At a row height of 30, a content position of 75 gives 2.5 and so row 2. The divisor is at
    // least 1 to avoid dividing by zero, and a non-finite result must not reach the integer cast.
    const double rows = contentY / std::max(rowHeight, 1.0);
    // Truncated toward zero, then at least 0.
    const qint64 row = std::max<qint64>(0, std::isfinite(rows) ? qint64(std::trunc(rows)) : 0);

    if (composition.isSequence()) {
        const qint64 trackCount = qint64(composition.tracks.size());
        // Without tracks the limit is held at 0, so the index is 0 and no track is set.
        target.index = std::min(row, std::max<qint64>(trackCount - 1, 0));
        if (trackCount > 0) {
            target.track = composition.tracks[size_t(target.index)].id;
            for (const Layer& clip : composition.layersOnTrack(*target.track)) {
                if (clip.timeRange.contains(target.time)) {
                    target.layerID = clip.id;
                    break;
                }
            }
        }
        return target;
    }
    // The limit is the layer count, not one less: with three layers, row 7 becomes 3, below the
    // last.
    target.index = std::min(row, qint64(composition.layers.size()));
    // Unfolded rows count here but not in the index. If the first block is 90 high at a row height
    // of 30, position 75 gives index 2 but the first layer.
    target.layerID = layerIDAtContentY(contentY, composition, state.context().editor().timelineView(), rowHeight);
    return target;
}

std::optional<QUuid> layerIDAtContentY(double y, const Composition& composition, const TimelineViewState& view,
                                       double rowHeight)
{
    if (y < 0)
        return std::nullopt;
    double top = 0;
    for (const Layer& layer : composition.layers) {
        // After the addition this is the block's lower edge. A position exactly on an edge belongs
        // to the next layer.
        top += TimelineLayout::blockHeight(layer, rowHeight, view);
        if (y < top)
            return layer.id;
    }
    return std::nullopt;
}

} // namespace TimelineDropTargeting
