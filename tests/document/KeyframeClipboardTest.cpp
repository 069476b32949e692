/*
 * Exercises copying, cutting, pasting and deleting keyframes through the clipboard. Keyframes are
 * named by a KeyframeRef, a property address plus a keyframe identifier, and travel as a payload
 * of channels with an origin time; pasting maps each channel onto the target layers and shifts the
 * times from the origin to the paste time. Tests use the real document calls for a round trip, or
 * write a payload directly when they need one that no layer here would produce. The clipboard is
 * shared state, so the fixture fills it with a known text before each test.
 */
#include "document/ProjectDocument.h"

#include "ClipboardFixtures.h"
#include "document/ProjectCodec.h"
#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"

#include <gtest/gtest.h>

#include <cmath>

#include <limits>

namespace {

using TChannel = LayerTransform::Channel;

// A layer that starts at zero and lasts 20 s, long enough to hold the keyframe times used in these
// tests, the latest of which is 11 s.
Layer makeLayer(const QString& name, LayerContent content)
{
    return Layer(name, std::move(content), QMTimeRange(QMTime::zero, seconds(20)));
}

// A 25 fps composition: a video layer with opacity, position, mask and
// effect keyframes and two Gaussian blurs; a text layer with a position
// keyframe; a solid; a nested composition.
QMProject projectWithKeyframedLayers()
{
    // The two opacity keyframes differ in value, mode and handles, so a paste that drops or swaps
    // one of these shows up.
    Layer video = makeLayer(QStringLiteral("Video"), LayerContent::video(QUuid::createUuid()));
    video.transform.opacity.keyframes = {
        Keyframe(seconds(2), PropertyValue::fromDouble(20), InterpolationMode::easeIn),
        Keyframe(seconds(3), PropertyValue::fromDouble(80), InterpolationMode::bezier, BezierHandles::glide)};
    video.transform.position.keyframes = {Keyframe(seconds(4), PropertyValue::fromPoint({1, 2}))};
    LayerMask mask(MaskPath::rectangle({10, 10}));
    mask.path.keyframes = {Keyframe(seconds(1), PropertyValue::fromMaskPath(MaskPath::rectangle({20, 20})))};
    video.masks.push_back(mask);
    // The first blur holds no "radius" parameter and the second holds a keyframed one. Tests rely
    // on this difference to see which instance a paste reaches and whether a lookup adds a missing
    // parameter.
    video.effects.push_back(EffectInstance(QStringLiteral("blur.gaussian")));
    video.effects.push_back(EffectInstance(
        QStringLiteral("blur.gaussian"), true,
        {{QStringLiteral("radius"),
          AnimatedProperty(PropertyValue::fromDouble(5), {Keyframe(seconds(5), PropertyValue::fromDouble(30))})}}));

    Layer text = makeLayer(QStringLiteral("Text"), LayerContent::text(TextContent()));
    // Explicitly Bézier in space, unlike a keyframe built with the defaults, so a paste that
    // overwrote the spatial mode could be noticed.
    text.transform.position.keyframes = {Keyframe(seconds(1), PropertyValue::fromPoint({5, 5}),
                                                  InterpolationMode::linear, std::nullopt,
                                                  SpatialInterpolation::bezier, SpatialHandles({1, 0}, {0, 1}))};
    Layer solid = makeLayer(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize{100, 100})));
    Layer nested = makeLayer(QStringLiteral("Nested"), LayerContent::precomposition(QUuid::createUuid()));

    Composition composition = Composition::make({.frameRate = FrameRate::fps25});
    // The order matters: `video()`, `text()`, `solid()` and `nested()` and the target numbers in
    // the tests are indices into this list.
    composition.layers = CowVector<Layer>{video, text, solid, nested};
    return QMProject::make({.compositions = CowVector<Composition>{composition}});
}

