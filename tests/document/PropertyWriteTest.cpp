/*
 * Exercises reading and writing animated properties of a project document through addresses, from
 * the lookup to the undo step. Each test starts from a fresh project and checks the stored layer
 * together with the revision, the undo state and, in places, the modification time, so a write
 * that should do nothing is caught by any of these. One-shot writes register their own step, while
 * live writes sit between the begin and end of an interaction and are registered as one. The last
 * test calls the underlying mutation on a bare layer value, without a document change.
 */
#include "document/ProjectDocument.h"

#include "effects/EffectCatalog.h"
#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using Kind = PropertyAddress::Kind;

// The active composition runs at 25 fps and holds one text layer with a
// mask, a Gaussian blur that holds no parameters yet, and an instance of
// an effect the catalog does not know. A second composition holds a layer
// of its own.
QMProject projectToWrite()
{
    // The rate is set explicitly because the expected frame times below are counted in 25ths of a
    // second.
    Composition main = Composition::make({.name = QStringLiteral("Main"), .frameRate = FrameRate::fps25});
    Layer title(QStringLiteral("Title"), LayerContent::text(TextContent()),
                QMTimeRange::fromStartEnd(QMTime::zero, seconds(8)));
    // Effect order matters: the accessors of the test class take index 0 as the blur and index 1
    // as the unknown effect.
    title.masks.push_back(LayerMask(MaskPath::rectangle({100, 50})));
    title.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    title.effects.push_back(EffectInstance(QStringLiteral("made.up")));
    main.layers.push_back(title);

    Composition other = Composition::make({.name = QStringLiteral("Other")});
    other.layers.push_back(Layer(QStringLiteral("Elsewhere"), LayerContent::solid(SolidContent(QMSize{100, 100})),
                                 QMTimeRange::fromStartEnd(QMTime::zero, seconds(1))));
    QMProject project = QMProject::make({.compositions = {main, other}});
    // An old stamp makes any later stamping visible, whatever the clock's resolution. Tests
    // compare against it with "greater than" after a registered edit and with "equal" where none
    // may have happened.
    project.modifiedAt = longAgo;
    return project;
}

// Opens the sample project anew for each test. The accessors look up the active composition on
// each call, so they show the state after the latest write; identifiers needed across writes are
// returned by value.
class PropertyWriteTest : public testing::Test {
protected:
    const Layer& title() const { return document.activeComposition()->layers[0]; }
    QUuid titleID() const { return title().id; }
    QUuid maskID() const { return title().masks[0].id; }
    const EffectInstance& blur() const { return title().effects[0]; }
    const EffectInstance& unknown() const { return title().effects[1]; }
    // The blur starts without parameters, so this address names one that the catalog knows but the
    // layer does not store yet.
    PropertyAddress radius() const
    {
        return PropertyAddress::effectParameter(titleID(), blur().id, QStringLiteral("radius"));
    }
    // What a read of the absent radius must give: the catalog's default as a base value, with no
    // keyframes.
    AnimatedProperty catalogRadius() const
    {
        return AnimatedProperty(EffectCatalog::gaussianBlur().parameter(QStringLiteral("radius"))->defaultValue);
    }
    // Usable only in tests where no write has succeeded, since it expects revision 0 and an empty
    // undo history as well as an equal project.
    void expectUntouched(const QMProject& before)
    {
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), 0);
        EXPECT_FALSE(undo.canUndo());
    }

    // Members are destroyed in reverse order, so the watch goes before the document it was built
    // on, and the document before the undo manager that its edits were registered with.
    UndoManager undo;
    ProjectDocument document{projectToWrite()};
    InvariantWatch documentInvariants{document};
};

// A time already on a frame start must come back unchanged, so snapping twice does no harm.
// Without an active composition there is no frame rate to snap to, and any time passes through as
// it is.
TEST_F(PropertyWriteTest, FrameSnappingFollowsTheActiveComposition)
{
    // 1.05 s lies in frame 26 of 25 fps, which starts at 1.04 s.
    EXPECT_EQ(document.frameSnapped(seconds(1.05)), QMTime(26, 25));
    EXPECT_EQ(document.frameSnapped(QMTime(26, 25)), QMTime(26, 25));

    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    // About 2.0576 s, which is not a frame start at 25 or 30 fps, so an unwanted snap to either
    // would show.
    const QMTime odd(1234567, 600000);
    EXPECT_EQ(QMTime::compareExact(empty.frameSnapped(odd), odd), std::strong_ordering::equal);
    EXPECT_FALSE(empty.property(PropertyAddress::textReveal(QUuid::createUuid())));
}

