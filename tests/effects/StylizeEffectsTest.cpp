/*
 * Draws small synthetic pictures through the stylize and keying effects, chosen by string id, and
 * compares the pixels and extents that come back. Parameter values, the input and a render scale
 * go into `draw`; where values are left out, the catalogue defaults apply. Results are held
 * against hand-computed pixels, or against the imaging kernels called directly with the values the
 * effect should pass on. Coordinates have y up, while QImage rows run downwards, so the helpers
 * that build pictures take care of the flip and the origin.
 */
#include "EffectTestSupport.h"

#include "effects/EffectCatalog.h"
#include "effects/StylizeEffects.h"

#include "platform/image/ColorMatrix.h"
#include "platform/image/ComicEffect.h"
#include "platform/image/Compositing.h"
#include "platform/image/GaussianBlur.h"
#include "platform/image/Keying.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/Pixellate.h"
#include "platform/image/Posterize.h"
#include "platform/image/SubpixelTranslate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using imaging::Image;
using imaging::Pixel;
using namespace effecttest;

namespace {

PropertyValue colour(const QMColor& c)
{
    return PropertyValue::fromColor(c);
}

// Each channel is compared on its own and the tolerance is inclusive: with 1, 160 matches 161 but
// not 162. The tests use it where rounding may differ by a step, and plain equality elsewhere.
bool near(Pixel a, Pixel b, int tolerance)
{
    using namespace imaging;
    return std::abs(redOf(a) - redOf(b)) <= tolerance && std::abs(greenOf(a) - greenOf(b)) <= tolerance
        && std::abs(blueOf(a) - blueOf(b)) <= tolerance && std::abs(alphaOf(a) - alphaOf(b)) <= tolerance;
}

// A `size` × `size` transparent picture with an opaque white square at
// `square` (y up).
Image whiteSquareOn(int size, QRect square)
{
    QImage bitmap(size, size, imaging::workingFormat);
    // A new QImage holds uninitialised memory, so the area around the square has to be cleared
    // before anything is drawn.
    bitmap.fill(0);
    // `bottom()` and `right()` are the last row and column inside the rectangle, hence `<=`. In a
    // picture of size 60, y 25 is written to row 59 − 25 = 34.
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            bitmap.setPixel(x, size - 1 - y, imaging::greyPixel(255));
    return Image::fromQImage(bitmap);
}

// The rectangle's top left, its smallest x and y, becomes the origin of the picture. No row flip
// is needed, as all rows are alike. `p` is written as it is, so it must already be premultiplied.
Image uniform(Pixel p, QRect rect)
{
    QImage bitmap(rect.size(), imaging::workingFormat);
    bitmap.fill(p);
    return Image::fromQImage(bitmap, rect.topLeft());
}

// Pins the ids, labels, defaults and ranges of the parameters together with the order of the
// catalogue's list. Changing a default here also shifts the tests below that pass no values.
TEST(StylizeEffects, ParametersOfTheStylizeAndKeyingEffects)
{
    using P = EffectParameterDescriptor;
    const struct {
        const EffectDescriptor& effect;
        std::vector<P> parameters;
    } cases[] = {
        {EffectCatalog::minimax(),
         {P::slider(QStringLiteral("radius"), QStringLiteral("Radius"), 4, 0, 50, true),
          P::toggle(QStringLiteral("maximum"), QStringLiteral("Maximum"), true)}},
        {EffectCatalog::dropShadow(),
         {P::slider(QStringLiteral("opacity"), QStringLiteral("Opacity"), 0.65, 0, 1),
          P::slider(QStringLiteral("distance"), QStringLiteral("Distance"), 12, 0, 200, true),
          P::angle(QStringLiteral("direction"), QStringLiteral("Direction"), -135),
          P::slider(QStringLiteral("softness"), QStringLiteral("Softness"), 8, 0, 100, true),
          P::color(QStringLiteral("color"), QStringLiteral("Color"), QMColor(0, 0, 0, 1))}},
        {EffectCatalog::cartoon(), {P::slider(QStringLiteral("amount"), QStringLiteral("Amount"), 1, 0, 1)}},
        {EffectCatalog::mosaic(),
         {P::slider(QStringLiteral("scale"), QStringLiteral("Block Size"), 12, 1, 100, true)}},
        {EffectCatalog::findEdges(),
         {P::slider(QStringLiteral("intensity"), QStringLiteral("Intensity"), 1, 0, 10),
          P::toggle(QStringLiteral("invert"), QStringLiteral("Invert"), false)}},
        {EffectCatalog::posterize(), {P::slider(QStringLiteral("levels"), QStringLiteral("Levels"), 6, 2, 30)}},
        {EffectCatalog::glow(),
         {P::slider(QStringLiteral("radius"), QStringLiteral("Radius"), 20, 0, 100, true),
          P::slider(QStringLiteral("intensity"), QStringLiteral("Intensity"), 0.6, 0, 2),
          P::toggle(QStringLiteral("spread"), QStringLiteral("Spread Outside Box"), true)}},
        {EffectCatalog::chromaKey(),
         {P::color(QStringLiteral("keyColor"), QStringLiteral("Key Color"), QMColor(0.1, 0.8, 0.2, 1)),
          P::slider(QStringLiteral("threshold"), QStringLiteral("Similarity"), 0.3, 0, 1),
          P::slider(QStringLiteral("softness"), QStringLiteral("Softness"), 0.1, 0, 1),
          P::toggle(QStringLiteral("invert"), QStringLiteral("Invert Matte"), false)}},
        {EffectCatalog::lumaKey(),
         {P::slider(QStringLiteral("threshold"), QStringLiteral("Threshold"), 0.5, 0, 1),
          P::slider(QStringLiteral("softness"), QStringLiteral("Softness"), 0.1, 0, 1),
          P::toggle(QStringLiteral("keyOutDarker"), QStringLiteral("Key Out Darker"), true)}},
    };
    const auto list = EffectCatalog::stylizeAndKeyingEffects();
    // Stops the test on a mismatch, because the loop runs over the list's size and a longer list
    // would index past the end of `cases`.
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].id, cases[i].effect.id);
        EXPECT_EQ(cases[i].effect.parameters, cases[i].parameters) << cases[i].effect.id.toStdString();
        EXPECT_TRUE(cases[i].effect.presets.empty());
    }
    // The glow's spread is its own, on by default.
    EXPECT_NE(*EffectCatalog::glow().parameter(QStringLiteral("spread")), EffectCatalog::spreadParameter());
}

