#include "stage/overlays/SelectionBoxBuilder.h"

#include "StageOverlayFixture.h"
#include "model/layer/Layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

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

// A shared build gives the very list it gave last while the layers are the
// very values it was given (copies added beside them, not among them), and
// otherwise a list equal to a fresh build's.
TEST(SelectionBoxBuilderTest, SharedBoxesStayTheSameListWhileTheirLayersStay)
{
    QMProject project =
        projectWith({solid(100, 100, 40, 40, QStringLiteral("a")), solid(200, 150, 60, 20, QStringLiteral("b")),
                     solid(300, 200, 20, 80, QStringLiteral("c"))});
    Composition& composition = project.compositions.mutableAt(0);
    const ViewerGeometry geometry(compositionSize, compositionSize, 1);
    QMTime time = QMTime::zero;
    SelectionBoxBuilder kept;
    // The boxes of the original layers (the first three made), wherever they are.
    std::vector<QUuid> originals;
    for (const Layer& layer : composition.layers)
        originals.push_back(layer.id);
    const auto shown = [&] {
        std::vector<const Layer*> layers;
        for (const Layer& layer : composition.layers) {
            if (std::find(originals.begin(), originals.end(), layer.id) != originals.end())
                layers.push_back(&layer);
        }
        return layers;
    };
    std::shared_ptr<const std::vector<SelectionBox>> last;
    const auto check = [&](const char* step, bool sameList) {
        const std::vector<const Layer*> layers = shown();
        const std::shared_ptr<const std::vector<SelectionBox>> boxes =
            kept.buildShared(layers, composition, project, time, geometry, true);
        SelectionBoxBuilder fresh;
        ASSERT_TRUE(boxes) << step;
        EXPECT_EQ(*boxes, fresh.build(layers, composition, project, time, geometry, true)) << step;
        EXPECT_EQ(boxes == last, sameList) << step;
        last = boxes;
    };
    check("first", false);
    check("the same again", true);
    const Composition before = composition;
    composition.duplicateLayers({before.layers[0].id, before.layers[2].id});
    check("copies added beside them", true);
    const auto original = [&](size_t k) { return *composition.indexOf(originals[k]); };
    composition.layers.mutableAt(original(1)).transform.position = AnimatedProperty::fromPoint(120, 110);
    check("one moved", false);
    time = QMTime::fromSeconds(0.5);
    check("another time", false);
    // A build that is not shared leaves no list to give again.
    kept.build(shown(), composition, project, time, geometry, true);
    check("after a plain build", false);
    composition.layers.mutableAt(original(0)).parentLayerID = originals[2];
    check("a parent set", false);
    check("with a parent, built again", false);
}
