/*
 * Checks the effect catalog from the outside: what it lists and in which order, how stored values
 * are read, and what the blur and colour effects draw. The drawing tests pass a small picture
 * through draw(), which finds an effect by identifier and calls its apply function with values and
 * a render scale. The result is then compared with the same imaging filter called directly, with
 * the input's own pixel storage, or with numbers worked out by hand. Expectations sit in tables
 * indexed by catalog position, so adding or moving an effect means changing the ordered list and
 * the grouping positions together.
 */
#include "EffectTestSupport.h"

#include "effects/EffectCatalog.h"
#include "effects/EffectImageSteps.h"
#include "effects/EffectPresets.h"

#include "platform/image/ColorAdjust.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/MotionBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using imaging::Image;
using namespace effecttest;

namespace {

TEST(EffectCatalog, ListsTheNineteenEffectsInOrder)
{
    // The row order is part of the expectation, because row i is compared with catalog entry i. A
    // correct effect in the wrong place fails.
    const struct {
        const char* id;
        const char* name;
        EffectCategory category;
    } expected[] = {
        {"blur.gaussian", "Gaussian Blur", EffectCategory::blur},
        {"blur.directional", "Directional Blur", EffectCategory::blur},
        {"sharpen", "Sharpen", EffectCategory::blur},
        {"color.brightness", "Brightness", EffectCategory::color},
        {"color.contrast", "Contrast", EffectCategory::color},
        {"color.exposure", "Exposure", EffectCategory::color},
        {"color.saturation", "Saturation", EffectCategory::color},
        {"color.hue", "Hue", EffectCategory::color},
        {"color.temperature", "Temperature & Tint", EffectCategory::color},
        {"color.blackAndWhite", "Black & White", EffectCategory::stylize},
        {"stylize.minimax", "Minimax", EffectCategory::stylize},
        {"stylize.dropShadow", "Drop Shadow", EffectCategory::stylize},
        {"stylize.cartoon", "Cartoon", EffectCategory::stylize},
        {"stylize.mosaic", "Mosaic", EffectCategory::stylize},
        {"stylize.findEdges", "Find Edges", EffectCategory::stylize},
        {"stylize.posterize", "Posterize", EffectCategory::stylize},
        {"stylize.glow", "Glow", EffectCategory::stylize},
        {"key.chroma", "Chroma Key", EffectCategory::keying},
        {"key.luma", "Luma Key", EffectCategory::keying},
    };
    const auto& all = EffectCatalog::all();
    // This has to stop the test on a mismatch: the loop runs to the catalog's size and would read
    // past the end of the table if the catalog were longer.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, QString::fromUtf8(expected[i].id)) << i;
        EXPECT_EQ(all[i].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(all[i].category, expected[i].category) << i;
        EXPECT_NE(all[i].apply, nullptr) << i;
        // The listed entries carry their presets, and these must equal what EffectPresets returns
        // for the same identifier, so the two sources cannot drift apart.
        EXPECT_EQ(all[i].presets, EffectPresets::presets(all[i].id)) << i;
    }
    // Compares addresses, not contents: a second call must return the same list object, so
    // references and descriptor pointers into it are not tied to one call.
    EXPECT_EQ(&EffectCatalog::all(), &all);
}

TEST(EffectCatalog, LooksEffectsUpByExactIdentifier)
{
    const EffectDescriptor* blur = EffectCatalog::descriptor(QStringLiteral("blur.gaussian"));
    // A null result must end the test here, since the following lines dereference the pointer.
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->name, QStringLiteral("Gaussian Blur"));
    ASSERT_EQ(blur->presets.size(), 4u);
    EXPECT_EQ(blur->presets[0].name, QStringLiteral("Soft"));
    // The catalog's statics carry no presets; the list does.
    EXPECT_TRUE(EffectCatalog::gaussianBlur().presets.empty());
    // Near misses that must all give null: wrong case, an empty string, a bare prefix and a
    // trailing space. The lookup therefore neither trims, folds case nor matches part of an
    // identifier.
    for (const char* missing : {"blur.Gaussian", "", "blur", "blur.gaussian "})
        EXPECT_EQ(EffectCatalog::descriptor(QString::fromUtf8(missing)), nullptr) << missing;
}

