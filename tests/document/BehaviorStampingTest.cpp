/*
 * Applies behaviours to layers through `ProjectDocument::applyBehavior` and compares the resulting
 * keyframes, effects and fades with values worked out independently or written as literals. The
 * free helpers build sample layers and behaviours, `open()` in the fixture wraps the layers in a
 * one-composition project, and `layer()` and `id()` then read from that document. Behaviours
 * arrive either as a catalog identifier or as a `Behavior` object built in the test. Several tests
 * also undo the step and compare the whole project with a copy taken beforehand, so a stamp has to
 * be fully reversible.
 */
#include "document/ProjectCodec.h"
#include "document/ProjectDocument.h"

#include "effects/Behavior.h"
#include "effects/BehaviorCatalog.h"
#include "effects/EffectCatalog.h"
#include "InvariantWatch.h"
#include "platform/undo/UndoManager.h"
#include "support/Seconds.h"
#include "EditValues.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

PropertyValue number(double v)
{
    return PropertyValue::fromDouble(v);
}

PropertyValue point(double x, double y)
{
    return PropertyValue::fromPoint({x, y});
}

// Gives a layer of the wanted kind the smallest content that kind accepts here. Media and
// precomposition ids are fresh random values that match nothing `open()` puts in the project, so
// stamping must work without resolving them. The return after the switch serves only values
// outside the listed kinds; a new kind needs its own case, or it silently becomes an adjustment
// layer.
LayerContent contentOfKind(LayerKind kind)
{
    switch (kind) {
    case LayerKind::video:
        return LayerContent::video(QUuid::createUuid());
    case LayerKind::audio:
        return LayerContent::audio(QUuid::createUuid());
    case LayerKind::image:
        return LayerContent::image(QUuid::createUuid());
    case LayerKind::text:
        return LayerContent::text(TextContent());
    case LayerKind::shape:
        return LayerContent::shape(ShapeContent());
    case LayerKind::solid:
        return LayerContent::solid(SolidContent(QMSize(200, 100)));
    case LayerKind::adjustment:
        return LayerContent::adjustment(QMSize(200, 100));
    case LayerKind::precomposition:
        return LayerContent::precomposition(QUuid::createUuid());
    }
    return LayerContent::adjustment(QMSize(200, 100));
}

// A layer from `start` for `duration` seconds whose properties stand away
// from their defaults, so that offsets and references show.
Layer sampleLayer(LayerKind kind, double start = 2, double duration = 8)
{
    Layer layer(rawValue(kind), contentOfKind(kind), QMTimeRange(seconds(start), seconds(duration)));
    layer.transform.position = AnimatedProperty::fromPoint(500, 300);
    layer.transform.rotation = AnimatedProperty::fromDouble(10);
    layer.crop.right = AnimatedProperty::fromDouble(25);
    layer.audio.volume = AnimatedProperty::fromDouble(80);
    layer.textReveal = AnimatedProperty::fromDouble(90);
    return layer;
}

// Builds a behaviour that is passed to `applyBehavior` directly, without a catalog lookup. The
// default timing is a one-second window at the layer's start, so progress reads as seconds: on a
// layer starting at 2 s, progress 0.5 lands at 2.5 s. It allows all layer kinds, so a layer left
// out of the count was left out for some other reason.
Behavior customBehavior(std::vector<BehaviorTrack> tracks, BehaviorTiming timing = BehaviorTiming::leading(1),
                        std::vector<BehaviorEffect> effects = {})
{
    return Behavior(QStringLiteral("motion.test"), QStringLiteral("Test Move"), QString(), BehaviorCategory::motion,
                    std::nullopt, Behavior::allKinds(), timing, std::move(tracks), std::move(effects));
}

