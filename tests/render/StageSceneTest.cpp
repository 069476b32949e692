/*
 * Checks how the stage's scene builder turns a render plan and a time into sprites, each a bitmap
 * or a plain colour with its placement, and when it refuses and gives no scene. The tests work on
 * the one shared builder, which keeps bitmaps and its last scene between calls, so the fixture
 * empties it around each test. Reuse is shown by making scenes in a row and comparing bitmap
 * identities, the number of cached entries or the number of layers visited. Other tests compare
 * the sprites with the frame that FrameCompositor renders from the same plan.
 */
#include "render/StageScene.h"

#include "CompositionFixtures.h"

#include "render/FrameCompositor.h"
#include "support/EventLoop.h"
#include "support/ScratchSettings.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <tuple>

// Reaches into the builder's cache and its bitmap step.
struct StageSceneBuilderProbe {
    // Empty when the cache has no entry for the layer, which lets a test tell a dropped bitmap
    // from a kept one.
    static std::optional<std::uint64_t> signatureOf(const StageSceneBuilder& builder, const QUuid& id)
    {
        const auto entry = builder.m_cache.find(id);
        if (entry == builder.m_cache.end())
            return std::nullopt;
        return entry->second.signature;
    }
    static size_t cacheSize(const StageSceneBuilder& builder) { return builder.m_cache.size(); }
    // How many layers the builder looked at for its last scene. A count below the length of the
    // list shows that it started from what it had kept.
    static size_t walkVisited(const StageSceneBuilder& builder) { return builder.m_walk.visited; }
    // Lets a test reach the limit with a few small bitmaps, without having to fill the normal
    // budget.
    static void setSpriteBudget(StageSceneBuilder& builder, qint64 bytes) { builder.m_spriteBudget = bytes; }
    // Runs the bitmap step alone, without a plan or a cache. The point is where the bitmap's lower
    // left corner lies in layer space, negative when the bitmap reaches beyond the layer.
    static std::optional<std::pair<QImage, QPointF>> bitmapOf(const GeneratedImage& picture)
    {
        const auto raster = StageSceneBuilder::bitmapOf(picture);
        if (!raster)
            return std::nullopt;
        return std::make_pair(raster->image, raster->imageOrigin);
    }
};

using namespace fixtures;

namespace {

// sceneOf() uses t1 unless told otherwise. t2 is the second time for tests that ask whether a
// bitmap outlives a change of time.
const QMTime t1 = QMTime::fromSeconds(1);
const QMTime t2 = QMTime::fromSeconds(2);

// An effect without keyframes that still gives every rasterisation a bitmap
// of its own, so that reuse shows in the bitmap's identity.
EffectInstance staticEffect()
{
    return EffectInstance(QStringLiteral("color.brightness"), true,
                          {{QStringLiteral("amount"), AnimatedProperty::fromDouble(0.1)}});
}

// A linear ramp from time zero to the fixtures' `seconds`. It has to be still moving between t1
// and t2, as the tests that use it expect a different picture at the two times.
AnimatedProperty animatedDouble(double from, double to)
{
    AnimatedProperty property = AnimatedProperty::fromDouble(from);
    property.upsertKeyframe(PropertyValue::fromDouble(from), QMTime::zero, InterpolationMode::linear, std::nullopt);
    property.upsertKeyframe(PropertyValue::fromDouble(to), QMTime::fromSeconds(seconds), InterpolationMode::linear,
                            std::nullopt);
    return property;
}

// The builder is shared by the whole process, so whatever one test leaves in it would reach the
// next. Starting from an empty cache is what lets the tests expect exact entry counts, byte counts
// and visit counts.
class StageSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication(); // text needs fonts
        builder().clear();
    }
    void TearDown() override
    {
        // A lowered budget would otherwise stay in the shared builder and make later tests meet
        // refused scenes.
        StageSceneBuilderProbe::setSpriteBudget(builder(), StageSceneBuilder::spriteBudget);
        builder().clear();
    }
    static StageSceneBuilder& builder() { return StageSceneBuilder::shared(); }
    // For plans that must be shown. A refusal fails the test but does not stop it, and an empty
    // scene comes back, so callers check the number of sprites before they index into them.
    static StageScene sceneOf(const RenderPlan& plan, const QMTime& t = t1)
    {
        std::optional<StageScene> scene = builder().scene(plan, t);
        EXPECT_TRUE(scene);
        return scene ? *scene : StageScene();
    }
};

} // namespace

// Each case makes one change to a plan that could otherwise be shown. canRepresent() and scene()
// are both asked, since they must give the same answer: the first decides from the plan alone, the
// second also has to build the sprites.
TEST_F(StageSceneTest, WhatCanBeShownAsSprites)
{
    const Layer solid = solidLayer(QMColor(1, 0, 0, 1), QMSize(10, 10), QPointF(20, 20));
    Layer adjustment(QStringLiteral("Adjust"), LayerContent::adjustment(QMSize(40, 40)),
                     QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
    adjustment.effects = {staticEffect()};
    // Neither ID belongs to a layer of the plan. The key built from the pair, found among the
    // video tracks, is enough for the plan to be refused.
    const QUuid nestedLayer = QUuid::createUuid();
    const QUuid innerFootage = QUuid::createUuid();

    const struct {
        const char* name;
        std::function<void(RenderPlan&)> change;
        QMTime t;
        bool shown;
    } cases[] = {
        {"plain", [](RenderPlan&) {}, t1, true},
        {"footage track of a nested composition",
         [&](RenderPlan& p) {
             p.videoTrackIDs = {{RenderPlan::layerKey(nestedLayer, innerFootage), 2}};
         },
         t1, false},
        {"canvas track only", [](RenderPlan& p) { p.canvasTrackID = 1; }, t1, true},
        {"motion blur at 1 degree",
         [](RenderPlan& p) {
             // Blur at 1 degree still counts as none, while 1.5 degrees in the next case is
             // refused, so the limit lies between the two.
             p.composition.motionBlurEnabled = true;
             p.composition.motionBlurShutterAngle = 1;
         },
         t1, true},
        {"motion blur at 1.5 degrees",
         [](RenderPlan& p) {
             p.composition.motionBlurEnabled = true;
             p.composition.motionBlurShutterAngle = 1.5;
         },
         t1, false},
        {"motion blur switched off at 180 degrees", [](RenderPlan& p) { p.composition.motionBlurEnabled = false; }, t1,
         true},
        {"active adjustment layer", [&](RenderPlan& p) { p.composition.insert(adjustment, 0); }, t1, false},
        {"switched-off adjustment layer",
         [&](RenderPlan& p) {
             // Changes a copy, because `adjustment` is captured by reference and later cases
             // insert it again in its enabled state.
             Layer off = adjustment;
             off.isEnabled = false;
             p.composition.insert(off, 0);
         },
         t1, true},
        {"adjustment layer ending at t", [&](RenderPlan& p) { p.composition.insert(adjustment, 0); },
         QMTime::fromSeconds(5), true},
        {"adjustment layer only inside a nested composition",
         [&](RenderPlan& p) {
             // No layer refers to the inner composition. An adjustment layer there must not count
             // as one of the composition being shown.
             Composition inner = compositionOf(QMSize(40, 40), {adjustment});
             p.compositionsByID = {{inner.id, inner}};
         },
         t1, true},
    };
    // The adjustment layer runs from 0 to 5 s. At t = 5 s it no longer counts, as the end of a
    // time range lies outside it.
    for (const auto& c : cases) {
        RenderPlan plan(compositionOf(QMSize(40, 40), {solid}));
        c.change(plan);
        EXPECT_EQ(StageSceneBuilder::canRepresent(plan.composition, plan, c.t), c.shown) << c.name;
        EXPECT_EQ(builder().scene(plan, c.t).has_value(), c.shown) << c.name;
    }

    // A refused scene leaves the bitmaps alone.
    RenderPlan plan(compositionOf(QMSize(40, 40), {solid}));
    sceneOf(plan);
    // One layer, one entry. The same count after the refusal shows that the builder turned the
    // plan down before it touched its cache.
    ASSERT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 1u);
    plan.composition.insert(adjustment, 0);
    EXPECT_FALSE(builder().scene(plan, t1));
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 1u);
}

