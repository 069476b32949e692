#pragma once

// Where the selected layers that an overlay draws lie in a composition, top
// first, each identifier once. A few selected layers are found where they
// were last (LayerLookup); when many are selected, one pass over the layers
// asks the selection only of those the overlay would draw (`draws`: those
// showing at the time, those with masks or a motion path), which costs far
// less than finding every selected layer and then dropping most of them.
// That pass's answer is kept: with the same selection and `Condition` (what
// `draws` reads besides the layer, such as the time), layers inserted among
// the others (copies beside thousands of selected layers) are the only ones
// read again.

#include "model/project/Composition.h"
#include "model/project/LayerLookup.h"
#include "platform/value/CowInsertions.h"

#include <QSet>
#include <QUuid>

#include <optional>
#include <tuple>
#include <vector>

template <class Condition = std::tuple<>>
class SelectedLayerPlaces {
public:
    template <class Draws>
    std::vector<size_t> find(const Composition& composition, const QSet<QUuid>& selected, Draws draws,
                             const Condition& condition = {})
    {
        std::vector<size_t> places;
        if (selected.isEmpty()) {
            m_pass.reset();
            return places;
        }
        const CowVector<Layer>& layers = composition.layers;
        if (size_t(selected.size()) * manyInEight <= layers.size()) {
            m_pass.reset();
            for (const size_t index : m_lookup.indicesOf(composition, selected)) {
                if (draws(layers[index]))
                    places.push_back(index);
            }
            return places;
        }
        if (m_pass && m_pass->condition == condition && m_pass->selection == selected) {
            // An equal selection made anew (Select All again) is then told
            // equal at once the next time.
            m_pass->selection = selected;
            if (m_pass->layers.sharesStorage(layers))
                return m_pass->places;
            if (std::optional<std::vector<size_t>> moved = afterInsertions(layers, selected, draws)) {
                m_pass->layers = layers;
                m_pass->places = std::move(*moved);
                return m_pass->places;
            }
        }
        QSet<QUuid> met;
        for (size_t i = 0; i < layers.size(); ++i) {
            const Layer& layer = layers[i];
            // The top one of layers sharing an identifier is the one selected.
            if (draws(layer) && selected.contains(layer.id) && !met.contains(layer.id)) {
                met.insert(layer.id);
                places.push_back(i);
            }
        }
        m_pass = Pass{layers, selected, condition, places};
        return places;
    }

private:
    // The places of the last pass moved to where its layers are in
    // `layers`, when those are its layers with others inserted that are
    // not drawn selected; none otherwise (a new pass tells which of layers
    // sharing an identifier is drawn).
    template <class Draws>
    std::optional<std::vector<size_t>> afterInsertions(const CowVector<Layer>& layers, const QSet<QUuid>& selected,
                                                       Draws& draws) const
    {
        if (layers.size() <= m_pass->layers.size())
            return std::nullopt;
        const std::optional<std::vector<size_t>> now = placesAfterInsertions(layers, m_pass->layers);
        if (!now)
            return std::nullopt;
        const bool noneDrawn = visitInserted(
            *now, layers.size(), [&](size_t i) { return !(draws(layers[i]) && selected.contains(layers[i].id)); });
        if (!noneDrawn)
            return std::nullopt;
        std::vector<size_t> moved;
        moved.reserve(m_pass->places.size());
        for (const size_t place : m_pass->places)
            moved.push_back((*now)[place]);
        return moved;
    }

    // More selected layers than an eighth of the composition are many.
    static constexpr size_t manyInEight = 8;
    LayerLookup m_lookup;
    // The last pass over the layers, and what it was made from.
    struct Pass {
        CowVector<Layer> layers;
        QSet<QUuid> selection;
        Condition condition;
        std::vector<size_t> places;
    };
    std::optional<Pass> m_pass;
};