// Holds one document and one undo manager per test. `open()` has to run first, since the accessors
// dereference `document`, which is null until then. Calling `open()` again replaces the document
// but keeps the same undo manager, so steps from the earlier document should be undone before
// that.
class BehaviorStampingTest : public testing::Test {
protected:
    // Takes the layers by value and moves them into the composition. A caller that passes a named
    // vector keeps its own copy of the originals to compare against later.
    void open(std::vector<Layer> layers, FrameRate rate = FrameRate::fps30)
    {
        Composition composition = Composition::make({.frameRate = rate});
        for (Layer& layer : layers)
            composition.layers.push_back(std::move(layer));
        document = std::make_unique<ProjectDocument>(
            QMProject::make({.compositions = CowVector<Composition>{std::move(composition)}}));
        watchInvariants(*document);
    }
    // Reads the document's current state on every call, so the accessors show the result of a
    // stamp only when called after it. To compare across a stamp, copy the layer first instead of
    // holding the reference.
    const Composition& composition() const { return *document->activeComposition(); }
    const Layer& layer(size_t index) const { return composition().layers[index]; }
    QUuid id(size_t index) const { return layer(index).id; }

    // Declared before `document`, so it is destroyed after it.
    UndoManager undo;
    std::unique_ptr<ProjectDocument> document;
};

// The property a channel drives, of a const or a mutable layer.
template <class L>
auto& channelProperty(L& layer, const BehaviorChannel& channel)
{
    switch (channel.kind()) {
    case BehaviorChannel::Kind::transform:
        return layer.transform[*channel.transformChannel()];
    case BehaviorChannel::Kind::crop:
        return layer.crop[*channel.cropEdge()];
    case BehaviorChannel::Kind::audioVolume:
        return layer.audio.volume;
    case BehaviorChannel::Kind::audioPan:
        return layer.audio.pan;
    case BehaviorChannel::Kind::textReveal:
        return layer.textReveal;
    }
    return layer.textReveal;
}

// What a property must hold once `keys` were stamped over `reference` on
// the layer `before`: the reference as its base, one keyframe per key at the
// frame where the key's progress lands, with the key's easing.
void expectKeyed(const AnimatedProperty& stamped, const std::vector<BehaviorKey>& keys, BehaviorValueMode mode,
                 const PropertyValue& reference, const Behavior& behavior, const Layer& before, const FrameRate& rate)
{
    EXPECT_EQ(stamped.baseValue, reference);
    // A fatal assertion leaves only this helper, not the calling test. It is still needed here,
    // because the loop indexes the keyframes by key.
    ASSERT_EQ(stamped.keyframes.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const BehaviorKey& key = keys[i];
        const Keyframe& keyframe = stamped.keyframes[i];
        EXPECT_EQ(keyframe.time, rate.snapped(behavior.timeForProgress(key.progress, before))) << i;
        PropertyValue expected = key.value;
        // The catalog offsets points and numbers only.
        if (mode == BehaviorValueMode::offset && key.value.kind() == PropertyValue::Kind::point)
            expected = PropertyValue::fromPoint(*key.value.pointValue() + *reference.pointValue());
        else if (mode == BehaviorValueMode::offset)
            expected = PropertyValue::fromDouble(*key.value.doubleValue() + *reference.doubleValue());
        EXPECT_EQ(keyframe.value, expected) << i;
        EXPECT_EQ(keyframe.mode, key.mode) << i;
        EXPECT_EQ(keyframe.handles, key.handles) << i;
    }
}

