#include "platform/image/Edges.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;
using namespace fixtures;

namespace {

// Opaque black on the left half (x < 5), `right` on the right half.
Image step(Pixel right)
{
    QImage bitmap(10, 10, workingFormat);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            bitmap.setPixel(c, r, c < 5 ? greyPixel(0) : right);
    return Image::fromQImage(bitmap);
}

TEST(Edges, ASharpStepLightsUpInItsColourAndFlatAreasGoBlack)
{
    const Pixel orange = makePixel(255, 128, 0, 255);
    const struct {
        double intensity;
        Pixel atStep;
    } cases[] = {
        {1, orange},        {0.5, makePixel(128, 64, 0, 255)}, {4, makePixel(255, 255, 0, 255)}, {0, greyPixel(0)},
        {-2, greyPixel(0)}, {std::nan(""), greyPixel(0)},
    };
    for (const auto& c : cases) {
        // Clamped, as if the picture went on: only the step is an edge.
        const Image result = edges(step(orange).clampedToExtent(), c.intensity, QRect(0, 0, 10, 10));
        for (const int x : {4, 5})
            EXPECT_TRUE(near(result.pixelAt(x, 5), c.atStep, 1)) << c.intensity << " at x " << x;
        for (const int x : {0, 2, 7, 9})
            EXPECT_EQ(result.pixelAt(x, 5), greyPixel(0)) << c.intensity << " at x " << x;
    }
}

TEST(Edges, AlphaIsKeptAndTheBorderOfAFiniteImageIsAnEdge)
{
    const Image grey = filled(greyPixel(200), QRect(0, 0, 8, 8));
    const Image result = edges(grey, 1);
    EXPECT_EQ(result.extent(), grey.extent());
    EXPECT_EQ(result.pixelAt(4, 4), greyPixel(0));
    // Beyond the border everything reads transparent.
    EXPECT_GT(redOf(result.pixelAt(0, 4)), 150);
    EXPECT_EQ(alphaOf(result.pixelAt(0, 4)), 255);

    // Colours never exceed the alpha they are kept with.
    const Image mixed = edges(noise(QRect(0, 0, 16, 16), 9), 3);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Pixel p = mixed.pixelAt(x, y);
            EXPECT_LE(std::max({redOf(p), greenOf(p), blueOf(p)}), alphaOf(p));
        }

    // A clamped image stays infinite and repeats its border results.
    const Image source = noise(QRect(0, 0, 6, 5), 1, true);
    const Image whole = edges(source.clampedToExtent(), 1);
    const Image part = edges(source.clampedToExtent(), 1, QRect(-20, -20, 50, 50));
    EXPECT_TRUE(whole.isInfinite());
    for (int y = -20; y < 30; y += 3)
        for (int x = -20; x < 30; x += 3)
            EXPECT_EQ(whole.pixelAt(x, y), part.pixelAt(x, y)) << x << ", " << y;
}

} // namespace
