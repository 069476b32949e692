/*
 * Checks the value types a behavior is made of and the helpers that build them: category names and
 * symbols, constructor defaults, equality and hashing, layer kind matching, the mapping from key
 * progress to layer time, and the shapes returned by the track and effect builders. Most tests
 * build small behaviors by hand, so a failure here points at the model and not at a catalog row.
 * The timing test joins the pieces: a layer and a timing go in, and timeForProgress returns the
 * moment a key lands on.
 */
#include "effects/Behavior.h"
#include "effects/BehaviorCatalogLists.h"

#include <gtest/gtest.h>

namespace {

// The second argument is a duration, not an end time: solidLayer(2, 8) covers 2 s to 10 s. Content
// and size play no part in the timing results.
Layer solidLayer(double startSeconds, double durationSeconds)
{
    return Layer(QStringLiteral("Solid"), LayerContent::solid(SolidContent(QMSize(100, 100))),
                 QMTimeRange(QMTime::fromSeconds(startSeconds), QMTime::fromSeconds(durationSeconds)));
}

// The behavior has no tracks or effects, because timeForProgress is given the progress directly
// and needs just the timing and the layer.
Behavior withTiming(BehaviorTiming timing)
{
    return Behavior(QStringLiteral("test.timing"), QStringLiteral("Timing"), QString(), BehaviorCategory::motion,
                    std::nullopt, Behavior::visualKinds(), timing);
}

TEST(BehaviorCategory, RawValuesNamesAndSymbolsInCatalogOrder)
{
    // Row order matters as well as content: it is collected below and compared with allCases,
    // which the catalog tests rely on for the order of groups.
    const struct {
        BehaviorCategory category;
        const char* raw;
        const char* name;
        const char* symbol;
    } cases[] = {
        {BehaviorCategory::entrance, "entrance", "Entrance", "arrow.down.right.circle"},
        {BehaviorCategory::exit, "exit", "Exit", "arrow.up.right.circle"},
        {BehaviorCategory::emphasis, "emphasis", "Emphasis", "sparkles"},
        {BehaviorCategory::motion, "motion", "Motion", "point.topleft.down.to.point.bottomright.curvepath"},
        {BehaviorCategory::opacity, "opacity", "Opacity", "circle.lefthalf.filled"},
        {BehaviorCategory::scale, "scale", "Scale", "arrow.up.left.and.arrow.down.right"},
        {BehaviorCategory::rotation, "rotation", "Rotation", "rotate.right"},
        {BehaviorCategory::crop, "crop", "Crop", "crop"},
        {BehaviorCategory::effects, "effects", "Effects", "wand.and.stars"},
        {BehaviorCategory::audio, "audio", "Audio", "speaker.wave.2"},
        {BehaviorCategory::text, "text", "Text", "textformat"},
    };
    std::vector<BehaviorCategory> order;
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.category), QString::fromUtf8(c.raw));
        EXPECT_EQ(displayName(c.category), QString::fromUtf8(c.name));
        EXPECT_EQ(systemImage(c.category), QString::fromUtf8(c.symbol));
        // Raw values must survive the round trip from category to string and back.
        EXPECT_EQ(fromRawValue<BehaviorCategory>(QString::fromUtf8(c.raw)), c.category);
        order.push_back(c.category);
    }
    EXPECT_EQ(allCases<BehaviorCategory>(), order);
    // Parsing is exact. Capitals, a trailing space, an empty string and an unknown word give
    // nullopt and do not fall back to some default category.
    for (const char* other : {"Entrance", "entrance ", "", "fx"})
        EXPECT_EQ(fromRawValue<BehaviorCategory>(QString::fromUtf8(other)), std::nullopt) << other;

    EXPECT_EQ(fromRawValue<BehaviorValueMode>(QStringLiteral("absolute")), BehaviorValueMode::absolute);
    EXPECT_EQ(fromRawValue<BehaviorValueMode>(QStringLiteral("offset")), BehaviorValueMode::offset);
    EXPECT_EQ(fromRawValue<BehaviorValueMode>(QStringLiteral("Offset")), std::nullopt);
}

