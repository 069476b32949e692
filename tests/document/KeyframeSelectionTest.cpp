/*
 * Checks keyframe edits on a document opened from a small two-layer composition: easing presets,
 * interpolation, lookups, value and component edits, and live edits within an interaction. The
 * fixture's helpers build addresses and keyframe references from the ids in the open composition,
 * the tests pass them to the document's methods, and the same helpers read the result back.
 * Besides the keyframes themselves, the tests watch the revision counter and the undo stack, which
 * show whether an edit counted as one step, several or none. Live edits sit between
 * beginInteraction and either endInteraction, which files one undo step, or cancelInteraction,
 * which drops them.
 */
#include "document/TimelineDocumentFixture.h"
#include "support/Seconds.h"
#include "EditValues.h"

#include <limits>

namespace {

using Mode = InterpolationMode;

// Must differ from BezierHandles::smooth, or the preset test could not tell kept handles from
// replaced ones.
const BezierHandles custom{{0.1, 0.7}, {0.4, 0.95}};

// At 25 fps: a text layer whose opacity has keyframes at 0 s (bezier with
// custom handles), 1 s (hold) and 2 s (linear) and whose position has two
// keyframes; a solid layer whose rotation has one keyframe (hold) and whose
// Gaussian blur holds no parameters yet.
Composition sampleComposition()
{
    // The time lookups rely on this rate: a frame lasts 0.04 s, so the one starting at 1 s ends at
    // 1.04 s.
    Composition main = Composition::make({.name = QStringLiteral("Main"), .frameRate = FrameRate::fps25});
    Layer title(QStringLiteral("Title"), LayerContent::text(TextContent()),
                QMTimeRange::fromStartEnd(QMTime::zero, seconds(8)));
    // The later two keyframes are given no handles on purpose: the preset test needs one without
    // them to see the smooth default filled in.
    title.transform.opacity = AnimatedProperty(
        PropertyValue::fromDouble(100), {Keyframe(seconds(0), PropertyValue::fromDouble(0), Mode::bezier, custom),
                                         Keyframe(seconds(1), PropertyValue::fromDouble(60), Mode::hold),
                                         Keyframe(seconds(2), PropertyValue::fromDouble(100))});
    // x and y differ in both points, so an edit that hits the wrong component shows up.
    title.transform.position =
        AnimatedProperty(PropertyValue::fromPoint({0, 0}), {Keyframe(seconds(0), PropertyValue::fromPoint({10, 20})),
                                                            Keyframe(seconds(3), PropertyValue::fromPoint({50, 60}))});
    Layer plate(QStringLiteral("Plate"), LayerContent::solid(SolidContent(QMSize{100, 100})),
                QMTimeRange::fromStartEnd(QMTime::zero, seconds(8)));
    // Shares the hold mode with the second opacity keyframe, which gives the tests a selection
    // across two layers that agrees on its mode.
    plate.transform.rotation = AnimatedProperty(PropertyValue::fromDouble(0),
                                                {Keyframe(seconds(4), PropertyValue::fromDouble(90), Mode::hold)});
    plate.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    // The order matters: the fixture reaches the text layer as index 0 and the solid layer as
    // index 1.
    main.layers = {title, plate};
    return main;
}

class KeyframeSelectionTest : public TimelineDocumentTest {
protected:
    // Opens a new sample for each test, so the revision numbers expected below count from zero.
    void SetUp() override { open(sampleComposition()); }

