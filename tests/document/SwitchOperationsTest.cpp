/*
 * Tests edits that act on several layers at once: toggling switches, setting label colours and
 * moving layers in time, both as a single step and live during a drag. They share the habit of
 * skipping unknown identifiers and refusing edits that change nothing, but differ on locks:
 * switches and colours ignore them, moves respect them. Each test opens its own composition
 * through the shared base class, then compares the layers, the undo name and sometimes the
 * revision. Live moves take absolute start times and, in sequence mode, must also find room on the
 * track.
 */
#include "InvariantWatch.h"
#include "TimelineDocumentFixture.h"

#include <functional>

namespace {

// Gives the times in stored order, so comparing the result with a list checks the order of the
// keyframes too.
std::vector<QMTime> switchKeyframeTimes(const AnimatedProperty& property)
{
    std::vector<QMTime> times;
    for (const Keyframe& k : property.keyframes)
        times.push_back(k.time);
    return times;
}

// A layer with opacity keyframes at the given times.
Layer keyed(double start, double duration, std::initializer_list<double> keyTimes)
{
    // All keyframes get the value 50, since the tests that use this look only at their times.
    Layer l = clip(start, duration, LayerKind::text);
    for (double t : keyTimes)
        l.transform.opacity.upsertKeyframe(PropertyValue::fromDouble(50), sec(t), std::nullopt, std::nullopt);
    return l;
}

// The identifiers are kept by position: ids[0] is the visible layer, ids[1] the locked one and
// ids[2] the remaining hidden one.
class SwitchOperationsTest : public TimelineDocumentTest {
protected:
    // Three layers in layers mode: the first visible, the others hidden; the
    // second locked.
    void openThree()
    {
        open(textLayers(3, ids, [](Layer& l, int i) {
            l.isEnabled = i == 0;
            l.isLocked = i == 1;
        }));
    }

    // Filled when the three layers are opened. A test that opens them again clears this first, so
    // that the indexes name the new layers.
    std::vector<QUuid> ids;
};

} // namespace

TEST_F(SwitchOperationsTest, ToggleMakesTheSelectionUniformFromItsFirstExistingLayer)
{
    openThree();
    const QUuid missing = QUuid::createUuid();
    // The unknown identifier comes first and must be skipped, so the visible ids[0] decides: all
    // become hidden. Flipping each layer by itself would instead have shown the two hidden ones.
    document->toggleVisibility({missing, ids[0], ids[1], ids[2]}, undo);
    for (const QUuid& id : ids)
        EXPECT_FALSE(layer(id).isEnabled);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Toggle Visibility"));

    // All three are hidden now, so the first one turns them all visible, and the single undo below
    // takes back all three together.
    document->toggleVisibility(ids, undo);
    for (const QUuid& id : ids)
        EXPECT_TRUE(layer(id).isEnabled);

    undo.undo();
    for (const QUuid& id : ids)
        EXPECT_FALSE(layer(id).isEnabled);
}

TEST_F(SwitchOperationsTest, EachToggleSetsItsOwnSwitchAndIgnoresLocks)
{
    // The flag function returns a reference, so the same entry can both read the switch and flip
    // it in the expected layer.
    struct Case {
        const char* actionName;
        std::function<void(ProjectDocument&, const std::vector<QUuid>&, UndoManager&)> toggle;
        std::function<bool&(Layer&)> flag;
    };
    const Case cases[] = {
        {"Toggle Lock", &ProjectDocument::toggleLock, [](Layer& l) -> bool& { return l.isLocked; }},
        {"Toggle Solo", &ProjectDocument::toggleSolo, [](Layer& l) -> bool& { return l.isSolo; }},
        {"Toggle Mute", &ProjectDocument::toggleMute, [](Layer& l) -> bool& { return l.audio.isMuted; }},
        {"Toggle Visibility", &ProjectDocument::toggleVisibility, [](Layer& l) -> bool& { return l.isEnabled; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionName);
        ids.clear();
        openThree();
        const QUuid locked = ids[1];
        Layer expected = layer(locked);
        // Flips just this switch in a full copy of the layer. Comparing whole layers afterwards
        // shows that no other field was touched.
        c.flag(expected) = !c.flag(expected);
        const Layer others[] = {layer(ids[0]), layer(ids[2])};

        // The target is the locked layer, so a toggle that respected locks would fail here. For
        // the lock switch itself, this is what makes unlocking possible.
        c.toggle(*document, {locked}, undo);
        EXPECT_EQ(layer(locked), expected);
        EXPECT_EQ(layer(ids[0]), others[0]);
        EXPECT_EQ(layer(ids[2]), others[1]);
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.actionName));
    }
}