// Values too weak to show must hand the input back. The limit applies after scaling by the render
// scale, so a visible setting can become neutral in a small preview.
TEST(StylizeEffects, NeutralValuesReturnTheInputUntouched)
{
    const Image input = twoColours(QPoint(3, 4));
    // NaN compares false with every number, so a check of the form `value < limit` alone would let
    // it through to the kernels. These cases require it to count as neutral.
    const double nan = std::nan("");
    // An empty `values` leaves the defaults in place. The find-edges case also turns `invert` on:
    // a neutral intensity wins over it, so the picture is not inverted either. For the mosaic, a
    // block size of 1.01 is still neutral.
    const struct {
        const char* id;
        EffectValues values;
        double renderScale;
    } cases[] = {
        {"stylize.minimax", {{QStringLiteral("radius"), number(0.01)}}, 1},
        {"stylize.minimax", {{QStringLiteral("radius"), number(4)}}, 0.0025}, // 0.01 once scaled
        {"stylize.minimax", {{QStringLiteral("radius"), number(nan)}}, 1},
        {"stylize.dropShadow", {{QStringLiteral("opacity"), number(0)}}, 1},
        {"stylize.dropShadow", {{QStringLiteral("opacity"), number(0.001)}}, 1},
        {"stylize.dropShadow", {{QStringLiteral("opacity"), number(nan)}}, 1},
        {"stylize.cartoon", {{QStringLiteral("amount"), number(0.001)}}, 1},
        {"stylize.cartoon", {{QStringLiteral("amount"), number(nan)}}, 1},
        {"stylize.mosaic", {{QStringLiteral("scale"), number(1)}}, 1},
        {"stylize.mosaic", {{QStringLiteral("scale"), number(1.01)}}, 1},
        {"stylize.mosaic", {}, 0.08}, // 12 · 0.08 = 0.96
        {"stylize.findEdges",
         {{QStringLiteral("intensity"), number(0.001)}, {QStringLiteral("invert"), flag(true)}},
         1},
        {"stylize.findEdges", {{QStringLiteral("intensity"), number(nan)}}, 1},
        {"stylize.glow", {{QStringLiteral("intensity"), number(0.0005)}}, 1},
        {"stylize.glow", {{QStringLiteral("radius"), number(0.01)}}, 1},
        {"stylize.glow", {{QStringLiteral("radius"), number(nan)}}, 1},
    };
    for (const auto& c : cases) {
        const Image out = draw(c.id, c.values, input, c.renderScale);
        EXPECT_TRUE(isUntouched(out, input)) << c.id << " at scale " << c.renderScale;
    }
    // Posterize and the keys have no threshold: their defaults already act.
    for (const char* id : {"stylize.posterize", "key.chroma", "key.luma"})
        EXPECT_FALSE(isUntouched(draw(id, {}, input), input)) << id;
}

