#include "stage/overlays/SelectionBoxBuilder.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"

#include <gtest/gtest.h>

using namespace stageoverlay;

namespace {

std::vector<const Layer*> everyLayer(const Composition& composition)
{
    std::vector<const Layer*> layers;
    for (const Layer& layer : composition.layers)
        layers.push_back(&layer);
    return layers;
}

} // namespace

// After each edit the kept builder gives what a fresh one gives, and
// measures only the layers that are not the very values it measured last.
TEST(SelectionBoxBuilderTest, KeptBoxesEqualAFreshBuildAfterEachEdit)
{
    QMProject project =
        projectWith({solid(100, 100, 40, 40, QStringLiteral("a")), solid(200, 150, 60, 20, QStringLiteral("b")),
                     solid(300, 200, 20, 80, QStringLiteral("c"))});
    Composition& composition = project.compositions.mutableAt(0);
    ViewerGeometry geometry(compositionSize, compositionSize, 1);
    QMTime time = QMTime::zero;
    bool handles = true;
    SelectionBoxBuilder kept;
    const auto check = [&](const char* step, std::optional<size_t> measured) {
        const std::vector<const Layer*> layers = everyLayer(composition);
        const std::vector<SelectionBox> boxes = kept.build(layers, composition, project, time, geometry, handles);
        SelectionBoxBuilder fresh;
        EXPECT_EQ(boxes, fresh.build(layers, composition, project, time, geometry, handles)) << step;
        EXPECT_EQ(boxes.size(), layers.size()) << step;
        if (measured) {
            EXPECT_EQ(kept.lastMeasured(), *measured) << step;
        }
    };
    check("first", 3);
    check("the same again", 0);
    composition.layers.mutableAt(1).transform.position = AnimatedProperty::fromPoint(220, 160);
    check("one moved", 1);
    // Copies beside their originals, as duplicating every layer makes.
    const Composition before = composition;
    composition.duplicateLayers({before.layers[0].id, before.layers[1].id, before.layers[2].id});
    check("copies added", 3);
    composition.layers.mutableAt(0).parentLayerID = composition.layers[5].id;
    check("a parent set", 1);
    // A parent moves its child though the child's value stays.
    composition.layers.mutableAt(5).transform.position = AnimatedProperty::fromPoint(310, 190);
    check("the parent moved", 2);
    geometry = ViewerGeometry(compositionSize * 2, compositionSize, 2);
    check("zoomed", 6);
    handles = false;
    check("no handles", 6);
    time = QMTime::fromSeconds(0.5);
    check("another time", 6);
    composition.layers.erase(2);
    check("one removed", 1);
}
