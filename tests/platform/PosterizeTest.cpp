/*
 * Runs colorPosterize on a table of single filled pixels with worked-out answers, then on a 5×5
 * noise image. The table fixes the rounding rule, including fractional level counts and partial
 * alpha. The noise image shows which level counts must hand the pixels back untouched, and that
 * 256 levels stay within one unit of the source.
 */
#include "platform/image/Posterize.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(Posterize, ChannelsSnapToEvenlySpacedLevels)
{
    // Expected values follow round(v · (levels − 1)) / (levels − 1), with v the straight channel
    // in 0..1. With 2.5 levels, 128 gives 0.753, rounds to 1 and becomes 1/1.5, or 170; 255 gives
    // 1.5, rounds to 2 and is clamped from 1.33 back to 255. In the half-transparent row, 100/128
    // is 0.78, so green rises to full, which is 128 once premultiplied.
    const struct {
        double levels;
        Pixel in;
        Pixel out;
    } cases[] = {
        {2, greyPixel(127), greyPixel(0)},
        {2, greyPixel(128), greyPixel(255)},
        {6, makePixel(100, 0, 255, 255), makePixel(102, 0, 255, 255)}, // 100/255 · 5 ≈ 1.96 → 2/5
        {6, makePixel(20, 230, 180, 255), makePixel(0, 255, 204, 255)},
        // A fractional count is used as it is: steps of 1/1.5.
        {2.5, makePixel(128, 255, 51, 255), makePixel(170, 255, 0, 255)},
        // Half-transparent pixels posterize their straight colour.
        {2, makePixel(50, 100, 0, 128), makePixel(0, 128, 0, 128)},
        {6, transparentPixel, transparentPixel},
    };
    for (const auto& c : cases) {
        const Pixel out = colorPosterize(filled(c.in, QRect(0, 0, 1, 1)), c.levels).pixelAt(0, 0);
        EXPECT_TRUE(near(out, c.out, 1)) << c.levels << " " << std::hex << c.in << " → " << out;
    }
}

TEST(Posterize, LevelsWithoutAMappingLeaveTheImage)
{
    const Image source = noise(QRect(0, 0, 5, 5), 8);
    // One level makes levels − 1 zero, so there is no step to divide by; the others give no usable
    // step either. Equality is exact here, with no rounding allowance.
    for (const double levels : {1.0, 0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        const Image same = colorPosterize(source, levels);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(same.pixelAt(x, y), source.pixelAt(x, y)) << levels;
    }
    // Many levels come close to the identity; alpha never changes.
    const Image fine = colorPosterize(source, 256);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // At 256 levels the step is 1/255, so opaque channels land on themselves; the
            // allowance of 1 covers rounding when partly transparent colour is unpremultiplied and
            // multiplied back.
            EXPECT_TRUE(near(fine.pixelAt(x, y), source.pixelAt(x, y), 1));
            EXPECT_EQ(alphaOf(fine.pixelAt(x, y)), alphaOf(source.pixelAt(x, y)));
        }
}

} // namespace