    // The index goes unchecked into the vector; with this sample 0 and 1 are the valid values.
    const Layer& layerAt(int index) const { return composition().layers[size_t(index)]; }
    PropertyAddress opacity() const { return PropertyAddress::transform(layerAt(0).id, Channel::opacity); }
    PropertyAddress position() const { return PropertyAddress::transform(layerAt(0).id, Channel::position); }
    PropertyAddress rotation() const { return PropertyAddress::transform(layerAt(1).id, Channel::rotation); }
    const std::vector<Keyframe>& opacityKeys() const { return layerAt(0).transform.opacity.keyframes; }
    const std::vector<Keyframe>& positionKeys() const { return layerAt(0).transform.position.keyframes; }
    // Looks up the id at the moment of the call, so after an edit that reorders keyframes the same
    // index may name another one.
    KeyframeRef opacityRef(int index) const { return {opacity(), opacityKeys()[size_t(index)].id}; }
    KeyframeRef rotationRef() const { return {rotation(), layerAt(1).transform.rotation.keyframes[0].id}; }
    // The address is real but the keyframe id is freshly made, so the reference matches nothing,
    // and two calls give two different references.
    KeyframeRef unresolved() const { return {opacity(), QUuid::createUuid()}; }
    // A parameter the blur instance does not hold: it reads as the catalog
    // default, without keyframes.
    PropertyAddress absentRadius() const
    {
        return PropertyAddress::effectParameter(layerAt(1).id, layerAt(1).effects[0].id, QStringLiteral("radius"));
    }
};

// One table drives all the lookups, including the way back from raw value to preset. A new preset
// makes the allCases comparison fail until it gets a row, in its proper place.
TEST(EasingPresetTest, FiveChoicesInPanelOrder)
{
    struct Row {
        EasingPreset preset;
        const char* raw;
        const char* name;
        const char* symbol;
        Mode mode;
        // Empty for presets that set the mode alone and leave a keyframe's stored handles as they
        // are.
        std::optional<BezierHandles> handles;
    };
    const Row rows[] = {
        {EasingPreset::easyEase, "easyEase", "Easy Ease", "point.topleft.down.to.point.bottomright.curvepath",
         Mode::bezier, BezierHandles::smooth},
        {EasingPreset::easeIn, "easeIn", "Ease In", "arrow.up.right", Mode::easeIn, std::nullopt},
        {EasingPreset::easeOut, "easeOut", "Ease Out", "arrow.down.right", Mode::easeOut, std::nullopt},
        {EasingPreset::linear, "linear", "Linear", "line.diagonal", Mode::linear, std::nullopt},
        {EasingPreset::hold, "hold", "Hold", "square", Mode::hold, std::nullopt},
    };
    // Collected from the rows, so the order of the table is itself part of what is tested.
    std::vector<EasingPreset> order;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.raw);
        order.push_back(row.preset);
        EXPECT_EQ(rawValue(row.preset), QLatin1String(row.raw));
        EXPECT_EQ(id(row.preset), QLatin1String(row.raw));
        EXPECT_EQ(displayName(row.preset), QLatin1String(row.name));
        EXPECT_EQ(symbolName(row.preset), QLatin1String(row.symbol));
        EXPECT_EQ(mode(row.preset), row.mode);
        EXPECT_EQ(handles(row.preset), row.handles);
        EXPECT_EQ(fromRawValue<EasingPreset>(QLatin1String(row.raw)), row.preset);
    }
    EXPECT_EQ(allCases<EasingPreset>(), order);
    // The raw value is the accepted spelling; a display name or an unknown name yields an empty
    // optional.
    EXPECT_FALSE(fromRawValue<EasingPreset>(QStringLiteral("Easy Ease")));
    EXPECT_FALSE(fromRawValue<EasingPreset>(QStringLiteral("easeInOut")));
}

// Presets other than easyEase set only the mode, so custom handles survive
// and come back when the keyframe is made bezier again.
TEST_F(KeyframeSelectionTest, PresetsKeepOrReplaceStoredHandles)
{
    // Holds ids, not an index, so the one reference serves all the edits of this keyframe below.
    const KeyframeRef first = opacityRef(0);
    document->applyEasing(EasingPreset::linear, {first}, undo);
    EXPECT_EQ(opacityKeys()[0].mode, Mode::linear);
    EXPECT_EQ(opacityKeys()[0].handles, custom);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Easing"));

    // Passing no handles means keep what is stored, which is why the custom ones reappear although
    // the linear mode came in between.
    document->setInterpolation(Mode::bezier, std::nullopt, {first}, undo);
    EXPECT_EQ(opacityKeys()[0].mode, Mode::bezier);
    EXPECT_EQ(opacityKeys()[0].handles, custom);

    document->applyEasing(EasingPreset::easyEase, {first}, undo);
    EXPECT_EQ(opacityKeys()[0].handles, BezierHandles::smooth);

    // A keyframe without handles made bezier gets the smooth ones; given
    // handles are stored whatever the mode.
    document->setInterpolation(Mode::bezier, std::nullopt, {opacityRef(1)}, undo);
    EXPECT_EQ(opacityKeys()[1].handles, BezierHandles::smooth);
    document->setInterpolation(Mode::hold, custom, {opacityRef(2)}, undo);
    EXPECT_EQ(opacityKeys()[2].mode, Mode::hold);
    EXPECT_EQ(opacityKeys()[2].handles, custom);
    // Two presets and three interpolation changes, one revision apiece.
    EXPECT_EQ(document->revision(), 5);
}

