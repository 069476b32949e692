#include "stage/overlays/SelectedLayerPlaces.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"

#include <gtest/gtest.h>

using namespace stageoverlay;

namespace {

// `count` solids one beside the other, every `lockedEvery`th locked.
Composition solidsLockedEvery(int count, int lockedEvery)
{
    std::vector<Layer> layers;
    for (int i = 0; i < count; ++i) {
        Layer layer = solid(10 + i, 20, 30, 30, QStringLiteral("L%1").arg(i));
        layer.isLocked = i % lockedEvery == 0;
        layers.push_back(layer);
    }
    return fixtures::compositionOf(QMSize(400, 300), layers);
}

} // namespace

// Few selected layers or many, the places found are those a plain pass
// gives: the selected layers the overlay draws, top first; again after
// layers were added above and between them.
TEST(SelectedLayerPlacesTest, FewOrManySelectedFindTheLayersAPlainPassFinds)
{
    Composition composition = solidsLockedEvery(200, 7);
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
        SelectedLayerPlaces<> places;
        EXPECT_EQ(places.find(composition, selected, draws), plain(composition, selected)) << c.name;
        // Layers added at the top and in the middle move the others down.
        Composition grown = composition;
        grown.layers.insert(0, solid(5, 5, 10, 10, QStringLiteral("Top")));
        grown.layers.insert(100, solid(5, 5, 10, 10, QStringLiteral("Middle")));
        EXPECT_EQ(places.find(grown, selected, draws), plain(grown, selected)) << c.name << " grown";
        EXPECT_EQ(places.find(composition, selected, draws), plain(composition, selected)) << c.name << " again";
    }
}

// The places a pass found are kept while the selection and what the
// overlay's test reads stay: after layers inserted among the others, drawn
// or not, selected or not (one sharing a selected layer's identifier
// among them), after the test's condition changed and after the layers
// went back, they are those a plain pass gives.
TEST(SelectedLayerPlacesTest, KeptPlacesAfterInsertionsAreThoseAPlainPassFinds)
{
    Composition composition = solidsLockedEvery(120, 5);
    QSet<QUuid> selected;
    for (size_t i = 0; i < composition.layers.size(); i += 2)
        selected.insert(composition.layers[i].id);
    // Drawn: unlocked layers whose position lies left of the condition.
    const auto drawsAt = [](double right) {
        return [right](const Layer& layer) {
            return !layer.isLocked && layer.transform.position.pointValueAt(QMTime::zero).x < right;
        };
    };
    const auto plain = [&](const Composition& c, double right) {
        std::vector<size_t> places;
        QSet<QUuid> met;
        for (size_t i = 0; i < c.layers.size(); ++i) {
            const Layer& layer = c.layers[i];
            if (selected.contains(layer.id) && drawsAt(right)(layer) && !met.contains(layer.id)) {
                met.insert(layer.id);
                places.push_back(i);
            }
        }
        return places;
    };
    SelectedLayerPlaces<double> places;
    const auto check = [&](const char* step, const Composition& c, double right) {
        EXPECT_EQ(places.find(c, selected, drawsAt(right), right), plain(c, right)) << step;
    };
    check("first", composition, 1000);
    check("again", composition, 1000);
    Composition copied = composition;
    std::vector<QUuid> every;
    for (const Layer& layer : composition.layers)
        every.push_back(layer.id);
    copied.duplicateLayers(every);
    check("copies beside every layer", copied, 1000);
    check("the condition changed", copied, 80);
    check("back to the layers before", composition, 80);
    Composition withSame = composition;
    Layer twin = solid(5, 5, 10, 10, QStringLiteral("Twin"));
    twin.id = composition.layers[4].id;
    withSame.layers.insert(0, twin);
    check("a layer sharing a selected one's identifier on top", withSame, 80);
    Composition lockedTop = composition;
    Layer hidden = solid(5, 5, 10, 10, QStringLiteral("Locked"));
    hidden.isLocked = true;
    selected.insert(hidden.id);
    lockedTop.layers.insert(3, hidden);
    check("back", composition, 80);
    check("a selected layer that is not drawn inserted", lockedTop, 80);
}