TEST(Behavior, ConstructorDefaults)
{
    // Leaving out the symbol picks the one of the category, here "sparkles" for emphasis. Leaving
    // out the rest gives the visual layer kinds, a leading window of 0.7 seconds and no tracks,
    // effects or fades.
    const Behavior plain(QStringLiteral("emphasis.x"), QStringLiteral("X"), QStringLiteral("Does x"),
                         BehaviorCategory::emphasis);
    EXPECT_EQ(plain.systemImage, QStringLiteral("sparkles"));
    EXPECT_EQ(plain.applicableKinds, Behavior::visualKinds());
    EXPECT_EQ(plain.timing, BehaviorTiming::leading(0.7));
    EXPECT_TRUE(plain.tracks.empty());
    EXPECT_TRUE(plain.effects.empty());
    EXPECT_EQ(plain.fadeInSeconds, std::nullopt);
    EXPECT_EQ(plain.fadeOutSeconds, std::nullopt);

    // A symbol that is passed in wins over the category's own "textformat".
    const Behavior named(QStringLiteral("text.x"), QStringLiteral("X"), QString(), BehaviorCategory::text,
                         QStringLiteral("keyboard"));
    EXPECT_EQ(named.systemImage, QStringLiteral("keyboard"));

    // A key built without a mode eases in and out and has no handles. Code that wants linear or
    // Bézier keys has to say so.
    const BehaviorKey key(0.5, PropertyValue::fromDouble(3));
    EXPECT_EQ(key.mode, InterpolationMode::easeInOut);
    EXPECT_EQ(key.handles, std::nullopt);
    // The shorter track constructor, without a value mode, means absolute values. Offset tracks
    // must name their mode.
    EXPECT_EQ(BehaviorTrack(BehaviorChannel::audioPan(), {key}).valueMode, BehaviorValueMode::absolute);
    EXPECT_TRUE(BehaviorEffect(QStringLiteral("sharpen")).parameters.empty());
}

TEST(Behavior, ValuesCompareAndHashByEveryField)
{
    // A full-layer timing that carries 3 in its second field still equals the one from
    // fullLayer(). Equal values must also hash alike, or hashed containers would treat them as
    // different keys.
    EXPECT_EQ(BehaviorTiming::fullLayer(), (BehaviorTiming{BehaviorTiming::Kind::fullLayer, 3}));
    EXPECT_EQ(hashOf(BehaviorTiming::fullLayer()), hashOf(BehaviorTiming{BehaviorTiming::Kind::fullLayer, 3}));
    EXPECT_NE(BehaviorTiming::leading(0.5), BehaviorTiming::trailing(0.5));
    EXPECT_NE(BehaviorTiming::leading(0.5), BehaviorTiming::leading(0.6));

    using Channel = LayerTransform::Channel;
    EXPECT_EQ(BehaviorChannel::transform(Channel::opacity), BehaviorChannel::transform(Channel::opacity));
    EXPECT_NE(BehaviorChannel::transform(Channel::opacity), BehaviorChannel::transform(Channel::position));
    EXPECT_NE(BehaviorChannel::crop(LayerCrop::Edge::left), BehaviorChannel::transform(Channel::position));
    EXPECT_NE(BehaviorChannel::audioVolume(), BehaviorChannel::audioPan());
    // A crop channel answers with its edge and gives nullopt when asked for a transform channel,
    // so callers can tell the channel types apart by asking.
    EXPECT_EQ(BehaviorChannel::crop(LayerCrop::Edge::top).cropEdge(), LayerCrop::Edge::top);
    EXPECT_EQ(BehaviorChannel::crop(LayerCrop::Edge::top).transformChannel(), std::nullopt);

    // One track and one effect are included so that the changes below can reach into nested keys
    // and parameters.
    const Behavior a(QStringLiteral("a.b"), QStringLiteral("A"), QString(), BehaviorCategory::motion, std::nullopt, {},
                     BehaviorTiming::fullLayer(), {BehaviorBuilders::opacityTrack(0, 100)},
                     {BehaviorBuilders::blur(4, 0)});
    Behavior b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashOf(a), hashOf(b));
    // Each change touches a single nested field, and b is reset from a in between, so one
    // difference cannot hide behind another. The opacity track has two keys, which makes index 1
    // valid.
    b.tracks[0].keys[1].handles = BezierHandles::smooth;
    EXPECT_NE(a, b);
    b = a;
    // The parameter "radius" already exists, with its first key at progress 0, so this edits that
    // key and does not insert a new entry.
    b.effects[0].parameters[QStringLiteral("radius")][0].progress = 0.1;
    EXPECT_NE(a, b);
    b = a;
    // A fade of 0 seconds is a set value and differs from nullopt, which means no fade was given.
    b.fadeOutSeconds = 0;
    EXPECT_NE(a, b);
}