// Holds one document with its undo history. The key helpers build references from the current
// state of the project, so a reference needed after a deletion has to be fetched before it: once
// the first opacity keyframe is gone, `opacityKey(0)` names the second.
class KeyframeClipboardTest : public testing::Test {
protected:
    // A marker text: finding it again after a copy or cut shows that nothing was written to the
    // clipboard.
    void SetUp() override { putTextOnClipboard(QStringLiteral("before")); }

    const Layer& layer(int index) const { return document.activeComposition()->layers[index]; }
    const Layer& video() const { return layer(0); }
    const Layer& text() const { return layer(1); }
    const Layer& solid() const { return layer(2); }
    const Layer& nested() const { return layer(3); }

    KeyframeRef opacityKey(int index) const
    {
        return KeyframeRef(PropertyAddress::transform(video().id, TChannel::opacity),
                           video().transform.opacity.keyframes.at(index).id);
    }
    KeyframeRef maskKey() const
    {
        return KeyframeRef(PropertyAddress::maskPath(video().id, video().masks[0].id),
                           video().masks[0].path.keyframes[0].id);
    }
    // The second blur is the one with a keyframe; `at` would throw for the first, which has no
    // such parameter.
    KeyframeRef radiusKey() const
    {
        const EffectInstance& second = video().effects[1];
        return KeyframeRef(PropertyAddress::effectParameter(video().id, second.id, QStringLiteral("radius")),
                           second.parameters.at(QStringLiteral("radius")).keyframes[0].id);
    }

    // Runs the edit and compares project, revision and undo history around it. The history must be
    // empty on entry, because the last check asks whether there is anything to undo at all and not
    // whether something was added.
    template <class F>
    void expectNoChange(F&& edit)
    {
        const QMProject before = document.project();
        const qint64 revision = document.revision();
        std::forward<F>(edit)();
        EXPECT_EQ(document.project(), before);
        EXPECT_EQ(document.revision(), revision);
        EXPECT_FALSE(undo.canUndo());
    }

    UndoManager undo;
    // Declared before the watch below, which takes a reference to it: members are initialised in
    // the order of their declaration.
    ProjectDocument document{projectWithKeyframedLayers()};
    InvariantWatch documentInvariants{document};
};

// One entry per channel, in the order in which the channels first appear in the selection, with
// the keyframes of each in selection order too. Layers are not kept apart, so the position
// keyframes of video and text share an entry. The mask keyframe has no channel here and is left
// out.
TEST_F(KeyframeClipboardTest, CopyGroupsWholeKeyframesByChannel)
{
    const Keyframe& textPosition = text().transform.position.keyframes[0];
    const KeyframeRef textKey(PropertyAddress::transform(text().id, TChannel::position), textPosition.id);
    const KeyframeRef videoKey(PropertyAddress::transform(video().id, TChannel::position),
                               video().transform.position.keyframes[0].id);

    // The selection is mixed on purpose: opacity comes with its later keyframe first, and the
    // second one follows after other properties, so neither sorting by time nor grouping only
    // neighbours would pass.
    expectNoChange([&] {
        document.copyKeyframes({opacityKey(1), maskKey(), videoKey, opacityKey(0), textKey, radiusKey()});
    });

    const auto payload = QMClipboard::keyframes();
    ASSERT_TRUE(payload);
    // The earliest time among the copied keyframes, 1 s from the text layer, though it stands
    // fifth in the selection.
    EXPECT_EQ(payload->origin, seconds(1));
    const QMClipboard::KeyframePayload expected(
        {PayloadEntry(PayloadChannel::transform(TChannel::opacity),
                      {video().transform.opacity.keyframes[1], video().transform.opacity.keyframes[0]}),
         PayloadEntry(PayloadChannel::transform(TChannel::position),
                      {video().transform.position.keyframes[0], textPosition}),
         PayloadEntry(PayloadChannel::effectParameter(QStringLiteral("blur.gaussian"), QStringLiteral("radius")),
                      video().effects[1].parameters.at(QStringLiteral("radius")).keyframes)},
        seconds(1));
    EXPECT_EQ(*payload, expected);
}