// Each kind of address reads its own field, and a one-shot write with
// animation off replaces that field's base value as one step named after it.
TEST_F(PropertyWriteTest, EveryKindOfAddressReadsAndWritesItsOwnField)
{
    const QUuid id = titleID();
    const MaskPath square = MaskPath::rectangle({10, 10});
    // The field function returns a reference into the layer it is given. It names the expected
    // field directly, independent of the address lookup under test, so an address wired to the
    // wrong field is noticed.
    struct Case {
        PropertyAddress address;
        PropertyValue value;
        QString actionName;
        std::function<const AnimatedProperty&(const Layer&)> field;
    };
    const std::vector<Case> cases = {
        {PropertyAddress::transform(id, Channel::position), PropertyValue::fromPoint({3, 4}),
         QStringLiteral("Set Position"),
         [](const Layer& l) -> const AnimatedProperty& { return l.transform.position; }},
        {PropertyAddress::transform(id, Channel::skew), PropertyValue::fromDouble(12), QStringLiteral("Set Skew"),
         [](const Layer& l) -> const AnimatedProperty& { return l.transform.skew; }},
        {PropertyAddress::crop(id, Edge::left), PropertyValue::fromDouble(7), QStringLiteral("Set Crop Left"),
         [](const Layer& l) -> const AnimatedProperty& { return l.crop.left; }},
        {PropertyAddress::crop(id, Edge::bottom), PropertyValue::fromDouble(9), QStringLiteral("Set Crop Bottom"),
         [](const Layer& l) -> const AnimatedProperty& { return l.crop.bottom; }},
        {PropertyAddress::maskPath(id, maskID()), PropertyValue::fromMaskPath(square), QStringLiteral("Set Mask Path"),
         [](const Layer& l) -> const AnimatedProperty& { return l.masks[0].path; }},
        {PropertyAddress::maskFeather(id, maskID()), PropertyValue::fromDouble(5), QStringLiteral("Set Mask Feather"),
         [](const Layer& l) -> const AnimatedProperty& { return l.masks[0].feather; }},
        {PropertyAddress::textReveal(id), PropertyValue::fromDouble(40), QStringLiteral("Set Type On"),
         [](const Layer& l) -> const AnimatedProperty& { return l.textReveal; }},
        {PropertyAddress::audioVolume(id), PropertyValue::fromDouble(80), QStringLiteral("Set Volume"),
         [](const Layer& l) -> const AnimatedProperty& { return l.audio.volume; }},
        {PropertyAddress::audioPan(id), PropertyValue::fromDouble(-30), QStringLiteral("Set Pan"),
         [](const Layer& l) -> const AnimatedProperty& { return l.audio.pan; }},
    };
    // Counted by hand beside the document: each write must raise the revision by exactly one.
    qint64 revision = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actionName.toStdString());
        // Checked before the write, so that reading is tested on the initial value as well as on
        // the one just written.
        EXPECT_EQ(document.property(c.address), c.field(title()));

        // With animation off and no keyframes the time has no effect: the expected result is an
        // unkeyed property that holds only the new base value.
        document.setPropertyValue(c.value, c.address, seconds(2), false, undo);
        EXPECT_EQ(c.field(title()), AnimatedProperty(c.value));
        EXPECT_EQ(document.property(c.address), AnimatedProperty(c.value));
        EXPECT_EQ(document.revision(), ++revision);
        EXPECT_EQ(undo.undoActionName(), c.actionName);
    }
    EXPECT_GT(document.project().modifiedAt, longAgo);

    // A single undo takes back only the last row, the pan. The volume written just before it must
    // keep its 80, which shows that the writes did not merge into one step.
    undo.undo();
    EXPECT_EQ(title().audio.pan, AudioProperties().pan);
    EXPECT_EQ(title().audio.volume, AnimatedProperty::fromDouble(80));
}