TEST(EffectCatalog, GroupsEffectsByCategoryInCatalogOrder)
{
    // Each row gives a category's slice of the full list. The slices join without gaps: 0 to 2, 3
    // to 8, 9 to 16 and 17 to 18, which adds up to 3 + 6 + 8 + 2 = 19 effects.
    const struct {
        EffectCategory category;
        size_t first, count;
    } cases[] = {{EffectCategory::blur, 0, 3},
                 {EffectCategory::color, 3, 6},
                 {EffectCategory::stylize, 9, 8},
                 {EffectCategory::keying, 17, 2}};
    const auto& all = EffectCatalog::all();
    for (const auto& c : cases) {
        const auto group = EffectCatalog::descriptors(c.category);
        // The size is settled first, because the loop indexes the group up to the expected count.
        ASSERT_EQ(group.size(), c.count) << rawValue(c.category).toStdString();
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(group[i].id, all[c.first + i].id);
    }
    // The identifier starts with "color." yet the effect belongs to stylize. Grouping follows the
    // category field, so it must not be derived from the identifier's prefix.
    EXPECT_EQ(EffectCatalog::descriptors(EffectCategory::stylize).front().id, QStringLiteral("color.blackAndWhite"));
}

TEST(EffectCatalog, ParametersOfTheBlurAndColourEffects)
{
    using P = EffectParameterDescriptor;
    // Whole descriptors are compared, so a changed label, default or range, or a different
    // parameter order, fails. The final true on the two blur lengths marks them as scaling with
    // the resolution; the colour sliders leave it out and so stay the same at any render scale.
    const struct {
        const EffectDescriptor& effect;
        std::vector<P> parameters;
    } cases[] = {
        {EffectCatalog::gaussianBlur(),
         {P::slider(QStringLiteral("radius"), QStringLiteral("Radius"), 12, 0, 200, true),
          P::toggle(QStringLiteral("spread"), QStringLiteral("Spread Outside Box"), false)}},
        {EffectCatalog::directionalBlur(),
         {P::slider(QStringLiteral("radius"), QStringLiteral("Length"), 20, 0, 200, true),
          P::angle(QStringLiteral("angle"), QStringLiteral("Direction"), 0),
          P::toggle(QStringLiteral("spread"), QStringLiteral("Spread Outside Box"), false)}},
        {EffectCatalog::sharpen(), {P::slider(QStringLiteral("amount"), QStringLiteral("Amount"), 0.4, 0, 2)}},
        {EffectCatalog::brightness(), {P::slider(QStringLiteral("amount"), QStringLiteral("Brightness"), 0, -1, 1)}},
        {EffectCatalog::contrast(), {P::slider(QStringLiteral("amount"), QStringLiteral("Contrast"), 1, 0, 4)}},
        {EffectCatalog::exposure(), {P::slider(QStringLiteral("ev"), QStringLiteral("Exposure (EV)"), 0, -4, 4)}},
        {EffectCatalog::saturation(), {P::slider(QStringLiteral("amount"), QStringLiteral("Saturation"), 1, 0, 3)}},
        {EffectCatalog::hue(), {P::angle(QStringLiteral("angle"), QStringLiteral("Hue Shift"), 0)}},
        {EffectCatalog::temperature(),
         {P::slider(QStringLiteral("temperature"), QStringLiteral("Temperature"), 6500, 2000, 11000),
          P::slider(QStringLiteral("tint"), QStringLiteral("Tint"), 0, -150, 150)}},
        {EffectCatalog::blackAndWhite(), {P::slider(QStringLiteral("amount"), QStringLiteral("Amount"), 1, 0, 1)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.effect.parameters, c.parameters) << c.effect.id.toStdString();
    // Both blurs list a parameter equal to this shared one, so a change to it has to be matched in
    // both rows above.
    EXPECT_EQ(EffectCatalog::spreadParameter(),
              P::toggle(QStringLiteral("spread"), QStringLiteral("Spread Outside Box"), false));
}

TEST(EffectCatalog, EveryPresetSetsParametersOfItsEffectWithValuesOfTheirKind)
{
    for (const EffectDescriptor& effect : EffectCatalog::all()) {
        // The set is created anew for each effect: preset names must be unique within one effect,
        // while different effects may reuse a name.
        std::set<QString> names;
        for (const EffectPreset& preset : effect.presets) {
            EXPECT_TRUE(names.insert(preset.name).second)
                << effect.id.toStdString() << " " << preset.name.toStdString();
            for (const auto& [id, value] : preset.values) {
                // Preset values are keyed by parameter identifier. A misspelt key would find no
                // parameter, and the assertion then stops before the default value is read through
                // a null pointer.
                const EffectParameterDescriptor* parameter = effect.parameter(id);
                ASSERT_NE(parameter, nullptr) << effect.id.toStdString() << " " << id.toStdString();
                // The parameter's default value stands for its kind, so a preset that stores, say,
                // a colour where the default is a number is caught here.
                EXPECT_TRUE(value.isCompatible(parameter->defaultValue))
                    << effect.id.toStdString() << " " << id.toStdString();
            }
        }
    }
}

TEST(EffectCatalog, ValueReadersFallBackToTheDefault)
{
    // One entry of each kind, so that every reader below can be tried on matching, convertible and
    // unsuitable values.
    const EffectValues values = {{QStringLiteral("n"), number(2.5)},
                                 {QStringLiteral("i"), PropertyValue::fromInteger(3)},
                                 {QStringLiteral("on"), flag(true)},
                                 {QStringLiteral("c"), PropertyValue::fromColor(QMColor(1, 0, 0))},
                                 {QStringLiteral("t"), PropertyValue::fromText(QStringLiteral("x"))}};
    EXPECT_EQ(EffectCatalog::doubleValue(values, QStringLiteral("n"), 7), 2.5);
    // Integers and booleans convert to a double (3 gives 3, true gives 1). A colour or an absent
    // entry gives the caller's fallback of 7.
    EXPECT_EQ(EffectCatalog::doubleValue(values, QStringLiteral("i"), 7), 3);
    EXPECT_EQ(EffectCatalog::doubleValue(values, QStringLiteral("on"), 7), 1);
    EXPECT_EQ(EffectCatalog::doubleValue(values, QStringLiteral("c"), 7), 7);
    EXPECT_EQ(EffectCatalog::doubleValue(values, QStringLiteral("missing"), 7), 7);
    // A number reads as a boolean, here 2.5 as true, although the fallback is false.
    EXPECT_TRUE(EffectCatalog::boolValue(values, QStringLiteral("n"), false));
    EXPECT_FALSE(EffectCatalog::boolValue(values, QStringLiteral("t"), false));
    EXPECT_EQ(EffectCatalog::colorValue(values, QStringLiteral("c"), QMColor::black), QMColor(1, 0, 0));
    EXPECT_EQ(EffectCatalog::colorValue(values, QStringLiteral("n"), QMColor::black), QMColor::black);
    const EffectRenderContext half(QMSize(100, 100), QMTime::zero, 0.5);
    // The reader multiplies by the render scale: 2.5 × 0.5 = 1.25. The fallback is scaled as well,
    // so the unsuitable colour entry gives 12 × 0.5 = 6 and not 12. Callers pass the unscaled
    // default and must not scale the result again.
    EXPECT_EQ(EffectCatalog::scaledDouble(values, QStringLiteral("n"), 12, half), 1.25);
    EXPECT_EQ(EffectCatalog::scaledDouble(values, QStringLiteral("c"), 12, half), 6);
}

// The blur that the Gaussian Blur effect is expected to run.
Image expectedGaussian(const Image& input, double radius, bool spread)
{
    // With the spread, the output grows by three radii, rounded up to whole pixels. Without it,
    // the edge pixels are first extended outwards, so the border does not fade into emptiness, and
    // the result is cut to the original extent.
    const QRect e = input.extent();
    return spread ? imaging::gaussianBlur(input, radius, Image::outset(e, int(std::ceil(3 * radius))))
                  : imaging::gaussianBlur(input.clampedToExtent(), radius, e);
}

TEST(EffectCatalog, GaussianBlurScalesItsRadiusAndCropsByTheSpread)
{
    // The picture lies away from the origin, with a negative y, so an effect that assumed an
    // extent starting at (0, 0) would fail.
    const Image input = twoColours(QPoint(5, -3));
    const QRect e = input.extent();
    // The radius column is the stored value times the render scale: 12 × 0.5 = 6, 12 × 0.25 = 3
    // and 350 × 0.0625 = 21.875. The last one shows that the slider's limit of 200 binds only the
    // editor, not the drawing.
    const struct {
        EffectValues values;
        double renderScale;
        double radius;
        bool spread;
    } cases[] = {
        {{{QStringLiteral("radius"), number(12)}, {QStringLiteral("spread"), flag(true)}}, 0.5, 6, true},
        {{{QStringLiteral("radius"), number(12)}, {QStringLiteral("spread"), flag(false)}}, 0.5, 6, false},
        {{}, 0.25, 3, false}, // no entry: the default 12, scaled
        {{{QStringLiteral("radius"), PropertyValue::fromColor(QMColor::black)}},
         0.25,
         3,
         false}, // wrong kind: the same
        {{{QStringLiteral("radius"), number(350)}, {QStringLiteral("spread"), flag(true)}},
         0.0625,
         21.875,
         true}, // beyond the slider, used as is
    };
    for (const auto& c : cases) {
        const Image out = draw("blur.gaussian", c.values, input, c.renderScale);
        // For radius 21.875 the margin is 3 × 21.875 = 65.625, rounded up to 66 pixels; rounding
        // down would cut off the outermost part of the blur.
        EXPECT_EQ(out.extent(), c.spread ? Image::outset(e, int(std::ceil(3 * c.radius))) : e) << c.radius;
        expectSamePixels(out, expectedGaussian(input, c.radius, c.spread));
    }
    // With the spread, radius 12 at half scale spills 18 pixels on every side.
    EXPECT_EQ(draw("blur.gaussian", {{QStringLiteral("radius"), number(12)}, {QStringLiteral("spread"), flag(true)}},
                   input, 0.5)
                  .extent(),
              Image::outset(e, 18));
}

TEST(EffectCatalog, DirectionalBlurRunsAMotionBlurReachingOnceItsLength)
{
    const Image input = twoColours();
    // The effect stores its angle in degrees while the filter takes radians, so the expectation
    // converts here.
    const double angle = 30 * std::numbers::pi / 180;
    const Image spread = draw("blur.directional",
                              {{QStringLiteral("radius"), number(8)},
                               {QStringLiteral("angle"), number(30)},
                               {QStringLiteral("spread"), flag(true)}},
                              input, 0.5);
    // Length 8 at half scale is 4, and the picture grows by 4 pixels on each side: one length,
    // unlike the three radii of the Gaussian blur.
    expectSamePixels(spread, imaging::motionBlur(input, 4, angle, Image::outset(input.extent(), 4)));
    // With no length or spread given, the defaults apply: 20 × 0.5 = 10, edges extended, and the
    // output cut to the input's extent.
    const Image kept = draw("blur.directional", {{QStringLiteral("angle"), number(30)}}, input, 0.5);
    expectSamePixels(kept, imaging::motionBlur(input.clampedToExtent(), 10, angle, input.extent()));
}

TEST(EffectCatalog, NeutralValuesReturnTheInputUntouched)
{
    // NaN compares false with every number, so whether a threshold test lets it through depends on
    // which way the comparison is written. For the radius, exposure and black-and-white rows below
    // it must count as neutral.
    const double nan = std::nan("");
    // Rows come in pairs around each effect's threshold, so loosening or tightening one fails. The
    // blur threshold applies after scaling: 12 × 0.0005 = 0.006 is skipped, 12 × 0.001 = 0.012 is
    // drawn. Sharpen treats a negative amount as neutral, whereas brightness, exposure and hue go
    // by the distance from zero. Temperature must be within 1 of 6500 and tint within 0.5 of 0
    // together; passing one limit alone is enough to draw.
    const struct {
        const char* id;
        EffectValues values;
        double renderScale;
        bool untouched;
    } cases[] = {
        {"blur.gaussian", {{QStringLiteral("radius"), number(12)}}, 0.0005, true},
        {"blur.gaussian", {{QStringLiteral("radius"), number(12)}}, 0.001, false},
        {"blur.gaussian", {{QStringLiteral("radius"), number(nan)}}, 1, true},
        {"blur.directional", {{QStringLiteral("radius"), number(0.01)}}, 1, true},
        {"blur.directional", {{QStringLiteral("radius"), number(0.02)}}, 1, false},
        {"sharpen", {{QStringLiteral("amount"), number(0.001)}}, 1, true},
        {"sharpen", {{QStringLiteral("amount"), number(0.0011)}}, 1, false},
        {"sharpen", {{QStringLiteral("amount"), number(-1)}}, 1, true},
        {"color.brightness", {{QStringLiteral("amount"), number(0)}}, 1, true},
        {"color.brightness", {{QStringLiteral("amount"), number(0.00005)}}, 1, true},
        {"color.brightness", {{QStringLiteral("amount"), number(-0.0002)}}, 1, false},
        {"color.contrast", {{QStringLiteral("amount"), number(1)}}, 1, true},
        {"color.contrast", {{QStringLiteral("amount"), number(1.00009)}}, 1, true},
        {"color.contrast", {{QStringLiteral("amount"), number(0.9998)}}, 1, false},
        {"color.saturation", {{QStringLiteral("amount"), number(1)}}, 1, true},
        {"color.saturation", {{QStringLiteral("amount"), number(1.0002)}}, 1, false},
        {"color.exposure", {{QStringLiteral("ev"), number(0.001)}}, 1, true},
        {"color.exposure", {{QStringLiteral("ev"), number(-0.0011)}}, 1, false},
        {"color.exposure", {{QStringLiteral("ev"), number(nan)}}, 1, true},
        {"color.hue", {{QStringLiteral("angle"), number(-0.001)}}, 1, true},
        {"color.hue", {{QStringLiteral("angle"), number(0.0011)}}, 1, false},
        {"color.temperature",
         {{QStringLiteral("temperature"), number(6501)}, {QStringLiteral("tint"), number(0.5)}},
         1,
         true},
        {"color.temperature",
         {{QStringLiteral("temperature"), number(5499)}, {QStringLiteral("tint"), number(-0.5)}},
         1,
         false},
        {"color.temperature",
         {{QStringLiteral("temperature"), number(6501.5)}, {QStringLiteral("tint"), number(0)}},
         1,
         false},
        {"color.temperature",
         {{QStringLiteral("temperature"), number(6500)}, {QStringLiteral("tint"), number(0.6)}},
         1,
         false},
        {"color.blackAndWhite", {{QStringLiteral("amount"), number(0.001)}}, 1, true},
        {"color.blackAndWhite", {{QStringLiteral("amount"), number(nan)}}, 1, true},
        {"color.blackAndWhite", {{QStringLiteral("amount"), number(0.002)}}, 1, false},
    };
    const Image input = twoColours();
    for (const auto& c : cases) {
        const Image out = draw(c.id, c.values, input, c.renderScale);
        // Equal-looking pixels are not enough for the untouched rows: the effect has to hand back
        // the input's own storage, without running its filter.
        EXPECT_EQ(isUntouched(out, input), c.untouched) << c.id << " at render scale " << c.renderScale;
    }
    // Fresh instances of the colour effects are neutral.
    for (const char* id : {"color.brightness", "color.contrast", "color.exposure", "color.saturation", "color.hue",
                           "color.temperature"})
        EXPECT_TRUE(isUntouched(draw(id, {}, input), input)) << id;
}

TEST(EffectCatalog, ColourEffectsRunTheirFilterWithTheValuesRead)
{
    const Image input = twoColours();
    // 180 degrees must reach the filter as π radians.
    expectSamePixels(draw("color.hue", {{QStringLiteral("angle"), number(180)}}, input),
                     imaging::hueAdjust(input, std::numbers::pi));
    // The amount is how much colour to remove, so the filter receives a saturation of 1 − 0.25 =
    // 0.75, with brightness 0 and contrast 1 left neutral.
    expectSamePixels(draw("color.blackAndWhite", {{QStringLiteral("amount"), number(0.25)}}, input),
                     imaging::colorControls(input, 0, 1, 0.75));
    // The first pair is the fixed neutral point (6500, 0) and the second the values read. Swapping
    // the pairs would turn the correction round.
    expectSamePixels(draw("color.temperature", {{QStringLiteral("temperature"), number(6501.5)}}, input),
                     imaging::temperatureAndTint(input, 6500, 0, 6501.5, 0));
}

// One pixel of each effect's output against values worked out by hand from
// the operations' definitions; the two-colour picture has its edge between
// columns 7 and 8.
TEST(EffectCatalog, GoldenPixels)
{
    // For orange (200, 100, 50), brightness 0.4 adds 0.4 × 255 = 102, giving 302, held at 255,
    // then 202 and 152. Contrast 1.4 stretches about the middle: (200 − 127.5) × 1.4 + 127.5 =
    // 229. One stop of exposure doubles each channel. Sharpen moves all three channels by the same
    // 3 steps, down on the darker orange side and up on the brighter blue side, so it acts on
    // brightness and adds no colour fringe.
    const struct {
        const char* id;
        EffectValues values;
        int x;
        int r, g, b;
    } cases[] = {
        {"blur.gaussian", {}, 8, 117, 131, 138},
        {"blur.gaussian", {}, 4, 138, 123, 115},
        {"blur.directional", {}, 8, 118, 131, 137},
        {"blur.directional", {}, 10, 110, 134, 146},
        {"sharpen", {}, 7, 197, 97, 47},
        {"sharpen", {}, 8, 43, 163, 223},
        {"color.brightness", {{QStringLiteral("amount"), number(0.4)}}, 0, 255, 202, 152},
        {"color.contrast", {{QStringLiteral("amount"), number(1.4)}}, 0, 229, 89, 19},
        {"color.exposure", {{QStringLiteral("ev"), number(1)}}, 0, 255, 200, 100},
        {"color.saturation", {{QStringLiteral("amount"), number(0)}}, 0, 118, 118, 118},
        {"color.hue", {{QStringLiteral("angle"), number(180)}}, 0, 48, 148, 198},
        {"color.temperature", {{QStringLiteral("temperature"), number(4200)}}, 0, 242, 94, 25},
        {"color.temperature",
         {{QStringLiteral("temperature"), number(10500)}, {QStringLiteral("tint"), number(-60)}},
         0,
         135,
         114,
         65},
        {"color.blackAndWhite", {{QStringLiteral("amount"), number(0.5)}}, 0, 159, 109, 84},
    };
    const Image input = twoColours();
    for (const auto& c : cases) {
        // Row 8 is as good as any other because the picture varies only across columns. The colour
        // cases sample column 0, and the blur and sharpen cases sample near the edge.
        const imaging::Pixel p = draw(c.id, c.values, input).pixelAt(c.x, 8);
        // With whole-number channels, 1.5 allows one step of rounding either way: an expected 118
        // accepts 117 to 119.
        EXPECT_NEAR(imaging::redOf(p), c.r, 1.5) << c.id << " at " << c.x;
        EXPECT_NEAR(imaging::greenOf(p), c.g, 1.5) << c.id << " at " << c.x;
        EXPECT_NEAR(imaging::blueOf(p), c.b, 1.5) << c.id << " at " << c.x;
        // Alpha gets no tolerance: an opaque input must stay fully opaque, also where a blur reads
        // beyond the border.
        EXPECT_EQ(imaging::alphaOf(p), 255) << c.id;
    }
}

} // namespace