TEST_F(StageSceneTest, SpritesBottomFirstWithPlacementOpacityAndBackground)
{
    Layer top = solidLayer(QMColor(1, 0, 0, 1), QMSize(10, 6), QPointF(30, 20), QStringLiteral("Top"));
    top.transform.opacity = AnimatedProperty::fromDouble(40);
    Layer hidden = solidLayer(QMColor(0, 1, 0, 1), QMSize(10, 10), QPointF(20, 20), QStringLiteral("Off"));
    hidden.isEnabled = false;
    Layer later = solidLayer(QMColor(0, 1, 0, 1), QMSize(10, 10), QPointF(20, 20), QStringLiteral("Later"));
    // Runs from 3 s to 4 s, so it is not there at t1.
    later.timeRange = QMTimeRange(QMTime::fromSeconds(3), QMTime::fromSeconds(1));
    const Layer bottom = solidLayer(QMColor(0, 0, 1, 1), QMSize(40, 30), QPointF(20, 15), QStringLiteral("Bottom"));
    // The list of layers has the topmost first, while the scene gives sprites in painting order,
    // bottom first. The disabled layer and the later one leave no gap: four layers make two
    // sprites.
    Composition composition = compositionOf(QMSize(40, 30), {top, hidden, later, bottom}, QMColor(0.2, 0.4, 0.6, 1));
    const RenderPlan plan(composition);

    const StageScene scene = sceneOf(plan);
    ASSERT_EQ(scene.sprites.size(), 2u);
    EXPECT_EQ(scene.sprites[0].id, bottom.id);
    EXPECT_EQ(scene.sprites[1].id, top.id);
    EXPECT_EQ(scene.compositionSize, QSizeF(40, 30));
    ASSERT_TRUE(scene.backgroundColor);
    EXPECT_EQ(*scene.backgroundColor, QMColor(0.2, 0.4, 0.6, 1));

    // A plain solid is its colour over its rectangle, without a bitmap.
    const StageSprite& sprite = scene.sprites[1];
    EXPECT_TRUE(sprite.image.isNull());
    EXPECT_EQ(sprite.fill, qRgba(255, 0, 0, 255));
    EXPECT_EQ(sprite.pixelSize(), QSize(10, 6));
    EXPECT_EQ(sprite.imageOrigin, QPointF(0, 0));
    // The placement maps layer space to composition space. A layer of 10 × 6 centred on (30, 20)
    // begins at (30 - 5, 20 - 3) = (25, 17) and ends at (35, 23).
    EXPECT_EQ(sprite.placement.map(QPointF(0, 0)), QPointF(25, 17));
    EXPECT_EQ(sprite.placement.map(QPointF(10, 6)), QPointF(35, 23));
    // A layer's opacity is in percent, a sprite's runs from 0 to 1.
    EXPECT_DOUBLE_EQ(sprite.opacity, 0.4);
    EXPECT_FALSE(sprite.compositingFilter);

    // The colour stays set on the composition; being transparent is what keeps it out of the
    // scene.
    composition.isTransparent = true;
    EXPECT_FALSE(sceneOf(RenderPlan(composition)).backgroundColor);
}

// The filter names are compared as exact strings, since whoever draws the sprites picks the blend
// by name. Normal gives no filter at all, and add is the one whose name does not follow the
// pattern of the rest.
TEST_F(StageSceneTest, CompositingFilterOfEveryBlendMode)
{
    const struct {
        QMBlendMode mode;
        std::optional<QString> filter;
    } cases[] = {
        {QMBlendMode::normal, std::nullopt},
        {QMBlendMode::multiply, QStringLiteral("multiplyBlendMode")},
        {QMBlendMode::screen, QStringLiteral("screenBlendMode")},
        {QMBlendMode::overlay, QStringLiteral("overlayBlendMode")},
        {QMBlendMode::softLight, QStringLiteral("softLightBlendMode")},
        {QMBlendMode::hardLight, QStringLiteral("hardLightBlendMode")},
        {QMBlendMode::darken, QStringLiteral("darkenBlendMode")},
        {QMBlendMode::lighten, QStringLiteral("lightenBlendMode")},
        {QMBlendMode::difference, QStringLiteral("differenceBlendMode")},
        {QMBlendMode::add, QStringLiteral("additionCompositing")},
    };
    for (const auto& c : cases) {
        Layer layer = solidLayer(QMColor(1, 1, 1, 1), QMSize(4, 4), QPointF(2, 2));
        layer.blendMode = c.mode;
        const StageScene scene = sceneOf(RenderPlan(compositionOf(QMSize(4, 4), {layer})));
        ASSERT_EQ(scene.sprites.size(), 1u);
        EXPECT_EQ(scene.sprites[0].compositingFilter, c.filter) << rawValue(c.mode).toStdString();
    }
}

