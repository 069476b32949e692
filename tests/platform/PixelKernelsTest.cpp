/*
 * Checks the per-pixel operations on images: inverting, maximum, product and blending with a
 * matte. Small bitmaps with known levels are combined and read back with pixelAt, then compared
 * with tabulated values or with the same arithmetic done on the operands' own pixels. Colours are
 * premultiplied throughout, so no colour channel may exceed its alpha. Empty, constant and clamped
 * images are covered as well, since these read a value at positions where no bitmap lies.
 */
#include "platform/image/PixelKernels.h"

#include <gtest/gtest.h>

using namespace imaging;

namespace {

// A w × h image of one colour whose bottom-left pixel is at `origin`.
Image filledImage(Pixel colour, QRect rect)
{
    QImage bitmap(rect.size(), workingFormat);
    bitmap.fill(colour);
    return Image::fromQImage(bitmap, rect.topLeft());
}

// A grey ramp whose level depends on the position, so that any misplaced
// pixel shows.
Image ramp(QRect rect)
{
    // One step right adds 37 and one row adds 91, modulo 256: column 1, row 2 gives 37 + 182 =
    // 219, and column 2, row 2 wraps to 0. Neighbours therefore differ in both directions.
    QImage bitmap(rect.size(), workingFormat);
    for (int r = 0; r < rect.height(); ++r)
        for (int c = 0; c < rect.width(); ++c)
            bitmap.setPixel(c, r, greyPixel((37 * c + 91 * r) % 256));
    return Image::fromQImage(bitmap, rect.topLeft());
}

TEST(PixelKernels, InvertKeepsAlphaAndPremultiplication)
{
    // Under premultiplication a channel inverts to alpha minus itself, not 255 minus itself: with
    // alpha 128, the channels 28, 0, 128 become 100, 128, 0. Subtracting from 255 would give
    // colours above their alpha, and would make a transparent pixel coloured.
    const struct {
        Pixel in;
        Pixel out;
    } cases[] = {
        {greyPixel(0), greyPixel(255)},
        {greyPixel(255), greyPixel(0)},
        {greyPixel(100), greyPixel(155)},
        {makePixel(28, 0, 128, 128), makePixel(100, 128, 0, 128)}, // half-transparent stays premultiplied
        {transparentPixel, transparentPixel},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorInvert(filledImage(c.in, QRect(0, 0, 2, 1))).pixelAt(1, 0), c.out) << std::hex << c.in;
        // A constant stays a lazy constant.
        const Image constant = colorInvert(Image::constant(c.in));
        EXPECT_EQ(constant.kind(), Image::Kind::Constant);
        // A constant has no extent, so a position far from any bitmap must read the same colour.
        EXPECT_EQ(constant.pixelAt(-9, 9), c.out);
    }
}

TEST(PixelKernels, MaximumAndProductOfGreyLevels)
{
    // The product is a * b / 255 rounded to nearest: 200 * 100 / 255 = 78.4 gives 78, and 10 * 250
    // / 255 = 9.8 gives 10, where cutting off the fraction would give 9.
    const struct {
        int a;
        int b;
        int maximum;
        int product;
    } cases[] = {
        {0, 0, 0, 0},        {255, 255, 255, 255}, {255, 77, 255, 77},  {0, 200, 200, 0},
        {128, 128, 128, 64}, {10, 250, 250, 10},   {200, 100, 200, 78},
    };
    for (const auto& c : cases) {
        const Image a = filledImage(greyPixel(c.a), QRect(0, 0, 3, 3));
        const Image b = filledImage(greyPixel(c.b), QRect(0, 0, 3, 3));
        EXPECT_EQ(maximumCompositing(a, b).pixelAt(1, 1), greyPixel(c.maximum)) << c.a << " " << c.b;
        EXPECT_EQ(multiplyCompositing(a, b).pixelAt(1, 1), greyPixel(c.product)) << c.a << " " << c.b;
        // Swapped operands must give the same product, read here at another pixel.
        EXPECT_EQ(multiplyCompositing(b, a).pixelAt(2, 0), greyPixel(c.product));
    }
}