TEST(StylizeEffects, MinimaxGrowsBrightOrDarkAreasWithinTheLayer)
{
    // A bright dot at (10, 10) on a dark field.
    QImage bitmap(21, 21, imaging::workingFormat);
    bitmap.fill(imaging::greyPixel(20));
    // Row 10 is the middle of 21 rows, so the dot sits at y 10 whichever way the rows run.
    bitmap.setPixel(10, 10, imaging::greyPixel(240));
    const Image dot = Image::fromQImage(bitmap);
    // The reach is the scaled radius with its fraction dropped: 4 · 0.5 gives 2, 0.3 gives 0, and
    // 2.6 gives 2 rather than 3.
    const struct {
        double radius;
        double renderScale;
        int reach; // of the square the dot grows into
    } cases[] = {{4, 1, 4}, {4, 0.5, 2}, {0.3, 1, 0}, {2.6, 1, 2}};
    // For reach 4 the corner (14, 6) must be bright, which a round neighbourhood would miss, while
    // (15, 10) and (10, 5), one pixel further out, must stay dark.
    for (const auto& c : cases) {
        const Image out = draw("stylize.minimax", {{QStringLiteral("radius"), number(c.radius)}}, dot, c.renderScale);
        EXPECT_EQ(out.extent(), dot.extent()) << c.radius;
        EXPECT_EQ(out.pixelAt(10 + c.reach, 10 - c.reach), imaging::greyPixel(240)) << c.radius;
        EXPECT_EQ(out.pixelAt(11 + c.reach, 10), imaging::greyPixel(20)) << c.radius;
        EXPECT_EQ(out.pixelAt(10, 9 - c.reach), imaging::greyPixel(20)) << c.radius;
    }
    // The minimum shrinks the dot away; the layer's border does not darken,
    // as the input is clamped to its extent.
    const Image shrunk = draw("stylize.minimax", {{QStringLiteral("maximum"), flag(false)}}, dot);
    EXPECT_EQ(shrunk.pixelAt(10, 10), imaging::greyPixel(20));
    // At (0, 0) the default radius of 4 looks at x and y from −4 to 4. Were the outside read as
    // transparent, the minimum there would be 0 instead of 90.
    const Image flat = uniform(imaging::greyPixel(90), QRect(0, 0, 12, 12));
    EXPECT_EQ(draw("stylize.minimax", {{QStringLiteral("maximum"), flag(false)}}, flat).pixelAt(0, 0),
              imaging::greyPixel(90));
}