TEST_F(StageSceneTest, TransformOnlyChangesReuseTheBitmap)
{
    Layer layer = solidLayer(QMColor(0.5, 0.5, 0.5, 1), QMSize(10, 10), QPointF(20, 20));
    layer.effects = {staticEffect()};
    Composition composition = compositionOf(QMSize(40, 40), {layer});
    const StageScene first = sceneOf(RenderPlan(composition));
    ASSERT_EQ(first.sprites.size(), 1u);
    // Copies of a QImage share their cache key, while a newly made image gets another one. Equal
    // keys therefore mean that the very same bitmap was used again, not just one with equal
    // pixels.
    const qint64 bitmap = first.sprites[0].image.cacheKey();

    // Moved, rotated, scaled and renamed, and at another time.
    composition.update(layer.id, [](Layer& l) {
        l.transform.position = AnimatedProperty::fromPoint(10, 25);
        l.transform.rotation = AnimatedProperty::fromDouble(30);
        l.transform.scale = AnimatedProperty::fromPoint(150, 50);
        l.name = QStringLiteral("Renamed");
    });
    // Placement and time change together here. The effect has no keyframes, so neither change may
    // lead to a new bitmap; just the placement has to differ.
    const StageScene moved = sceneOf(RenderPlan(composition), t2);
    ASSERT_EQ(moved.sprites.size(), 1u);
    EXPECT_EQ(moved.sprites[0].image.cacheKey(), bitmap);
    EXPECT_NE(moved.sprites[0].placement, first.sprites[0].placement);

    // A blend mode shapes the layer: a new bitmap and a new filter.
    composition.update(layer.id, [](Layer& l) { l.blendMode = QMBlendMode::screen; });
    const StageScene blended = sceneOf(RenderPlan(composition), t2);
    ASSERT_EQ(blended.sprites.size(), 1u);
    EXPECT_NE(blended.sprites[0].image.cacheKey(), bitmap);
    EXPECT_EQ(blended.sprites[0].compositingFilter, QStringLiteral("screenBlendMode"));
}

// Each layer is shown at t1, at t2 and at t2 once more. The first two scenes must differ exactly
// when the layer changes with time, and the last two must match in every case, so asking again for
// the same time makes no new bitmap.
TEST_F(StageSceneTest, LayersThatChangeWithTimeGetANewBitmapAtANewTime)
{
    Composition inner = compositionOf(QMSize(10, 10), {solidLayer(QMColor(1, 1, 0, 1), QMSize(10, 10), {5, 5})});
    const struct {
        const char* name;
        std::function<Layer()> make;
        // Whether the sprite at t2 must look different from the one at t1.
        bool changes;
    } cases[] = {
        {"static effect",
         [] {
             Layer l = solidLayer(QMColor(0.5, 0.5, 0.5, 1), QMSize(10, 10), {20, 20});
             l.effects = {staticEffect()};
             return l;
         },
         false},
        {"animated effect",
         [] {
             Layer l = solidLayer(QMColor(0.5, 0.5, 0.5, 1), QMSize(10, 10), {20, 20});
             l.effects = {EffectInstance(QStringLiteral("color.brightness"), true,
                                         {{QStringLiteral("amount"), animatedDouble(0, 0.5)}})};
             return l;
         },
         true},
        {"animated mask path",
         [] {
             Layer l = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {20, 20});
             LayerMask mask(MaskPath::rectangle(QMSize(10, 10)));
             // The two keyframes differ just in the last argument, 1 against 4, so the outline is
             // on its way from one to the other at the times looked at.
             mask.path.upsertKeyframe(PropertyValue::fromMaskPath(MaskPath::rectangle(QMSize(10, 10), 1)),
                                      QMTime::zero, InterpolationMode::linear, std::nullopt);
             mask.path.upsertKeyframe(PropertyValue::fromMaskPath(MaskPath::rectangle(QMSize(10, 10), 4)),
                                      QMTime::fromSeconds(seconds), InterpolationMode::linear, std::nullopt);
             l.masks = {mask};
             return l;
         },
         true},
        {"animated mask feather",
         [] {
             Layer l = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {20, 20});
             LayerMask mask(MaskPath::ellipse(QMSize(10, 10)));
             mask.feather = animatedDouble(0, 5);
             l.masks = {mask};
             return l;
         },
         true},
        {"animated crop edge",
         [] {
             Layer l = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {20, 20});
             // A cropped solid is still one colour and has no bitmap. The moving edge shows in the
             // size of the filled rectangle.
             l.crop.right = animatedDouble(0, 8);
             return l;
         },
         true},
        {"animated text reveal",
         [] {
             TextContent text;
             text.string = QStringLiteral("abcdefghijklmnopqrst");
             Layer l(QStringLiteral("Text"), LayerContent::text(text),
                     QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
             l.textReveal = animatedDouble(0, 100);
             return l;
         },
         true},
        {"nested composition",
         [&] {
             // Counts as changing with time although nothing inside `inner` is animated: a nested
             // composition gets a new bitmap at a new time whatever it holds.
             return Layer(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                          QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
         },
         true},
    };
    for (const auto& c : cases) {
        builder().clear();
        const Layer layer = c.make();
        RenderPlan plan(compositionOf(QMSize(40, 40), {layer}));
        // Set for every case, though just the nested layer refers to it. For the others it must
        // make no difference.
        plan.compositionsByID = {{inner.id, inner}};
        const StageScene first = sceneOf(plan, t1);
        const StageScene second = sceneOf(plan, t2);
        ASSERT_EQ(first.sprites.size(), 1u) << c.name;
        ASSERT_EQ(second.sprites.size(), 1u) << c.name;
        // A bitmap, or the rectangle of a fill.
        const auto look = [](const StageSprite& sprite) {
            // A null image has the cache key 0, so two fills would look the same by key alone.
            // Colour, size and origin tell them apart.
            return std::make_tuple(sprite.image.cacheKey(), sprite.fill, sprite.pixelSize(), sprite.imageOrigin.x(),
                                   sprite.imageOrigin.y());
        };
        EXPECT_EQ(look(first.sprites[0]) != look(second.sprites[0]), c.changes) << c.name;
        const StageScene again = sceneOf(plan, t2);
        EXPECT_EQ(look(again.sprites[0]), look(second.sprites[0])) << c.name;
    }
}

