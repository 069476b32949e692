#pragma once

// Builds the selection boxes of the layers a stage shows selected, keeping
// each box while its layer is the very same value (a pointer comparison)
// and nothing else it is made from changed: after an edit of a few of
// thousands of selected layers, or copies added beside them, only the
// layers that changed are measured again. The boxes are those a fresh
// build gives.

#include "model/project/QMProject.h"
#include "stage/ViewerGeometry.h"
#include "stage/overlays/SelectionBox.h"

#include <memory>
#include <utility>
#include <vector>

class SelectionBoxBuilder {
public:
    // The boxes of `layers` (of `composition`, in their order), those that
    // have no picture left out, at `t` as `geometry` shows it.
    std::vector<SelectionBox> build(const std::vector<const Layer*>& layers, const Composition& composition,
                                    const QMProject& project, const QMTime& t, const ViewerGeometry& geometry,
                                    bool handles);

    // The same as one shared list: the very list the last such build gave
    // while the layers are the very values it was given, in its order, with
    // no parent among them, and nothing else changed (copies added beside
    // selected layers that are not selected), so that whoever holds it can
    // tell the boxes unchanged by a comparison of addresses.
    std::shared_ptr<const std::vector<SelectionBox>> buildShared(const std::vector<const Layer*>& layers,
                                                                 const Composition& composition,
                                                                 const QMProject& project, const QMTime& t,
                                                                 const ViewerGeometry& geometry, bool handles);

    // How many boxes the last build measured afresh (for tests).
    size_t lastMeasured() const { return m_measured; }

private:
    // Whether the boxes kept were built from what is given now but the layers.
    bool fits(const Composition& composition, const QMProject& project, const QMTime& t,
              const ViewerGeometry& geometry, bool handles) const;

    bool m_used = false;
    // What the kept boxes were built from; the layers are held so that the
    // addresses of their values stay theirs.
    CowVector<Layer> m_layers;
    QUuid m_compositionID;
    std::vector<MediaAsset> m_assets;
    CowVector<Composition> m_compositions;
    QMTime m_time;
    ViewerGeometry m_geometry;
    bool m_handles = true;
    // By the address of the layer value each was built for, sorted; none
    // for a layer with a box that a parent moves, or without a box.
    std::vector<std::pair<const Layer*, SelectionBox>> m_kept;
    size_t m_measured = 0;
    // What the last shared build gave, and for which layers; none after a
    // build that was not shared.
    std::shared_ptr<const std::vector<SelectionBox>> m_shared;
    std::vector<const Layer*> m_sharedLayers;
};