// Two things can lead to a keyframe: the animation flag passed in, or keyframes the property
// already has. The flag alone turns an unkeyed property into an animated one.
TEST_F(PropertyWriteTest, AnimationModeOrExistingKeyframesWriteAKeyframeAtTheSnappedFrame)
{
    const auto opacity = PropertyAddress::transform(titleID(), Channel::opacity);
    // 1.05 s times 25 is 26.25, which falls in frame 26, or 1.04 s.
    const QMTime frame26(26, 25);

    document.setPropertyValue(PropertyValue::fromDouble(50), opacity, seconds(1.05), true, undo);
    ASSERT_EQ(title().transform.opacity.keyframes.size(), 1u);
    EXPECT_EQ(title().transform.opacity.keyframes[0].time, frame26);
    // The first keyframe also becomes the base value.
    EXPECT_EQ(title().transform.opacity.baseValue, PropertyValue::fromDouble(50));
    // The query is snapped too: 1.059 s is frame position 26.475, so it finds the keyframe at
    // frame 26, while 1.0 s is frame 25 and finds none.
    EXPECT_TRUE(document.hasKeyframe(opacity, seconds(1.059)));
    EXPECT_FALSE(document.hasKeyframe(opacity, seconds(1.0)));

    // Animation off: the property is animated now, so it keys all the same.
    document.setPropertyValue(PropertyValue::fromDouble(70), opacity, seconds(1.07), false, undo);
    // The write at 1.07 s was at frame position 26.75, still frame 26, so it replaced the value
    // there instead of adding a keyframe. This one, at frame 75, adds the second.
    document.setPropertyValue(PropertyValue::fromDouble(20), opacity, seconds(3), false, undo);
    const AnimatedProperty& keyed = title().transform.opacity;
    ASSERT_EQ(keyed.keyframes.size(), 2u);
    EXPECT_EQ(keyed.keyframes[0].value, PropertyValue::fromDouble(70));
    EXPECT_EQ(keyed.keyframes[1].time, seconds(3));
    // Only the first keyframe set the base value. Replacing that keyframe's value with 70 leaves
    // the base at 50.
    EXPECT_EQ(keyed.baseValue, PropertyValue::fromDouble(50));
    EXPECT_EQ(document.revision(), 3);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set Opacity"));
}

// A write that changes nothing must not raise the revision, stamp the project or add an empty undo
// step. This holds for a value equal to the stored one, here the reveal's initial 100, and for a
// mutation that leaves its property alone.
TEST_F(PropertyWriteTest, WritingTheStoredValueLeavesNoTrace)
{
    const QMProject before = document.project();
    document.setPropertyValue(PropertyValue::fromDouble(100), PropertyAddress::textReveal(titleID()), seconds(1),
                              false, undo);
    document.modifyProperty(PropertyAddress::audioPan(titleID()), QStringLiteral("Nudge"), undo,
                            [](AnimatedProperty&) {});
    expectUntouched(before);
    EXPECT_EQ(document.project().modifiedAt, longAgo);
}

// Addresses whose layer, mask or effect instance is not in the active
// composition read as none and write nothing, without calling the mutation.
TEST_F(PropertyWriteTest, AddressesThatDoNotResolveAreSilentlyPassedOver)
{
    // This layer does exist in the project, but in the second composition. Lookups cover the
    // active composition alone, so it must resolve no better than an identifier that was never
    // used.
    const QUuid elsewhere = document.project().compositions[1].layers[0].id;
    const QUuid gone = QUuid::createUuid();
    const std::vector<PropertyAddress> addresses = {
        PropertyAddress::transform(gone, Channel::position),
        PropertyAddress::textReveal(elsewhere),
        PropertyAddress::maskPath(titleID(), gone),
        PropertyAddress::maskFeather(titleID(), gone),
        PropertyAddress::effectParameter(titleID(), gone, QStringLiteral("radius")),
    };
    const QMProject before = document.project();
    for (const PropertyAddress& address : addresses) {
        SCOPED_TRACE(address.key().toStdString());
        EXPECT_FALSE(document.property(address));
        EXPECT_FALSE(document.hasKeyframe(address, QMTime::zero));
        // Animation is on here, so an address that wrongly resolved would leave a keyframe behind,
        // even if the value matched.
        document.setPropertyValue(PropertyValue::fromDouble(1), address, QMTime::zero, true, undo);
        bool called = false;
        document.modifyProperty(address, QStringLiteral("Edit"), undo, [&](AnimatedProperty&) { called = true; });
        EXPECT_FALSE(called);
    }
    expectUntouched(before);
}