// Neither the nested layer nor the time changes between the two scenes. The layer names its
// composition by ID, so the builder has to notice the edit through the plan's table of
// compositions; going by the layer alone, it would show the old picture.
TEST_F(StageSceneTest, EditingANestedCompositionGivesANewBitmapAtTheSameTime)
{
    Composition inner = compositionOf(QMSize(10, 10), {solidLayer(QMColor(1, 1, 0, 1), QMSize(10, 10), {5, 5})});
    const Layer nested(QStringLiteral("Nested"), LayerContent::precomposition(inner.id),
                       QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    RenderPlan plan(compositionOf(QMSize(40, 40), {nested}));
    plan.compositionsByID = {{inner.id, inner}};
    const StageScene before = sceneOf(plan);
    ASSERT_EQ(before.sprites.size(), 1u);
    // The yellow solid covers the whole of the inner 10 × 10 composition, so a pixel in the middle
    // shows it.
    EXPECT_EQ(before.sprites[0].image.pixel(5, 5), qRgba(255, 255, 0, 255));

    // The ID stays the same, so the table below has a changed composition under the old key. With
    // the solid gone, the pixel can turn blue only if the nested picture was made again.
    inner.backgroundColor = QMColor(0, 0, 1, 1);
    inner.layers = CowVector<Layer>();
    plan.compositionsByID = {{inner.id, inner}};
    const StageScene after = sceneOf(plan);
    ASSERT_EQ(after.sprites.size(), 1u);
    EXPECT_EQ(after.sprites[0].image.pixel(5, 5), qRgba(0, 0, 255, 255));
}

TEST_F(StageSceneTest, CacheKeepsOnlyTheLayersOfTheLastScene)
{
    Layer a = solidLayer(QMColor(1, 0, 0, 1), QMSize(10, 10), {10, 10}, QStringLiteral("A"));
    Layer b = solidLayer(QMColor(0, 1, 0, 1), QMSize(10, 10), {20, 20}, QStringLiteral("B"));
    Layer c = solidLayer(QMColor(0, 0, 1, 1), QMSize(10, 10), {30, 30}, QStringLiteral("C"));
    // Sound has no picture: the four layers make three sprites and three cache entries.
    Layer sound(QStringLiteral("Sound"), LayerContent::audio(QUuid::createUuid()),
                QMTimeRange(QMTime::zero, QMTime::fromSeconds(seconds)));
    Composition composition = compositionOf(QMSize(40, 40), {a, b, c, sound});
    EXPECT_EQ(sceneOf(RenderPlan(composition)).sprites.size(), 3u);
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 3u);

    // Solo: only solo layers appear, and the hidden ones lose their bitmaps.
    composition.update(b.id, [](Layer& l) { l.isSolo = true; });
    composition.update(sound.id, [](Layer& l) { l.isSolo = true; }); // sound does not count as solo picture
    const StageScene solo = sceneOf(RenderPlan(composition));
    ASSERT_EQ(solo.sprites.size(), 1u);
    EXPECT_EQ(solo.sprites[0].id, b.id);
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 1u);
    // The one entry left must be that of the solo layer, which the count alone does not show.
    EXPECT_TRUE(StageSceneBuilderProbe::signatureOf(builder(), b.id));

    // Deleting a layer drops its bitmap at the next scene.
    composition.update(b.id, [](Layer& l) { l.isSolo = false; });
    composition.remove(a.id);
    EXPECT_EQ(sceneOf(RenderPlan(composition)).sprites.size(), 2u);
    // The solo scene had already dropped this entry. What is checked here is that it does not come
    // back with c's when the solo ends.
    EXPECT_FALSE(StageSceneBuilderProbe::signatureOf(builder(), a.id));
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 2u);

    builder().clear();
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 0u);
}