// Every catalog behaviour, stamped onto one layer of each kind: the layers
// it applies to get exactly its keys, effects and fades, in one undo step;
// the others stay as they were.
TEST_F(BehaviorStampingTest, EveryCatalogBehaviourStampsWhatItDescribes)
{
    const FrameRate rate = FrameRate::fps25;
    // An empty catalog would skip the loop and pass without checking anything.
    ASSERT_FALSE(BehaviorCatalog::all().empty());
    for (const Behavior& behavior : BehaviorCatalog::all()) {
        SCOPED_TRACE(behavior.id.toStdString());
        std::vector<Layer> layers;
        std::vector<QUuid> ids;
        for (LayerKind kind : allCases<LayerKind>()) {
            // At 25 fps a start of 2.01 s is frame 50.25, so the layer begins off the frame grid
            // and the snapping of keys matters.
            Layer layer = sampleLayer(kind, 2.01, 7.5);
            // An effect already on the layer shows that stamping appends to the list and does not
            // replace or reorder it.
            layer.effects.push_back(EffectInstance(QStringLiteral("sharpen")));
            ids.push_back(layer.id);
            layers.push_back(std::move(layer));
        }
        // `open()` gets a copy, so `layers` keeps the unstamped originals that the checks below
        // use as their reference.
        open(layers, rate);
        const QMProject before = document->project();

        qint64 applicable = 0;
        for (const Layer& layer : layers)
            applicable += behavior.applies(layer.kind()) ? 1 : 0;
        // Also requires each catalog behaviour to suit at least one layer kind; otherwise the
        // count and the undo name below would have nothing to report.
        ASSERT_GT(applicable, 0);
        EXPECT_EQ(document->applyBehavior(behavior.id, ids, undo), applicable);
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Apply ") + behavior.name);

        for (size_t i = 0; i < layers.size(); ++i) {
            const Layer& original = layers[i];
            const Layer& stamped = layer(i);
            SCOPED_TRACE(rawValue(original.kind()).toStdString());
            if (!behavior.applies(original.kind())) {
                EXPECT_EQ(stamped, original);
                continue;
            }
            for (const BehaviorTrack& track : behavior.tracks) {
                // The reference is sampled from the original at the layer's start, not from the
                // stamped layer, whose keys would already contain the offset.
                const PropertyValue reference =
                    channelProperty(original, track.channel).valueAt(original.timeRange.start);
                expectKeyed(channelProperty(stamped, track.channel), track.keys, track.valueMode, reference, behavior,
                            original, rate);
            }
            // The layer's own effect stays first; each behaviour effect
            // follows as a new instance with its parameters keyed.
            ASSERT_EQ(stamped.effects.size(), 1 + behavior.effects.size());
            EXPECT_EQ(stamped.effects[0], original.effects[0]);
            for (size_t e = 0; e < behavior.effects.size(); ++e) {
                const BehaviorEffect& effect = behavior.effects[e];
                const EffectInstance& instance = stamped.effects[1 + e];
                const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
                ASSERT_NE(descriptor, nullptr) << qPrintable(effect.effectID);
                EXPECT_EQ(instance.effectID, effect.effectID);
                EXPECT_TRUE(instance.isEnabled);
                for (const auto& [parameterID, keys] : effect.parameters) {
                    const EffectParameterDescriptor* parameter = descriptor->parameter(parameterID);
                    ASSERT_NE(parameter, nullptr) << qPrintable(parameterID);
                    // Effect parameters have no offset mode: key values are taken as they are, and
                    // the base value is the parameter's catalog default.
                    expectKeyed(instance.parameters.at(parameterID), keys, BehaviorValueMode::absolute,
                                parameter->defaultValue, behavior, original, rate);
                }
            }
            // Compared without any limit, so a catalog fade has to fit within this 7.5 s layer.
            // Limiting to the layer's length is covered by `FadesStayWithinTheLayer`.
            EXPECT_EQ(stamped.fadeIn, behavior.fadeInSeconds ? seconds(*behavior.fadeInSeconds) : original.fadeIn);
            EXPECT_EQ(stamped.fadeOut, behavior.fadeOutSeconds ? seconds(*behavior.fadeOutSeconds) : original.fadeOut);
            // Nothing else of the layer changed.
            Layer expected = original;
            // The parts already checked above are copied from the stamped layer onto the original.
            // Whatever still differs in the comparison is a change the behaviour did not describe.
            for (const BehaviorTrack& track : behavior.tracks)
                channelProperty(expected, track.channel) = channelProperty(stamped, track.channel);
            expected.effects = stamped.effects;
            expected.fadeIn = stamped.fadeIn;
            expected.fadeOut = stamped.fadeOut;
            EXPECT_EQ(stamped, expected);
        }

        undo.undo();
        EXPECT_EQ(document->project(), before);
        // One undo has to empty the stack, which proves that all layers were stamped in a single
        // step. It also leaves the shared undo manager empty before the next pass opens another
        // document.
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(BehaviorStampingTest, SlideInLeftLandsOnTheFramesItsProgressGives)
{
    open({sampleLayer(LayerKind::image, 2, 8)});
    ASSERT_EQ(document->applyBehavior(QStringLiteral("entrance.slide-left"), {id(0)}, undo), 1);
    const Layer& stamped = layer(0);

    // 0.35 of the 0.7 s window is 2.245 s, inside frame 67 of 30 fps.
    const auto& opacity = stamped.transform.opacity.keyframes;
    ASSERT_EQ(opacity.size(), 3u);
    EXPECT_EQ(opacity[0].time, seconds(2));
    EXPECT_EQ(opacity[1].time, QMTime(67, 30));
    // The window ends at 2 + 0.7 = 2.7 s, which is exactly frame 81.
    EXPECT_EQ(opacity[2].time, QMTime(81, 30));
    EXPECT_EQ(opacity[0].value, number(0));
    EXPECT_EQ(opacity[1].value, number(100));
    EXPECT_EQ(opacity[0].handles, BezierHandles::decelerate);
    EXPECT_EQ(opacity[1].mode, InterpolationMode::linear);

    const AnimatedProperty& position = stamped.transform.position;
    EXPECT_EQ(position.baseValue, point(500, 300));
    ASSERT_EQ(position.keyframes.size(), 2u);
    EXPECT_EQ(position.keyframes[0].time, seconds(2));
    // An offset of 420 over the sample's x of 500; y has no offset and stays at 300. The last key
    // has offset zero, so the layer comes to rest where it was.
    EXPECT_EQ(position.keyframes[0].value, point(920, 300));
    EXPECT_EQ(position.keyframes[1].time, QMTime(81, 30));
    EXPECT_EQ(position.keyframes[1].value, point(500, 300));
    EXPECT_EQ(position.keyframes[0].spatialMode, SpatialInterpolation::autoBezier);
}

TEST_F(BehaviorStampingTest, LineRevealOffsetsTheRightCrop)
{
    Layer fresh = sampleLayer(LayerKind::text, 1, 3);
    fresh.crop.right = AnimatedProperty::fromDouble(0);
    open({fresh, sampleLayer(LayerKind::text, 1, 3)});
    ASSERT_EQ(document->applyBehavior(QStringLiteral("text.line-reveal"), {id(0), id(1)}, undo), 2);
    // The same offsets over two bases: crop 0 runs from 4000 to 0, crop 25 from 4025 to 25. The
    // reveal therefore ends at the layer's own crop and does not wipe it out.
    for (const auto& [index, base] : {std::pair{0, 0.0}, std::pair{1, 25.0}}) {
        const auto& keys = layer(index).crop.right.keyframes;
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0].time, seconds(1));
        EXPECT_EQ(keys[0].value, number(4000 + base));
        EXPECT_EQ(keys[1].time, QMTime(51, 30)); // 1.7 s
        EXPECT_EQ(keys[1].value, number(base));
    }
}

