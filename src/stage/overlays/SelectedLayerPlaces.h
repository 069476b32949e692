#pragma once

// Where the selected layers that an overlay draws lie in a composition, top
// first, each identifier once. A few selected layers are found where they
// were last (LayerLookup); when many are selected, one pass over the layers
// asks the selection only of those the overlay would draw (`draws`: those
// showing at the time, those with masks or a motion path), which costs far
// less than finding every selected layer and then dropping most of them.

#include "model/project/Composition.h"
#include "model/project/LayerLookup.h"

#include <QSet>
#include <QUuid>

#include <vector>

class SelectedLayerPlaces {
public:
    template <class Draws>
    std::vector<size_t> find(const Composition& composition, const QSet<QUuid>& selected, Draws draws)
    {
        std::vector<size_t> places;
        if (selected.isEmpty())
            return places;
        const CowVector<Layer>& layers = composition.layers;
        if (size_t(selected.size()) * manyInEight <= layers.size()) {
            for (const size_t index : m_lookup.indicesOf(composition, selected)) {
                if (draws(layers[index]))
                    places.push_back(index);
            }
            return places;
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
        return places;
    }

private:
    // More selected layers than an eighth of the composition are many.
    static constexpr size_t manyInEight = 8;
    LayerLookup m_lookup;
};
