#include "platform/image/SharpenLuminance.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;

namespace {

// Columns left of `edgeX` in `dark`, the rest in `light`, all opaque.
Image step(QRect rect, int edgeX, Pixel dark, Pixel light)
{
    QImage bitmap(rect.size(), workingFormat);
    for (int r = 0; r < rect.height(); ++r)
        for (int c = 0; c < rect.width(); ++c)
            bitmap.setPixel(c, r, rect.x() + c < edgeX ? dark : light);
    return Image::fromQImage(bitmap, rect.topLeft());
}

double luma(Pixel p)
{
    return 0.2126 * redOf(p) + 0.7152 * greenOf(p) + 0.0722 * blueOf(p);
}

// The unsharp mask on luma straight from its definition, in doubles.
double referenceDelta(const Image& source, double sharpness, double radius, int x, int y)
{
    const int reach = int(std::ceil(3 * radius));
    double total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += std::exp(-double(k * k) / (2 * radius * radius));
    double blurred = 0;
    for (int j = -reach; j <= reach; ++j)
        for (int i = -reach; i <= reach; ++i)
            blurred += std::exp(-double(i * i + j * j) / (2 * radius * radius)) / (total * total)
                     * luma(source.pixelAt(x + i, y + j));
    return sharpness * (luma(source.pixelAt(x, y)) - blurred);
}

TEST(SharpenLuminance, MatchesTheUnsharpMaskOnLumaAndKeepsChroma)
{
    const Image source = step(QRect(0, 0, 30, 16), 15, makePixel(90, 40, 40, 255), makePixel(170, 120, 120, 255));
    const double sharpness = 0.8;
    const Image sharpened = sharpenLuminance(source, sharpness);
    EXPECT_EQ(sharpened.extent(), source.extent());
    for (int x = 8; x < 22; ++x) {
        const Pixel in = source.pixelAt(x, 8);
        const Pixel out = sharpened.pixelAt(x, 8);
        const double delta = referenceDelta(source, sharpness, defaultSharpenRadius, x, 8);
        EXPECT_NEAR(redOf(out), std::clamp(redOf(in) + delta, 0.0, 255.0), 0.6) << x;
        EXPECT_NEAR(greenOf(out), std::clamp(greenOf(in) + delta, 0.0, 255.0), 0.6) << x;
        // The same change on every channel: red stays 50 above green.
        EXPECT_NEAR(redOf(out) - greenOf(out), 50, 1) << x;
        EXPECT_EQ(alphaOf(out), 255);
    }
    // The edge is steeper: darker on the dark side, lighter on the light side.
    EXPECT_LT(redOf(sharpened.pixelAt(14, 8)), 90);
    EXPECT_GT(redOf(sharpened.pixelAt(15, 8)), 170);
    // Far from the edge and from the picture's own border nothing changes.
    EXPECT_EQ(sharpened.pixelAt(7, 8), source.pixelAt(7, 8));
}

TEST(SharpenLuminance, ColourStaysWithinAlpha)
{
    const Image source = step(QRect(0, 0, 16, 16), 8, makePixel(0, 0, 0, 60), makePixel(120, 120, 120, 120));
    const Image sharpened = sharpenLuminance(source, 2);
    for (int x = 0; x < 16; ++x) {
        const Pixel p = sharpened.pixelAt(x, 8);
        EXPECT_LE(redOf(p), alphaOf(p)) << x;
        EXPECT_EQ(alphaOf(p), alphaOf(source.pixelAt(x, 8))) << x;
    }
}

TEST(SharpenLuminance, NeutralOrInvalidSharpnessLeavesTheImage)
{
    const Image source = step(QRect(0, 0, 10, 10), 5, greyPixel(20), greyPixel(220));
    for (const double sharpness : {0.0, std::nan("")})
        EXPECT_EQ(sharpenLuminance(source, sharpness).toQImage(), source.toQImage());
    EXPECT_EQ(sharpenLuminance(Image::constant(greyPixel(50)), 1).kind(), Image::Kind::Constant);
}

TEST(SharpenLuminance, ClampedImageStaysInfinite)
{
    const Image source = step(QRect(0, 0, 12, 6), 6, greyPixel(60), greyPixel(180)).clampedToExtent();
    const Image sharpened = sharpenLuminance(source, 1);
    EXPECT_TRUE(sharpened.isInfinite());
    // Repeated edges are flat along the repeat: rows far above match the top row.
    for (int x = -5; x < 17; ++x)
        EXPECT_EQ(sharpened.pixelAt(x, 40), sharpened.pixelAt(x, 5)) << x;
    EXPECT_LT(redOf(sharpened.pixelAt(5, 20)), 60);
}

} // namespace