TEST(StylizeEffects, DropShadowTintsMovesAndSoftensTheSilhouette)
{
    const Image square = whiteSquareOn(60, QRect(25, 25, 10, 10)); // x, y 25…34
    // 0.65 · 255 = 165.75, rounded to 166. Pixels are premultiplied, so the red that is already
    // 0.65 is multiplied by the alpha again: 0.65 · 0.65 · 255 ≈ 108.
    const Pixel black65 = imaging::makePixel(0, 0, 0, 166);
    const Pixel red65 = imaging::makePixel(108, 0, 0, 166); // 0.65 straight red at alpha 0.65
    // Hard shadows first: softness 0 is not blurred.
    const EffectValues hard = {{QStringLiteral("softness"), number(0)}};

    // Distance 12 at render scale 0.5 moves the shadow by 6 pixels along
    // −135°: (−4.24, −4.24), so it covers about 20.8…30.8.
    const Image moved = draw("stylize.dropShadow", hard, square, 0.5);
    // (22, 22) lies inside the moved shadow but outside the square, which starts at 25, so the
    // shadow is seen there without the layer on top.
    EXPECT_TRUE(near(moved.pixelAt(22, 22), black65, 1));
    EXPECT_EQ(moved.pixelAt(30, 30), imaging::greyPixel(255)); // the layer itself, over its shadow
    EXPECT_EQ(moved.pixelAt(19, 22), imaging::transparentPixel);
    // Had x moved to the right instead, the shadow would span about 29.2 to 39.2 and cover this
    // point.
    EXPECT_EQ(moved.pixelAt(36, 22), imaging::transparentPixel);

    // Direction 90° moves it straight up by 12.
    const Image up =
        draw("stylize.dropShadow",
             {{QStringLiteral("softness"), number(0)}, {QStringLiteral("direction"), number(90)}}, square);
    // Angles turn counter-clockwise with y up. The shadow covers y 37 to 46, so (30, 40) is above
    // the layer's last row, 34.
    EXPECT_TRUE(near(up.pixelAt(30, 40), black65, 1));
    EXPECT_EQ(up.pixelAt(30, 23), imaging::transparentPixel);

    // Distance 0: the shadow stays under the layer, none shows beside it.
    const Image under =
        draw("stylize.dropShadow", {{QStringLiteral("softness"), number(0)}, {QStringLiteral("distance"), number(0)}},
             square);
    EXPECT_EQ(under.pixelAt(24, 30), imaging::transparentPixel);
    EXPECT_EQ(under.pixelAt(30, 30), imaging::greyPixel(255));

    // Only the colour's red, green and blue count; its alpha is not used.
    for (const double alpha : {1.0, 0.5}) {
        const Image red =
            draw("stylize.dropShadow",
                 {{QStringLiteral("softness"), number(0)}, {QStringLiteral("color"), colour(QMColor(1, 0, 0, alpha))}},
                 square);
        // The default distance of 12 gives a shift of 12 · √0.5 ≈ 8.49 on both axes. The shadow
        // covers about 16.5 to 26.5, which leaves (20, 20) bare of the layer.
        EXPECT_TRUE(near(red.pixelAt(20, 20), red65, 1)) << alpha;
    }

    // Softness blurs the shadow's edge and lets it spill beyond the layer.
    const Image soft =
        draw("stylize.dropShadow", {{QStringLiteral("distance"), number(0)}, {QStringLiteral("softness"), number(4)}},
             square);
    // One pixel left of the square. A hard shadow at distance 0 would give 0 here and the shadow's
    // full body 166, so a value in between shows a soft edge.
    const int rim = imaging::alphaOf(soft.pixelAt(24, 30));
    EXPECT_GT(rim, 30);
    EXPECT_LT(rim, 166);
    const Image spill =
        draw("stylize.dropShadow", {{QStringLiteral("distance"), number(0)}, {QStringLiteral("softness"), number(8)}},
             uniform(imaging::greyPixel(255), QRect(0, 0, 10, 10)));
    // The blur needs three softness widths of room: 3 · 8 = 24 pixels on every side, which makes
    // 10 + 2 · 24 = 58.
    EXPECT_EQ(spill.extent(), QRect(-24, -24, 58, 58));
    EXPECT_GT(imaging::alphaOf(spill.pixelAt(-3, 5)), 0);
}