// The unresolved reference sits in the middle of the selection to show that it is skipped without
// stopping the ones after it.
TEST_F(KeyframeSelectionTest, ASelectionAcrossPropertiesAndLayersIsOneStep)
{
    const QMProject before = document->project();
    // A copy is needed, since positionKeys returns a reference into the composition being edited.
    const std::vector<Keyframe> positionBefore = positionKeys();
    document->applyEasing(EasingPreset::easeOut, {opacityRef(0), unresolved(), opacityRef(2), rotationRef()}, undo);

    EXPECT_EQ(opacityKeys()[0].mode, Mode::easeOut);
    EXPECT_EQ(opacityKeys()[1].mode, Mode::hold); // not referenced
    EXPECT_EQ(opacityKeys()[2].mode, Mode::easeOut);
    EXPECT_EQ(layerAt(1).transform.rotation.keyframes[0].mode, Mode::easeOut);
    EXPECT_EQ(positionKeys(), positionBefore);
    // Three keyframes in two layers changed, yet the edit counts once.
    EXPECT_EQ(document->revision(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Easing"));

    undo.undo();
    EXPECT_EQ(document->project(), before);
    // A single undo has emptied the stack, so no second step was filed for the other layer.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(KeyframeSelectionTest, EasingEditsThatResolveNothingOrChangeNothingLeaveNoTrace)
{
    const PropertyAddress missingLayer = PropertyAddress::transform(QUuid::createUuid(), Channel::opacity);
    expectRefused([&] { document->applyEasing(EasingPreset::hold, {}, undo); });
    expectRefused([&] {
        // The second reference pairs a real keyframe id with a layer that does not exist: the id
        // does not resolve without its address.
        document->applyEasing(EasingPreset::hold, {unresolved(), KeyframeRef(missingLayer, opacityRef(0).id)}, undo);
    });
    // Both keyframes are already hold, so the edit resolves but changes nothing.
    expectRefused([&] { document->applyEasing(EasingPreset::hold, {opacityRef(1), rotationRef()}, undo); });
    // Naming a keyframe of a parameter the instance lacks does not add it.
    expectRefused(
        [&] { document->applyEasing(EasingPreset::easyEase, {KeyframeRef(absentRadius(), opacityRef(0).id)}, undo); });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    expectRefused([&] {
        // This keyframe is already bezier, so the handles are the one thing that could change, and
        // a single NaN coordinate is enough to refuse them.
        document->setInterpolation(Mode::bezier, BezierHandles({nan, 0}, {1, 1}), {opacityRef(0)}, undo);
    });
}

// The result is a mode when all the keyframes that resolve agree on it. Unresolved references have
// no say, and a mixed selection or one with nothing resolved gives no mode.
TEST_F(KeyframeSelectionTest, SharedInterpolationOfASelection)
{
    struct Case {
        const char* name;
        std::vector<KeyframeRef> refs;
        std::optional<Mode> expected;
    };
    const std::vector<Case> cases = {
        {"all hold", {opacityRef(1), rotationRef()}, Mode::hold},
        {"hold and linear", {opacityRef(1), opacityRef(2)}, std::nullopt},
        {"an unresolved one among hold", {unresolved(), opacityRef(1), unresolved(), rotationRef()}, Mode::hold},
        {"only unresolved", {unresolved(), unresolved()}, std::nullopt},
        {"empty", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(document->sharedInterpolation(c.refs), c.expected);
    }
}

TEST_F(KeyframeSelectionTest, LookupsFindKeyframesByReferenceAndTime)
{
    EXPECT_EQ(document->keyframe(opacityRef(1)), opacityKeys()[1]);
    EXPECT_FALSE(document->keyframe(unresolved()));
    const std::vector<KeyframeRef> refs = document->keyframeRefs(opacity());
    EXPECT_EQ(refs, (std::vector<KeyframeRef>{opacityRef(0), opacityRef(1), opacityRef(2)}));

    // 1.03 s lies inside the frame that starts at 1 s.
    EXPECT_EQ(document->keyframeRef(opacity(), seconds(1.03)), opacityRef(1));
    // 1.05 s falls in the next frame, 1.04 s to 1.08 s, which holds no keyframe.
    EXPECT_FALSE(document->keyframeRef(opacity(), seconds(1.05)));

    // A keyframe at the time itself counts as neither before nor after it.
    EXPECT_EQ(document->keyframeTimeBefore(opacity(), seconds(1)), seconds(0));
    EXPECT_EQ(document->keyframeTimeAfter(opacity(), seconds(1.03)), seconds(2));
    EXPECT_EQ(document->keyframeTimeAfter(opacity(), seconds(0.5)), seconds(1));
    // The first keyframe has none before it and the last has none after it; the search does not
    // wrap around.
    EXPECT_FALSE(document->keyframeTimeBefore(opacity(), seconds(0)));
    EXPECT_FALSE(document->keyframeTimeAfter(opacity(), seconds(2)));

    // An address on a layer that does not exist gives empty answers, the same as a property
    // without keyframes.
    const PropertyAddress gone = PropertyAddress::textReveal(QUuid::createUuid());
    EXPECT_TRUE(document->keyframeRefs(gone).empty());
    EXPECT_TRUE(document->keyframeRefs(PropertyAddress::textReveal(layerAt(0).id)).empty());
    EXPECT_FALSE(document->keyframeRef(gone, seconds(1)));
    EXPECT_FALSE(document->keyframeTimeBefore(gone, seconds(5)));
    EXPECT_FALSE(document->keyframeTimeAfter(gone, seconds(0)));
}

TEST_F(KeyframeSelectionTest, SettingAKeyframeValueChangesOnlyItsValue)
{
    const QUuid id = opacityKeys()[0].id;
    // Copies the whole keyframe and alters the value, so the comparison also catches a change to
    // anything else in it.
    Keyframe expected = opacityKeys()[0];
    expected.value = PropertyValue::fromDouble(25);
    document->setKeyframeValue(PropertyValue::fromDouble(25), opacity(), id, undo);
    EXPECT_EQ(opacityKeys()[0], expected);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Opacity"));

    const QUuid positionKey = positionKeys()[1].id;
    document->setKeyframeComponent(70, GraphComponent::y, position(), positionKey, undo);
    // y goes from 60 to 70 while x stays 50.
    EXPECT_EQ(positionKeys()[1].value, PropertyValue::fromPoint({50, 70}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Position"));
    EXPECT_EQ(document->revision(), 2);

    undo.undo();
    EXPECT_EQ(positionKeys()[1].value, PropertyValue::fromPoint({50, 60}));
}

TEST_F(KeyframeSelectionTest, ComponentEditsTheValueCannotTakeChangeNothing)
{
    const QUuid id = opacityKeys()[0].id;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // An opacity value is a single number and has no x to set.
    expectRefused([&] { document->setKeyframeComponent(5, GraphComponent::x, opacity(), id, undo); });
    expectRefused(
        [&] { document->setKeyframeComponent(5, GraphComponent::scalar, opacity(), QUuid::createUuid(), undo); });
    expectRefused([&] { document->setKeyframeComponent(nan, GraphComponent::scalar, opacity(), id, undo); });
    // The keyframe's value is 0 already, so there is nothing to write.
    expectRefused([&] { document->setKeyframeValue(PropertyValue::fromDouble(0), opacity(), id, undo); });
    expectRefused([&] { document->setKeyframeValue(PropertyValue::fromDouble(5), absentRadius(), id, undo); });
    // An interaction whose live edits changed nothing must not leave an undo step behind when it
    // ends.
    expectRefused([&] {
        document->beginInteraction();
        document->setKeyframeValueInteractively(PropertyValue::fromDouble(5), absentRadius(), id);
        document->endInteraction(QStringLiteral("Edit Keyframe"), undo);
    });
    expectRefused([&] {
        const PropertyAddress missingLayer = PropertyAddress::transform(QUuid::createUuid(), Channel::opacity);
        document->setKeyframeValue(PropertyValue::fromDouble(5), missingLayer, id, undo);
    });
}

// An integer keyframe takes the dragged number rounded half away from zero.
TEST_F(KeyframeSelectionTest, IntegerKeyframesRoundTheComponent)
{
    const QUuid id = opacityKeys()[2].id;
    // Turns the keyframe's value from a double into an integer, which the rounding below depends
    // on.
    document->setKeyframeValue(PropertyValue::fromInteger(1), opacity(), id, undo);
    document->setKeyframeComponent(-2.5, GraphComponent::scalar, opacity(), id, undo);
    // -2.5 tells the rounding rules apart: away from zero gives -3, while half to even or half up
    // would give -2.
    EXPECT_EQ(opacityKeys()[2].value, PropertyValue::fromInteger(-3));
    // 1e300 is finite but fits no integer type, so it is refused and not converted.
    expectRefused([&] { document->setKeyframeComponent(1e300, GraphComponent::scalar, opacity(), id, undo); });
}

TEST_F(KeyframeSelectionTest, LiveValueEditsBecomeTheInteractionsOneStep)
{
    const QUuid id = positionKeys()[0].id;
    document->beginInteraction();
    document->setKeyframeComponentInteractively(11, GraphComponent::x, position(), id);
    document->setKeyframeValueInteractively(PropertyValue::fromPoint({12, 30}), position(), id);
    EXPECT_EQ(positionKeys()[0].value, PropertyValue::fromPoint({12, 30}));
    // Live edits raise the revision one by one, though nothing can be undone until the interaction
    // ends.
    EXPECT_EQ(document->revision(), 2);
    EXPECT_FALSE(undo.canUndo());
    document->endInteraction(QStringLiteral("Edit Keyframe"), undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Edit Keyframe"));

    undo.undo();
    // One undo goes back past both live edits to the starting point, not to the {11, 20} in
    // between.
    EXPECT_EQ(positionKeys()[0].value, PropertyValue::fromPoint({10, 20}));
    EXPECT_FALSE(undo.canUndo());
}

// A drag's move writes the time and the component as one live step: the
// same layer as moving and then setting the component, in one revision; a
// value refused, or a component the value lacks, leaves the move standing.
TEST_F(KeyframeSelectionTest, DragWritesTheMoveAndTheComponentAsOneStep)
{
    // Each case runs twice from the same state, first as a move followed by a component edit, then
    // as a single drag, and the two layers must match.
    struct Case {
        const char* what;
        bool onOpacity;
        int keyframe;
        double to;
        double value;
        GraphComponent component;
    };
    const Case cases[] = {
        {"a point's y", false, 0, 1.5, 44, GraphComponent::y},
        {"onto another keyframe", true, 0, 1, 30, GraphComponent::scalar},
        {"a value refused", true, 2, 2.5, std::numeric_limits<double>::infinity(), GraphComponent::scalar},
        {"a component the value lacks", true, 1, 0.5, 7, GraphComponent::y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PropertyAddress at = c.onOpacity ? opacity() : position();
        // Taken before the move, because the keyframe's index may be different afterwards.
        const QUuid id = (c.onOpacity ? opacityKeys() : positionKeys())[size_t(c.keyframe)].id;
        document->beginInteraction();
        document->moveKeyframeInteractively(at, id, seconds(c.to));
        document->setKeyframeComponentInteractively(c.value, c.component, at, id);
        // Has to be a copy: cancelling the interaction puts the layer back.
        const Layer twoSteps = layerAt(0);
        document->cancelInteraction();

        // Read after the cancel, so the check below counts the drag alone, whatever the first run
        // did to the counter.
        const qint64 revision = document->revision();
        document->beginInteraction();
        document->dragKeyframeInteractively(at, id, seconds(c.to), c.value, c.component);
        EXPECT_EQ(layerAt(0), twoSteps);
        EXPECT_EQ(document->revision(), revision + 1);
        document->cancelInteraction();
    }
    const qint64 revision = document->revision();
    document->beginInteraction();
    // With an unknown keyframe there is nothing to move or set, so the drag does not raise the
    // revision.
    document->dragKeyframeInteractively(opacity(), QUuid::createUuid(), seconds(1), 5, GraphComponent::scalar);
    EXPECT_EQ(document->revision(), revision);
    document->cancelInteraction();
}

} // namespace