// Reading is free of side effects: the default is handed out but not stored. The comparison that
// normally drops a write of the current value must not apply here, because storing the parameter
// is itself a change to the project.
TEST_F(PropertyWriteTest, AMissingParameterReadsAsTheCatalogDefaultAndAnyWriteAddsIt)
{
    ASSERT_TRUE(blur().parameters.empty());
    EXPECT_EQ(document.property(radius()), catalogRadius());
    EXPECT_TRUE(blur().parameters.empty());

    // Writing the default value still adds the parameter.
    document.setPropertyValue(catalogRadius().baseValue, radius(), seconds(1), false, undo);
    ASSERT_EQ(blur().parameters.count(QStringLiteral("radius")), 1u);
    EXPECT_EQ(blur().parameters.at(QStringLiteral("radius")), catalogRadius());
    EXPECT_EQ(document.revision(), 1);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Set radius"));

    // Undo has to remove the added entry altogether, not just restore its value.
    undo.undo();
    EXPECT_TRUE(blur().parameters.empty());
}

// Covers both ways a parameter can be unknown: an effect that the catalog lacks, and a known
// effect without a parameter of that id. With no default to offer, a read gives nothing, whereas a
// mutation needs some starting value and gets an unkeyed zero.
TEST_F(PropertyWriteTest, AParameterUnknownToTheCatalogReadsAsNoneButWritesStartFromZero)
{
    const auto address = PropertyAddress::effectParameter(titleID(), unknown().id, QStringLiteral("amount"));
    const auto unknownBlurParameter = PropertyAddress::effectParameter(titleID(), blur().id, QStringLiteral("nope"));
    EXPECT_FALSE(document.property(address));
    EXPECT_FALSE(document.property(unknownBlurParameter));

    // Stays empty unless the mutation runs, so the comparison below also proves that it was
    // called.
    std::optional<PropertyValue> start;
    document.modifyProperty(address, QStringLiteral("Touch"), undo, [&](AnimatedProperty& p) { start = p.baseValue; });
    EXPECT_EQ(start, PropertyValue::fromDouble(0));
    // The mutation only looked at the value, yet the parameter is now stored with its zero.
    EXPECT_EQ(unknown().parameters.at(QStringLiteral("amount")), AnimatedProperty::fromDouble(0));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Touch"));
}

// Live writes change the document at once, so views can follow a drag, but they neither register
// undo nor stamp the project. Both wait for the end of the interaction.
TEST_F(PropertyWriteTest, LiveWritesInsideAnInteractionBecomeOneStep)
{
    const auto position = PropertyAddress::transform(titleID(), Channel::position);
    const AnimatedProperty original = title().transform.position;
    document.beginInteraction();
    for (double x : {10.0, 20.0, 30.0})
        document.setPropertyValueInteractively(PropertyValue::fromPoint({x, 0}), position, seconds(1), false);
    // One revision per live write, even though all three will be undone together.
    EXPECT_EQ(document.revision(), 3);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(document.project().modifiedAt, longAgo);
    document.endInteraction(QStringLiteral("Move"), undo);

    EXPECT_EQ(title().transform.position, AnimatedProperty::fromPoint(30, 0));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move"));
    EXPECT_GT(document.project().modifiedAt, longAgo);
    // One undo goes back past 10 and 20 to the position held when the interaction began, and
    // nothing is left to undo.
    undo.undo();
    EXPECT_EQ(title().transform.position, original);
    EXPECT_FALSE(undo.canUndo());
}

// Unlike a value write, this route hands the property straight to the caller's function. 1.05 s
// would have been snapped to 1.04 s by a value write; here it must be kept exactly.
TEST_F(PropertyWriteTest, ModifyingUsesTheGivenNameAndTimeWithoutSnapping)
{
    const auto rotation = PropertyAddress::transform(titleID(), Channel::rotation);
    const QMTime between = seconds(1.05);
    document.modifyProperty(rotation, QStringLiteral("Add Keyframe"), undo,
                            [&](AnimatedProperty& p) { p.addKeyframe(between); });
    ASSERT_EQ(title().transform.rotation.keyframes.size(), 1u);
    EXPECT_EQ(QMTime::compareExact(title().transform.rotation.keyframes[0].time, between),
              std::strong_ordering::equal);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add Keyframe"));
}