// The amount is a linear mix: 1 is the comic picture alone and 0.5 the mean of both, channel by
// channel.
TEST(StylizeEffects, CartoonMixesTheComicPictureWithTheInput)
{
    const Image input = twoColours();
    const Image comic = imaging::comicEffect(input);
    // 0.9995 is close enough to 1 to count as the full amount, so its pixels must equal the
    // kernel's output exactly.
    for (const double amount : {1.0, 0.9995})
        expectSamePixels(draw("stylize.cartoon", {{QStringLiteral("amount"), number(amount)}}, input), comic);
    const Image half = draw("stylize.cartoon", {{QStringLiteral("amount"), number(0.5)}}, input);
    ASSERT_EQ(half.extent(), input.extent());
    for (int y = 0; y < 16; y += 3)
        for (int x = 0; x < 16; ++x) {
            const Pixel a = comic.pixelAt(x, y);
            const Pixel b = input.pixelAt(x, y);
            // Adding 1 before halving rounds halves up: 101 and 200 give 302 / 2 = 151. The
            // tolerance of 1 below allows for a mix that rounds the other way.
            const Pixel mean = imaging::makePixel((imaging::redOf(a) + imaging::redOf(b) + 1) / 2,
                                                  (imaging::greenOf(a) + imaging::greenOf(b) + 1) / 2,
                                                  (imaging::blueOf(a) + imaging::blueOf(b) + 1) / 2,
                                                  (imaging::alphaOf(a) + imaging::alphaOf(b) + 1) / 2);
            EXPECT_TRUE(near(half.pixelAt(x, y), mean, 1)) << x << ", " << y;
        }
}

TEST(StylizeEffects, MosaicPixellatesAroundTheCentreWithinTheExtent)
{
    // The 16 × 16 picture starts at (−4, 2), so its centre is (4, 10). An effect that took its
    // block grid from (0, 0) would give other averages.
    const Image input = twoColours(QPoint(-4, 2));
    // Block edges through the centre (4, 10), 12 apart: the block below left
    // holds 8 × 8 orange pixels of its 144.
    const Image out = draw("stylize.mosaic", {}, input);
    EXPECT_EQ(out.extent(), input.extent());
    // 64 of 144 pixels are covered and the empty ones count as transparent, so everything is
    // scaled by 0.444: red 200 becomes 89 and alpha 255 becomes 113.
    EXPECT_TRUE(near(out.pixelAt(-4, 2), imaging::makePixel(89, 44, 22, 113), 1));
    // The block above right holds 8 × 8 blue pixels, scaled alike: 40, 160, 220 become 18, 71, 98.
    EXPECT_TRUE(near(out.pixelAt(11, 17), imaging::makePixel(18, 71, 98, 113), 1));
    // 12 at render scale 0.1 pixellates with blocks of 1.2.
    const Image fine = draw("stylize.mosaic", {}, input, 0.1);
    // The fractional block size must reach the kernel as 1.2. Rounded to 1, it would leave the
    // picture as it was.
    expectSamePixels(fine, imaging::pixellate(input, 1.2, QPointF(4, 10), input.extent()));
}

