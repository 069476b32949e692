/*
 * Compares pixellate with a slow, direct calculation of each block's mean, over several block
 * sizes and centres and for both bounded and clamped images. The reference reads the input pixel
 * by pixel, so whatever the image gives outside its rectangle, transparency or repeated edges,
 * enters the mean the same way. Further cases cover borders, sizes that change nothing, and images
 * without bounds.
 */
#include "platform/image/Pixellate.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace fixtures;

namespace {

// The definition: the rounded mean of every pixel whose centre lies in the
// same block, as the image reads there.
Pixel reference(const Image& image, double scale, QPointF c, int x, int y)
{
    // Block numbers count from the centre and floor keeps them even in width below it: with size 4
    // and origin 3, x = 0 has its centre at 0.5 and falls in block -1, while x = 3 falls in block
    // 0.
    auto block = [scale](double centre, double origin) { return std::floor((centre - origin) / scale); };
    const double bx = block(x + 0.5, c.x());
    const double by = block(y + 0.5, c.y());
    // Two pixels of one block are less than a block's size apart, so this distance to each side
    // reaches the whole block; size 1.5 gives 3.
    const int reach = int(std::ceil(scale)) + 1;
    double sums[4] = {};
    double count = 0;
    for (int v = y - reach; v <= y + reach; ++v)
        for (int u = x - reach; u <= x + reach; ++u) {
            if (block(u + 0.5, c.x()) != bx || block(v + 0.5, c.y()) != by)
                continue;
            const Pixel p = image.pixelAt(u, v);
            sums[0] += redOf(p);
            sums[1] += greenOf(p);
            sums[2] += blueOf(p);
            sums[3] += alphaOf(p);
            // Transparent pixels count too, which is what fades a block lying across the border.
            // The pixel itself belongs to its block, so the count is at least 1.
            ++count;
        }
    auto mean = [count](double s) { return int(std::floor(s / count + 0.5)); };
    return makePixel(mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]));
}

TEST(Pixellate, BlocksTakeTheMeanOfThePixelsTheyReplace)
{
    // Sizes that are not whole make blocks of unequal pixel counts: at 1.5 a block takes one or
    // two pixels along each axis. The odd centres put block edges between and inside pixels, also
    // at negative positions.
    const struct {
        double scale;
        QPointF center;
    } cases[] = {{4, {4, 4}}, {3, {0, 0}}, {1.5, {0.25, 0.7}}, {7.3, {5.5, -2.1}}, {12, {30, 20}}};
    const Image source = noise(QRect(-2, 1, 37, 23), 21);
    for (const auto& c : cases) {
        for (const bool clamped : {false, true}) {
            const Image input = clamped ? source.clampedToExtent() : source;
            // The last argument is the region to draw; a clamped image has no bounds of its own to
            // take it from.
            const Image result = pixellate(input, c.scale, c.center, source.extent());
            ASSERT_EQ(result.extent(), source.extent());
            for (int y = 1; y < 24; ++y)
                for (int x = -2; x < 35; ++x)
                    ASSERT_EQ(result.pixelAt(x, y), reference(input, c.scale, c.center, x, y))
                        << c.scale << (clamped ? " clamped" : "") << " at " << x << ", " << y;
        }
    }
}

TEST(Pixellate, BlocksOverTheBorderFadeAndAreCutThere)
{
    const Image white = filled(greyPixel(255), QRect(0, 0, 7, 6));
    // Block edges at 3 ± 4k: the lower-left block reads 3 × 3 of its 16
    // pixels, the upper-right one 4 × 3.
    const Image result = pixellate(white, 4, QPointF(3, 3));
    EXPECT_EQ(result.extent(), white.extent());
    // 9 of 16 pixels are white: 255 * 9 / 16 = 143.4. With 12 of 16 it is 191.3. The alpha falls
    // along with the colours because they are premultiplied.
    EXPECT_TRUE(near(result.pixelAt(0, 0), makePixel(143, 143, 143, 143), 1));
    EXPECT_TRUE(near(result.pixelAt(2, 2), makePixel(143, 143, 143, 143), 1));
    EXPECT_TRUE(near(result.pixelAt(6, 5), makePixel(191, 191, 191, 191), 1));
    EXPECT_TRUE(near(result.pixelAt(3, 0), makePixel(191, 191, 191, 191), 1));
}

TEST(Pixellate, SizesUpToOneAndLazyImages)
{
    const Image source = noise(QRect(0, 0, 9, 9), 2);
    // NaN compares false with any number, so it slips through a plain test for sizes up to one
    // unless that is written with it in mind.
    for (const double scale : {1.0, 0.5, 0.0, std::nan("")}) {
        const Image same = pixellate(source, scale, QPointF(4.5, 4.5));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(same.pixelAt(x, y), source.pixelAt(x, y)) << scale;
    }
    // A clamped image is drawn over the region asked for, exact far away
    // from its repeated rectangle as well as near it.
    const Image clamped = source.clampedToExtent();
    const QRect far(-300, -200, 1000, 700);
    const Image wide = pixellate(clamped, 4, QPointF(4.5, 4.5), far);
    EXPECT_EQ(wide.extent(), far);
    // Samples the region's corners and places around the picture. The reference reads 11 × 11
    // pixels for each result at this size, too slow for the 700000 pixels of the region.
    for (int y : {-200, -5, 0, 4, 8, 12, 499})
        for (int x : {-300, -7, 0, 3, 8, 13, 699})
            EXPECT_EQ(wide.pixelAt(x, y), reference(clamped, 4, QPointF(4.5, 4.5), x, y)) << x << ", " << y;
    // With no region given, the result covers the rectangle that was clamped.
    EXPECT_EQ(pixellate(clamped, 4, QPointF(4.5, 4.5)).extent(), source.extent());
    EXPECT_EQ(pixellate(Image::constant(greyPixel(9)), 8, QPointF()).kind(), Image::Kind::Constant);
    // A block far larger than the picture fades it away.
    EXPECT_EQ(alphaOf(pixellate(filled(greyPixel(255), QRect(0, 0, 4, 4)), 1e9, QPointF(2, 2)).pixelAt(0, 0)), 0);
}

} // namespace
