#include "platform/image/Keying.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace fixtures;

namespace {

Pixel opaque(double r, double g, double b)
{
    return makePixel(int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5), 255);
}

Pixel keyed(Pixel p, KeyColor key, double threshold, double softness, bool invert)
{
    return chromaKey(filled(p, QRect(0, 0, 1, 1)), key, threshold, softness, invert).pixelAt(0, 0);
}

TEST(Keying, ChromaKeyFadesColoursNearTheKey)
{
    const KeyColor green{0.1, 0.8, 0.2};
    const struct {
        const char* name;
        Pixel in;
        double softness;
        bool invert;
        int alpha;
    } cases[] = {
        {"the key itself", opaque(0.1, 0.8, 0.2), 0.1, false, 0},
        {"within the threshold", opaque(0.3, 0.8, 0.2), 0.1, false, 0},
        {"at threshold + softness", opaque(0.5, 0.8, 0.2), 0.1, false, 255},
        {"far away", opaque(1, 0.2, 0.9), 0.1, false, 255},
        // d ≈ 0.351: u ≈ 0.51, smoothstep ≈ 0.515.
        {"in the soft band", opaque(0.45, 0.8, 0.2), 0.1, false, 131},
        {"inverted key", opaque(0.1, 0.8, 0.2), 0.1, true, 255},
        {"inverted far", opaque(1, 0.2, 0.9), 0.1, true, 0},
        // No softness is a hard edge at the threshold.
        {"hard, inside", opaque(0.39, 0.8, 0.2), 0, false, 0},
        {"hard, outside", opaque(0.41, 0.8, 0.2), 0, false, 255},
    };
    for (const auto& c : cases) {
        const Pixel out = keyed(c.in, green, 0.3, c.softness, c.invert);
        EXPECT_NEAR(alphaOf(out), c.alpha, 2) << c.name;
        // The colour stays: the stored channels scale with the alpha.
        const double share = alphaOf(out) / 255.0;
        EXPECT_NEAR(greenOf(out), greenOf(c.in) * share, 1.5) << c.name;
    }
}

TEST(Keying, KeysSeeTheStraightColourAndKeepPixelsPremultiplied)
{
    const KeyColor green{0.1, 0.8, 0.2};
    // Half-transparent key green vanishes, as its straight colour is the key.
    EXPECT_EQ(keyed(makePixel(13, 102, 26, 128), green, 0.3, 0.1, false), transparentPixel);
    // Half-transparent magenta is kept exactly.
    EXPECT_EQ(keyed(makePixel(128, 0, 128, 128), green, 0.3, 0.1, false), makePixel(128, 0, 128, 128));
    const Image result = chromaKey(noise(QRect(0, 0, 20, 20), 4), green, 0.5, 0.3, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const Pixel p = result.pixelAt(x, y);
            EXPECT_LE(std::max({redOf(p), greenOf(p), blueOf(p)}), alphaOf(p));
        }
}

TEST(Keying, LumaKeyRemovesDarkOrBrightPixels)
{
    auto alphaAfter = [](int grey, bool darker) {
        return alphaOf(lumaKey(filled(greyPixel(grey), QRect(0, 0, 1, 1)), 0.5, 0.1, darker).pixelAt(0, 0));
    };
    const struct {
        int grey; // a grey's luma is its level
        int darker;
        int brighter;
    } cases[] = {
        {77, 0, 255},    // luma 0.3
        {179, 255, 0},   // luma 0.7
        {128, 131, 124}, // luma 0.502: smoothstep ≈ 0.515
        {102, 0, 255},   // luma 0.4, the edge of the band
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(alphaAfter(c.grey, true), c.darker, 2) << c.grey;
        EXPECT_NEAR(alphaAfter(c.grey, false), c.brighter, 2) << c.grey;
    }
    // Rec. 709 weights: pure green is bright, pure blue dark.
    const Image greenAndBlue = lumaKey(filled(makePixel(0, 255, 0, 255), QRect(0, 0, 1, 1)), 0.5, 0.1, true);
    EXPECT_EQ(alphaOf(greenAndBlue.pixelAt(0, 0)), 255);
    EXPECT_EQ(alphaOf(lumaKey(filled(makePixel(0, 0, 255, 255), QRect(0, 0, 1, 1)), 0.5, 0.1, true).pixelAt(0, 0)), 0);
}

} // namespace