TEST(StylizeEffects, FindEdgesLightsTheBoundaryAndInvertsOnRequest)
{
    const Image input = twoColours();
    const Image found = draw("stylize.findEdges", {}, input);
    EXPECT_EQ(found.extent(), input.extent());
    // Between orange (200, 100, 50) and blue (40, 160, 220): the differences.
    EXPECT_TRUE(near(found.pixelAt(7, 8), imaging::makePixel(160, 60, 170, 255), 1));
    EXPECT_EQ(found.pixelAt(3, 8), imaging::greyPixel(0));
    const Image strong = draw("stylize.findEdges", {{QStringLiteral("intensity"), number(2)}}, input);
    // Doubling gives 320, 120 and 340, and the first and last are clipped to 255. This pixel is on
    // the blue side, so the edge lights up on both sides of the boundary.
    EXPECT_TRUE(near(strong.pixelAt(8, 8), imaging::makePixel(255, 120, 255, 255), 1));
    const Image inverted = draw("stylize.findEdges", {{QStringLiteral("invert"), flag(true)}}, input);
    // Inversion comes last, on the finished edge picture, which turns the flat black areas white.
    expectSamePixels(inverted, imaging::colorInvert(found));
    EXPECT_EQ(inverted.pixelAt(3, 8), imaging::greyPixel(255));
}

TEST(StylizeEffects, PosterizeRunsAtItsDefaultAndPassesFractionalLevels)
{
    const Image input = twoColours();
    const Image out = draw("stylize.posterize", {}, input);
    // Six levels: 0, 51, 102, 153, 204, 255.
    EXPECT_EQ(out.pixelAt(0, 0), imaging::makePixel(204, 102, 51, 255));
    EXPECT_EQ(out.pixelAt(15, 0), imaging::makePixel(51, 153, 204, 255));
    // A level count of 2.5 is handed on without rounding, so the result must match the kernel
    // called with that same fraction.
    expectSamePixels(draw("stylize.posterize", {{QStringLiteral("levels"), number(2.5)}}, input),
                     imaging::colorPosterize(input, 2.5));
}

TEST(StylizeEffects, GlowAddsTheFadedBlurOntoTheInput)
{
    const Image grey = uniform(imaging::greyPixel(100), QRect(0, 0, 30, 30));
    // Without spread the blur of a flat picture is flat: 100 + 0.6 · 100.
    const Image inside = draw("stylize.glow", {{QStringLiteral("spread"), flag(false)}}, grey);
    EXPECT_EQ(inside.extent(), grey.extent());
    EXPECT_TRUE(near(inside.pixelAt(15, 15), imaging::greyPixel(160), 1));
    // The corner is as bright as the middle because the blur reads the border pixels repeated
    // outwards. A transparent surround would make it darker.
    EXPECT_TRUE(near(inside.pixelAt(0, 0), imaging::greyPixel(160), 1));
    // Intensities beyond 1 draw as 1.
    expectSamePixels(draw("stylize.glow", {{QStringLiteral("intensity"), number(1.5)}}, grey),
                     draw("stylize.glow", {{QStringLiteral("intensity"), number(1)}}, grey));
    EXPECT_TRUE(near(
        draw("stylize.glow", {{QStringLiteral("intensity"), number(1)}, {QStringLiteral("spread"), flag(false)}}, grey)
            .pixelAt(5, 5),
        imaging::greyPixel(200), 1));
    // With spread (the default) the halo reaches 3 radii beyond the layer.
    const Image spread = draw("stylize.glow", {}, grey, 0.5);
    // Radius 20 at scale 0.5 is 10, so the halo adds 3 · 10 = 30 on every side: 30 + 2 · 30 = 90.
    EXPECT_EQ(spread.extent(), QRect(-30, -30, 90, 90));
    EXPECT_GT(imaging::alphaOf(spread.pixelAt(-5, 15)), 0);
}