TEST_F(BehaviorStampingTest, SkipsLockedMissingAndUnsuitedLayers)
{
    Layer locked = sampleLayer(LayerKind::solid);
    locked.isLocked = true;
    open({locked, sampleLayer(LayerKind::audio), sampleLayer(LayerKind::shape)});
    const Behavior fade(QStringLiteral("entrance.x"), QStringLiteral("Fade"), QString(), BehaviorCategory::entrance,
                        std::nullopt, Behavior::visualKinds(), BehaviorTiming::leading(0.5),
                        {BehaviorTrack(BehaviorChannel::transform(Channel::opacity),
                                       {BehaviorKey(0, number(0)), BehaviorKey(1, number(100))})});
    const QMProject before = document->project();
    // The locked solid, the audio layer and the random id that matches no layer are passed over
    // without failing the call, so only the shape is counted.
    EXPECT_EQ(document->applyBehavior(fade, {id(0), id(1), id(2), QUuid::createUuid()}, undo), 1);
    EXPECT_EQ(layer(0), before.activeComposition()->layers[0]);
    EXPECT_EQ(layer(1), before.activeComposition()->layers[1]);
    EXPECT_EQ(layer(2).transform.opacity.keyframes.size(), 2u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Apply Fade"));
    undo.undo();
    EXPECT_EQ(document->project(), before);

    // A layer named twice is stamped once.
    EXPECT_EQ(document->applyBehavior(fade, {id(2), id(2)}, undo), 1);
    EXPECT_EQ(layer(2).transform.opacity.keyframes.size(), 2u);
    undo.undo();
    EXPECT_EQ(document->project(), before);

    // Nothing eligible, an unknown identifier, or no composition: no step.
    const qint64 revision = document->revision();
    EXPECT_EQ(document->applyBehavior(fade, {id(0), id(1)}, undo), 0);
    EXPECT_EQ(document->applyBehavior(QStringLiteral("entrance.nothing"), {id(2)}, undo), 0);
    EXPECT_EQ(document->project(), before);
    EXPECT_EQ(document->revision(), revision);
    EXPECT_FALSE(undo.canUndo());

    // A project without compositions has nothing to search. The id still comes from the fixture's
    // document, and the call must return 0 without adding an undo step.
    ProjectDocument empty(QMProject::make({}));
    InvariantWatch emptyInvariants{empty};
    EXPECT_EQ(empty.applyBehavior(fade, {id(2)}, undo), 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(BehaviorStampingTest, ResolvesOffsetsAgainstTheValueAtTheLayerStart)
{
    Layer moving = sampleLayer(LayerKind::shape, 2, 6);
    // Key times are on the composition's clock, like the layer's start, so the key at 1 s lies
    // before a layer that begins at 2 s. Linear in both time and space makes the value between
    // keys exact.
    const auto straight = [](double at, PropertyValue value) {
        return Keyframe(seconds(at), std::move(value), InterpolationMode::linear, std::nullopt,
                        SpatialInterpolation::linear);
    };
    moving.transform.position = AnimatedProperty(
        point(0, 0), {straight(1, point(100, 100)), straight(3, point(300, 100)), straight(7, point(0, 0))});
    open({moving});
    const Behavior behavior = customBehavior({
        BehaviorTrack(BehaviorChannel::transform(Channel::scale), BehaviorValueMode::offset,
                      {BehaviorKey(0, point(0, 0)), BehaviorKey(1, point(20, 20))}),
        BehaviorTrack(BehaviorChannel::transform(Channel::position), BehaviorValueMode::offset,
                      {BehaviorKey(0.5, point(0, 10))}),
        // Of a different kind than the property: used as it stands.
        BehaviorTrack(BehaviorChannel::transform(Channel::rotation), BehaviorValueMode::offset,
                      {BehaviorKey(0, point(1, 2))}),
        BehaviorTrack(BehaviorChannel::audioVolume(), BehaviorValueMode::offset, {BehaviorKey(1, number(-30))}),
    });
    ASSERT_EQ(document->applyBehavior(behavior, {id(0)}, undo), 1);

    const AnimatedProperty& scale = layer(0).transform.scale;
    // `sampleLayer` leaves scale alone, so the reference is the default 100 by 100, and the offset
    // of 20 gives 120.
    EXPECT_EQ(scale.baseValue, point(100, 100));
    ASSERT_EQ(scale.keyframes.size(), 2u);
    EXPECT_EQ(scale.keyframes[0].value, point(100, 100));
    EXPECT_EQ(scale.keyframes[1].value, point(120, 120));

    // Halfway between the keys at 1 s and 3 s: (200, 100). The old keys go.
    const AnimatedProperty& position = layer(0).transform.position;
    EXPECT_EQ(position.baseValue, point(200, 100));
    ASSERT_EQ(position.keyframes.size(), 1u);
    EXPECT_EQ(position.keyframes[0].value, point(200, 110));
    EXPECT_EQ(position.keyframes[0].time, seconds(2.5));

    EXPECT_EQ(layer(0).transform.rotation.keyframes.at(0).value, point(1, 2));
    // The sample volume of 80 with an offset of -30.
    EXPECT_EQ(layer(0).audio.volume.keyframes.at(0).value, number(50));
}

TEST_F(BehaviorStampingTest, SnapsKeysDownToFramesAndFillsBezierHandles)
{
    open({sampleLayer(LayerKind::solid, 2.01, 4)});
    const Behavior behavior = customBehavior({
        BehaviorTrack(BehaviorChannel::transform(Channel::opacity),
                      {BehaviorKey(0.5, number(10), InterpolationMode::bezier),
                       BehaviorKey(1.2, number(20), InterpolationMode::easeIn)}),
        BehaviorTrack(BehaviorChannel::textReveal(),
                      {BehaviorKey(0, number(0), InterpolationMode::bezier, BezierHandles::glide)}),
    });
    ASSERT_EQ(document->applyBehavior(behavior, {id(0)}, undo), 1);
    const auto& opacity = layer(0).transform.opacity.keyframes;
    ASSERT_EQ(opacity.size(), 2u);
    // 2.51 s lies in frame 75 (2.5 s); progress 1.2 counts as 1, 3.01 s in frame 90.
    EXPECT_EQ(opacity[0].time, QMTime(75, 30));
    EXPECT_EQ(opacity[1].time, QMTime(90, 30));
    // A bezier key without handles receives the smooth ones, an ease-in key receives none, and
    // handles given explicitly, such as glide below, are kept.
    EXPECT_EQ(opacity[0].handles, BezierHandles::smooth);
    EXPECT_EQ(opacity[1].handles, std::nullopt);
    EXPECT_EQ(opacity[0].spatialMode, SpatialInterpolation::linear);
    // At the layer's start, 2.01 s: frame 60.
    EXPECT_EQ(layer(0).textReveal.keyframes.at(0).time, QMTime(60, 30));
    EXPECT_EQ(layer(0).textReveal.keyframes.at(0).handles, BezierHandles::glide);
}

TEST_F(BehaviorStampingTest, AddsEffectsAsNewInstancesEveryTime)
{
    open({sampleLayer(LayerKind::video, 0, 4)});
    const Behavior behavior = customBehavior(
        {}, BehaviorTiming::leading(1),
        {BehaviorEffect(QStringLiteral("blur.gaussian"),
                        {{QStringLiteral("radius"), {BehaviorKey(0, number(30)), BehaviorKey(1, number(0))}},
                         {QStringLiteral("madeUp"), {BehaviorKey(1, number(5))}}}),
         BehaviorEffect(QStringLiteral("no.such.effect"), {{QStringLiteral("x"), {BehaviorKey(0, number(1))}}})});
    // The unknown effect is dropped without failing the stamp. Two calls with one known effect
    // each leave two instances, each with its own id.
    ASSERT_EQ(document->applyBehavior(behavior, {id(0)}, undo), 1);
    ASSERT_EQ(document->applyBehavior(behavior, {id(0)}, undo), 1);

    const auto& effects = layer(0).effects;
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_NE(effects[0].id, effects[1].id);
    const EffectDescriptor& blur = EffectCatalog::gaussianBlur();
    for (const EffectInstance& instance : effects) {
        EXPECT_EQ(instance.effectID, QStringLiteral("blur.gaussian"));
        // Parameters without keys keep their catalog defaults.
        for (const EffectParameterDescriptor& parameter : blur.parameters) {
            if (parameter.id != QStringLiteral("radius")) {
                EXPECT_EQ(instance.parameters.at(parameter.id), AnimatedProperty(parameter.defaultValue));
            }
        }
        const AnimatedProperty& radius = instance.parameters.at(QStringLiteral("radius"));
        // The base value stays the catalog default even though the first key sets 30.
        EXPECT_EQ(radius.baseValue, blur.parameter(QStringLiteral("radius"))->defaultValue);
        ASSERT_EQ(radius.keyframes.size(), 2u);
        EXPECT_EQ(radius.keyframes[0].value, number(30));
        EXPECT_EQ(radius.keyframes[1].time, seconds(1));
        // A parameter the effect does not declare starts from 0.
        const AnimatedProperty& madeUp = instance.parameters.at(QStringLiteral("madeUp"));
        EXPECT_EQ(madeUp.baseValue, number(0));
        EXPECT_EQ(madeUp.keyframes.at(0).value, number(5));
    }
}

TEST_F(BehaviorStampingTest, FadesStayWithinTheLayer)
{
    Layer shortLayer = sampleLayer(LayerKind::solid, 0, 0.3);
    Layer faded = sampleLayer(LayerKind::solid, 0, 2);
    faded.fadeIn = seconds(1);
    faded.fadeOut = seconds(0.2);
    open({shortLayer, faded});
    // A behaviour with no tracks or effects still counts as applied when it sets a fade.
    Behavior behavior = customBehavior({});
    behavior.fadeInSeconds = 0.5;
    ASSERT_EQ(document->applyBehavior(behavior, {id(0), id(1)}, undo), 2);
    // The requested 0.5 s is cut to the 0.3 s the layer lasts.
    EXPECT_EQ(layer(0).fadeIn, seconds(0.3));
    EXPECT_EQ(layer(1).fadeIn, seconds(0.5));
    EXPECT_EQ(layer(1).fadeOut, seconds(0.2));

    behavior.fadeInSeconds.reset();
    behavior.fadeOutSeconds = 5;
    ASSERT_EQ(document->applyBehavior(behavior, {id(1)}, undo), 1);
    EXPECT_EQ(layer(1).fadeIn, seconds(0.5));
    // The existing fade-in keeps its 0.5 s and the new fade-out takes what is left: 5 s is cut to
    // 2 - 0.5 = 1.5 s.
    EXPECT_EQ(layer(1).fadeOut, seconds(1.5));
}

TEST_F(BehaviorStampingTest, AlignsTheLayersOtherKeyframesToFrames)
{
    Layer layer0 = sampleLayer(LayerKind::solid, 0, 4);
    // The behaviour drives only the audio pan, so skew is an untouched property. Its key at 1.01
    // s, frame 30.3, must still move to frame 30 as part of the stamp.
    layer0.transform.skew = AnimatedProperty(number(0), {Keyframe(seconds(1.01), number(5))});
    open({layer0});
    ASSERT_EQ(
        document->applyBehavior(
            customBehavior({BehaviorTrack(BehaviorChannel::audioPan(), {BehaviorKey(0, number(1))})}), {id(0)}, undo),
        1);
    EXPECT_EQ(layer(0).transform.skew.keyframes.at(0).time, QMTime(30, 30));
}

TEST_F(BehaviorStampingTest, OffsetsThatWouldOverflowLeaveTheLayerAlone)
{
    // 1.5e308 + 1e308 is beyond the largest double: the project could no
    // longer be saved, so that layer is not stamped; the other one is.
    Layer far = sampleLayer(LayerKind::shape);
    far.transform.position = AnimatedProperty::fromPoint(1.5e308, 0);
    Layer near = sampleLayer(LayerKind::shape);
    open({far, near});
    // A copy, not a reference, because it has to hold the state from before the stamp.
    const Layer before = layer(0);
    const Behavior behavior = customBehavior({BehaviorTrack(
        BehaviorChannel::transform(Channel::position), BehaviorValueMode::offset, {BehaviorKey(1, point(1e308, 0))})});
    EXPECT_EQ(document->applyBehavior(behavior, {id(0), id(1)}, undo), 1);
    EXPECT_EQ(layer(0), before);
    EXPECT_EQ(layer(1).transform.position.keyframes.size(), 1u);
    // Encodes the whole project, including the skipped layer: its 1.5e308 is large but finite, as
    // is the other layer's 500 + 1e308.
    EXPECT_NO_THROW(ProjectCodec::encode(document->project()));
}

} // namespace
