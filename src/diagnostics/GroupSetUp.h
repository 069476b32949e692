#pragma once

// What several self-test groups do first: empty the active composition.

#include "document/ProjectDocument.h"

#include <vector>

namespace StageDiagnostics {

// Deletes every layer of `composition` (the document's active one) through
// `undo`, which the groups drop afterwards.
inline void deleteEveryLayer(ProjectDocument& document, const Composition& composition, UndoManager& undo)
{
    std::vector<QUuid> all;
    all.reserve(composition.layers.size());
    for (const Layer& layer : composition.layers)
        all.push_back(layer.id);
    document.deleteLayers(all, undo);
}

} // namespace StageDiagnostics
