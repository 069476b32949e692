/*
 * Exercises keyframe edits on a document: toggling, enabling animation, moving, easing and motion
 * path tangents. Properties are named by an address and keyframes by identifier, and times given
 * in seconds are snapped down to the start of their frame. One-shot edits take the undo manager
 * and make their own step, while the interactive forms run between `beginInteraction` and
 * `endInteraction`, which makes one step for the whole gesture. Most expectations therefore come
 * in pairs: the state after the edit, and the state after undoing it.
 */
#include "document/ProjectDocument.h"

#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The exact start of a frame at 25 fps, for comparison with snapped times: frame 26 is 26/25 =
// 1.04 s.
QMTime frame(qint64 index)
{
    return QMTime(index, 25);
}

// A layer lasting 10 s. A solid is used because these tests need no media, just a transform, masks
// and effects.
Layer solid(const QString& name)
{
    return Layer(name, LayerContent::solid(SolidContent(QMSize{100, 100})),
                 QMTimeRange::fromStartEnd(QMTime::zero, seconds(10)));
}

// One 25 fps composition. "A" has opacity keyframes at 1 s (20), 2 s (40,
// hold) and 3 s (60), a motion path through three points (auto Bézier), a
// mask and a blur that holds no parameters yet; "B" has a motion path of
// its own.
QMProject projectToKeyframe()
{
    Composition main = Composition::make({.name = QStringLiteral("Main"), .frameRate = FrameRate::fps25});
    Layer a = solid(QStringLiteral("A"));
    // The base value of 100 differs from all keyframe values, so a test can tell a value read from
    // the keyframes from the unanimated one. The hold in the middle gives two kinds of segment:
    // linear from 1 s to 2 s, constant from 2 s to 3 s.
    a.transform.opacity = AnimatedProperty(
        PropertyValue::fromDouble(100), {Keyframe(seconds(1), PropertyValue::fromDouble(20)),
                                         Keyframe(seconds(2), PropertyValue::fromDouble(40), InterpolationMode::hold),
                                         Keyframe(seconds(3), PropertyValue::fromDouble(60))});
    // The path turns a corner, which gives its middle point a nonzero automatic tangent. The
    // keyframes name no spatial mode and get auto Bézier by default.
    a.transform.position = AnimatedProperty(PropertyValue::fromPoint({0, 0}),
                                            {Keyframe(seconds(1), PropertyValue::fromPoint({0, 0})),
                                             Keyframe(seconds(2), PropertyValue::fromPoint({100, 0})),
                                             Keyframe(seconds(3), PropertyValue::fromPoint({100, 100}))});
    a.masks.push_back(LayerMask(MaskPath::rectangle({100, 50})));
    // No parameters are given, so an address to its "radius" is well formed but finds nothing.
    a.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    Layer b = solid(QStringLiteral("B"));
    b.transform.position =
        AnimatedProperty(PropertyValue::fromPoint({0, 0}), {Keyframe(seconds(1), PropertyValue::fromPoint({0, 0})),
                                                            Keyframe(seconds(2), PropertyValue::fromPoint({50, 50}))});
    main.layers.push_back(a);
    main.layers.push_back(b);
    return QMProject::make({.compositions = {main}});
}

// One document with its history per test. The helpers read the current project on each call:
// addresses stay valid while the layer exists, but an index can mean another keyframe after any
// move or deletion, so tests fetch identifiers first.
class KeyframeOperationsTest : public testing::Test {
protected:
    const Layer& layer(int index) const { return document.activeComposition()->layers[index]; }
    PropertyAddress address(Channel channel, int layerIndex = 0) const
    {
        return PropertyAddress::transform(layer(layerIndex).id, channel);
    }
    PropertyAddress opacity() const { return address(Channel::opacity); }
    PropertyAddress position(int layerIndex = 0) const { return address(Channel::position, layerIndex); }
    const std::vector<Keyframe>& keyframes(Channel channel, int layerIndex = 0) const
    {
        // Returns a reference into the document. Copy the keyframe or its identifier if it is
        // needed after the next edit.
        return layer(layerIndex).transform[channel].keyframes;
    }
    // The identifier of the opacity keyframe that stands at `index` now.
    QUuid opacityKey(int index) const { return keyframes(Channel::opacity)[index].id; }
    QUuid positionKey(int index, int layerIndex = 0) const
    {
        return keyframes(Channel::position, layerIndex)[index].id;
    }

