/*
 * Checks the contents of the built-in behaviors in three passes. Two walk the whole catalog and
 * test rules that hold for each row: keys, value modes, effect parameters, layer kinds and fades.
 * The third compares a selection of rows with copies written out by hand. The small helpers at the
 * top keep those copies readable, and expectWellFormedKeys is shared by tracks and effect
 * parameters. The general passes pick up a new row without any change here, unless it needs a new
 * easing preset, a new point-valued channel or another exception to the offset rule.
 */
#include "effects/BehaviorCatalog.h"
#include "effects/EffectCatalog.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Channel = LayerTransform::Channel;
using Edge = LayerCrop::Edge;
using Mode = InterpolationMode;

PropertyValue num(double value)
{
    return PropertyValue::fromDouble(value);
}

PropertyValue pt(double x, double y)
{
    return PropertyValue::fromPoint({x, y});
}

// For keys without handles. The mode must be given, because BehaviorKey would otherwise ease in
// and out.
BehaviorKey key(double progress, PropertyValue value, Mode mode)
{
    return BehaviorKey(progress, std::move(value), mode);
}

// For Bézier keys. The handles are a required argument, since expectWellFormedKeys rejects a
// Bézier key without them.
BehaviorKey bez(double progress, PropertyValue value, BezierHandles handles)
{
    return BehaviorKey(progress, std::move(value), Mode::bezier, handles);
}

BehaviorChannel transform(Channel channel)
{
    return BehaviorChannel::transform(channel);
}

// Handles have no name of their own to look at, so they are compared by value with the known
// presets. A preset missing from this list makes the behaviors that use it fail, so extend the
// list when adding one.
bool isNamedPreset(const BezierHandles& handles)
{
    for (const BezierHandles& preset :
         {BezierHandles::smooth, BezierHandles::decelerate, BezierHandles::glide, BezierHandles::accelerate,
          BezierHandles::overshoot, BezierHandles::linear, BezierHandles::anticipate}) {
        if (handles == preset)
            return true;
    }
    return false;
}

// Keys a stamp can place as listed: progress inside the window and not going
// backwards, Bézier keys eased by a named preset, other keys without handles.
void expectWellFormedKeys(const std::vector<BehaviorKey>& keys, PropertyValue::Kind kind, const QString& where)
{
    // An empty list is reported here, and the loop below then simply does nothing.
    EXPECT_FALSE(keys.empty()) << qPrintable(where);
    // Starting at 0 makes the first comparison double as the lower bound, so a key at -0.1 fails.
    // Two keys at the same progress are allowed.
    double previous = 0;
    for (const BehaviorKey& k : keys) {
        EXPECT_GE(k.progress, previous) << qPrintable(where);
        EXPECT_LE(k.progress, 1.0) << qPrintable(where);
        previous = k.progress;
        // The kind has to fit the channel: a scale key holding a plain number instead of a point
        // is caught here.
        EXPECT_EQ(k.value.kind(), kind) << qPrintable(where) << " at " << k.progress;
        if (k.mode == Mode::bezier) {
            // Guards the dereference on the next line. A failed ASSERT returns from this helper
            // alone, so the remaining keys of this list are skipped while the calling test goes
            // on.
            ASSERT_TRUE(k.handles.has_value()) << qPrintable(where) << " at " << k.progress;
            EXPECT_TRUE(isNamedPreset(*k.handles)) << qPrintable(where) << " at " << k.progress;
        } else {
            // Handles on a linear, hold or eased key are refused, since easing by handles belongs
            // to Bézier keys.
            EXPECT_FALSE(k.handles.has_value()) << qPrintable(where) << " at " << k.progress;
        }
    }
}

// Position, scale and anchor point have two components and hold points. Opacity, rotation, crop
// edges, audio and text reveal hold single numbers. A further channel with two components has to
// be added to the condition, or its keys are expected to be numbers.
PropertyValue::Kind valueKind(const BehaviorChannel& channel)
{
    // This is nullopt for channels that are not part of the transform, such as crop edges, and
    // those fall through to the single number.
    const std::optional<Channel> c = channel.transformChannel();
    if (c && (*c == Channel::position || *c == Channel::scale || *c == Channel::anchorPoint))
        return PropertyValue::Kind::point;
    return PropertyValue::Kind::double_;
}

