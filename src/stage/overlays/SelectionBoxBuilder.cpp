/*
 * Turns selected layers into boxes, taking over from the previous call each box whose layer value
 * still sits at the same address, provided the other inputs compare equal. build looks up or
 * measures each layer and then replaces the whole remembered state. buildShared sits on top of it
 * and hands back the previous list itself when the layer pointers match too.
 */
#include "stage/overlays/SelectionBoxBuilder.h"

#include "stage/overlays/StageHitTest.h"

#include <algorithm>
#include <functional>

namespace {

// std::less orders pointers into unrelated blocks, which a plain < does not promise. The sort in
// build has to use the same order, or the binary search misses entries.
bool earlier(const std::pair<const Layer*, SelectionBox>& entry, const Layer* key)
{
    return std::less<const Layer*>()(entry.first, key);
}

} // namespace

bool SelectionBoxBuilder::fits(const Composition& composition, const QMProject& project, const QMTime& t,
                               const ViewerGeometry& geometry, bool handles) const
{
    // A box follows from its layer, the sizes of the footage and nested
    // compositions it shows, the time and the view; a parent's moves are
    // not looked at (such layers are not kept).
    return m_used && m_compositionID == composition.id && m_time == t && m_geometry == geometry && m_handles == handles
        && project.assets == m_assets
        && !otherCompositionsChanged(project.compositions, m_compositions, composition.id);
}

std::vector<SelectionBox> SelectionBoxBuilder::build(const std::vector<const Layer*>& layers,
                                                     const Composition& composition, const QMProject& project,
                                                     const QMTime& t, const ViewerGeometry& geometry, bool handles)
{
    // Asked before the members are overwritten further down, since they are what it compares with.
    const bool reuse = fits(composition, project, t, geometry, handles);
    m_measured = 0;
    m_shared.reset();
    m_sharedLayers.clear();
    std::vector<SelectionBox> result;
    result.reserve(layers.size());
    std::vector<std::pair<const Layer*, SelectionBox>> kept;
    for (const Layer* layer : layers) {
        // A layer with a parent is measured on each build: a move of the parent changes its box
        // but not its own address.
        if (reuse && !layer->parentLayerID) {
            const auto found = std::lower_bound(m_kept.begin(), m_kept.end(), layer, earlier);
            if (found != m_kept.end() && found->first == layer) {
                result.push_back(found->second);
                // The list is gathered anew, so boxes of layers no longer selected drop out.
                kept.emplace_back(layer, found->second);
                continue;
            }
        }
        ++m_measured;
        std::optional<std::vector<QPointF>> corners =
            StageHitTest::layerCorners(*layer, composition, project, t, geometry);
        // A layer without corners gives no box, so the result can be shorter than `layers` and its
        // indices need not match. It still counts as measured.
        if (!corners)
            continue;
        const QPointF anchor = geometry.viewPoint(layer->transform.position.pointValueAt(t).toPointF());
        result.emplace_back(layer->id, layer->kind(), std::move(*corners), anchor, handles);
        if (!layer->parentLayerID)
            kept.emplace_back(layer, result.back());
    }
    std::sort(kept.begin(), kept.end(),
              [](const auto& a, const auto& b) { return std::less<const Layer*>()(a.first, b.first); });
    m_kept = std::move(kept);
    m_used = true;
    // Replaced only after the lookups: until then the old list keeps the old addresses from being
    // reused by other values.
    m_layers = composition.layers;
    m_compositionID = composition.id;
    m_assets = project.assets;
    m_compositions = project.compositions;
    m_time = t;
    m_geometry = geometry;
    m_handles = handles;
    return result;
}

std::shared_ptr<const std::vector<SelectionBox>>
SelectionBoxBuilder::buildShared(const std::vector<const Layer*>& layers, const Composition& composition,
                                 const QMProject& project, const QMTime& t, const ViewerGeometry& geometry,
                                 bool handles)
{
    // The addresses name the same values: the list they were built from is
    // still held (m_layers), so none of them was freed and used again.
    if (m_shared && layers == m_sharedLayers && fits(composition, project, t, geometry, handles)
        && std::none_of(layers.begin(), layers.end(), [](const Layer* layer) { return layer->parentLayerID; })) {
        m_measured = 0;
        return m_shared;
    }
    auto made =
        std::make_shared<const std::vector<SelectionBox>>(build(layers, composition, project, t, geometry, handles));
    // Set after build returns, because build clears both shared members at its start.
    m_shared = made;
    m_sharedLayers = layers;
    return made;
}
