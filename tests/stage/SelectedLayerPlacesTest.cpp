#include "stage/overlays/SelectedLayerPlaces.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"

#include <gtest/gtest.h>

using namespace stageoverlay;

// Few selected layers or many, the places found are those a plain pass
// gives: the selected layers the overlay draws, top first; again after
// layers were added above and between them.
TEST(SelectedLayerPlacesTest, FewOrManySelectedFindTheLayersAPlainPassFinds)
{
    std::vector<Layer> layers;
    for (int i = 0; i < 200; ++i) {
        Layer layer = solid(10 + i, 20, 30, 30, QStringLiteral("L%1").arg(i));
        layer.isLocked = i % 7 == 0;
        layers.push_back(layer);
    }
    Composition composition = fixtures::compositionOf(QMSize(400, 300), layers);
    const auto draws = [](const Layer& layer) { return !layer.isLocked; };
    const auto plain = [&](const Composition& c, const QSet<QUuid>& selected) {
        std::vector<size_t> places;
        for (size_t i = 0; i < c.layers.size(); ++i) {
            if (selected.contains(c.layers[i].id) && draws(c.layers[i]))
                places.push_back(i);
        }
        return places;
    };
    struct Case {
        const char* name;
        int every;
    };
    for (const Case c : {Case{"none", 0}, Case{"a few", 40}, Case{"many", 3}, Case{"all", 1}}) {
        QSet<QUuid> selected;
        for (int i = 0; c.every > 0 && i < 200; i += c.every)
            selected.insert(composition.layers[size_t(i)].id);
        SelectedLayerPlaces places;
        EXPECT_EQ(places.find(composition, selected, draws), plain(composition, selected)) << c.name;
        // Layers added at the top and in the middle move the others down.
        Composition grown = composition;
        grown.layers.insert(0, solid(5, 5, 10, 10, QStringLiteral("Top")));
        grown.layers.insert(100, solid(5, 5, 10, 10, QStringLiteral("Middle")));
        EXPECT_EQ(places.find(grown, selected, draws), plain(grown, selected)) << c.name << " grown";
        EXPECT_EQ(places.find(composition, selected, draws), plain(composition, selected)) << c.name << " again";
    }
}