// A copy that has nothing to write must not clear the clipboard, whether the selection is empty or
// holds only mask keyframes.
TEST_F(KeyframeClipboardTest, MaskKeyframesAloneLeaveTheClipboardAlone)
{
    document.copyKeyframes({maskKey()});
    document.copyKeyframes({});
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
}

TEST_F(KeyframeClipboardTest, PasteKeepsSpacingFromTheSnappedPasteTime)
{
    // The copied times are 2 s and 3 s, so the origin is 2 s. Pasted at 10 s, they land at 10 s
    // and 11 s.
    document.copyKeyframes({opacityKey(0), opacityKey(1)});
    const std::vector<Keyframe> copied = video().transform.opacity.keyframes;
    const QMProject before = document.project();

    // 10.01 s lies in the frame that starts at 10 s; an unknown target is skipped.
    EXPECT_TRUE(document.paste(seconds(10.01), {text().id, QUuid::createUuid(), solid().id}, undo).empty());

    for (const Layer* target : {&text(), &solid()}) {
        const std::vector<Keyframe>& pasted = target->transform.opacity.keyframes;
        ASSERT_EQ(pasted.size(), 2u) << target->name.toStdString();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(pasted[i].time, seconds(10 + double(i)));
            EXPECT_EQ(pasted[i].value, copied[i].value);
            EXPECT_EQ(pasted[i].mode, copied[i].mode);
            EXPECT_EQ(pasted[i].handles, copied[i].handles);
            // Everything but the identifier is taken over; sharing one between copies would leave
            // them indistinguishable by it.
            EXPECT_NE(pasted[i].id, copied[i].id);
        }
    }
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Paste Keyframes"));
    undo.undo();
    EXPECT_EQ(document.project().compositions, before.compositions);
    // Both layers were filled in a single step, so one undo empties the history.
    EXPECT_FALSE(undo.canUndo());
}

// Pastes one keyframe per row and checks whether the target layer takes it. The keyframe stands at
// the payload's origin of 1 s, so a paste at 2 s puts it exactly at 2 s.
TEST_F(KeyframeClipboardTest, ChannelsLandOnlyWhereTheLayerHasTheProperty)
{
    const PayloadChannel blurRadius =
        PayloadChannel::effectParameter(QStringLiteral("blur.gaussian"), QStringLiteral("radius"));
    struct Case {
        const char* what;
        PayloadChannel channel;
        // Index into the layers: 0 video, 1 text, 2 solid, 3 nested composition.
        int target;
        bool pasted;
    };
    const Case cases[] = {
        {"volume onto text", PayloadChannel::audioVolume(), 1, false},
        {"pan onto solid", PayloadChannel::audioPan(), 2, false},
        {"volume onto nested composition", PayloadChannel::audioVolume(), 3, true},
        {"pan onto video", PayloadChannel::audioPan(), 0, true},
        {"type-on onto video", PayloadChannel::textReveal(), 0, false},
        {"type-on onto text", PayloadChannel::textReveal(), 1, true},
        {"blur radius onto text", blurRadius, 1, false},
        {"crop onto solid", PayloadChannel::crop(LayerCrop::Edge::top), 2, true},
    };
    for (const Case& c : cases) {
        // A new document and undo history for each row, so a paste that succeeded cannot influence
        // the next and `canUndo` speaks for this row alone.
        ProjectDocument fresh(projectWithKeyframedLayers());
        InvariantWatch freshInvariants{fresh};
        UndoManager steps;
        // A copy, because the channel's address is worked out from this layer after the paste has
        // changed the one in the document.
        const Layer target = fresh.activeComposition()->layers[c.target];
        QMClipboard::write(QMClipboard::KeyframePayload(
            {PayloadEntry(c.channel, {Keyframe(seconds(1), PropertyValue::fromDouble(7))})}, seconds(1)));
        const QMProject before = fresh.project();
        fresh.paste(seconds(2), {target.id}, steps);

        EXPECT_EQ(steps.canUndo(), c.pasted) << c.what;
        if (!c.pasted) {
            EXPECT_EQ(fresh.project(), before) << c.what;
            continue;
        }
        // Turns the channel, which names no layer, into an address on this target. It yields
        // nothing when the layer has no such property, hence the check before it is dereferenced.
        const auto address = c.channel.address(target.id, target);
        ASSERT_TRUE(address) << c.what;
        const auto property = fresh.property(*address);
        ASSERT_TRUE(property && property->keyframeAt(seconds(2))) << c.what;
        EXPECT_EQ(property->keyframeAt(seconds(2))->value, PropertyValue::fromDouble(7)) << c.what;
    }
}