TEST(Behavior, AppliesToItsKinds)
{
    EXPECT_FALSE(Behavior::visualKinds().contains(LayerKind::audio));
    // Together with the line above, this says that audio is the one kind missing from the visual
    // set.
    EXPECT_EQ(Behavior::visualKinds().size() + 1, Behavior::allKinds().size());
    const Behavior visual(QStringLiteral("a.b"), QStringLiteral("A"), QString(), BehaviorCategory::scale);
    // The empty set of kinds does not mean "applies to nothing": it lifts the restriction, so the
    // loop below expects a match for each kind, audio included.
    const Behavior any(QStringLiteral("a.c"), QStringLiteral("A"), QString(), BehaviorCategory::scale, std::nullopt,
                       {});
    const Behavior textOnly(QStringLiteral("a.d"), QStringLiteral("A"), QString(), BehaviorCategory::text,
                            std::nullopt, {LayerKind::text});
    for (LayerKind kind : allCases<LayerKind>()) {
        EXPECT_TRUE(any.applies(kind)) << qPrintable(rawValue(kind));
        EXPECT_EQ(visual.applies(kind), kind != LayerKind::audio) << qPrintable(rawValue(kind));
        EXPECT_EQ(textOnly.applies(kind), kind == LayerKind::text) << qPrintable(rawValue(kind));
    }
}

TEST(Behavior, TimeForProgressPlacesKeysInTheWindow)
{
    // The shortest window a behavior may have, one thirtieth of a second. It keeps the first and
    // last key apart when the timing or the layer is shorter than that.
    const double frame = 1.0 / 30.0;
    // Progress is clamped to 0..1 and spread over the window. A trailing window counts back from
    // the layer's end: 2 + 8 - 0.5 = 9.5. A window longer than the layer is cut to it, so
    // leading(3) on a 1 s layer ends at 1. The one-frame minimum wins over the layer's length: a
    // full window on a 0.01 s layer at 3 ends at 3.033, past the layer's end, and a trailing one
    // starts at about 2.977, before its start.
    const struct {
        const char* what;
        BehaviorTiming timing;
        double layerStart;
        double layerDuration;
        double progress;
        double expectedSeconds;
    } cases[] = {
        {"leading start", BehaviorTiming::leading(0.5), 2, 8, 0, 2},
        {"leading end", BehaviorTiming::leading(0.5), 2, 8, 1, 2.5},
        {"leading middle", BehaviorTiming::leading(0.5), 2, 8, 0.5, 2.25},
        {"clamped below", BehaviorTiming::leading(0.5), 2, 8, -0.5, 2},
        {"clamped above", BehaviorTiming::leading(0.5), 2, 8, 1.7, 2.5},
        {"trailing start", BehaviorTiming::trailing(0.5), 2, 8, 0, 9.5},
        {"trailing end", BehaviorTiming::trailing(0.5), 2, 8, 1, 10},
        {"leading longer than layer", BehaviorTiming::leading(3), 0, 1, 1, 1},
        {"leading of zero seconds", BehaviorTiming::leading(0), 1, 5, 1, 1 + frame},
        {"full layer", BehaviorTiming::fullLayer(), 4, 2, 0.25, 4.5},
        {"tiny layer, full", BehaviorTiming::fullLayer(), 3, 0.01, 1, 3 + frame},
        {"tiny layer, trailing", BehaviorTiming::trailing(0.5), 3, 0.01, 0, 3.01 - frame},
    };
    for (const auto& c : cases) {
        const Layer layer = solidLayer(c.layerStart, c.layerDuration);
        const QMTime t = withTiming(c.timing).timeForProgress(c.progress, layer);
        EXPECT_EQ(t.timescale, QMTime::defaultTimescale) << c.what;
        // The expected seconds are turned into a QMTime first, so both sides are compared as media
        // times and not as raw doubles.
        EXPECT_EQ(t, QMTime::fromSeconds(c.expectedSeconds)) << c.what << ": " << t.seconds();
    }
}