// A scene made after edits, from what the builder kept of the last one at
// the same time, is the scene a builder that kept nothing makes. Without a
// layer that follows another, an edit that leaves the same layers shown
// makes the scene from the last one: it shares every other sprite with it.
TEST_F(StageSceneTest, EditsBetweenScenesAtOneTimeShowAsInAFreshScene)
{
    // Four runs: a short list and one with 150 layers in front, each with and without a layer that
    // follows another. Within a run the edits build on one another, so each step starts from the
    // composition that the steps before it left.
    for (const auto& [padding, parented] : {std::pair(size_t(0), true), std::pair(size_t(150), true),
                                            std::pair(size_t(0), false), std::pair(size_t(150), false)}) {
        Layer adjustment(QStringLiteral("Adjust"), LayerContent::adjustment(QMSize(40, 40)),
                         QMTimeRange(QMTime::zero, QMTime::fromSeconds(5)));
        // Starts switched off, as an active adjustment layer would have every scene refused. Two
        // of the later steps switch it on and off again.
        adjustment.isEnabled = false;
        Layer later = solidLayer(QMColor(1, 1, 0, 1), QMSize(10, 10), {5, 35}, QStringLiteral("Later"));
        later.timeRange = QMTimeRange(QMTime::fromSeconds(3), QMTime::fromSeconds(1));
        // Behind layers that never show, the edits reach later parts of a
        // long list.
        std::vector<Layer> layers;
        for (size_t i = 0; i < padding; ++i) {
            Layer hidden = solidLayer(QMColor(0, 0, 0, 1), QMSize(4, 4), {2, 2}, QStringLiteral("Off %1").arg(i));
            hidden.timeRange = QMTimeRange(QMTime::fromSeconds(4), QMTime::fromSeconds(1));
            layers.push_back(hidden);
        }
        layers.push_back(adjustment);
        layers.push_back(later);
        for (int i = 0; i < 6; ++i)
            layers.push_back(solidLayer(QMColor(0.1 * i, 0.5, 0.2, 1), QMSize(8, 8), {5.0 * i + 5, 10},
                                        QStringLiteral("S%1").arg(i)));
        // Counts from behind the padding: 0 is the adjustment layer, 1 the later layer and 2 to 7
        // the solids S0 to S5. It reads `layers` and not the composition, so the numbers still
        // name the same layers after some have been removed or restacked.
        const auto id = [&](size_t i) { return layers[padding + i].id; };
        // The last follows the one that moves.
        if (parented)
            layers.back().parentLayerID = id(5);
        // Edits that leave the same layers shown, each changing one sprite.
        const struct {
            const char* what;
            std::function<void(Composition&)> edit;
            bool oneSprite = false;
        } edits[] = {
            {"a layer's colour",
             [&](Composition& c) {
                 c.update(id(4), [](Layer& l) {
                     l.content = LayerContent::solid(SolidContent(QMColor(0, 0, 1, 1), QMSize(8, 8)));
                 });
             },
             true},
            {"a layer moved",
             [&](Composition& c) {
                 // In the runs with a parent, id(7) follows this layer, so its placement has to
                 // change along with it.
                 c.update(id(5), [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(30, 30); });
             },
             true},
            {"moved again",
             [&](Composition& c) {
                 c.update(id(5), [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(12, 31); });
             },
             true},
            {"its opacity",
             [&](Composition& c) {
                 c.update(id(5), [](Layer& l) { l.transform.opacity = AnimatedProperty::fromDouble(40); });
             },
             true},
            {"its size",
             [&](Composition& c) {
                 c.update(id(5), [](Layer& l) {
                     // Colour and size change in one edit. The new size also shifts the placement,
                     // as the layer's position marks its centre.
                     l.content = LayerContent::solid(SolidContent(QMColor(0.5, 0.5, 0.2, 1), QMSize(12, 6)));
                 });
             },
             true},
            {"a layer moved off the time",
             [&](Composition& c) { c.update(id(6), [](Layer& l) { l.timeRange.start = QMTime::fromSeconds(2); }); }},
            {"a layer moved onto the time",
             [&](Composition& c) { c.update(id(1), [](Layer& l) { l.timeRange.start = QMTime::zero; }); }},
            {"a layer switched off", [&](Composition& c) { c.update(id(3), [](Layer& l) { l.isEnabled = false; }); }},
            {"a layer soloed", [&](Composition& c) { c.update(id(7), [](Layer& l) { l.isSolo = true; }); }},
            {"the solo taken back", [&](Composition& c) { c.update(id(7), [](Layer& l) { l.isSolo = false; }); }},
            {"a layer removed", [&](Composition& c) { c.remove(id(2)); }},
            {"a layer restacked", [&](Composition& c) { c.move(id(5), qint64(padding) + 1); }},
            {"the adjustment layer on",
             [&](Composition& c) { c.update(id(0), [](Layer& l) { l.isEnabled = true; }); }},
            {"the adjustment layer off again",
             [&](Composition& c) { c.update(id(0), [](Layer& l) { l.isEnabled = false; }); }},
        };
        Composition composition = compositionOf(QMSize(40, 40), layers);
        std::optional<StageScene> last = builder().scene(RenderPlan(composition), t1);
        for (const auto& step : edits) {
            step.edit(composition);
            // Made while the builder still holds the last scene, at the same time t1, so it may
            // start from there.
            const std::optional<StageScene> kept = builder().scene(RenderPlan(composition), t1);
            if (kept && last && step.oneSprite) {
                const CowChanges changes = kept->sprites.changesSince(last->sprites, CowSameID{});
                // Without a parent exactly one sprite may differ from the last scene. With one,
                // the scene is not made from the last, so even the colour edit, which touches a
                // single layer, must count as more or fewer than one change.
                EXPECT_EQ(changes.indices.size() == 1, !parented) << step.what << " behind " << padding;
            }
            // An emptied builder has nothing to start from, so the next scene is built in full and
            // serves as the reference.
            builder().clear();
            const std::optional<StageScene> fresh = builder().scene(RenderPlan(composition), t1);
            // The next scene follows from the fresh one.
            last = fresh;
            // While the adjustment layer is on, both are empty. The loop then goes on to the next
            // edit, which starts without a last scene.
            ASSERT_EQ(kept.has_value(), fresh.has_value()) << step.what << " behind " << padding;
            if (!fresh)
                continue;
            ASSERT_EQ(kept->sprites.size(), fresh->sprites.size()) << step.what << " behind " << padding;
            for (size_t i = 0; i < fresh->sprites.size(); ++i) {
                EXPECT_EQ(kept->sprites[i].id, fresh->sprites[i].id) << step.what << " behind " << padding;
                EXPECT_EQ(kept->sprites[i].placement, fresh->sprites[i].placement)
                    << step.what << " behind " << padding;
                // The layers shown here are plain solids, so the image is null on both sides, and
                // the fill, the size and the placement carry the picture. The order of the IDs is
                // checked first, so the same index means the same layer.
                EXPECT_EQ(kept->sprites[i].image, fresh->sprites[i].image) << step.what << " behind " << padding;
                EXPECT_EQ(kept->sprites[i].fill, fresh->sprites[i].fill) << step.what << " behind " << padding;
                EXPECT_EQ(kept->sprites[i].pixelSize(), fresh->sprites[i].pixelSize())
                    << step.what << " behind " << padding;
                EXPECT_EQ(kept->sprites[i].opacity, fresh->sprites[i].opacity) << step.what << " behind " << padding;
                EXPECT_EQ(kept->sprites[i].compositingFilter, fresh->sprites[i].compositingFilter)
                    << step.what << " behind " << padding;
            }
        }
    }
}

// An edit of one layer among many looks again at the part of the list that
// holds it, not at every layer; a scene at another time looks at them all.
TEST_F(StageSceneTest, AnEditIsWalkedThroughItsPartOfTheList)
{
    std::vector<Layer> layers;
    for (int i = 0; i < 400; ++i)
        layers.push_back(
            solidLayer(QMColor(0.2, 0.4, 0.6, 1), QMSize(4, 4), {2.0 + i % 30, 10}, QStringLiteral("S%1").arg(i)));
    Composition composition = compositionOf(QMSize(40, 40), layers);
    sceneOf(RenderPlan(composition));
    // The fixture emptied the builder, so the first scene has no earlier walk to lean on.
    EXPECT_EQ(StageSceneBuilderProbe::walkVisited(builder()), 400u);

    // Solo on one layer hides the 399 others, yet the walk must stay short: what the builder kept
    // about the untouched parts has to tell it whether they hold a solo layer.
    composition.update(layers[300].id, [](Layer& l) { l.isSolo = true; });
    const StageScene soloed = sceneOf(RenderPlan(composition));
    // The edit falls within one part of the list, so the bound is the size of a part, however many
    // layers there are.
    EXPECT_LE(StageSceneBuilderProbe::walkVisited(builder()), CowVector<Layer>::partSize);
    ASSERT_EQ(soloed.sprites.size(), 1u);
    EXPECT_EQ(soloed.sprites[0].id, layers[300].id);

    composition.update(layers[300].id, [](Layer& l) { l.isSolo = false; });
    // The 399 other layers come back, again without a visit to every one of them.
    EXPECT_EQ(sceneOf(RenderPlan(composition)).sprites.size(), 400u);
    EXPECT_LE(StageSceneBuilderProbe::walkVisited(builder()), CowVector<Layer>::partSize);

    // Which layers show depends on the time, so what was kept for t1 does not answer for 2 s.
    sceneOf(RenderPlan(composition), QMTime::fromSeconds(2));
    EXPECT_EQ(StageSceneBuilderProbe::walkVisited(builder()), 400u);
}