TEST_F(KeyframeClipboardTest, EffectParametersGoToTheFirstInstanceOfTheirEffect)
{
    // Copied from the second blur, pasted back onto the same layer.
    document.copyKeyframes({radiusKey()});
    // The channel records the kind of effect and the parameter, not the instance. The keyframe
    // from the second blur therefore goes to the first blur in the stack, where the missing radius
    // parameter is created; it moves from 5 s to 8 s.
    document.paste(seconds(8), {video().id}, undo);

    const EffectInstance& first = video().effects[0];
    const EffectInstance& second = video().effects[1];
    ASSERT_TRUE(first.parameters.contains(QStringLiteral("radius")));
    const AnimatedProperty& radius = first.parameters.at(QStringLiteral("radius"));
    ASSERT_EQ(radius.keyframes.size(), 1u);
    EXPECT_EQ(radius.keyframes[0].time, seconds(8));
    EXPECT_EQ(radius.keyframes[0].value, PropertyValue::fromDouble(30));
    // The blur it was copied from still has its one keyframe.
    EXPECT_EQ(second.parameters.at(QStringLiteral("radius")).keyframes.size(), 1u);
}

TEST_F(KeyframeClipboardTest, PastingOntoAKeyframeKeepsItsIdentity)
{
    // Copied by value, as the paste changes the keyframe that a reference would point to.
    const Keyframe existing = text().transform.position.keyframes[0];
    QMClipboard::write(QMClipboard::KeyframePayload(
        {PayloadEntry(PayloadChannel::transform(TChannel::position),
                      {Keyframe(seconds(3), PropertyValue::fromPoint({9, 9}), InterpolationMode::hold)})},
        seconds(3)));
    // The payload's keyframe stands at its origin, so it lands at 1 s, exactly on the existing
    // one. Value and temporal mode come from the clipboard; the identifier and the spatial mode
    // stay.
    document.paste(seconds(1), {text().id}, undo);

    const std::vector<Keyframe>& keyframes = text().transform.position.keyframes;
    ASSERT_EQ(keyframes.size(), 1u);
    EXPECT_EQ(keyframes[0].id, existing.id);
    EXPECT_EQ(keyframes[0].value, PropertyValue::fromPoint({9, 9}));
    EXPECT_EQ(keyframes[0].mode, InterpolationMode::hold);
    EXPECT_EQ(keyframes[0].spatialMode, existing.spatialMode);
}

// Auto-Bézier positions at the far ends of the number range: the tangents
// derived from them must stay finite whichever road they come in by, or
// the project could no longer be saved.
std::vector<Keyframe> farPositionKeyframes()
{
    constexpr double big = 1e308;
    std::vector<Keyframe> keyframes;
    // The two neighbours of each middle point lie at opposite ends in y: from -1e308 to 1e308 the
    // difference is 2e308, beyond the largest double of about 1.8e308, so a plain subtraction
    // gives infinity.
    const QMPoint points[] = {{-big, -big}, {big, big}, {-big, big}, {big, -big}};
    for (int i = 0; i < 4; ++i) {
        keyframes.emplace_back(seconds(i), PropertyValue::fromPoint(points[i]), InterpolationMode::linear,
                               std::nullopt, SpatialInterpolation::autoBezier);
    }
    return keyframes;
}

// Encoding is what saving depends on, and it throws when the project holds a number it cannot
// write.
void expectSaves(const ProjectDocument& document)
{
    EXPECT_NO_THROW(ProjectCodec::encode(document.project()));
}