TEST(BehaviorBuilders, TracksAndEffectShapes)
{
    using namespace BehaviorBuilders;
    const auto bezier = InterpolationMode::bezier;

    // Both keys are Bézier and decelerate when no handles are passed.
    const BehaviorTrack opacity = opacityTrack(0, 100);
    EXPECT_EQ(opacity,
              BehaviorTrack(BehaviorChannel::transform(LayerTransform::Channel::opacity), BehaviorValueMode::absolute,
                            {BehaviorKey(0, PropertyValue::fromDouble(0), bezier, BezierHandles::decelerate),
                             BehaviorKey(1, PropertyValue::fromDouble(100), bezier, BezierHandles::decelerate)}));

    // The argument is where the layer starts, relative to its own position. The second key is
    // always the zero offset, so the layer ends up where the user placed it.
    const BehaviorTrack position = positionOffset({-40, 0});
    EXPECT_EQ(position.channel, BehaviorChannel::transform(LayerTransform::Channel::position));
    EXPECT_EQ(position.valueMode, BehaviorValueMode::offset);
    // The keys are indexed next, so a wrong count has to end the test before that.
    ASSERT_EQ(position.keys.size(), 2u);
    EXPECT_EQ(position.keys[0], BehaviorKey(0, PropertyValue::fromPoint({-40, 0}), bezier, BezierHandles::decelerate));
    EXPECT_EQ(position.keys[1], BehaviorKey(1, PropertyValue::fromPoint({0, 0}), bezier, BezierHandles::decelerate));

    // Each triple holds progress, percentage and handles. The single percentage is used for both
    // axes, so 62 becomes the point (62, 62).
    const BehaviorTrack scale = scaleCurve({{0, 62, BezierHandles::overshoot}, {1, 100, BezierHandles::decelerate}});
    EXPECT_EQ(scale.channel, BehaviorChannel::transform(LayerTransform::Channel::scale));
    EXPECT_EQ(scale.valueMode, BehaviorValueMode::absolute);
    ASSERT_EQ(scale.keys.size(), 2u);
    EXPECT_EQ(scale.keys[0], BehaviorKey(0, PropertyValue::fromPoint({62, 62}), bezier, BezierHandles::overshoot));
    // An empty list is accepted and gives a track without keys.
    EXPECT_TRUE(scaleCurve({}).keys.empty());

    const BehaviorTrack rotation = rotationAbsolute(-180, 0, BezierHandles::glide);
    EXPECT_EQ(rotation.channel, BehaviorChannel::transform(LayerTransform::Channel::rotation));
    EXPECT_EQ(rotation.keys[1], BehaviorKey(1, PropertyValue::fromDouble(0), bezier, BezierHandles::glide));

    // The handles go to the first key alone. The closing key is linear and has none, unlike the
    // opacity, position and rotation builders, which ease their last key too.
    const BehaviorTrack reveal = typeOn(BezierHandles::smooth);
    EXPECT_EQ(reveal.channel, BehaviorChannel::textReveal());
    ASSERT_EQ(reveal.keys.size(), 2u);
    EXPECT_EQ(reveal.keys[0], BehaviorKey(0, PropertyValue::fromDouble(0), bezier, BezierHandles::smooth));
    EXPECT_EQ(reveal.keys[1], BehaviorKey(1, PropertyValue::fromDouble(100), InterpolationMode::linear));

    // Start and end radius become two keys at progress 0 and 1 of a single "radius" parameter.
    const BehaviorEffect blurred = blur(48, 0);
    EXPECT_EQ(blurred.effectID, QStringLiteral("blur.gaussian"));
    EXPECT_EQ(blurred.parameters,
              (BehaviorEffect::Parameters{
                  {QStringLiteral("radius"),
                   {BehaviorKey(0, PropertyValue::fromDouble(48), bezier, BezierHandles::decelerate),
                    BehaviorKey(1, PropertyValue::fromDouble(0), bezier, BezierHandles::decelerate)}}}));
}

} // namespace
