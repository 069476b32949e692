/*
 * Checks the colour matrix on small images: first its arithmetic on listed pixels, then what it
 * does to an image's extent and kind. Each matrix starts as the identity and changes only the rows
 * it needs. The rows work on straight colour with values from 0 to 1, while pixels go in and come
 * out premultiplied.
 */
#include "platform/image/ColorMatrix.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(ColorMatrix, GoldenPixels)
{
    ColorMatrix fade;
    // A row holds the weights of the input's red, green, blue and alpha. Halving alpha alone also
    // halves the stored colour, because that is premultiplied: 200 at alpha 255 becomes 100 at
    // 128.
    fade.alpha = {0, 0, 0, 0.5};
    // The silhouette of a layer in half-opaque red: colour and alpha from
    // the input's alpha alone.
    ColorMatrix silhouette;
    // For an input alpha of 128, straight red and alpha both become about 0.25; red is then stored
    // as 0.25 * 0.25 * 255, about 16, and alpha as 64.
    silhouette.red = {0, 0, 0, 0.5};
    silhouette.green = {0, 0, 0, 0};
    silhouette.blue = {0, 0, 0, 0};
    silhouette.alpha = {0, 0, 0, 0.5};
    ColorMatrix lifted;
    // The bias is added after the weights, in units of the full range: 0.2 * 255 = 51.
    lifted.bias = {0.2, 0, 0, 0};
    ColorMatrix doubled;
    doubled.red = {2, 0, 0, 0};
    const struct {
        const char* name;
        ColorMatrix matrix;
        Pixel in;
        Pixel out;
    } cases[] = {
        {"identity", ColorMatrix(), makePixel(200, 100, 50, 255), makePixel(200, 100, 50, 255)},
        {"identity, half transparent", ColorMatrix(), makePixel(60, 20, 100, 128), makePixel(60, 20, 100, 128)},
        {"fade", fade, makePixel(200, 100, 50, 255), makePixel(100, 50, 25, 128)},
        {"fade keeps the straight colour", fade, makePixel(100, 50, 0, 128), makePixel(50, 25, 0, 64)},
        // Straight red 0.5 at alpha 0.5 is stored as 0.25.
        {"silhouette, opaque", silhouette, makePixel(0, 255, 0, 255), makePixel(64, 0, 0, 128)},
        {"silhouette, half transparent", silhouette, makePixel(0, 128, 0, 128), makePixel(16, 0, 0, 64)},
        {"silhouette, transparent", silhouette, transparentPixel, transparentPixel},
        {"bias", lifted, makePixel(0, 0, 0, 255), makePixel(51, 0, 0, 255)},
        {"clamped to 1", doubled, makePixel(200, 10, 0, 255), makePixel(255, 10, 0, 255)},
    };
    for (const auto& c : cases) {
        const Pixel out = colorMatrix(filled(c.in, QRect(0, 0, 2, 2)), c.matrix).pixelAt(1, 1);
        EXPECT_TRUE(near(out, c.out, 1)) << c.name << ": " << std::hex << out;
    }
}

TEST(ColorMatrix, KeepsExtentsAndLaziness)
{
    ColorMatrix fade;
    fade.alpha = {0, 0, 0, 0.25};
    const Image source = noise(QRect(-3, 4, 9, 7), 3);
    EXPECT_EQ(colorMatrix(source, fade).extent(), source.extent());
    // A constant must stay one colour without bounds rather than become a bitmap; opaque white at
    // a quarter alpha is 64 in every channel.
    const Image constant = colorMatrix(Image::constant(greyPixel(255)), fade);
    EXPECT_EQ(constant.kind(), Image::Kind::Constant);
    EXPECT_TRUE(near(constant.pixelAt(1000, -1000), makePixel(64, 64, 64, 64), 1));
    EXPECT_TRUE(colorMatrix(source.clampedToExtent(), fade).isInfinite());

    // A value that is no number leaves the image as it is.
    ColorMatrix broken;
    // One bad weight in one row is enough to leave all the channels unchanged, not just green.
    broken.green = {0, std::nan(""), 0, 0};
    const Image same = colorMatrix(source, broken);
    for (int y = 4; y < 11; ++y)
        for (int x = -3; x < 6; ++x)
            EXPECT_EQ(same.pixelAt(x, y), source.pixelAt(x, y));
}

} // namespace