TEST(PixelKernels, CompositingCoversBothExtentsReadingTransparentOutside)
{
    const Image a = ramp(QRect(0, 0, 4, 3));
    const Image b = filledImage(greyPixel(128), QRect(2, 1, 5, 5));
    const Image maximum = maximumCompositing(a, b);
    const Image product = multiplyCompositing(a, b);
    // The union of x 0...3, y 0...2 with x 2...6, y 1...5 is 7 wide and 6 high. The loops below go
    // one pixel beyond it on each side.
    EXPECT_EQ(maximum.extent(), QRect(0, 0, 7, 6));
    EXPECT_EQ(product.extent(), QRect(0, 0, 7, 6));
    for (int y = -1; y <= 6; ++y)
        for (int x = -1; x <= 7; ++x) {
            const Pixel pa = a.pixelAt(x, y);
            const Pixel pb = b.pixelAt(x, y);
            // Both inputs are grey, so green stands for the three colours. Where just one image
            // covers a pixel the other reads 0: the maximum keeps the covered level and the
            // product becomes transparent.
            const int m = std::max(greenOf(pa), greenOf(pb));
            const int p = multiplyChannels(greenOf(pa), greenOf(pb));
            const int alphaMax = std::max(alphaOf(pa), alphaOf(pb));
            const int alphaProduct = multiplyChannels(alphaOf(pa), alphaOf(pb));
            EXPECT_EQ(maximum.pixelAt(x, y), makePixel(m, m, m, alphaMax)) << x << ", " << y;
            EXPECT_EQ(product.pixelAt(x, y), makePixel(p, p, p, alphaProduct)) << x << ", " << y;
        }
}

TEST(PixelKernels, InfiniteOperandsGiveExactInfiniteResults)
{
    const Image finite = ramp(QRect(3, 2, 5, 4));
    const Image clamped = ramp(QRect(-2, -1, 3, 2)).clampedToExtent();
    const Image constant = Image::constant(greyPixel(200));
    // Each pair has at least one operand without bounds. Against the empty image the maximum must
    // return the clamped one unchanged, while the product is zero everywhere.
    const struct {
        const char* name;
        Image a;
        Image b;
    } cases[] = {
        {"clamped, finite", clamped, finite},
        {"finite, constant", finite, constant},
        {"clamped, constant", clamped, constant},
        {"clamped, empty", clamped, Image()},
        {"clamped, clamped", clamped, finite.clampedToExtent()},
    };
    for (const auto& c : cases) {
        const Image maximum = maximumCompositing(c.a, c.b);
        const Image product = multiplyCompositing(c.a, c.b);
        EXPECT_TRUE(maximum.isInfinite()) << c.name;
        // Far beyond every varying rectangle as well as near them.
        for (int y : {-400, -3, -1, 0, 1, 2, 4, 5, 6, 7, 300})
            for (int x : {-500, -3, -2, 0, 1, 3, 5, 7, 8, 9, 600}) {
                const Pixel pa = c.a.pixelAt(x, y);
                const Pixel pb = c.b.pixelAt(x, y);
                const int m = std::max(greenOf(pa), greenOf(pb));
                const int p = multiplyChannels(greenOf(pa), greenOf(pb));
                EXPECT_EQ(greenOf(maximum.pixelAt(x, y)), m) << c.name << " at " << x << ", " << y;
                EXPECT_EQ(greenOf(product.pixelAt(x, y)), p) << c.name << " at " << x << ", " << y;
            }
    }
    // Two constants combine without any bitmap: 200 * 128 / 255 = 100.4, so the result is a
    // constant of level 100.
    const Image both = multiplyCompositing(constant, Image::constant(greyPixel(128)));
    EXPECT_EQ(both.kind(), Image::Kind::Constant);
    EXPECT_EQ(both.pixelAt(0, 0), greyPixel(100));
}

TEST(PixelKernels, BlendWithMaskScalesTheImageByTheMatteAndKeepsItsExtent)
{
    const Pixel colour = makePixel(200, 100, 50, 255);
    const Image image = filledImage(colour, QRect(20, 30, 6, 1));
    QImage matteBitmap(4, 1, workingFormat);
    const int levels[4] = {255, 0, 128, 64};
    for (int x = 0; x < 4; ++x)
        matteBitmap.setPixel(x, 0, greyPixel(levels[x]));
    // The matte covers x 21...24; x 20 and 25 lie outside it.
    const Image matte = Image::fromQImage(matteBitmap, {21, 30});
    const Image result = blendWithMask(image, matte);
    EXPECT_EQ(result.extent(), image.extent());
    // The alpha is scaled with the colours. At level 128, 200 becomes 100 and alpha 128; at level
    // 64, 50 becomes 12.55, rounded to 13. Outside the matte the image reads transparent but its
    // extent does not shrink.
    const Pixel expected[6] = {
        transparentPixel,          colour,           transparentPixel, makePixel(100, 50, 25, 128),
        makePixel(50, 25, 13, 64), transparentPixel,
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(result.pixelAt(20 + i, 30), expected[i]) << "x " << 20 + i;

    // A half-transparent image keeps its premultiplied relation.
    const Image half = filledImage(makePixel(100, 50, 0, 128), QRect(0, 0, 1, 1));
    // The matte's 128 / 255 applies to all four channels: 100, 50, 0 with alpha 128 become 50, 25,
    // 0 with alpha 64.
    EXPECT_EQ(blendWithMask(half, filledImage(greyPixel(128), QRect(0, 0, 1, 1))).pixelAt(0, 0),
              makePixel(50, 25, 0, 64));
    EXPECT_TRUE(blendWithMask(Image(), matte).isEmpty());
}

} // namespace