// One NaN in the project would make every later save fail, so a write whose
// result holds a number that is not finite is refused whole.
TEST_F(PropertyWriteTest, NonFiniteValuesAreRefused)
{
    // The NaN sits in one tangent of one vertex, so a check that looked only at vertex positions
    // would let it through.
    MaskPath broken = MaskPath::rectangle({10, 10});
    broken.vertices[2].outTangent = {nan, 0};
    // Each row hides the bad number in a different shape of value: a scalar, one coordinate of a
    // point, a path tangent, a colour component. The finite parts must not be written either.
    const std::vector<std::pair<PropertyAddress, PropertyValue>> writes = {
        {PropertyAddress::transform(titleID(), Channel::rotation), PropertyValue::fromDouble(nan)},
        {PropertyAddress::transform(titleID(), Channel::scale), PropertyValue::fromPoint({100, infinity})},
        {PropertyAddress::maskPath(titleID(), maskID()), PropertyValue::fromMaskPath(broken)},
        {PropertyAddress::audioVolume(titleID()), PropertyValue::fromColor({1, 1, -infinity, 1})},
        // Not even the missing parameter is added.
        {radius(), PropertyValue::fromDouble(nan)},
    };
    const QMProject before = document.project();
    // Each value is tried by three routes: a base value write, a keyframe write and a live write.
    // An interaction whose writes were all refused must end without adding a step.
    for (const auto& [address, value] : writes) {
        SCOPED_TRACE(address.key().toStdString());
        document.setPropertyValue(value, address, seconds(1), false, undo);
        document.setPropertyValue(value, address, seconds(1), true, undo);
        document.beginInteraction();
        document.setPropertyValueInteractively(value, address, seconds(1), false);
        document.endInteraction(QStringLiteral("Drag"), undo);
    }
    // The keyframe's value is a plain 1; only its easing handle holds NaN. The check therefore has
    // to cover the whole resulting property, not just the value passed in.
    document.modifyProperty(PropertyAddress::transform(titleID(), Channel::opacity), QStringLiteral("Ease"), undo,
                            [](AnimatedProperty& p) {
                                p.upsertKeyframe(PropertyValue::fromDouble(1), QMTime::zero, std::nullopt,
                                                 BezierHandles({nan, 0}, {1, 1}));
                            });
    expectUntouched(before);
}

// Works on a copy of the layer, so the caller decides what to do with the result. A mask or effect
// that the layer lacks means no call at all; a field that exists means one call.
TEST_F(PropertyWriteTest, MutatingALayerValueCallsTheMutationAtMostOnce)
{
    Layer layer = title();
    int calls = 0;
    // Overwrites as well as counts, so a call on a wrong field would also show up in the layer
    // comparison.
    const auto count = [&](AnimatedProperty& p) {
        ++calls;
        p = AnimatedProperty::fromDouble(3);
    };
    ProjectDocument::mutateProperty(layer, PropertyAddress::maskFeather(layer.id, QUuid::createUuid()), count);
    ProjectDocument::mutateProperty(
        layer, PropertyAddress::effectParameter(layer.id, QUuid::createUuid(), QStringLiteral("radius")), count);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(layer, title());

    // The layer's identifier plays no part: the address only picks the field.
    ProjectDocument::mutateProperty(layer, PropertyAddress::crop(QUuid::createUuid(), Edge::top), count);
    ProjectDocument::mutateProperty(layer, PropertyAddress::maskFeather(layer.id, layer.masks[0].id), count);
    // Two addresses that resolve, one call each; the two that did not resolve earlier added none.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(layer.crop.top, AnimatedProperty::fromDouble(3));
    EXPECT_EQ(layer.masks[0].feather, AnimatedProperty::fromDouble(3));
    // The edits went to the copy, so the document has not moved.
    EXPECT_EQ(document.revision(), 0);
}

} // namespace
