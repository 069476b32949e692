/*
 * Checks morphologyRectangle, which replaces each pixel by the channel-wise maximum or minimum
 * over a rectangle around it. A slow direct version, reference, gives the expected pixels on
 * noise, while small hand-made images pin down the exact rectangle. The other tests cover the
 * conversion from size to reach, the extent of the result, and infinite, constant and empty
 * images. Requested sizes become reaches through morphologyReach, so a window always has an odd
 * side.
 */
#include "platform/image/Morphology.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace imaging;
using namespace fixtures;

namespace {

// The definition: the channel-wise extreme over the (2rx + 1) × (2ry + 1)
// window, reading the image as it reads anywhere.
Pixel reference(const Image& image, MorphologyOperation op, int rx, int ry, int x, int y)
{
    int best[4];
    // Starts from the value that any channel can replace, 0 for a maximum and 255 for a minimum.
    // With reaches of zero or more the window holds at least the pixel itself.
    std::fill(best, best + 4, op == MorphologyOperation::Maximum ? 0 : 255);
    for (int v = y - ry; v <= y + ry; ++v)
        for (int u = x - rx; u <= x + rx; ++u) {
            const Pixel p = image.pixelAt(u, v);
            const int channels[4] = {redOf(p), greenOf(p), blueOf(p), alphaOf(p)};
            for (int c = 0; c < 4; ++c)
                best[c] = op == MorphologyOperation::Maximum ? std::max(best[c], channels[c])
                                                             : std::min(best[c], channels[c]);
        }
    return makePixel(best[0], best[1], best[2], best[3]);
}

TEST(Morphology, ReachIsHalfTheSideRoundedDown)
{
    // Sizes 8 and 9 both reach 4 pixels to each side and so share a window 9 pixels wide. Sizes
    // below 2, negative ones and NaN give 0, and huge or infinite ones stop at the maximum, since
    // they would not fit an int.
    const struct {
        double size;
        int reach;
    } cases[] = {
        {8, 4},
        {9, 4},
        {1, 0},
        {1.99, 0},
        {2, 1},
        {0, 0},
        {-5, 0},
        {std::nan(""), 0},
        {1e12, maximumMorphologyReach},
        {std::numeric_limits<double>::infinity(), maximumMorphologyReach},
    };
    for (const auto& c : cases)
        EXPECT_EQ(morphologyReach(c.size), c.reach) << c.size;
}

TEST(Morphology, MatchesTheDefinitionOnNoiseAcrossStrips)
{
    // Wider than several strips of the column pass, with windows that are
    // not powers of two.
    const Image source = noise(QRect(-7, 3, 150, 41), 11);
    // The reaches are 4 and 4, 3 and 7, 12 and 0, 0 and 5, 25 and 1. A reach of 0 leaves only the
    // other direction at work.
    const struct {
        double width;
        double height;
    } sizes[] = {{8, 8}, {6, 14}, {24, 1}, {1, 10}, {50, 3}};
    for (const MorphologyOperation op : {MorphologyOperation::Maximum, MorphologyOperation::Minimum})
        for (const auto& s : sizes) {
            const int rx = morphologyReach(s.width);
            const int ry = morphologyReach(s.height);
            // Both sides read the same clamped image, so edges repeat instead of turning
            // transparent. Passing the source extent as the region makes the result of an infinite
            // image finite.
            const Image clamped = source.clampedToExtent();
            const Image result = morphologyRectangle(clamped, op, s.width, s.height, source.extent());
            ASSERT_EQ(result.extent(), source.extent());
            // The reference reads the full window for each pixel, 51 × 3 = 153 reads in the 50 × 3
            // case, so only every third row and every second column are compared.
            for (int y = source.extent().top(); y <= source.extent().bottom(); y += 3)
                for (int x = source.extent().left(); x <= source.extent().right(); x += 2)
                    ASSERT_EQ(result.pixelAt(x, y), reference(clamped, op, rx, ry, x, y))
                        << int(op) << " " << s.width << "×" << s.height << " at " << x << ", " << y;
        }
}

TEST(Morphology, ABrightPointGrowsIntoTheRectangleAndADarkOneIntoItsHole)
{
    const Pixel dark = greyPixel(10);
    // No colour channel is below the dark grey's 10. Otherwise the channel-wise extreme would mix
    // the two pixels and equal neither.
    const Pixel bright = makePixel(250, 120, 30, 255);
    const Image spot = withPixels(filled(dark, QRect(0, 0, 21, 21)), {{QPoint(10, 10), bright}});
    const Image grown = morphologyRectangle(spot.clampedToExtent(), MorphologyOperation::Maximum, 8, 4, spot.extent());
    const Image hole = withPixels(filled(bright, QRect(0, 0, 21, 21)), {{QPoint(10, 10), dark}});
    const Image shrunk =
        morphologyRectangle(hole.clampedToExtent(), MorphologyOperation::Minimum, 8, 4, hole.extent());
    // Reach 4 across, 2 up and down.
    const struct {
        int x;
        int y;
        bool inside;
    } probes[] = {{10, 10, true},  {6, 12, true},   {14, 8, true}, {5, 10, false},
                  {15, 10, false}, {10, 13, false}, {10, 7, false}};
    // Around (10, 10) the rectangle covers x 6 to 14 and y 8 to 12. The probes hit two opposite
    // corners and one pixel beyond each of the four sides.
    for (const auto& p : probes) {
        EXPECT_EQ(grown.pixelAt(p.x, p.y), p.inside ? bright : dark) << p.x << ", " << p.y;
        EXPECT_EQ(shrunk.pixelAt(p.x, p.y), p.inside ? dark : bright) << p.x << ", " << p.y;
    }
}

TEST(Morphology, ExtentsAndLazyImages)
{
    const Pixel grey = greyPixel(200);
    const Image square = filled(grey, QRect(0, 0, 10, 10));
    // Outside a finite image all is transparent: a maximum spreads the
    // image, a minimum eats into its border.
    const Image spread = morphologyRectangle(square, MorphologyOperation::Maximum, 6, 6);
    // Size 6 reaches 3 pixels, so the square grows to 10 + 2 * 3 = 16 a side and starts at -3.
    EXPECT_EQ(spread.extent(), QRect(-3, -3, 16, 16));
    EXPECT_EQ(spread.pixelAt(-3, 5), grey);
    const Image eaten = morphologyRectangle(square, MorphologyOperation::Minimum, 6, 6);
    EXPECT_EQ(eaten.extent(), square.extent());
    // The window at x = 2 reaches x = -1, which is transparent, while the one at x = 3 stops at x
    // = 0. The extent stays as it was although its border is now transparent.
    EXPECT_EQ(eaten.pixelAt(2, 5), transparentPixel);
    EXPECT_EQ(eaten.pixelAt(3, 5), grey);

    // A clamped image stays infinite and repeats its edges outwards.
    const Image source = noise(QRect(0, 0, 12, 9), 5);
    const Image whole = morphologyRectangle(source.clampedToExtent(), MorphologyOperation::Maximum, 5, 5);
    // The loops compare this infinite result with one computed for a region of x -40 to 49 and y
    // -30 to 39, so they must stay within those limits.
    EXPECT_TRUE(whole.isInfinite());
    const Image part =
        morphologyRectangle(source.clampedToExtent(), MorphologyOperation::Maximum, 5, 5, QRect(-40, -30, 90, 70));
    for (int y = -30; y < 40; y += 7)
        for (int x = -40; x < 50; x += 5)
            EXPECT_EQ(whole.pixelAt(x, y), part.pixelAt(x, y)) << x << ", " << y;

    // Sizes below 2 and constants change nothing.
    EXPECT_EQ(morphologyRectangle(source, MorphologyOperation::Minimum, 1, 1.5).pixelAt(4, 4), source.pixelAt(4, 4));
    EXPECT_EQ(morphologyRectangle(Image::constant(grey), MorphologyOperation::Maximum, 9, 9).kind(),
              Image::Kind::Constant);
    EXPECT_TRUE(morphologyRectangle(Image(), MorphologyOperation::Maximum, 9, 9).isEmpty());
}

} // namespace