TEST_F(StageSceneTest, BitmapsCoverTheImageOrThreeTimesTheLayerWhenUnbounded)
{
    const imaging::Pixel red = imaging::makePixel(255, 0, 0, 255);
    // Unbounded: the layer rectangle grown by a layer width and height on each side.
    const auto unbounded = StageSceneBuilderProbe::bitmapOf(GeneratedImage(imaging::Image::constant(red), {10, 6}));
    ASSERT_TRUE(unbounded);
    // A layer of 10 × 6 gives (10 + 2 × 10) × (6 + 2 × 6) = 30 × 18, with its corner at (-10, -6).
    // The two pixels read below are opposite corners, so the colour fills the whole bitmap.
    EXPECT_EQ(unbounded->first.size(), QSize(30, 18));
    EXPECT_EQ(unbounded->second, QPointF(-10, -6));
    EXPECT_EQ(unbounded->first.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(unbounded->first.pixel(29, 17), qRgba(255, 0, 0, 255));
    // A fractional layer size is rounded outwards.
    const auto fractional =
        StageSceneBuilderProbe::bitmapOf(GeneratedImage(imaging::Image::constant(red), {2.5, 1.5}));
    ASSERT_TRUE(fractional);
    // The grown rectangle runs from (-2.5, -1.5) to (5, 3). Rounded outwards it runs from (-3, -2)
    // to (5, 3), which is 8 × 5.
    EXPECT_EQ(fractional->first.size(), QSize(8, 5));
    EXPECT_EQ(fractional->second, QPointF(-3, -2));
    // A layer without width has no area to grow from, so there is no bitmap.
    EXPECT_FALSE(StageSceneBuilderProbe::bitmapOf(GeneratedImage(imaging::Image::constant(red), {0, 6})));

    // A raster finer than the layer comes back at one pixel per layer pixel.
    QImage fine(40, 20, QImage::Format_ARGB32_Premultiplied);
    fine.fill(qRgba(0, 0, 255, 255));
    const auto resampled =
        StageSceneBuilderProbe::bitmapOf(GeneratedImage(imaging::Image::fromQImage(fine), {20, 10}, 0.5));
    ASSERT_TRUE(resampled);
    // At 0.5 layer pixels for each raster pixel, 40 × 20 becomes 20 × 10.
    EXPECT_EQ(resampled->first.size(), QSize(20, 10));
    EXPECT_EQ(resampled->second, QPointF(0, 0));
    EXPECT_EQ(resampled->first.pixel(10, 5), qRgba(0, 0, 255, 255));

    // Effects that spread beyond the layer place the bitmap's corner below and left of it.
    Layer blurred = solidLayer(QMColor(1, 1, 1, 1), QMSize(10, 10), {20, 20});
    blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                      {{QStringLiteral("radius"), AnimatedProperty::fromDouble(3)},
                                       {QStringLiteral("spread"), AnimatedProperty::fromBool(true)}})};
    const StageScene scene = sceneOf(RenderPlan(compositionOf(QMSize(40, 40), {blurred})));
    ASSERT_EQ(scene.sprites.size(), 1u);
    const StageSprite& sprite = scene.sprites[0];
    EXPECT_LT(sprite.imageOrigin.x(), 0);
    EXPECT_LT(sprite.imageOrigin.y(), 0);
    // A whole-numbered origin keeps the bitmap's pixels in line with those of the layer. The blur
    // spreads alike on both sides, so an origin of -n goes with a width of 10 + 2n.
    EXPECT_EQ(sprite.imageOrigin.x(), std::round(sprite.imageOrigin.x()));
    EXPECT_EQ(sprite.image.width(), 10 - 2 * int(sprite.imageOrigin.x()));
    // The layer size, not the bitmap's, places the layer.
    EXPECT_EQ(sprite.placement.map(QPointF(0, 0)), QPointF(15, 15));
}

TEST_F(StageSceneTest, PreferenceReadsBooleansAndDefaultsToOn)
{
    ScratchSettings scratch;
    ASSERT_TRUE(scratch.isValid());
    // The text "false" has to work like the boolean, since settings kept in a text file can come
    // back as strings. A value of another kind, even the number 0, is treated like an unset one
    // and leaves the preference on.
    const struct {
        const char* name;
        // Without a value the key is removed, which differs from storing false: unset means on.
        std::optional<QVariant> stored;
        bool enabled;
    } cases[] = {
        {"unset", std::nullopt, true},
        {"false", QVariant(false), false},
        {"true", QVariant(true), true},
        {"text false", QVariant(QStringLiteral("false")), false},
        {"not a boolean", QVariant(QStringLiteral("sometimes")), true},
        {"a number", QVariant(0), true},
    };
    // Asked for and not assumed, as an earlier read in the same process may already have settled
    // the value.
    bool previous = StageSceneBuilder::isEnabled();
    for (const auto& c : cases) {
        {
            // QSettings writes what is pending at the latest when it is destroyed. The inner scope
            // ends it before the preference is read again.
            QSettings settings = ScratchSettings::settings();
            if (c.stored)
                settings.setValue(StageSceneBuilder::preferenceKey, *c.stored);
            else
                settings.remove(StageSceneBuilder::preferenceKey);
        }
        // Kept from the last read until told to read again.
        EXPECT_EQ(StageSceneBuilder::isEnabled(), previous) << c.name;
        StageSceneBuilder::reloadPreference();
        EXPECT_EQ(StageSceneBuilder::isEnabled(), c.enabled) << c.name;
        // The next case must still see this value after it has written its own and before it
        // reloads.
        previous = c.enabled;
    }
}

