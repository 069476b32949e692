/*
 * Checks when a render plan counts as still, and for which pairs of times it then gives the same
 * picture. Both tests start from the same two solids, one of them shown only part of the time. The
 * first compares times on either side of that layer's start and end; the second applies one change
 * per case to a fresh plan and expects both questions to get the same answer.
 */
#include "render/StillPicture.h"

#include "render/CompositionFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace fixtures;

namespace {

QMTime at(double s)
{
    return QMTime::fromSeconds(s);
}

// Moves 40 to the right in 4 s at constant speed: x is 10 at 0 s, 30 at 2 s and 50 at 4 s.
AnimatedProperty moving()
{
    return AnimatedProperty(PropertyValue::fromPoint({10, 10}),
                            {Keyframe(at(0), PropertyValue::fromPoint({10, 10}), InterpolationMode::linear),
                             Keyframe(at(4), PropertyValue::fromPoint({50, 10}), InterpolationMode::linear)});
}

// A solid shown for the whole composition below one shown from 1 s to 3 s.
Composition twoSolids()
{
    Layer late = solidLayer(QMColor(1, 0, 0, 1), QMSize(20, 20), {20, 20}, QStringLiteral("Late"));
    // The second value is a duration, not an end: starting at 1 s and lasting 2 s, the layer ends
    // at 3 s.
    late.timeRange = QMTimeRange(at(1), at(2));
    return compositionOf(QMSize(64, 48), {late, solidLayer(QMColor(0, 0, 1, 1), QMSize(64, 48), {32, 24})});
}

} // namespace

TEST(StillPictureTest, SolidsDrawTheSamePictureUntilALayerStartsOrEnds)
{
    // The braces matter: with parentheses the line would declare a function.
    const StillPicture still{RenderPlan(twoSolids())};
    ASSERT_TRUE(still.isStill());
    // The start belongs to the layer and the end does not: 0.9 and 1 differ, as do 2.9 and 3,
    // while 3 and 9 are both after it.
    const struct {
        double a, b;
        bool same;
    } cases[] = {
        {0, 0.9, true},  {1.2, 2.9, true}, {3, 9, true}, {0.9, 1, false}, // the late one starts at 1
        {2.9, 3, false},                                                  // and ends at 3
        {0.5, 4, true}, // hidden at both times, whatever it showed between
    };
    for (const auto& c : cases) {
        EXPECT_EQ(still.samePicture(at(c.a), at(c.b)), c.same) << c.a << " " << c.b;
        // Asked the other way round too, since the order of the two times must not matter.
        EXPECT_EQ(still.samePicture(at(c.b), at(c.a)), c.same) << c.b << " " << c.a;
    }
}

TEST(StillPictureTest, AnythingThatChangesWithTimeIsNeverStill)
{
    const struct {
        const char* what;
        std::function<void(RenderPlan&)> change;
        bool still;
    } cases[] = {
        {"a keyframed position",
         [](RenderPlan& p) {
             p.composition.update(p.composition.layers[0].id, [](Layer& l) { l.transform.position = moving(); });
         },
         false},
        {"a keyframed mask feather",
         [](RenderPlan& p) {
             p.composition.update(p.composition.layers[0].id, [](Layer& l) {
                 LayerMask mask(MaskPath::rectangle(QMSize(10, 10)));
                 mask.feather =
                     AnimatedProperty(PropertyValue::fromDouble(0),
                                      {Keyframe(at(0), PropertyValue::fromDouble(0), InterpolationMode::linear),
                                       Keyframe(at(1), PropertyValue::fromDouble(5), InterpolationMode::linear)});
                 l.masks.push_back(mask);
             });
         },
         false},
        {"an effect",
         [](RenderPlan& p) {
             // No keyframe is set here; having an effect is enough.
             p.composition.update(p.composition.layers[0].id,
                                  [](Layer& l) { l.effects = {EffectInstance(QStringLiteral("blur.gaussian"))}; });
         },
         false},
        {"a fade in",
         [](RenderPlan& p) { p.composition.update(p.composition.layers[0].id, [](Layer& l) { l.fadeIn = at(0.5); }); },
         false},
        {"a fade out",
         [](RenderPlan& p) {
             // The fade sits on the second layer, so a check of the first layer alone would miss
             // it.
             p.composition.update(p.composition.layers[1].id, [](Layer& l) { l.fadeOut = at(0.5); });
         },
         false},
        {"motion blur", [](RenderPlan& p) { p.composition.motionBlurEnabled = true; }, false},
        {"footage", [](RenderPlan& p) { p.videoTrackIDs.emplace(p.composition.layers[0].id, 2); }, false},
        {"a text layer",
         [](RenderPlan& p) {
             // This layer lasts from 0 to 1 s and is over by the times compared below, yet the
             // plan as a whole is no longer still.
             p.composition.insert(Layer(QStringLiteral("T"), LayerContent::text(TextContent()), {at(0), at(1)}), 0);
         },
         false},
        {"a parent that draws nothing but moves",
         [](RenderPlan& p) {
             Layer sound(QStringLiteral("A"), LayerContent::audio(QUuid::createUuid()), {at(0), at(9)});
             sound.transform.position = moving();
             p.composition.insert(sound, 0);
         },
         false},
        {"a static mask, a crop and a solo switch",
         [](RenderPlan& p) {
             // None of these values has keyframes, so they alter the picture but not from one time
             // to another.
             p.composition.update(p.composition.layers[0].id, [](Layer& l) {
                 l.masks.push_back(LayerMask(MaskPath::ellipse(QMSize(10, 10))));
                 l.crop[LayerCrop::Edge::left] = AnimatedProperty::fromDouble(3);
                 l.isSolo = true;
             });
         },
         true},
        {"the blank canvas track", [](RenderPlan& p) { p.canvasTrackID = 1; }, true},
    };
    for (const auto& c : cases) {
        // A new plan for each case keeps one change from leaking into the next, and the change is
        // made before the StillPicture is built from it.
        RenderPlan plan(twoSolids());
        c.change(plan);
        const StillPicture still(plan);
        EXPECT_EQ(still.isStill(), c.still) << c.what;
        // Both times lie within the 1 s to 3 s of the late solid, so no layer of the base
        // composition starts or ends between them and the answer depends on stillness alone.
        EXPECT_EQ(still.samePicture(at(1.2), at(1.3)), c.still) << c.what;
    }
}