TEST_F(SwitchOperationsTest, RefusedSwitchAndColourEditsLeaveNoTrace)
{
    openThree();
    const std::vector<QUuid> none = {QUuid::createUuid()};
    expectRefused([&] { document->toggleLock(none, undo); });
    expectRefused([&] { document->toggleMute({}, undo); });
    expectRefused([&] { document->setLabelColor(LayerLabelColor::red, none, undo); });
    expectRefused([&] { document->setLabelColor(LayerLabelColor::red, {}, undo); });

    // The first call does change the layers. Repeating it with the same colour finds nothing to
    // change, which is the reason for the refusal that follows.
    document->setLabelColor(LayerLabelColor::red, ids, undo);
    expectRefused([&] { document->setLabelColor(LayerLabelColor::red, ids, undo); });

    // Without compositions nothing is there to act on.
    document = std::make_unique<ProjectDocument>(QMProject::make({}));
    // The document object has just been replaced, so the new one has to be put under watch itself.
    watchInvariants(*document);
    expectRefused([&] { document->toggleSolo(ids, undo); });
    expectRefused([&] { document->setLabelColor(LayerLabelColor::blue, ids, undo); });
}

// The list is out of order and has an unknown identifier in the middle, which must not stop the
// layers after it from being coloured. The whole list counts as one revision.
TEST_F(SwitchOperationsTest, LabelColourColoursEveryListedLayerLockedOrNot)
{
    openThree();
    const Layer untouched = layer(ids[2]);
    document->setLabelColor(LayerLabelColor::teal, {ids[1], QUuid::createUuid(), ids[0]}, undo);
    EXPECT_EQ(layer(ids[0]).labelColor, LayerLabelColor::teal);
    EXPECT_EQ(layer(ids[1]).labelColor, LayerLabelColor::teal);
    EXPECT_EQ(layer(ids[2]), untouched);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Label Colour"));
    EXPECT_EQ(document->revision(), 1);
}

TEST_F(SwitchOperationsTest, MoveLayersByAnOffset)
{
    Composition c;
    // The second keyframe lies halfway into a frame at 30 fps. After the move of −2 s it is at 1 +
    // 1/60 s, frame position 30.5, and lands on frame 30. The first goes from 2.5 s to 0.5 s,
    // exactly frame 15.
    Layer moved = keyed(2, 4, {2.5, 3 + 1.0 / 60});
    const QUuid movedID = moved.id;
    Layer locked = keyed(2, 4, {2.5});
    locked.isLocked = true;
    const QUuid lockedID = locked.id;
    Layer other = clip(1, 1, LayerKind::text);
    const QUuid otherID = other.id;
    c.layers.push_back(moved);
    c.layers.push_back(locked);
    c.layers.push_back(other);
    open(std::move(c));
    const Layer lockedBefore = layer(lockedID);
    const Layer otherBefore = layer(otherID);

    // The start stops at zero and the keyframes move by what the start
    // moved (−2 s), then land on the frame they fall in.
    document->shiftLayers({movedID, lockedID}, sec(-3), undo);
    EXPECT_EQ(layer(movedID).timeRange.start, QMTime::zero);
    EXPECT_EQ(switchKeyframeTimes(layer(movedID).transform.opacity),
              (std::vector<QMTime>{sec(0.5), FrameRate::fps30.timeForFrame(30)}));
    EXPECT_EQ(layer(lockedID), lockedBefore);
    EXPECT_EQ(layer(otherID), otherBefore);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Layers"));

    // Starts are not snapped to frames.
    document->shiftLayers({movedID}, sec(0.01), undo);
    // 0.01 s lies inside frame 0 at 30 fps, so a snapped start would have read zero.
    EXPECT_EQ(layer(movedID).timeRange.start, sec(0.01));

    // Three ways to move nothing: a zero offset, a list with only a locked layer, and an unknown
    // identifier.
    expectRefused([&] { document->shiftLayers({movedID}, QMTime::zero, undo); });
    expectRefused([&] { document->shiftLayers({lockedID}, sec(1), undo); });
    expectRefused([&] { document->shiftLayers({QUuid::createUuid()}, sec(1), undo); });
}

// The first clip moves to [2, 6) and now overlaps the second, [4, 8), by 2 s. An offset move does
// no fitting on the track: the neighbour stays and no crossfade is made.
TEST_F(SwitchOperationsTest, MoveLayersByAnOffsetLeavesSequenceNeighboursAlone)
{
    Composition c = sequence();
    const QUuid first = place(c, clip(0, 4), QStringLiteral("V1"));
    const QUuid second = place(c, clip(4, 4), QStringLiteral("V1"));
    open(std::move(c));
    document->shiftLayers({first}, sec(2), undo);
    EXPECT_EQ(layer(first).timeRange.start, sec(2));
    EXPECT_EQ(layer(second).timeRange.start, sec(4));
    EXPECT_FALSE(layer(second).crossfadeIn);
}