// The stage draws the sprites with the platform painter; the rendered frame
// comes from the frame compositor. Both must show the same picture.
TEST_F(StageSceneTest, PaintedSceneAgreesWithTheRenderedFrame)
{
    const QSize size(160, 120);
    Layer base = solidLayer(QMColor(0.9, 0.6, 0.2, 1), QMSize(120, 80), {70, 60}, QStringLiteral("Base"));
    Layer rotated = solidLayer(QMColor(0.1, 0.7, 0.3, 1), QMSize(50, 30), {100, 70}, QStringLiteral("Rotated"));
    rotated.transform.rotation = AnimatedProperty::fromDouble(30);
    Layer multiply = solidLayer(QMColor(0.4, 0.5, 0.9, 1), QMSize(60, 60), {50, 50}, QStringLiteral("Multiply"));
    multiply.blendMode = QMBlendMode::multiply;
    multiply.transform.opacity = AnimatedProperty::fromDouble(70);
    Layer screen = solidLayer(QMColor(0.8, 0.2, 0.5, 1), QMSize(70, 40), {110, 40}, QStringLiteral("Screen"));
    screen.blendMode = QMBlendMode::screen;
    screen.transform.opacity = AnimatedProperty::fromDouble(60);
    Layer add = solidLayer(QMColor(0.3, 0.3, 0.1, 1), QMSize(40, 40), {40, 90}, QStringLiteral("Add"));
    add.blendMode = QMBlendMode::add;
    add.transform.opacity = AnimatedProperty::fromDouble(50);
    Layer masked = solidLayer(QMColor(1, 1, 1, 1), QMSize(30, 30), {130, 95}, QStringLiteral("Masked"));
    masked.masks = {LayerMask(MaskPath::ellipse(QMSize(30, 30)))};
    // Scale is in percent: 1.2 times the width and 0.8 times the height, so the masked bitmap is
    // resampled when it is drawn.
    masked.transform.scale = AnimatedProperty::fromPoint(120, 80);
    // Its blur spreads beyond the layer: the bitmap starts below and left of it.
    Layer blurred = solidLayer(QMColor(1, 0.9, 0.3, 1), QMSize(16, 12), {140, 20}, QStringLiteral("Blurred"));
    blurred.effects = {EffectInstance(QStringLiteral("blur.gaussian"), true,
                                      {{QStringLiteral("radius"), AnimatedProperty::fromDouble(3)},
                                       {QStringLiteral("spread"), AnimatedProperty::fromBool(true)}})};
    const RenderPlan plan(compositionOf(QMSize(size.width(), size.height()),
                                        {blurred, masked, add, screen, multiply, rotated, base},
                                        QMColor(0.15, 0.2, 0.35, 1)));

    const StageScene scene = sceneOf(plan);
    ASSERT_EQ(scene.sprites.size(), 7u);
    QImage painted(size, QImage::Format_ARGB32_Premultiplied);
    const QMColor bg = *scene.backgroundColor;
    // The background is not one of the sprites, so it has to be laid down before they are drawn.
    painted.fill(QColor::fromRgbF(float(bg.red), float(bg.green), float(bg.blue), float(bg.alpha)));
    {
        QPainter painter(&painted);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Composition space is y up; the picture's rows run downwards.
        const QTransform toPicture(1, 0, 0, -1, 0, size.height());
        // Sprites come bottom first. The order matters, because the blend modes depend on what
        // already lies beneath.
        for (const StageSprite& sprite : scene.sprites) {
            // Bitmap rows run downwards from the top of the bitmap, which
            // lies `height` above its origin in layer space.
            const QTransform toLayer(1, 0, 0, -1, sprite.imageOrigin.x(),
                                     sprite.imageOrigin.y() + sprite.pixelSize().height());
            // Qt applies the left factor first: bitmap to layer, layer to composition, composition
            // to picture. For a bitmap 30 high with its origin at 0, row 0 goes to layer y = 30
            // and row 30 to y = 0, and the last step flips the direction back.
            painter.setTransform(toLayer * sprite.placement * toPicture);
            // A plain solid comes as its colour over its rectangle.
            QImage source = sprite.image;
            if (sprite.fill) {
                EXPECT_TRUE(source.isNull());
                source = QImage(sprite.fillSize, QImage::Format_ARGB32_Premultiplied);
                // The fill holds premultiplied components while QColor takes plain ones, so they
                // are converted first; otherwise a translucent colour would be darkened twice.
                source.fill(QColor::fromRgba(qUnpremultiply(*sprite.fill)));
            }
            QImage bitmap = source;
            painter.setOpacity(sprite.opacity);
            QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
            if (sprite.compositingFilter == QStringLiteral("multiplyBlendMode")) {
                mode = QPainter::CompositionMode_Multiply;
            } else if (sprite.compositingFilter == QStringLiteral("screenBlendMode")) {
                mode = QPainter::CompositionMode_Screen;
            } else if (sprite.compositingFilter == QStringLiteral("additionCompositing")) {
                // The painter's Plus mixes the clipped sum with what lies
                // beneath by the opacity; an added layer adds its faded
                // pixels instead, so fade the bitmap first.
                mode = QPainter::CompositionMode_Plus;
                // QImage shares its pixels until one copy is written to. Clearing `bitmap` gives
                // it pixels of its own and leaves `source` whole to draw from.
                bitmap.fill(Qt::transparent);
                // This painter ends with the branch, so it has let go of the bitmap before the
                // outer painter draws it.
                QPainter fader(&bitmap);
                fader.setOpacity(sprite.opacity);
                fader.drawImage(0, 0, source);
                // The opacity is in the bitmap by now; left on the painter as well, it would fade
                // the layer twice.
                painter.setOpacity(1);
            } else {
                // The layers here are normal, multiply, screen or add, so a filter that reaches
                // this branch is one the test did not expect.
                EXPECT_FALSE(sprite.compositingFilter);
            }
            painter.setCompositionMode(mode);
            // Drawn at the origin, because the transform already holds the sprite's place.
            painter.drawImage(QPointF(0, 0), bitmap);
        }
    }

    const QImage rendered = FrameCompositor::composeFrame(plan, t1, {}).toQImage();
    ASSERT_EQ(rendered.size(), size);
    double total = 0;
    int worst = 0;
    int offByMore = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = painted.pixel(x, y);
            const QRgb b = rendered.pixel(x, y);
            // The largest difference among the four channels, so an error in one of them is not
            // averaged away by the other three.
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            total += d;
            worst = std::max(worst, d);
            offByMore += d > 4 ? 1 : 0;
        }
    }
    // 160 × 120 makes 19200 pixels, so fewer than 192 may be off by more than 4 steps of 255, and
    // the mean must stay under 0.75 of a step.
    const int pixels = size.width() * size.height();
    // Antialiased edges may differ a little more; everywhere else they agree.
    EXPECT_LT(total / pixels, 0.75);
    EXPECT_LT(offByMore, pixels / 100) << "worst " << worst;
}

