/*
 * Checks the holder of edits that are shown before they reach the document. Each edit is kept
 * under its property address, together with one time and one animation mode for all. Applying them
 * returns a changed composition and leaves the given one alone, and a signal announces each change
 * to what is held.
 */
#include "stage/StageInteraction.h"

#include "document/PropertyAddress.h"
#include "render/CompositionFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace fixtures;

namespace {

Composition twoLayers()
{
    return compositionOf(QMSize(400, 300), {solidLayer(QMColor(1, 0, 0, 1), {40, 40}, {100, 100}),
                                            solidLayer(QMColor(0, 1, 0, 1), {40, 40}, {300, 100})});
}

// The address carries the layer's ID and not its index, so an edit still finds its layer after
// others have been removed.
PropertyAddress address(const Composition& c, int index, LayerTransform::Channel channel)
{
    return PropertyAddress::transform(c.layers[size_t(index)].id, channel);
}

} // namespace

TEST(StageInteractionTest, HoldReplaceAndClear)
{
    const Composition composition = twoLayers();
    StageInteraction interaction;
    // Connected before the first call, so the count of 2 below is one for the set and one for the
    // clear.
    QSignalSpy changes(&interaction, &StageInteraction::editsChanged);
    // Nothing held: the composition as it is, whatever the time.
    interaction.set(PropertyValue::fromDouble(0), address(composition, 0, LayerTransform::Channel::rotation),
                    QMTime::fromSeconds(0.0123), false);
    interaction.clear();
    EXPECT_EQ(interaction.applying(composition), composition);
    EXPECT_FALSE(interaction.isActive());
    EXPECT_EQ(changes.count(), 2);
    interaction.clear();
    EXPECT_EQ(changes.count(), 2) << "clearing nothing tells nobody";

    // Time and mode hold their new values when the change is announced.
    QMTime seen;
    // The slot runs inside set(), so it reads what a listener would see at that moment. If the
    // signal went out before the time was stored, it would see the old one.
    QObject::connect(&interaction, &StageInteraction::editsChanged, [&] { seen = interaction.time(); });
    const PropertyAddress position = address(composition, 0, LayerTransform::Channel::position);
    interaction.set(PropertyValue::fromPoint(QMPoint(1, 1)), position, QMTime::fromSeconds(2), false);
    EXPECT_EQ(seen, QMTime::fromSeconds(2));
    // The same address as before, so this replaces the point (1, 1). Three calls leave two
    // entries.
    interaction.set(PropertyValue::fromPoint(QMPoint(150, 120)), position, QMTime::fromSeconds(2), false);
    interaction.set(PropertyValue::fromPoint(QMPoint(50, 50)), address(composition, 0, LayerTransform::Channel::scale),
                    QMTime::fromSeconds(2), false);
    EXPECT_EQ(interaction.edits().size(), 2u) << "one entry per address";
    const Composition live = interaction.applying(composition);
    const Layer& moved = live.layers[0];
    EXPECT_EQ(moved.transform.position.pointValueAt(QMTime::zero).toPointF(), QPointF(150, 120))
        << "without keyframes and animation the base value changes at every time";
    EXPECT_EQ(moved.transform.scale.pointValueAt(QMTime::zero).toPointF(), QPointF(50, 50));
    EXPECT_EQ(live.layers[1], composition.layers[1]);
}

TEST(StageInteractionTest, AnimationKeysAtTheFrameThatHoldsTheTime)
{
    const Composition composition = twoLayers(); // 30 frames per second
    StageInteraction interaction;
    const PropertyAddress position = address(composition, 0, LayerTransform::Channel::position);
    struct Case {
        QMTime held;
        QMTime keyed;
    };
    // 1.02 s is 30.6 frames, which is held by frame 30 at 1 s. The second time is 1033333332 ns,
    // about 1.3 ns or 0.00000004 frames before frame 31; plain rounding down would key it at frame
    // 30.
    const Case cases[] = {
        {QMTime::fromSeconds(1.02), QMTime::fromSeconds(1)},
        // Less than a millionth of a frame short of frame 31 counts as frame 31.
        {QMTime(31LL * 1000000000 / 30 - 1, 1000000000), QMTime(31, 30)},
    };
    for (const Case& c : cases) {
        interaction.set(PropertyValue::fromPoint(QMPoint(7, 8)), position, c.held, true);
        // A copy, because the composition returned here is gone at the end of the statement. The
        // interaction is reused, yet there is one keyframe each time, since the second edit
        // replaces the first.
        const Layer live = interaction.applying(composition).layers[0];
        ASSERT_EQ(live.transform.position.keyframes.size(), 1u);
        EXPECT_EQ(live.transform.position.keyframes[0].time, c.keyed);
        EXPECT_EQ(live.transform.position.baseValue, PropertyValue::fromPoint(QMPoint(7, 8)))
            << "a first keyframe replaces the base value too";
    }
}

TEST(StageInteractionTest, AnEditForADeletedLayerIsSkipped)
{
    Composition composition = twoLayers();
    StageInteraction interaction;
    interaction.set(PropertyValue::fromPoint(QMPoint(1, 2)),
                    address(composition, 0, LayerTransform::Channel::position), QMTime::zero, false);
    interaction.set(PropertyValue::fromDouble(30), address(composition, 1, LayerTransform::Channel::rotation),
                    QMTime::zero, false);
    // Layer 0 is removed while its edit is still held. The other layer moves up to index 0 and
    // must still get its rotation of 30.
    composition.layers = CowVector<Layer>({composition.layers[1]});
    const Composition live = interaction.applying(composition);
    ASSERT_EQ(live.layers.size(), 1u);
    EXPECT_EQ(live.layers[0].transform.rotation.doubleValueAt(QMTime::zero), 30);
}
