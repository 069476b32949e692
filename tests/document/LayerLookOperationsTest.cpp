/*
 * Checks the operations that change how a layer looks: flips, blend mode, and resetting its
 * transform or crop. Each test edits a copy of the composition, opens it again as the starting
 * state, calls the operation and then reads the layer and the undo action name. Calls that would
 * change nothing are expected to be refused, so several checks depend on the state the preceding
 * lines left.
 */
#include "InvariantWatch.h"
#include "TimelineDocumentFixture.h"

namespace {

class LayerLookOperationsTest : public TimelineDocumentTest {
protected:
    // Three locked text layers in a 1920 × 1080 composition.
    void SetUp() override
    {
        // The layers are locked on purpose: the edits in these tests must still go through, which
        // shows that a lock does not block them.
        open(textLayers(3, ids, [](Layer& l, int) { l.isLocked = true; }));
    }

    std::vector<QUuid> ids;
};

} // namespace

// An empty optional leaves that switch as it is. Starting from vertical only, {true, none} gives
// both flips and {none, false} gives none.
TEST_F(LayerLookOperationsTest, FlipSetsOnlyTheGivenSwitches)
{
    struct Case {
        std::optional<bool> horizontal;
        std::optional<bool> vertical;
        bool expectHorizontal;
        bool expectVertical;
    };
    // The layer starts flipped vertically only.
    const Case cases[] = {
        {true, std::nullopt, true, true},
        {std::nullopt, false, false, false},
        {false, true, false, true},
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        // Each pass resets both switches before opening, so a case does not inherit the result of
        // the one before it.
        Composition comp = composition();
        comp.layers.mutableAt(0).transform.flipHorizontally = false;
        comp.layers.mutableAt(0).transform.flipVertically = true;
        open(std::move(comp));
        document->setFlip(c.horizontal, c.vertical, ids[0], undo);
        EXPECT_EQ(layer(ids[0]).transform.flipHorizontally, c.expectHorizontal);
        EXPECT_EQ(layer(ids[0]).transform.flipVertically, c.expectVertical);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Flip Layer"));
    }
    expectRefused([&] { document->setFlip(std::nullopt, std::nullopt, ids[0], undo); });
    // The last case left the layer flipped horizontally only, so asking for that again changes
    // nothing.
    expectRefused([&] { document->setFlip(true, false, ids[0], undo); });
    expectRefused([&] { document->setFlip(false, true, QUuid::createUuid(), undo); });
}

TEST_F(LayerLookOperationsTest, BlendModeChangesEveryListedLayerInOneStep)
{
    // The unknown identifier is skipped, and the two known layers still change together.
    document->setBlendMode(QMBlendMode::screen, {ids[0], QUuid::createUuid(), ids[2]}, undo);
    EXPECT_EQ(layer(ids[0]).blendMode, QMBlendMode::screen);
    EXPECT_EQ(layer(ids[1]).blendMode, QMBlendMode::normal);
    EXPECT_EQ(layer(ids[2]).blendMode, QMBlendMode::screen);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Blend Mode"));
    EXPECT_EQ(document->revision(), 1);

    undo.undo();
    EXPECT_EQ(layer(ids[0]).blendMode, QMBlendMode::normal);
    EXPECT_EQ(layer(ids[2]).blendMode, QMBlendMode::normal);
    EXPECT_FALSE(undo.canUndo());

    expectRefused([&] { document->setBlendMode(QMBlendMode::add, {}, undo); });
    // After the undo all three layers are back to normal, which makes this request a change of
    // nothing. Run before the undo, it would have been a real edit.
    expectRefused([&] { document->setBlendMode(QMBlendMode::normal, ids, undo); });
}

TEST_F(LayerLookOperationsTest, ResetTransformCentresTheLayerAndKeepsItsFlips)
{
    Composition comp = composition();
    // Refers into the local composition, so it must not be used once that has been moved into the
    // document.
    LayerTransform& t = comp.layers.mutableAt(0).transform;
    t.position = AnimatedProperty::fromPoint(100, 200);
    t.rotation = AnimatedProperty::fromDouble(30);
    // Two scale keyframes make the transform animated, so the later check shows that the reset
    // drops keyframes and not just base values.
    t.scale.upsertKeyframe(PropertyValue::fromPoint({50, 50}), sec(1), std::nullopt, std::nullopt);
    t.scale.upsertKeyframe(PropertyValue::fromPoint({150, 150}), sec(2), std::nullopt, std::nullopt);
    t.opacity = AnimatedProperty::fromDouble(40);
    t.flipHorizontally = true;
    open(std::move(comp));

    document->resetTransform(ids[0], undo);
    // The centre of 1920 × 1080 is (960, 540). The flip is set by hand because the reset keeps it
    // while restoring everything else.
    LayerTransform expected = LayerTransform::centered({1920, 1080});
    expected.flipHorizontally = true;
    EXPECT_EQ(layer(ids[0]).transform, expected);
    EXPECT_EQ(layer(ids[0]).transform.position.baseValue, PropertyValue::fromPoint({960, 540}));
    EXPECT_FALSE(layer(ids[0]).transform.isAnimated());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Transform"));

    // The transform already equals the reset state, so a second reset must not add a step.
    expectRefused([&] { document->resetTransform(ids[0], undo); });
    expectRefused([&] { document->resetTransform(QUuid::createUuid(), undo); });

    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    empty.resetTransform(ids[0], undo);
    EXPECT_EQ(empty.revision(), 0);
}

TEST_F(LayerLookOperationsTest, ResetCropDropsEveryEdgeAndItsKeyframes)
{
    Composition comp = composition();
    LayerCrop& crop = comp.layers.mutableAt(0).crop;
    crop.left.upsertKeyframe(PropertyValue::fromDouble(20), sec(1), std::nullopt, std::nullopt);
    crop.left.upsertKeyframe(PropertyValue::fromDouble(80), sec(3), std::nullopt, std::nullopt);
    crop.top = AnimatedProperty::fromDouble(12);
    open(std::move(comp));

    document->resetCrop(ids[0], undo);
    EXPECT_EQ(layer(ids[0]).crop, LayerCrop::zero());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Reset Crop"));
    undo.undo();
    // Undo has to bring back the keyframes too, not only a crop value.
    EXPECT_EQ(layer(ids[0]).crop.left.keyframes.size(), 2u);

    // The second layer was never cropped, so there is nothing to reset.
    expectRefused([&] { document->resetCrop(ids[1], undo); });
}
