/*
 * Checks moving an image by whole and fractional pixels. Whole moves must copy pixels exactly,
 * fractional ones mix up to four neighbours and widen the extent, and constant or clamped images
 * keep their kind of infinity.
 */
#include "platform/image/SubpixelTranslate.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace imaging;
using namespace fixtures;

namespace {

TEST(SubpixelTranslate, WholeMovesShiftExactly)
{
    const Image source = noise(QRect(2, 3, 7, 5), 6);
    // cos and sin of multiples of 90° are whole pixels only within a hair.
    const double dx = 4 * std::cos(std::numbers::pi / 2) + 3;
    // Rounding error this small must count as a whole move of (3, -2); otherwise the extent would
    // grow by a pixel and the values would be mixed.
    const double dy = -2 + 1e-9;
    const Image moved = translatedBy(source, dx, dy);
    EXPECT_EQ(moved.extent(), QRect(5, 1, 7, 5));
    for (int y = 3; y < 8; ++y)
        for (int x = 2; x < 9; ++x)
            EXPECT_EQ(moved.pixelAt(x + 3, y - 2), source.pixelAt(x, y));
    EXPECT_EQ(translatedBy(Image::constant(greyPixel(7)), 0.5, 0.5).kind(), Image::Kind::Constant);
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(translatedBy(source, bad, 1).extent(), source.extent());
}

TEST(SubpixelTranslate, FractionsMixNeighboursBilinearly)
{
    // One white pixel at (2, 2) on transparency, moved by (0.5, 0.25).
    const Image dot = withPixels(filled(transparentPixel, QRect(0, 0, 5, 5)), {{QPoint(2, 2), greyPixel(255)}});
    // Each share is a product of the two axis weights: 0.5 * 0.75 = 0.375 in row 2 and 0.5 * 0.25
    // = 0.125 in row 3, together 1.
    const Image moved = translatedBy(dot, 0.5, 0.25);
    EXPECT_EQ(moved.extent(), QRect(0, 0, 6, 6));
    const struct {
        int x;
        int y;
        double share;
    } probes[] = {{2, 2, 0.375}, {3, 2, 0.375}, {2, 3, 0.125}, {3, 3, 0.125}, {1, 2, 0}, {2, 1, 0}};
    for (const auto& p : probes) {
        const int level = int(255 * p.share + 0.5);
        EXPECT_TRUE(near(moved.pixelAt(p.x, p.y), makePixel(level, level, level, level), 1)) << p.x << ", " << p.y;
    }
    // The drop shadow's default direction: a move of (−8.49, −8.49).
    const double d = 12 * std::cos(-135 * std::numbers::pi / 180);
    // The square now spans -8.49 to 11.51, so the extent runs from -9 up to 12, 21 pixels a side.
    const Image far = translatedBy(filled(greyPixel(255), QRect(0, 0, 20, 20)), d, d);
    EXPECT_EQ(far.extent(), QRect(-9, -9, 21, 21));
    EXPECT_EQ(far.pixelAt(0, 0), greyPixel(255));
    // A clamped image stays infinite.
    const Image clamped = translatedBy(noise(QRect(0, 0, 4, 4), 2).clampedToExtent(), 0.5, 0.5);
    EXPECT_TRUE(clamped.isInfinite());
    EXPECT_EQ(clamped.pixelAt(100, 100), noise(QRect(0, 0, 4, 4), 2).pixelAt(3, 3));
}

} // namespace