    UndoManager undo;
    ProjectDocument document{projectToKeyframe()};
    // Must stay below `document`, which it is constructed from.
    InvariantWatch documentInvariants{document};
};

TEST_F(KeyframeOperationsTest, TogglingAddsAndThenDeletesTheKeyframeAtTheFrameStart)
{
    const QMProject before = document.project();
    // 1.05 s lies in frame 26; 1.07 s in the same frame.
    document.toggleKeyframe(address(Channel::scale), seconds(1.05), undo);
    ASSERT_EQ(keyframes(Channel::scale).size(), 1u);
    EXPECT_EQ(keyframes(Channel::scale)[0].time, frame(26));
    // Scale has no keyframes yet, so the new one takes the base value of 100 percent on both axes.
    EXPECT_EQ(keyframes(Channel::scale)[0].value, PropertyValue::fromPoint({100, 100}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Keyframe"));

    // The two times differ but share a frame (1.05 × 25 = 26.25 and 1.07 × 25 = 26.75), so the
    // second toggle finds the keyframe of the first and deletes it.
    document.toggleKeyframe(address(Channel::scale), seconds(1.07), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(document.project().activeComposition()->layers, before.activeComposition()->layers);
    EXPECT_EQ(document.revision(), 2);

    // Between keyframes, a new one holds the value shown there and carries
    // on the easing of the keyframe before it.
    document.toggleKeyframe(opacity(), seconds(2.5), undo);
    ASSERT_EQ(keyframes(Channel::opacity).size(), 4u);
    const Keyframe& added = keyframes(Channel::opacity)[2];
    // 2.5 × 25 = 62.5, snapped down to frame 62, which is 2.48 s.
    EXPECT_EQ(added.time, frame(62));
    // The segment from 2 s is held, so the value is still 40; linear interpolation toward 60 would
    // have given 49.6.
    EXPECT_EQ(added.value, PropertyValue::fromDouble(40));
    EXPECT_EQ(added.mode, InterpolationMode::hold);

    undo.undo();
    EXPECT_EQ(document.project().activeComposition()->layers, before.activeComposition()->layers);
}

TEST_F(KeyframeOperationsTest, TurningAnimationOffFreezesTheValueShownAndOnKeysTheBaseValue)
{
    // 1.5 s lies in frame 37, 0.48 of the way from 20 to 40 on a linear segment.
    document.setAnimated(false, opacity(), seconds(1.5), undo);
    EXPECT_FALSE(layer(0).transform.opacity.isAnimated());
    // The value is taken at the snapped time: 20 + 0.48 × 20 = 29.6. Evaluating at the unsnapped
    // 1.5 s would give 30.
    EXPECT_DOUBLE_EQ(*layer(0).transform.opacity.baseValue.doubleValue(), 29.6);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Remove Animation"));

    // 2.01 × 25 = 50.25, so the keyframe goes to frame 50. Rotation was constant, and its base
    // value becomes the value of that first keyframe.
    document.setAnimated(true, address(Channel::rotation), seconds(2.01), undo);
    ASSERT_EQ(keyframes(Channel::rotation).size(), 1u);
    EXPECT_EQ(keyframes(Channel::rotation)[0].time, frame(50));
    EXPECT_EQ(keyframes(Channel::rotation)[0].value, layer(0).transform.rotation.baseValue);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Enable Animation"));
    EXPECT_EQ(document.revision(), 2);
}

TEST_F(KeyframeOperationsTest, MovingAKeyframeReplacesTheOneAtItsTargetAndKeepsEverythingButItsTime)
{
    const QMProject before = document.project();
    // Kept as a whole copy: the expected result is this keyframe with nothing but its time
    // changed, so the comparison covers identifier, value and the hold mode too.
    const Keyframe moved = keyframes(Channel::opacity)[1];
    const QUuid replaced = opacityKey(2);
    // 3.03 × 25 = 75.75 snaps to frame 75, exactly 3 s, where the third keyframe stands. Two
    // keyframes cannot share a time, so that one gives way.
    document.moveKeyframe(opacity(), moved.id, seconds(3.03), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Keyframe"));
    ASSERT_EQ(keyframes(Channel::opacity).size(), 2u);
    Keyframe expected = moved;
    expected.time = frame(75);
    EXPECT_EQ(keyframes(Channel::opacity)[1], expected);
    EXPECT_NE(keyframes(Channel::opacity)[0].id, replaced);

    // Not clamped: the snapped negative time is stored.
    document.moveKeyframe(opacity(), moved.id, seconds(-0.5), undo);
    EXPECT_EQ(keyframes(Channel::opacity)[0].id, moved.id);
    EXPECT_EQ(keyframes(Channel::opacity)[0].time, frame(-13));

    // Two moves, two steps; the second undo also brings back the replaced keyframe.
    undo.undo();
    undo.undo();
    EXPECT_EQ(document.project(), before);
}

TEST_F(KeyframeOperationsTest, AKeyframeLandedOnDuringADragStaysGoneUntilTheGestureIsUndone)
{
    const QMProject before = document.project();
    const QUuid dragged = opacityKey(2);
    document.beginInteraction();
    // Lands on the keyframe at 2 s and removes it, as a one-shot move would.
    document.moveKeyframeInteractively(opacity(), dragged, seconds(2));
    EXPECT_EQ(keyframes(Channel::opacity).size(), 2u);
    // The drag goes on past that spot. The count stays at 2 because each live step works on the
    // current state and not on the one from the start of the gesture, so the removed keyframe does
    // not come back.
    document.moveKeyframeInteractively(opacity(), dragged, seconds(2.5));
    ASSERT_EQ(keyframes(Channel::opacity).size(), 2u);
    EXPECT_EQ(keyframes(Channel::opacity)[1].time, frame(62));
    // Live steps count as revisions one by one, although nothing can be undone until the gesture
    // ends.
    EXPECT_EQ(document.revision(), 2);
    EXPECT_FALSE(undo.canUndo());
    document.endInteraction(QStringLiteral("Move Keyframe"), undo);

    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Keyframe"));
    // A single undo goes back to the start of the gesture and so restores the removed keyframe as
    // well.
    undo.undo();
    EXPECT_EQ(document.project(), before);
}

// Each gesture-driven operation, called live, leaves its undo step to the
// interaction that the caller closes.
TEST_F(KeyframeOperationsTest, LiveFormsLeaveTheUndoStepToTheGesture)
{
    // Both identifiers serve all rows. This works because each row is undone completely before the
    // next begins.
    const QUuid first = opacityKey(0);
    const QUuid middle = positionKey(1);
    // The name is at once the label in a failure message, the step name expected from the one-shot
    // form, and the name handed over when the gesture is closed.
    const struct {
        const char* name;
        std::function<void(bool interactive)> edit;
    } cases[] = {
        {"Move Keyframe",
         [&](bool live) {
             live ? document.moveKeyframeInteractively(opacity(), first, seconds(1.5))
                  : document.moveKeyframe(opacity(), first, seconds(1.5), undo);
         }},
        {"Move Keyframes",
         [&](bool live) {
             // One entry each from two properties, so the row covers a move that spans more than
             // one address. 0.5 s and 2.5 s snap to frames 12 and 62, and neither hits another
             // keyframe.
             const QHash<KeyframeRef, QMTime> targets{{KeyframeRef(opacity(), first), seconds(0.5)},
                                                      {KeyframeRef(position(), middle), seconds(2.5)}};
             live ? document.moveKeyframesInteractively(targets) : document.moveKeyframes(targets, undo);
         }},
        {"Adjust Easing",
         [&](bool live) {
             live ? document.setKeyframeHandlesInteractively(opacity(), first, BezierHandles::glide)
                  : document.setKeyframeHandles(opacity(), first, BezierHandles::glide, undo);
         }},
        {"Adjust Motion Path",
         [&](bool live) {
             const SpatialHandles handles({-5, 0}, {5, 0});
             live ? document.setSpatialHandlesInteractively(position(), middle, handles)
                  : document.setSpatialHandles(position(), middle, handles, undo);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QMProject before = document.project();

        // The one-shot form runs first and provides the result that the live form has to match.
        c.edit(false);
        const QMProject oneShot = document.project();
        EXPECT_EQ(undo.undoActionName(), QString::fromUtf8(c.name));
        undo.undo();
        // An ASSERT, since a row that was not undone would spoil the comparison below and all
        // later rows.
        ASSERT_EQ(document.project(), before);
        // Clears the redo entry and any rest of the history, so that `canUndo` below can be true
        // only if the live edit made a step itself.
        undo.removeAll();

        const qint64 revision = document.revision();
        document.beginInteraction();
        c.edit(true);
        // Compares the layers rather than the whole project, as the two results come from separate
        // edits.
        EXPECT_EQ(document.project().activeComposition()->layers, oneShot.activeComposition()->layers);
        EXPECT_EQ(document.revision(), revision + 1);
        EXPECT_FALSE(undo.canUndo());
        // The step gets its name from the caller here, not from the edit.
        document.endInteraction(QString::fromLatin1(c.name), undo);
        undo.undo();
        EXPECT_EQ(document.project().activeComposition()->layers, before.activeComposition()->layers);
        undo.removeAll();
    }
}

TEST_F(KeyframeOperationsTest, MovingASelectionKeepsItsOwnKeyframesAndReplacesOthersAtTheTargets)
{
    // Taken before the extra keyframe is added, so it matches the end state for layer B but not
    // for A's opacity.
    const QMProject before = document.project();
    // A fourth opacity keyframe, outside the selection, at 4 s.
    document.addKeyframe(opacity(), seconds(4), undo);
    // Read after the addition above, since index 3 exists only from then on.
    const QUuid k1 = opacityKey(0), k2 = opacityKey(1), k3 = opacityKey(2), outside = opacityKey(3);
    const QUuid other = positionKey(0, 1);

    // One second later each, from times a hair off the frames, and a
    // keyframe of the other layer in the same step.
    document.moveKeyframes({{KeyframeRef(opacity(), k1), seconds(2.01)},
                            {KeyframeRef(opacity(), k2), seconds(3.01)},
                            {KeyframeRef(opacity(), k3), seconds(4.01)},
                            {KeyframeRef(position(1), other), seconds(0.5)}},
                           undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Keyframes"));
    const std::vector<Keyframe>& moved = keyframes(Channel::opacity);
    ASSERT_EQ(moved.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(moved[i].id, (std::vector<QUuid>{k1, k2, k3}[i]));
        // Frames 50, 75 and 100, that is 2, 3 and 4 s: 2.01 × 25 = 50.25 snaps to 50, and so on.
        // The first keyframe lands where the second stood, yet both survive, because the selected
        // ones count as having left their old places. At 4 s the unselected keyframe is replaced.
        EXPECT_EQ(moved[i].time, frame(50 + 25 * i));
        EXPECT_NE(moved[i].id, outside);
    }
    EXPECT_EQ(keyframes(Channel::position, 1)[0].id, other);
    // 0.5 × 25 = 12.5, snapped down to frame 12.
    EXPECT_EQ(keyframes(Channel::position, 1)[0].time, frame(12));

    // Of two selected keyframes landing on one time, the one that stood
    // later stays; the unselected one there goes.
    document.moveKeyframes({{KeyframeRef(opacity(), k1), seconds(4)}, {KeyframeRef(opacity(), k2), seconds(4)}}, undo);
    // The three stood at 2, 3 and 4 s. The first two are sent to 4 s, where the third is
    // unselected and goes; of the selected pair the one from 3 s wins over the one from 2 s.
    ASSERT_EQ(keyframes(Channel::opacity).size(), 1u);
    EXPECT_EQ(keyframes(Channel::opacity)[0].id, k2);

    // The name counts the entries, found or not.
    document.moveKeyframes({{KeyframeRef(opacity(), k2), seconds(1)}, {KeyframeRef(opacity(), k1), seconds(9)}}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Keyframes"));
    document.moveKeyframes({{KeyframeRef(opacity(), k2), seconds(2)}}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Keyframe"));

    // Takes back the four moves and leaves the step that added the fourth keyframe.
    for (int i = 0; i < 4; ++i)
        undo.undo();
    // Only layer B can be compared with the starting project: layer A keeps its added keyframe,
    // hence the count of 4 below.
    EXPECT_EQ(document.project().activeComposition()->layers[1], before.activeComposition()->layers[1]);
    EXPECT_EQ(keyframes(Channel::opacity).size(), 4u);
}

TEST_F(KeyframeOperationsTest, InterpolationKeepsHandlesAndHandlesMakeABezierKeyframe)
{
    const QUuid first = opacityKey(0);
    // Returns a copy of whatever stands first now. That remains the same keyframe throughout,
    // because none of these edits changes a time.
    const auto firstKeyframe = [&] { return keyframes(Channel::opacity)[0]; };
    document.setKeyframeInterpolation(opacity(), first, InterpolationMode::bezier, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Interpolation"));
    // The keyframe was given no handles of its own, and turned to Bézier it shows the smooth ones.
    EXPECT_EQ(firstKeyframe().handles, BezierHandles::smooth);

    document.setKeyframeHandles(opacity(), first, BezierHandles::glide, undo);
    // Through linear and back: the handles must survive a mode that does not use them, so a user
    // who tries out another mode does not lose the curve.
    document.setKeyframeInterpolation(opacity(), first, InterpolationMode::linear, undo);
    document.setKeyframeInterpolation(opacity(), first, InterpolationMode::bezier, undo);
    EXPECT_EQ(firstKeyframe().mode, InterpolationMode::bezier);
    EXPECT_EQ(firstKeyframe().handles, BezierHandles::glide);

    // This keyframe starts out on hold. Setting handles has to change its mode as well, or they
    // would have no effect.
    const QUuid held = opacityKey(1);
    document.setKeyframeHandles(opacity(), held, BezierHandles::overshoot, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Adjust Easing"));
    EXPECT_EQ(keyframes(Channel::opacity)[1].mode, InterpolationMode::bezier);
    EXPECT_EQ(keyframes(Channel::opacity)[1].handles, BezierHandles::overshoot);
}

TEST_F(KeyframeOperationsTest, SpatialInterpolationAndTangentsOfTheMotionPath)
{
    const QUuid middle = positionKey(1);
    const auto middleKeyframe = [&] { return keyframes(Channel::position)[1]; };
    // The tangents derived from the neighbours, kept to compare with those derived again at the
    // end.
    const SpatialHandles automatic = middleKeyframe().spatialHandles;
    // If they were zero from the start, the checks below for zero tangents would prove nothing.
    ASSERT_NE(automatic, SpatialHandles::zero);

    document.setSpatialInterpolation(SpatialInterpolation::linear, position(), middle, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Spatial Interpolation"));
    EXPECT_EQ(middleKeyframe().spatialMode, SpatialInterpolation::linear);
    EXPECT_EQ(middleKeyframe().spatialHandles, SpatialHandles::zero);
    document.setSpatialInterpolation(SpatialInterpolation::bezier, position(), middle, undo);
    // Going from linear to Bézier does not bring the automatic tangents back: the zero tangents
    // stay until new ones are set.
    EXPECT_EQ(middleKeyframe().spatialMode, SpatialInterpolation::bezier);
    EXPECT_EQ(middleKeyframe().spatialHandles, SpatialHandles::zero);

    const SpatialHandles tangents({-10, 2}, {10, -2});
    document.setSpatialHandles(position(), middle, tangents, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Adjust Motion Path"));
    EXPECT_EQ(middleKeyframe().spatialHandles, tangents);

    // Back to auto Bézier: fresh tangents; keyframes of two layers in one step.
    document.setSpatialInterpolation(SpatialInterpolation::autoBezier, position(), middle, undo);
    EXPECT_EQ(middleKeyframe().spatialHandles, automatic);
    const QMProject beforeSelection = document.project();
    const qint64 revision = document.revision();
    // Four references, three of which resolve. The last pairs B's address with a keyframe of layer
    // A; a keyframe is looked up within its own property, so this one is skipped and the others
    // still change.
    document.setSpatialInterpolation(SpatialInterpolation::linear,
                                     {KeyframeRef(position(), positionKey(0)), KeyframeRef(position(), middle),
                                      KeyframeRef(position(1), positionKey(1, 1)), KeyframeRef(position(1), middle)},
                                     undo);
    EXPECT_EQ(document.revision(), revision + 1);
    EXPECT_EQ(keyframes(Channel::position)[0].spatialMode, SpatialInterpolation::linear);
    EXPECT_EQ(middleKeyframe().spatialMode, SpatialInterpolation::linear);
    // The neighbours that were not named keep their mode, here on A and below on B.
    EXPECT_EQ(keyframes(Channel::position)[2].spatialMode, SpatialInterpolation::autoBezier);
    EXPECT_EQ(keyframes(Channel::position, 1)[1].spatialHandles, SpatialHandles::zero);
    EXPECT_EQ(keyframes(Channel::position, 1)[0].spatialMode, SpatialInterpolation::autoBezier);
    // One undo takes back the change on both layers.
    undo.undo();
    EXPECT_EQ(document.project(), beforeSelection);
}

// Edits that name nothing, change nothing, or would store a number that is
// not finite leave the project, the revision and the undo history alone; an
// effect parameter the instance lacks is not added by them either.
TEST_F(KeyframeOperationsTest, EditsThatNameOrChangeNothingLeaveNoTrace)
{
    // Belongs to no object in the project; it stands in turn for a mask, a layer and a keyframe
    // that no longer exist.
    const QUuid stale = QUuid::createUuid();
    const QUuid first = opacityKey(0);
    const auto missingMask = PropertyAddress::maskFeather(layer(0).id, stale);
    const auto otherLayer = PropertyAddress::transform(stale, Channel::opacity);
    // The layer and the effect exist, but the instance holds no such parameter. An edit that
    // created it on access would make the project differ from `before`.
    const auto radius =
        PropertyAddress::effectParameter(layer(0).id, layer(0).effects[0].id, QStringLiteral("radius"));
    // Rows fail to resolve at different depths (layer, mask, parameter, keyframe) or resolve and
    // change nothing. Some rely on snapping: 2.02 × 25 = 50.5 gives frame 50, where a keyframe
    // stands, and 1.02 × 25 = 25.5 gives frame 25, where the moved one already is.
    const struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"add on a deleted mask", [&] { document.addKeyframe(missingMask, seconds(1), undo); }},
        {"toggle on a missing layer", [&] { document.toggleKeyframe(otherLayer, seconds(1), undo); }},
        {"add where one stands", [&] { document.addKeyframe(opacity(), seconds(2.02), undo); }},
        {"delete where none stands", [&] { document.removeKeyframe(opacity(), seconds(1.5), undo); }},
        {"delete on an absent parameter", [&] { document.removeKeyframe(radius, seconds(1), undo); }},
        {"animate the animated", [&] { document.setAnimated(true, opacity(), seconds(5), undo); }},
        {"stop the constant", [&] { document.setAnimated(false, address(Channel::scale), seconds(1), undo); }},
        {"stop an absent parameter", [&] { document.setAnimated(false, radius, seconds(1), undo); }},
        {"move a stale keyframe onto another", [&] { document.moveKeyframe(opacity(), stale, seconds(2), undo); }},
        {"move on an absent parameter", [&] { document.moveKeyframe(radius, stale, seconds(2), undo); }},
        {"move onto its own frame", [&] { document.moveKeyframe(opacity(), first, seconds(1.02), undo); }},
        {"move nothing", [&] { document.moveKeyframes({}, undo); }},
        {"move stale keyframes",
         [&] {
             document.moveKeyframes({{KeyframeRef(radius, stale), seconds(2)}}, undo);
         }},
        {"interpolate a stale keyframe",
         [&] { document.setKeyframeInterpolation(opacity(), stale, InterpolationMode::bezier, undo); }},
        {"ease a stale keyframe", [&] { document.setKeyframeHandles(radius, stale, BezierHandles::glide, undo); }},
        {"ease with NaN",
         [&] {
             document.setKeyframeHandles(opacity(), first, BezierHandles({nan, 0}, {1, 1}), undo);
         }},
        {"tangents to infinity",
         [&] {
             document.setSpatialHandles(position(), positionKey(1), SpatialHandles({infinity, 0}, {0, 0}), undo);
         }},
        {"spatial for nothing", [&] { document.setSpatialInterpolation(SpatialInterpolation::linear, {}, undo); }},
        {"spatial for stale keyframes",
         [&] { document.setSpatialInterpolation(SpatialInterpolation::linear, {KeyframeRef(radius, stale)}, undo); }},
        {"spatial mode it has",
         [&] {
             document.setSpatialInterpolation(SpatialInterpolation::autoBezier, position(), positionKey(1), undo);
         }},
    };
    const QMProject before = document.project();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        EXPECT_EQ(document.project(), before);
        // Zero in every row, not just unchanged: the rows share one document, and none may count
        // as a change.
        EXPECT_EQ(document.revision(), 0);
        EXPECT_FALSE(undo.canUndo());
    }

    // A project made without any composition. Edits must cope with there being nothing to look the
    // layer up in.
    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    empty.setAnimated(true, otherLayer, seconds(1), undo);
    empty.moveKeyframes({{KeyframeRef(otherLayer, stale), seconds(1)}}, undo);
    EXPECT_EQ(empty.revision(), 0);
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
