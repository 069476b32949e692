/*
 * Checks motionBlur against a slow version written from the definition, referenceBlur, on noise at
 * several radii and angles. expectMatchesReference compares the two over a window that may extend
 * past the image, so the spread of the blur is tested along with its values. Further tests fix the
 * weights of a single blurred point, the handling of infinite and constant images, and settings
 * that must leave the image alone. Angles are in radians.
 */
#include "ImageFixtures.h"

#include "platform/image/MotionBlur.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

using namespace imaging;
using fixtures::noise;

namespace {

// Alpha comes first and red second, an order the check of red against alpha in
// expectMatchesReference relies on.
std::array<double, 4> channelsOf(Pixel p)
{
    return {double(alphaOf(p)), double(redOf(p)), double(greenOf(p)), double(blueOf(p))};
}

// The blur from its definition: taps one pixel apart along the direction,
// each read bilinearly, the end taps weighted by their overlap with the
// segment [−radius, radius].
std::array<double, 4> referenceBlur(const Image& source, double radius, double angle, int x, int y)
{
    std::array<double, 4> sum{};
    double total = 0;
    for (int k = -int(std::ceil(radius)) - 1; k <= int(std::ceil(radius)) + 1; ++k) {
        // A tap inside the segment weighs 1 and one near its end less: radius 4.2 gives 0.7 at k =
        // ±4 and 0 at ±5. The loop runs one step further than needed, and those taps are skipped.
        const double w = std::clamp(radius + 0.5 - std::abs(k), 0.0, 1.0);
        if (w <= 0)
            continue;
        const double px = x + k * std::cos(angle);
        const double py = y + k * std::sin(angle);
        // Rounds down, not towards zero, so fractions stay in [0, 1) at negative coordinates too:
        // -0.3 gives -1 and a fraction of 0.7.
        const int ix = int(std::floor(px));
        const int iy = int(std::floor(py));
        const double tx = px - ix;
        const double ty = py - iy;
        const auto c00 = channelsOf(source.pixelAt(ix, iy));
        const auto c10 = channelsOf(source.pixelAt(ix + 1, iy));
        const auto c01 = channelsOf(source.pixelAt(ix, iy + 1));
        const auto c11 = channelsOf(source.pixelAt(ix + 1, iy + 1));
        for (size_t c = 0; c < 4; ++c)
            sum[c] +=
                w
                * ((1 - tx) * (1 - ty) * c00[c] + tx * (1 - ty) * c10[c] + (1 - tx) * ty * c01[c] + tx * ty * c11[c]);
        total += w;
    }
    // Dividing by the weights used makes this an average. Radius 0.3 leaves only the centre tap
    // with weight 0.8, and the division turns it back into the pixel itself.
    for (double& s : sum)
        s /= total;
    return sum;
}

void expectMatchesReference(const Image& source, double radius, double angle, const Image& blurred,
                            const QRect& window)
{
    for (int y = window.y(); y < window.y() + window.height(); ++y)
        for (int x = window.x(); x < window.x() + window.width(); ++x) {
            const auto expected = referenceBlur(source, radius, angle, x, y);
            const auto got = channelsOf(blurred.pixelAt(x, y));
            for (size_t c = 0; c < 4; ++c)
                ASSERT_NEAR(got[c], expected[c], 0.6)
                    << "radius " << radius << " angle " << angle << " at " << x << ", " << y;
            // In a premultiplied pixel no colour may exceed alpha, which rounding the channels
            // separately could break. Red is checked as the sample.
            ASSERT_LE(got[1], got[0]);
        }
}

TEST(MotionBlur, MatchesTheDefinitionAtAnyAngle)
{
    const Image source = noise(QRect(-4, 3, 21, 13), 5);
    const struct {
        double radius;
        double degrees;
    } cases[] = {{3, 0}, {2.5, 90}, {4.2, 30}, {1.5, 135}, {6, -60}, {0.3, 10}};
    for (const auto& c : cases) {
        const double angle = c.degrees * std::numbers::pi / 180;
        const Image blurred = motionBlur(source, c.radius, angle);
        // The window goes past the blur on purpose: for radius 4.2 it adds 6 pixels on each side,
        // while the outermost tap spreads at most 5, so the empty surroundings are compared as
        // well.
        expectMatchesReference(source, c.radius, angle, blurred, Image::outset(source.extent(), int(c.radius) + 2));
    }
}

TEST(MotionBlur, HorizontalBlurSpreadsAPointEvenlyAndGrowsOnlySideways)
{
    QImage dot(1, 1, workingFormat);
    dot.fill(0);
    dot.setPixel(0, 0, greyPixel(250));
    const Image blurred = motionBlur(Image::fromQImage(dot, {10, 10}), 2, 0);
    // The point at x = 10 spreads 2 pixels each way, to x 8 to 12, and keeps its single row.
    EXPECT_EQ(blurred.extent(), QRect(8, 10, 5, 1));
    // Five taps, the end ones on the segment's ends take half a slot: 1/8, 1/4, 1/4, 1/4, 1/8.
    const int expected[] = {31, 63, 63, 63, 31};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(alphaOf(blurred.pixelAt(8 + i, 10)), expected[i], 1) << i;
}

TEST(MotionBlur, ClampedImageStaysInfiniteAndRepeatsItsBlurredEdges)
{
    const Image source = noise(QRect(0, 0, 8, 6), 3).clampedToExtent();
    const double angle = 0.4;
    const Image blurred = motionBlur(source, 3, angle);
    EXPECT_TRUE(blurred.isInfinite());
    // The window leaves 12 pixels around the 8 × 6 source on every side, where only repeated edges
    // are read.
    expectMatchesReference(source, 3, angle, blurred, QRect(-12, -12, 32, 30));
    // Within a region only that region is computed.
    const QRect region(2, 1, 4, 3);
    const Image part = motionBlur(source, 3, angle, region);
    EXPECT_EQ(part.extent(), region);
    // Equality is exact here, so computing a region must sample at the same positions as computing
    // the whole image.
    EXPECT_EQ(part.toQImage(), blurred.cropped(region).toQImage());
}

TEST(MotionBlur, NeutralOrInvalidSettingsLeaveTheImage)
{
    const Image source = noise(QRect(0, 0, 5, 5), 9);
    // A zero or negative radius, or NaN in either setting, returns the pixels unchanged.
    for (const auto& [radius, angle] : {std::pair{0.0, 0.0}, {-3.0, 0.0}, {std::nan(""), 0.0}, {4.0, std::nan("")}})
        EXPECT_EQ(motionBlur(source, radius, angle).toQImage(), source.toQImage());
    const Image constant = Image::constant(greyPixel(90));
    EXPECT_EQ(motionBlur(constant, 5, 1).kind(), Image::Kind::Constant);
}

} // namespace