TEST(BuiltInBehaviors, TracksAndEffectsAreStampable)
{
    const BehaviorChannel rightCrop = BehaviorChannel::crop(Edge::right);
    for (const Behavior& behavior : BehaviorCatalog::all()) {
        // A behavior may consist of tracks alone or effects alone, as effects.exposure-flash does,
        // but not of neither.
        EXPECT_FALSE(behavior.tracks.empty() && behavior.effects.empty()) << qPrintable(behavior.id);
        for (const BehaviorTrack& track : behavior.tracks) {
            expectWellFormedKeys(track.keys, valueKind(track.channel), behavior.id);
            // Positions move relative to where the layer stands; the line
            // reveal widens whatever crop the layer already has.
            const bool relative = track.channel == transform(Channel::position)
                               || (behavior.id == u"text.line-reveal"_s && track.channel == rightCrop);
            // The check works in both directions: an offset track anywhere else fails, and so does
            // a position track with absolute values, which would pull the layer away from where
            // the user placed it.
            EXPECT_EQ(track.valueMode, relative ? BehaviorValueMode::offset : BehaviorValueMode::absolute)
                << qPrintable(behavior.id);
        }
        for (const BehaviorEffect& effect : behavior.effects) {
            // Ties behaviors to the effect catalog: a misspelled or removed effect identifier
            // shows up here as a null descriptor.
            const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
            // The descriptor is dereferenced below. Because this ASSERT sits in the test body, a
            // failure ends the whole test and later behaviors are not checked.
            ASSERT_NE(descriptor, nullptr) << qPrintable(behavior.id) << " " << qPrintable(effect.effectID);
            EXPECT_FALSE(effect.parameters.empty()) << qPrintable(behavior.id);
            for (const auto& [parameter, keys] : effect.parameters) {
                // A parameter name that the effect does not declare fails here. This check does
                // not stop the loop, so its keys are still examined.
                EXPECT_NE(descriptor->parameter(parameter), nullptr)
                    << qPrintable(behavior.id) << " " << qPrintable(parameter);
                // Effect parameters are expected to be single numbers throughout. The label joins
                // behavior and parameter, as in "entrance.blur-in radius".
                expectWellFormedKeys(keys, PropertyValue::Kind::double_, behavior.id + u' ' + parameter);
            }
        }
    }
}

TEST(BuiltInBehaviors, LayerKindsAndFades)
{
    for (const Behavior& behavior : BehaviorCatalog::all()) {
        // Visual kinds are the rule, and the two branches below replace the whole set for audio
        // and text. Sound behaviors also fit video layers, and text behaviors fit nothing but
        // text.
        std::set<LayerKind> kinds = Behavior::visualKinds();
        if (behavior.category == BehaviorCategory::audio)
            kinds = {LayerKind::audio, LayerKind::video};
        else if (behavior.category == BehaviorCategory::text)
            kinds = {LayerKind::text};
        // The sets must be equal, so an extra kind fails just like a missing one. The per-kind
        // counts in the search filter test rest on this split.
        EXPECT_EQ(behavior.applicableKinds, kinds) << qPrintable(behavior.id);

        // Only the plain fade-in touches the clip fades, and it clears the
        // fade-in so the keyframes alone shape the entrance.
        EXPECT_EQ(behavior.fadeInSeconds,
                  behavior.id == u"entrance.fade-in"_s ? std::optional<double>(0.0) : std::nullopt)
            << qPrintable(behavior.id);
        EXPECT_EQ(behavior.fadeOutSeconds, std::nullopt) << qPrintable(behavior.id);
    }
}