TEST_F(KeyframeClipboardTest, FarPositionsPastedOrOpenedLeaveAProjectThatSaves)
{
    QMClipboard::write(QMClipboard::KeyframePayload(
        {PayloadEntry(PayloadChannel::transform(TChannel::position), farPositionKeyframes())}, seconds(0)));
    document.paste(seconds(0), {solid().id}, undo);
    ASSERT_EQ(solid().transform.position.keyframes.size(), 4u);
    // The values arrive as they are, and the middle keyframes get real,
    // finite tangents (neither clamped values nor zeroed handles).
    for (size_t i = 0; i < 4; ++i) {
        const Keyframe& pasted = solid().transform.position.keyframes[i];
        EXPECT_EQ(pasted.value, farPositionKeyframes()[i].value) << i;
        // Only these two have a neighbour on both sides from which a direction can be derived.
        if (i == 1 || i == 2) {
            const SpatialHandles& handles = pasted.spatialHandles;
            for (const QMPoint& t : {handles.inTangent, handles.outTangent})
                EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && (t.x != 0 || t.y != 0))
                    << i << ": " << t.x << ", " << t.y;
        }
    }
    expectSaves(document);

    // Deleting a keyframe and pasting the layer elsewhere (which moves its
    // keyframes) derive the tangents anew.
    const PropertyAddress position = PropertyAddress::transform(solid().id, TChannel::position);
    // Removing the second keyframe gives the remaining ones new neighbours: the keyframe at 2 s
    // now follows the one at 0 s.
    document.removeKeyframes({KeyframeRef(position, solid().transform.position.keyframes[1].id)}, undo);
    ASSERT_EQ(solid().transform.position.keyframes.size(), 3u);
    expectSaves(document);
    document.copyLayers({solid().id});
    // With layers on the clipboard no targets are needed, and the result lists the new layer.
    // Pasting keyframes returns an empty list.
    ASSERT_EQ(document.paste(seconds(7), {}, undo).size(), 1u);
    expectSaves(document);

    // A file holding such keyframes opens, and an edit after that keeps it
    // saveable.
    QMProject stored = projectWithKeyframedLayers();
    stored.updateActiveComposition(
        [](Composition& c) { c.layers.mutableAt(2).transform.position.keyframes = farPositionKeyframes(); });
    // The round trip through the codec stands in for a file: it covers the way in by decoding,
    // which paste does not touch.
    ProjectDocument opened(ProjectCodec::decode(ProjectCodec::encode(stored)));
    const Layer& layer = opened.activeComposition()->layers[2];
    const PropertyAddress openedPosition = PropertyAddress::transform(layer.id, TChannel::position);
    // The first keyframe goes from 0 s to 5 s, past the other three, so the neighbours change at
    // both ends of the path.
    opened.moveKeyframe(openedPosition, layer.transform.position.keyframes[0].id, seconds(5), undo);
    ASSERT_TRUE(opened.activeComposition()->layers[2].transform.position.keyframeAt(seconds(5)));
    expectSaves(opened);
}

// Keyframes need a layer to land on; without one the paste is a no-op and leaves no step behind.
TEST_F(KeyframeClipboardTest, PasteWithoutTargetsChangesNothing)
{
    document.copyKeyframes({opacityKey(0)});
    expectNoChange([&] { EXPECT_TRUE(document.paste(seconds(1), {}, undo).empty()); });
}

TEST_F(KeyframeClipboardTest, UnreadableLayerDataFallsThroughToKeyframes)
{
    document.copyKeyframes({opacityKey(0)});
    // Fetched before the clipboard is overwritten, to get valid keyframe bytes that can be offered
    // next to the broken layer data.
    const QByteArray keyframes = clipboardData(QMClipboard::keyframeType());
    // Both formats are present, and "{}" is no usable layer payload. Paste must go on to the
    // keyframes instead of giving up at the first format it finds.
    putOnClipboard({{QMClipboard::layerType(), "{}"}, {QMClipboard::keyframeType(), keyframes}});

    EXPECT_TRUE(document.paste(seconds(6), {solid().id}, undo).empty());
    EXPECT_TRUE(solid().transform.opacity.keyframeAt(seconds(6)));
}