// Random premultiplied pixels with alpha, the same for the same seed.
Image noisy(QRect rect, quint32 seed)
{
    // This resets the C library's generator, which the whole process shares, so the picture does
    // not depend on what ran before.
    std::srand(seed);
    QImage bitmap(rect.size(), imaging::workingFormat);
    for (int r = 0; r < rect.height(); ++r)
        for (int c = 0; c < rect.width(); ++c) {
            // The alpha is drawn first, as a premultiplied channel may not exceed it. With alpha 0
            // the colours are taken modulo 1 and are therefore 0.
            const int a = std::rand() % 256;
            bitmap.setPixel(
                c, r, imaging::makePixel(std::rand() % (a + 1), std::rand() % (a + 1), std::rand() % (a + 1), a));
        }
    return Image::fromQImage(bitmap, rect.topLeft());
}

TEST(StylizeEffects, ShadowAndGlowMatchTheirStepsOneByOne)
{
    // The shadow and the glow run their steps inside the blur's passes; the
    // pixels are those of the steps taken one at a time.
    const Image input = noisy(QRect(3, -2, 37, 29), 5);
    for (const double softness : {0.0, 4.0, 8.0})
        for (const QMColor c : {QMColor(0, 0, 0, 1), QMColor(0.8, 0.3, 0.1, 1)})
            for (const double distance : {0.0, 12.0}) {
                // Every row reads the input's alpha alone, so the layer's own colours vanish and
                // just its shape remains, in the shadow colour. The factor 0.65 is the default
                // opacity, applied to the colour as well as the alpha.
                imaging::ColorMatrix silhouette;
                silhouette.red = {0, 0, 0, c.red * 0.65};
                silhouette.green = {0, 0, 0, c.green * 0.65};
                silhouette.blue = {0, 0, 0, c.blue * 0.65};
                silhouette.alpha = {0, 0, 0, 0.65};
                Image shadow = imaging::colorMatrix(input, silhouette);
                // Softness 0 skips the blur, so the shadow keeps its extent. Otherwise the blur
                // gets room to spread: 12 pixels per side for softness 4.
                if (softness > 0)
                    shadow = imaging::gaussianBlur(shadow, softness,
                                                   Image::outset(input.extent(), int(std::ceil(3 * softness))));
                // The default direction of −135° has cosine and sine −√0.5, hence the same
                // negative shift on both axes.
                if (distance > 0)
                    shadow = imaging::translatedBy(shadow, -distance * std::sqrt(0.5), -distance * std::sqrt(0.5));
                expectSamePixels(draw("stylize.dropShadow",
                                      {{QStringLiteral("softness"), number(softness)},
                                       {QStringLiteral("color"), colour(c)},
                                       {QStringLiteral("distance"), number(distance)}},
                                      input),
                                 imaging::sourceOverCompositing(input, shadow));
            }
    for (const double radius : {3.0, 10.0})
        for (const bool spread : {false, true}) {
            // With spread the blur fades into transparency over a grown extent, 9 pixels per side
            // for radius 3. Without it the input's border is repeated outwards and the result cut
            // to the input's extent.
            const Image blurred = spread ? imaging::gaussianBlur(
                                      input, radius, Image::outset(input.extent(), int(std::ceil(3 * radius))))
                                         : imaging::gaussianBlur(input.clampedToExtent(), radius, input.extent());
            // Scaling just the alpha row by the default intensity of 0.6 fades the whole blur, as
            // the pixels are premultiplied again afterwards.
            imaging::ColorMatrix fade;
            fade.alpha = {0, 0, 0, 0.6};
            const Image glow = imaging::additionCompositing(imaging::colorMatrix(blurred, fade), input);
            expectSamePixels(
                draw("stylize.glow",
                     {{QStringLiteral("radius"), number(radius)}, {QStringLiteral("spread"), flag(spread)}}, input),
                glow.cropped(blurred.extent()));
        }
}

