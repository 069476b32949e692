/*
 * Checks that withOpacity multiplies colour and alpha alike by one factor, rounds to the nearest
 * value and limits the factor to the range 0 to 1. Noise covers the arithmetic, and infinite
 * images check that the result keeps its kind.
 */
#include "platform/image/Opacity.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(Opacity, ScalesAllFourChannels)
{
    const Image source = noise(QRect(-2, 3, 5, 4), 9);
    // The last two lie close to the ends: 0.001 takes even 255 to 0 by rounding, yet the extent
    // must stay.
    for (const double factor : {0.5, 0.25, 0.998, 0.001}) {
        const Image faded = withOpacity(source, factor);
        ASSERT_EQ(faded.extent(), source.extent());
        for (int y = 3; y < 7; ++y)
            for (int x = -2; x < 3; ++x) {
                const Pixel p = source.pixelAt(x, y);
                const auto scaled = [&](int c) { return int(std::lround(c * factor)); };
                EXPECT_TRUE(
                    near(faded.pixelAt(x, y),
                         makePixel(scaled(redOf(p)), scaled(greenOf(p)), scaled(blueOf(p)), scaled(alphaOf(p))), 0))
                    << factor << " at " << x << "," << y;
            }
    }
}

TEST(Opacity, EndsAndLazyImages)
{
    const Image source = noise(QRect(0, 0, 3, 3), 2);
    // NaN counts as no opacity, and the result is an empty image, not a transparent one with an
    // extent.
    for (const double none : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(withOpacity(source, none).isEmpty()) << none;
    for (const double whole : {1.0, 7.0, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(withOpacity(source, whole).pixelsAt(0, 0), source.pixelsAt(0, 0)) << whole;

    const Image colour = withOpacity(Image::constant(makePixel(200, 100, 0, 255)), 0.5);
    EXPECT_EQ(colour.kind(), Image::Kind::Constant);
    EXPECT_TRUE(colour.isInfinite());
    // Alpha is 255 * 0.5 = 127.5, rounded up to 128.
    EXPECT_EQ(colour.pixelAt(1000, -1000), makePixel(100, 50, 0, 128));
    const Image clamped = withOpacity(source.clampedToExtent(), 0.5);
    EXPECT_EQ(clamped.kind(), Image::Kind::Clamped);
    // (50, 50) lies far outside the 3 × 3 source and repeats its corner pixel (2, 2).
    EXPECT_TRUE(near(clamped.pixelAt(50, 50), withOpacity(source, 0.5).pixelAt(2, 2), 0));
}

} // namespace