TEST_F(SwitchOperationsTest, LiveMovePlacesLayersAtAbsoluteFrameStarts)
{
    Composition c = Composition::make({.frameRate = FrameRate::fps25});
    Layer moved = keyed(2, 4, {2.5});
    const QUuid movedID = moved.id;
    Layer locked = clip(2, 4, LayerKind::text);
    locked.isLocked = true;
    const QUuid lockedID = locked.id;
    c.layers.push_back(std::move(moved));
    c.layers.push_back(std::move(locked));
    open(std::move(c));

    // The cases run in sequence on one layer within one interaction, so each begins where the
    // previous one left it.
    struct Case {
        double wanted;
        QMTime start;
    };
    const Case cases[] = {
        {-1, QMTime::zero},                        // raised to zero
        {1.02, FrameRate::fps25.timeForFrame(25)}, // down to the start of its frame
        {3, sec(3)},                               // absolute, not added to the last call
        {3.05, FrameRate::fps25.timeForFrame(76)},
    };
    document->beginInteraction();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.wanted);
        const qint64 revision = document->revision();
        document->shiftLayersInteractively({movedID, lockedID, QUuid::createUuid()},
                                           {{movedID, sec(k.wanted)}, {lockedID, sec(k.wanted)}});
        // At the last case the start is 3.04 s, since 3.05 s is frame position 76.25. The keyframe
        // would be at 3.54 s, between frames 88 and 89, which is why the expected time is snapped
        // as well.
        EXPECT_EQ(layer(movedID).timeRange.start, k.start);
        // The keyframe keeps its offset from the start, on the frame grid.
        EXPECT_EQ(switchKeyframeTimes(layer(movedID).transform.opacity),
                  std::vector<QMTime>{FrameRate::fps25.snapped(k.start + sec(0.5))});
        // The locked layer is given a wanted start each time, yet keeps its own.
        EXPECT_EQ(layer(lockedID).timeRange.start, sec(2));
        EXPECT_EQ(document->revision(), revision + 1);
        EXPECT_FALSE(undo.canUndo());
    }
    // A layer with no wanted start stays.
    document->shiftLayersInteractively({movedID}, {{lockedID, sec(1)}});
    EXPECT_EQ(layer(movedID).timeRange.start, FrameRate::fps25.timeForFrame(76));

    // Only ending the interaction registers undo, and that one step leads back to 2 s, the start
    // before the first live move.
    document->endInteraction(QStringLiteral("Move Layers"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Layers"));
    undo.undo();
    EXPECT_EQ(layer(movedID).timeRange.start, sec(2));
}

TEST_F(SwitchOperationsTest, LiveMoveInSequenceModeFitsTheClipOnItsTrack)
{
    // V1: A [0, 6) and C [5.5, 11.5), crossfading; the moved clip B is 2 s
    // long, so it may overlap either by 1 s.
    const auto openScene = [&](bool lockB) {
        // Rebuilt for each use, because the cases that expect the clip to stay need it at 14 s
        // again.
        Composition c = sequence();
        place(c, clip(0, 6, LayerKind::video, QStringLiteral("A")), QStringLiteral("V1"));
        place(c, clip(5.5, 6, LayerKind::video, QStringLiteral("C")), QStringLiteral("V1"));
        Layer b = clip(14, 2, LayerKind::video, QStringLiteral("B"));
        b.isLocked = lockB;
        const QUuid id = place(c, std::move(b), QStringLiteral("V1"));
        open(std::move(c));
        return id;
    };
    struct Case {
        const char* name;
        double wanted;
        double start;
    };
    // For "onto A", a place before A would start at −1 s, below zero. A place after A would start
    // at 5 s and cover [5, 7), overlapping C by 1.5 s where only 1 s is allowed. With both sides
    // ruled out, the clip keeps its 14 s.
    const Case cases[] = {
        {"free space", 16.01, 16},       // snapped down to its frame
        {"onto C's tail", 10, 10.5},     // after C, overlapping it by 1 s
        {"onto A", 2, 14},               // neither side of A fits: stays
        {"before zero, onto A", -3, 14}, // from zero, nothing fits either
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QUuid b = openScene(false);
        document->shiftLayersInteractively({b}, {{b, sec(k.wanted)}});
        EXPECT_EQ(layer(b).timeRange.start, sec(k.start));
        // The stack is in sequence order: later clips first.
        const Composition& comp = composition();
        // Starts may be equal but must not rise from one layer to the next, so a move past another
        // clip also has to reorder the stack.
        for (size_t i = 1; i < comp.layers.size(); ++i)
            EXPECT_FALSE(comp.layers[i - 1].timeRange.start < comp.layers[i].timeRange.start);
    }

    // The clip lands at 10.5 s while C runs to 11.5 s. The 1 s overlap has to become a crossfade
    // with a fade-in of the same length.
    const QUuid b = openScene(false);
    document->shiftLayersInteractively({b}, {{b, sec(10)}});
    EXPECT_TRUE(layer(b).crossfadeIn);
    EXPECT_EQ(layer(b).fadeIn, sec(1));

    // 16 s is free space, as the first case showed, so the lock is the only reason left for
    // refusing this move.
    const QUuid lockedB = openScene(true);
    expectRefused([&] { document->shiftLayersInteractively({lockedB}, {{lockedB, sec(16)}}); });
}