TEST_F(KeyframeClipboardTest, RemovalNamesItsStepAndFindsEveryKindOfProperty)
{
    // All three references are taken up front, since the deletions below shift the indices the
    // helpers use.
    const KeyframeRef opacity = opacityKey(0);
    const KeyframeRef mask = maskKey();
    const KeyframeRef radius = radiusKey();

    document.removeKeyframes({mask}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_TRUE(video().masks[0].path.keyframes.empty());

    // The repeated reference deletes one keyframe, not two: of the two opacity keyframes one
    // remains.
    document.removeKeyframes({opacity, opacity, radius}, undo);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframes"));
    EXPECT_EQ(video().transform.opacity.keyframes.size(), 1u);
    EXPECT_TRUE(video().effects[1].parameters.at(QStringLiteral("radius")).keyframes.empty());

    // A parameter the instance does not hold has no keyframe to delete, and
    // looking for one must not add it.
    undo.removeAll();
    // Points at the first blur, which has no radius parameter. Adding one during the lookup would
    // make the project differ from the copy that `expectNoChange` took.
    const KeyframeRef absent(
        PropertyAddress::effectParameter(video().id, video().effects[0].id, QStringLiteral("radius")), opacity.id);
    expectNoChange([&] {
        document.removeKeyframes({absent, opacity}, undo);
        document.removeKeyframes({}, undo);
    });
}

// Mask keyframes cannot be copied, so a cut must leave them in place or they would be lost. The
// return value tells whether anything was cut.
TEST_F(KeyframeClipboardTest, CutDeletesOnlyWhatWasCopied)
{
    const KeyframeRef opacity = opacityKey(0);
    const QUuid copiedID = opacity.id;

    expectNoChange([&] { EXPECT_FALSE(document.cutKeyframes({maskKey()}, undo)); });
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));

    EXPECT_TRUE(document.cutKeyframes({maskKey(), opacity}, undo));
    // Singular although two references were passed in: the name follows what was really deleted.
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Keyframe"));
    EXPECT_EQ(video().masks[0].path.keyframes.size(), 1u);
    ASSERT_EQ(video().transform.opacity.keyframes.size(), 1u);
    const auto payload = QMClipboard::keyframes();
    ASSERT_TRUE(payload && payload->entries.size() == 1);
    EXPECT_EQ(payload->entries[0].keyframes.at(0).id, copiedID);
}

TEST_F(KeyframeClipboardTest, CutThatCannotBeWrittenDeletesNothing)
{
    QMProject project = projectWithKeyframedLayers();
    // A NaN value makes the payload impossible to write. It is set in the project before the
    // document exists, so it belongs to the state that the watch takes as given.
    project.updateActiveComposition([](Composition& c) {
        c.layers.mutableAt(0).transform.opacity.keyframes[0].value =
            PropertyValue::fromDouble(std::numeric_limits<double>::quiet_NaN());
    });
    ProjectDocument broken(project);
    InvariantWatch brokenInvariants{broken};
    const Layer& layer = broken.activeComposition()->layers[0];
    const KeyframeRef ref(PropertyAddress::transform(layer.id, TChannel::opacity),
                          layer.transform.opacity.keyframes[0].id);

    // A copy fails silently; a cut tells the user.
    EXPECT_NO_THROW(broken.copyKeyframes({ref}));
    EXPECT_THROW(broken.cutKeyframes({ref}, undo), ClipboardError);
    // The keyframe is still there after the exception: deleting before the clipboard write has
    // succeeded would lose the user's data.
    EXPECT_EQ(broken.activeComposition()->layers[0].transform.opacity.keyframes.size(), 2u);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(testClipboard()->text(), QStringLiteral("before"));
}

} // namespace