// A few rows in full, spelled out key by key rather than through the
// builders, so that a slip in a value, a progress, an easing, a channel or a
// text shows up against an independent copy.
TEST(BuiltInBehaviors, SelectedRowsInFull)
{
    // The three sets of layer kinds used by the rows below. They are written out again here so
    // that a row with the wrong set fails in the comparison of the whole behavior.
    const auto visual = Behavior::visualKinds();
    const std::set<LayerKind> textOnly{LayerKind::text};
    const std::set<LayerKind> sound{LayerKind::audio, LayerKind::video};
    const BezierHandles decelerate = BezierHandles::decelerate;
    const BezierHandles accelerate = BezierHandles::accelerate;

    // Key positions are fractions of the timing window. In drop-in, lasting 0.7 s, the fall ends
    // at 0.62, about 0.43 s in, and the squash to 118 by 82 sits at that same 0.62. Move one and
    // the squash no longer meets the landing. In slide-left, a trailing window of 0.6 s, opacity
    // stays at 100 until 0.65, about 0.39 s in, and reaches 0 at the end of the clip. The hold
    // keys of flash jump without blending: off at 0.09 s, on at 0.15 s, off at 0.26 s, on again at
    // 0.31 s.
    const Behavior expected[] = {
        Behavior(u"entrance.fade-in"_s, u"Fade In"_s, u"Opacity 0 \u2192 100, quick to read then settling"_s,
                 BehaviorCategory::entrance, u"circle.lefthalf.filled"_s, visual, BehaviorTiming::leading(0.5),
                 {BehaviorTrack(transform(Channel::opacity), BehaviorValueMode::absolute,
                                {bez(0, num(0), decelerate), bez(1, num(100), decelerate)})},
                 {}, 0.0),
        Behavior(u"entrance.drop-in"_s, u"Drop In"_s, u"Falls in, squashes on landing, springs back"_s,
                 BehaviorCategory::entrance, u"arrow.down.to.line"_s, visual, BehaviorTiming::leading(0.7),
                 {BehaviorTrack(
                      transform(Channel::opacity), BehaviorValueMode::absolute,
                      {bez(0, num(0), decelerate), key(0.3, num(100), Mode::linear), key(1, num(100), Mode::linear)}),
                  BehaviorTrack(transform(Channel::position), BehaviorValueMode::offset,
                                {bez(0, pt(0, 320), accelerate), bez(0.62, pt(0, 0), decelerate),
                                 key(1, pt(0, 0), Mode::linear)}),
                  BehaviorTrack(transform(Channel::scale), BehaviorValueMode::absolute,
                                {key(0, pt(100, 100), Mode::linear), bez(0.62, pt(118, 82), decelerate),
                                 bez(0.82, pt(94, 106), decelerate), bez(1, pt(100, 100), decelerate)})}),
        Behavior(u"entrance.blur-in"_s, u"Blur In"_s, u"Rushes into focus from a soft, over-scaled blur"_s,
                 BehaviorCategory::entrance, u"drop.fill"_s, visual, BehaviorTiming::leading(0.6),
                 {BehaviorTrack(transform(Channel::opacity), BehaviorValueMode::absolute,
                                {bez(0, num(0), decelerate), bez(1, num(100), decelerate)}),
                  BehaviorTrack(transform(Channel::scale), BehaviorValueMode::absolute,
                                {bez(0, pt(112, 112), decelerate), bez(1, pt(100, 100), decelerate)})},
                 {BehaviorEffect(u"blur.gaussian"_s,
                                 {{u"radius"_s, {bez(0, num(48), decelerate), bez(1, num(0), decelerate)}}})}),
        Behavior(u"exit.slide-left"_s, u"Slide Out Left"_s, u"Pulls back, then shoots off to the left"_s,
                 BehaviorCategory::exit, u"arrow.up.right.circle"_s, visual, BehaviorTiming::trailing(0.6),
                 {BehaviorTrack(
                      transform(Channel::opacity), BehaviorValueMode::absolute,
                      {key(0, num(100), Mode::linear), bez(0.65, num(100), accelerate), key(1, num(0), Mode::linear)}),
                  BehaviorTrack(transform(Channel::position), BehaviorValueMode::offset,
                                {bez(0, pt(0, 0), BezierHandles::anticipate), key(1, pt(-520, 0), Mode::linear)})}),
        Behavior(u"emphasis.flash"_s, u"Flash"_s, u"Quick opacity blink"_s, BehaviorCategory::emphasis, u"sparkles"_s,
                 visual, BehaviorTiming::leading(0.5),
                 {BehaviorTrack(transform(Channel::opacity), BehaviorValueMode::absolute,
                                {key(0, num(100), Mode::hold), key(0.18, num(0), Mode::hold),
                                 key(0.3, num(100), Mode::hold), key(0.52, num(0), Mode::hold),
                                 bez(0.62, num(100), decelerate), key(1, num(100), Mode::linear)})}),
        Behavior(u"rotation.tilt-in"_s, u"Tilt In"_s, u"Rotate from \u221220\u00B0 to 0\u00B0"_s,
                 BehaviorCategory::rotation, u"rotate.right"_s, visual, BehaviorTiming::leading(0.7),
                 {BehaviorTrack(transform(Channel::rotation), BehaviorValueMode::absolute,
                                {bez(0, num(-20), decelerate), bez(1, num(0), decelerate)}),
                  BehaviorTrack(transform(Channel::opacity), BehaviorValueMode::absolute,
                                {bez(0, num(0), decelerate), bez(1, num(100), decelerate)})}),
        Behavior(u"crop.iris"_s, u"Iris Open"_s, u"All four crop edges open together"_s, BehaviorCategory::crop,
                 u"crop"_s, visual, BehaviorTiming::leading(0.75),
                 {BehaviorTrack(BehaviorChannel::crop(Edge::left),
                                {key(0, num(400), Mode::easeOut), key(1, num(0), Mode::easeIn)}),
                  BehaviorTrack(BehaviorChannel::crop(Edge::right),
                                {key(0, num(400), Mode::easeOut), key(1, num(0), Mode::easeIn)}),
                  BehaviorTrack(BehaviorChannel::crop(Edge::top),
                                {key(0, num(300), Mode::easeOut), key(1, num(0), Mode::easeIn)}),
                  BehaviorTrack(BehaviorChannel::crop(Edge::bottom),
                                {key(0, num(300), Mode::easeOut), key(1, num(0), Mode::easeIn)})}),
        Behavior(
            u"effects.exposure-flash"_s, u"Exposure Flash"_s, u"Brief exposure spike"_s, BehaviorCategory::effects,
            u"wand.and.stars"_s, visual, BehaviorTiming::leading(0.5), {},
            {BehaviorEffect(u"color.exposure"_s, {{u"ev"_s,
                                                   {key(0, num(0), Mode::linear), key(0.35, num(1.4), Mode::easeOut),
                                                    key(1, num(0), Mode::easeIn)}}})}),
        Behavior(u"audio.pan-left-right"_s, u"Pan L \u2192 R"_s, u"Stereo pan across the clip"_s,
                 BehaviorCategory::audio, u"speaker.wave.2"_s, sound, BehaviorTiming::fullLayer(),
                 {BehaviorTrack(BehaviorChannel::audioPan(),
                                {key(0, num(-100), Mode::linear), key(1, num(100), Mode::linear)})}),
        Behavior(u"text.type-and-settle"_s, u"Type & Settle"_s,
                 u"Types on quickly, then the line eases up into place"_s, BehaviorCategory::text,
                 u"keyboard.badge.ellipsis"_s, textOnly, BehaviorTiming::leading(1),
                 {BehaviorTrack(BehaviorChannel::textReveal(),
                                {bez(0, num(0), BezierHandles::linear), key(1, num(100), Mode::linear)}),
                  BehaviorTrack(transform(Channel::position), BehaviorValueMode::offset,
                                {bez(0, pt(0, -22), decelerate), bez(1, pt(0, 0), decelerate)}),
                  BehaviorTrack(transform(Channel::opacity), BehaviorValueMode::absolute,
                                {bez(0, num(0), decelerate), bez(1, num(100), decelerate)})}),
        Behavior(u"text.type-on-reverse"_s, u"Type Off"_s,
                 u"Characters disappear one at a time at the end of the clip"_s, BehaviorCategory::text,
                 u"delete.left"_s, textOnly, BehaviorTiming::trailing(0.8),
                 {BehaviorTrack(BehaviorChannel::textReveal(),
                                {bez(0, num(100), BezierHandles::linear), key(1, num(0), Mode::linear)})}),
        Behavior(u"text.line-reveal"_s, u"Reveal Behind Wipe"_s, u"A crop wipe uncovers the line from the left"_s,
                 BehaviorCategory::text, u"rectangle.righthalf.inset.filled"_s, textOnly, BehaviorTiming::leading(0.7),
                 {BehaviorTrack(BehaviorChannel::crop(Edge::right), BehaviorValueMode::offset,
                                {bez(0, num(4000), decelerate), key(1, num(0), Mode::linear)})}),
    };
    for (const Behavior& want : expected) {
        // Rows are found by identifier, so their order in the array above does not matter.
        const Behavior* got = BehaviorCatalog::behavior(want.id);
        // A missing row ends the test here, before the pointer is used, and the rows after it are
        // not compared.
        ASSERT_NE(got, nullptr) << qPrintable(want.id);
        // The fields are compared one at a time first, so that a failure names the field that
        // differs and not just the behavior.
        EXPECT_EQ(got->name, want.name) << qPrintable(want.id);
        EXPECT_EQ(got->summary, want.summary) << qPrintable(want.id);
        EXPECT_EQ(got->systemImage, want.systemImage) << qPrintable(want.id);
        EXPECT_EQ(got->timing, want.timing) << qPrintable(want.id);
        // Covers channels, value modes and keys, and also the order of the tracks, so the rows
        // above must list them as the catalog does.
        EXPECT_EQ(got->tracks, want.tracks) << qPrintable(want.id);
        EXPECT_EQ(got->effects, want.effects) << qPrintable(want.id);
        // Catches what the lines above leave out: category, layer kinds and the two fades. For
        // entrance.fade-in this includes the fade-in of 0.0, which is not the same as leaving it
        // unset.
        EXPECT_EQ(*got, want) << qPrintable(want.id);
    }
}

} // namespace
