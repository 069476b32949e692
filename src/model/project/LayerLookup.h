#pragma once

// Finds a few layers of a composition by identifier, remembering where each
// was found: the next look at a list in which they kept their places (the
// same list, or one with a layer's values changed, as every step of a drag
// makes) costs the layers asked for, not the layers the composition holds.
// A layer that moved or is missing costs one pass over the list, and none
// more while the list is not changed; the same question of the same list
// again costs nothing, and so does one that another lookup of the same
// thread answered last (the panels that follow the selection all ask it).
// After layers were inserted into the list last asked of (a duplicate, a
// paste), the same question costs a comparison of addresses a layer and a
// look at each inserted one.

#include "model/project/Composition.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

class LayerLookup {
public:
    // The positions in `composition.layers` of the layers with the
    // identifiers `ids`, top first, once each; none for those missing.
    std::vector<size_t> indicesOf(const Composition& composition, const QSet<QUuid>& ids);

    // The position of the layer with the identifier `id`: where it was found
    // last, when it is still there, else the first with it from the top.
    // Where identifiers are unique, as in a document's compositions, that
    // is always composition.indexOf(id).
    std::optional<size_t> indexOf(const Composition& composition, const QUuid& id);

    // How many layers the last call read (for tests).
    size_t lastVisited() const { return m_visited; }

private:
    // The last answer again, moved to where the layers are, when `layers`
    // is the list it was given for with other layers inserted among them.
    std::optional<std::vector<size_t>> afterInsertions(const CowVector<Layer>& layers, const QSet<QUuid>& ids);

    QHash<QUuid, size_t> m_places;
    // The list the last full pass read, and the identifiers it did not find.
    CowVector<Layer> m_scanned;
    QSet<QUuid> m_missing;
    // The last question of indicesOf and its answer.
    CowVector<Layer> m_answeredList;
    QSet<QUuid> m_answeredIDs;
    std::vector<size_t> m_answer;
    size_t m_visited = 0;
};