TEST(StylizeEffects, ChromaKeyRemovesTheKeyColour)
{
    const QImage strip = [] {
        QImage bitmap(3, 1, imaging::workingFormat);
        bitmap.setPixel(0, 0, imaging::makePixel(26, 204, 51, 255));  // the default key colour
        // Red differs from the key's 0.1 by 128 / 255 − 0.1 ≈ 0.402, just beyond threshold plus
        // softness, 0.3 + 0.1, so the pixel has to come back unchanged.
        bitmap.setPixel(1, 0, imaging::makePixel(128, 204, 51, 255)); // 0.4 away from it
        bitmap.setPixel(2, 0, imaging::makePixel(200, 40, 180, 255));
        return bitmap;
    }();
    const Image input = Image::fromQImage(strip);
    const Image keyed = draw("key.chroma", {}, input);
    EXPECT_EQ(keyed.extent(), input.extent());
    EXPECT_EQ(keyed.pixelAt(0, 0), imaging::transparentPixel);
    EXPECT_EQ(keyed.pixelAt(1, 0), input.pixelAt(1, 0));
    EXPECT_EQ(keyed.pixelAt(2, 0), input.pixelAt(2, 0));
    // Inverting swaps the matte: the key colour is what stays and the far colour disappears.
    const Image inverted = draw("key.chroma", {{QStringLiteral("invert"), flag(true)}}, input);
    EXPECT_EQ(inverted.pixelAt(0, 0), input.pixelAt(0, 0));
    EXPECT_EQ(inverted.pixelAt(2, 0), imaging::transparentPixel);
    // A key colour of the user's, the softness floor of 0.001.
    const EffectValues magenta = {
        {QStringLiteral("keyColor"), colour(QMColor(200 / 255.0, 40 / 255.0, 180 / 255.0, 0.2))}};
    EXPECT_EQ(draw("key.chroma", magenta, input).pixelAt(2, 0), imaging::transparentPixel);
    // Within this test the name hides the `noisy` function above; the picture is the plain
    // two-colour one.
    const Image noisy = twoColours();
    expectSamePixels(
        draw("key.chroma", {{QStringLiteral("softness"), number(0)}, {QStringLiteral("threshold"), number(0.5)}},
             noisy),
        draw("key.chroma", {{QStringLiteral("softness"), number(0.001)}, {QStringLiteral("threshold"), number(0.5)}},
             noisy));
    // Negative softness is raised to the same floor as 0, here with the default threshold of 0.3.
    expectSamePixels(draw("key.chroma", {{QStringLiteral("softness"), number(-1)}}, noisy),
                     draw("key.chroma", {{QStringLiteral("softness"), number(0.001)}}, noisy));
}

TEST(StylizeEffects, LumaKeyRemovesDarkOrBrightPixels)
{
    const QImage strip = [] {
        QImage bitmap(2, 1, imaging::workingFormat);
        // For a grey, luma is the grey value itself: 77 / 255 ≈ 0.30 and 179 / 255 ≈ 0.70. Both
        // are well clear of the threshold 0.5 with its softness of 0.1, so the results are fully
        // removed or unchanged.
        bitmap.setPixel(0, 0, imaging::greyPixel(77));  // luma 0.3
        bitmap.setPixel(1, 0, imaging::greyPixel(179)); // luma 0.7
        return bitmap;
    }();
    const Image input = Image::fromQImage(strip);
    const Image darker = draw("key.luma", {}, input);
    EXPECT_EQ(darker.pixelAt(0, 0), imaging::transparentPixel);
    EXPECT_EQ(darker.pixelAt(1, 0), input.pixelAt(1, 0));
    const Image brighter = draw("key.luma", {{QStringLiteral("keyOutDarker"), flag(false)}}, input);
    EXPECT_EQ(brighter.pixelAt(0, 0), input.pixelAt(0, 0));
    EXPECT_EQ(brighter.pixelAt(1, 0), imaging::transparentPixel);
    // The softness floor of 0.001 holds for this key too, which the direct kernel call with the
    // other defaults confirms.
    expectSamePixels(draw("key.luma", {{QStringLiteral("softness"), number(0)}}, twoColours()),
                     imaging::lumaKey(twoColours(), 0.5, 0.001, true));
}

} // namespace
