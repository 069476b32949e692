#pragma once

// The end of a composition's content (the latest end of its layers, as
// Composition::contentEnd gives it) followed across versions of the layers:
// the latest end of each part of the list is kept, and a new version of the
// list reads only the parts it does not share with the version before, so
// that after an edit of a few layers finding the end costs the parts of the
// list the edit changed, not a visit to every layer; after layers were
// only inserted, it costs those. A list another tracker of the same thread
// was asked about last costs nothing.

#include "model/layer/Layer.h"
#include "platform/value/CowVector.h"
#include "platform/value/PartValues.h"

#include <vector>

class ContentEndTracker {
public:
    QMTime contentEnd(const CowVector<Layer>& layers);

    // How many layers the last call looked at (for tests).
    size_t lastVisited() const { return m_visited; }

private:
    // The end of `layers` worked out from what this tracker kept.
    QMTime findEnd(const CowVector<Layer>& layers);

    // The latest end of each part of the list.
    PartValues<Layer, QMTime> m_partEnds;
    // The list last asked about, its end and the first layer with it: a
    // list made of it by inserting layers (a duplicate, a paste) reads only
    // the inserted ones.
    CowVector<Layer> m_list;
    QMTime m_end;
    size_t m_endIndex = 0;
    size_t m_visited = 0;
};