// A layer of one colour throughout is shown by its colour alone; whatever
// else shapes its pixels gives it a bitmap.
TEST_F(StageSceneTest, PlainSolidsNeedNoBitmap)
{
    const QMColor red(1, 0, 0, 1);
    const struct {
        const char* name;
        std::function<void(Layer&)> change;
        bool fill;
        // What the sprite should measure. An invalid size means it is not checked, as the extent
        // of a text depends on the fonts.
        QSize size;
    } cases[] = {
        {"plain", [](Layer&) {}, true, QSize(20, 10)},
        {"cropped", [](Layer& l) { l.crop[LayerCrop::Edge::left] = AnimatedProperty::fromDouble(5); }, true,
         QSize(15, 10)},
        {"masked", [](Layer& l) { l.masks = {LayerMask(MaskPath::ellipse(QMSize(20, 10)))}; }, false, QSize(20, 10)},
        {"with an effect", [](Layer& l) { l.effects = {staticEffect()}; }, false, QSize(20, 10)},
        {"text", [](Layer& l) { l.content = LayerContent::text(TextContent()); }, false, QSize()},
    };
    for (const auto& c : cases) {
        // bitmapBytes() below covers all that the builder holds, so nothing may be left from the
        // case before.
        builder().clear();
        Layer layer = solidLayer(red, QMSize(20, 10), {20, 20});
        c.change(layer);
        const RenderPlan plan(compositionOf(QMSize(40, 40), {layer}));
        const StageScene scene = sceneOf(plan);
        ASSERT_EQ(scene.sprites.size(), 1u) << c.name;
        const StageSprite& sprite = scene.sprites[0];
        EXPECT_EQ(sprite.fill.has_value(), c.fill) << c.name;
        EXPECT_EQ(sprite.image.isNull(), c.fill) << c.name;
        if (c.size.isValid()) {
            EXPECT_EQ(sprite.pixelSize(), c.size) << c.name;
        }
        // With a single sprite, the bytes held are those of its bitmap, or none for a fill.
        EXPECT_EQ(builder().bitmapBytes(), c.fill ? 0 : sprite.image.sizeInBytes()) << c.name;
        if (c.fill) {
            EXPECT_EQ(sprite.fill, qRgba(255, 0, 0, 255)) << c.name;
            // Where its pixels lie in the frame, as a bitmap's would.
            const QImage rendered = FrameCompositor::composeFrame(plan, t1, {}).toQImage();
            // Half a pixel in from the corner is the middle of the first pixel, and 39 - y turns a
            // height into a row of the 40-row frame. The plain solid starts at (10, 15), so the
            // point is (10.5, 15.5), found in column 10, row 39 - 15 = 24. With 5 cropped from the
            // left it is column 15.
            const QPointF corner = sprite.placement.map(sprite.imageOrigin + QPointF(0.5, 0.5));
            EXPECT_EQ(rendered.pixel(int(corner.x()), 39 - int(corner.y())), qRgba(255, 0, 0, 255)) << c.name;
            // One pixel further left, (9.5, 15.5) for the plain solid, the frame must already show
            // the black background. Together the two pixels pin down the rectangle's left edge.
            const QPointF before = sprite.placement.map(sprite.imageOrigin - QPointF(0.5, -0.5));
            EXPECT_EQ(rendered.pixel(int(before.x()), 39 - int(before.y())), qRgba(0, 0, 0, 255)) << c.name;
        }
    }
}

// Whatever the composition holds, the bitmaps a scene keeps stay within the
// budget: a scene that would need more is refused and keeps nothing, and is
// shown again once it fits.
TEST_F(StageSceneTest, TheBitmapsStayWithinTheBudget)
{
    // The mask rules out a plain fill, so each of these layers needs a bitmap of its own.
    const auto masked = [](int i) {
        Layer layer =
            solidLayer(QMColor(0.2, 0.3, 0.9, 1), QMSize(20, 20), {10.0 + i, 20}, QStringLiteral("Masked %1").arg(i));
        layer.masks = {LayerMask(MaskPath::ellipse(QMSize(20, 20)))};
        return layer;
    };
    std::vector<Layer> layers;
    for (int i = 0; i < 3; ++i)
        layers.push_back(masked(i));
    // Plain solids, as many as one likes, cost no bitmap.
    for (int i = 0; i < 200; ++i)
        layers.push_back(
            solidLayer(QMColor(0.9, 0.1, 0.1, 1), QMSize(40, 40), {20, 20}, QStringLiteral("S%1").arg(i)));
    Composition composition = compositionOf(QMSize(40, 40), layers);
    // 20 × 20 pixels of 4 bytes make 1600 bytes.
    const qint64 one = qint64(20) * 20 * 4;
    // 4800 bytes, exactly what the three masked layers need: a scene that fills the budget to the
    // last byte is still shown.
    StageSceneBuilderProbe::setSpriteBudget(builder(), 3 * one);

    // Three masked layers and 200 plain ones. The plain ones are larger, at 40 × 40, but add
    // nothing to the bytes.
    EXPECT_EQ(sceneOf(RenderPlan(composition)).sprites.size(), 203u);
    EXPECT_EQ(builder().bitmapBytes(), 3 * one);

    const Layer fourth = masked(3);
    composition.insert(fourth, 0);
    // A fourth bitmap would bring the need to 6400 bytes.
    EXPECT_FALSE(builder().scene(RenderPlan(composition), t1));
    // The three bitmaps that did fit go as well. A refusal over the budget empties the cache,
    // unlike one for an adjustment layer, which leaves it as it was.
    EXPECT_EQ(builder().bitmapBytes(), 0);
    EXPECT_EQ(StageSceneBuilderProbe::cacheSize(builder()), 0u);
    // Asked again (a drag step that changed another layer): still refused.
    composition.update(layers[10].id, [](Layer& l) { l.transform.position = AnimatedProperty::fromPoint(5, 5); });
    // layers[10] is one of the plain solids, so moving it does not change what the bitmaps need.
    // An empty cache must not make the builder take the scene for one that fits.
    EXPECT_FALSE(builder().scene(RenderPlan(composition), t1));
    EXPECT_EQ(builder().bitmapBytes(), 0);

    // Within the budget again: shown, and what it keeps is what it shows.
    composition.update(fourth.id, [](Layer& l) { l.isEnabled = false; });
    // A layer that is switched off needs no bitmap, so the need is back at 4800 bytes.
    const std::optional<StageScene> back = builder().scene(RenderPlan(composition), t1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sprites.size(), 203u);
    EXPECT_EQ(builder().bitmapBytes(), 3 * one);

    // One layer larger than the whole budget is refused too.
    StageSceneBuilderProbe::setSpriteBudget(builder(), one - 1);
    // The budget is now 1599 bytes against the 1600 that this single layer needs.
    EXPECT_FALSE(builder().scene(RenderPlan(compositionOf(QMSize(40, 40), {masked(9)})), t1));
    EXPECT_EQ(builder().bitmapBytes(), 0);
}
