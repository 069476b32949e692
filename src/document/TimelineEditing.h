#pragma once

// Small pieces shared by the document's timing and track operations.

#include "document/ProjectDocument.h"
#include "model/project/Composition.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

class UndoManager;

namespace timeline_editing {

// Applies `change` to a copy of the layer at `index` and writes it back only
// when it differs, so that an untouched layer stays shared with the earlier
// copies of the project the undo history holds.
template <class F>
void changeLayerAt(Composition& composition, size_t index, F&& change)
{
    Layer changed = composition.layers[index];
    change(changed);
    if (!(changed == composition.layers[index]))
        composition.layers.mutableAt(index) = std::move(changed);
}

// The same for the first layer with the identifier; nothing when there is none.
template <class F>
void changeLayer(Composition& composition, const QUuid& id, F&& change)
{
    if (const auto index = composition.indexOf(id))
        changeLayerAt(composition, *index, std::forward<F>(change));
}

// changeLayer of each identifier, in the order given (one listed twice is
// changed twice), the layers found in one walk down the stack, so that
// changing thousands of layers costs about as much as reading them.
template <class F>
void changeLayers(Composition& composition, const std::vector<QUuid>& ids, F&& change)
{
    const std::vector<std::optional<size_t>> indices = composition.indicesOf(ids);
    for (const std::optional<size_t>& index : indices) {
        if (index)
            changeLayerAt(composition, *index, change);
    }
}

// Positions in `layers` of the clips on a track, by start time; clips that
// start together keep their stack order.
inline std::vector<size_t> clipIndicesOnTrack(const Composition& composition, const QUuid& trackID)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < composition.layers.size(); ++i) {
        if (composition.layers[i].trackID == trackID)
            indices.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
        return QMTime::exactlyLess(composition.layers[a].timeRange.start, composition.layers[b].timeRange.start);
    });
    return indices;
}

// A change of the active composition: a live step of an open gesture, or
// one named undo step.
template <class F>
void editActiveComposition(ProjectDocument& document, const EditStep& step, const QString& actionName, F&& body)
{
    document.perform(step, actionName, [&](QMProject& project) { project.updateActiveComposition(body); });
}

} // namespace timeline_editing
