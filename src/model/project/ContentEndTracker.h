#pragma once

// The end of a composition's content (the latest end of its layers, as
// Composition::contentEnd gives it) followed across versions of the layers:
// each layer's end is kept, and a new version of the list reads only the
// layers that are not the same values as in the version before (a pointer
// comparison), so that after an edit of a few layers finding the end costs
// the parts of the list the edit changed, not a visit to every layer.

#include "model/layer/Layer.h"
#include "platform/value/CowVector.h"

#include <optional>
#include <vector>

class ContentEndTracker {
public:
    QMTime contentEnd(const CowVector<Layer>& layers);

    // How many layers the last call looked at (for tests).
    size_t lastVisited() const { return m_visited; }

private:
    std::optional<CowVector<Layer>> m_layers;
    std::vector<QMTime> m_ends;
    // The latest end of each part of the list (CowVector::partSize layers).
    std::vector<QMTime> m_partEnds;
    size_t m_visited = 0;
    QMTime m_end;
};
