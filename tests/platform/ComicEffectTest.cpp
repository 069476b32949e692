#include "platform/image/ComicEffect.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

using namespace imaging;
using namespace fixtures;

namespace {

// The mean of one channel over a square in the inside of the picture.
double meanOf(const Image& image, int (*channel)(Pixel), QRect square)
{
    double sum = 0;
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x)
            sum += channel(image.pixelAt(x, y));
    return sum / (square.width() * square.height());
}

TEST(ComicEffect, HalftoneKeepsTheToneOfFlatAreas)
{
    // Clamped so that the border draws no outline; means over whole cells.
    const QRect inside(12, 12, 36, 36);
    const struct {
        Pixel colour;
        double red;
        double green;
        double blue;
    } cases[] = {
        {greyPixel(255), 255, 255, 255},
        {greyPixel(0), 0, 0, 0},
        {greyPixel(128), 128, 128, 128},
        {makePixel(255, 0, 0, 255), 255, 0, 0},
        {makePixel(255, 200, 40, 255), 255, 200, 40},
    };
    for (const auto& c : cases) {
        const Image flat = filled(c.colour, QRect(0, 0, 60, 60));
        const Image comic = comicEffect(flat.clampedToExtent(), flat.extent());
        EXPECT_EQ(comic.extent(), flat.extent());
        EXPECT_NEAR(meanOf(comic, redOf, inside), c.red, 24) << std::hex << c.colour;
        EXPECT_NEAR(meanOf(comic, greenOf, inside), c.green, 24) << std::hex << c.colour;
        EXPECT_NEAR(meanOf(comic, blueOf, inside), c.blue, 24) << std::hex << c.colour;
        EXPECT_EQ(meanOf(comic, alphaOf, inside), 255);
    }
    // Mid-grey really is dots: both paper and ink show.
    const Image grey = comicEffect(filled(greyPixel(128), QRect(0, 0, 30, 30)).clampedToExtent(), QRect(0, 0, 30, 30));
    int paper = 0, ink = 0;
    for (int y = 6; y < 24; ++y)
        for (int x = 6; x < 24; ++x) {
            paper += redOf(grey.pixelAt(x, y)) > 230;
            ink += redOf(grey.pixelAt(x, y)) < 25;
        }
    EXPECT_GT(paper, 20);
    EXPECT_GT(ink, 20);
}

TEST(ComicEffect, EdgesAreOutlinedInBlackAndAlphaIsKept)
{
    // A white square on white-free ground: its rim is an edge.
    QImage bitmap(40, 40, workingFormat);
    bitmap.fill(0);
    for (int r = 10; r < 30; ++r)
        for (int c = 10; c < 30; ++c)
            bitmap.setPixel(c, r, greyPixel(255));
    const Image comic = comicEffect(Image::fromQImage(bitmap));
    EXPECT_EQ(comic.extent(), QRect(0, 0, 40, 40));
    EXPECT_EQ(comic.pixelAt(20, 20), greyPixel(255));          // white inside, no ink
    EXPECT_EQ(comic.pixelAt(10, 20), makePixel(0, 0, 0, 255)); // the rim, inked
    EXPECT_EQ(comic.pixelAt(5, 5), transparentPixel);

    const Image half =
        comicEffect(filled(makePixel(128, 128, 128, 128), QRect(0, 0, 20, 20)).clampedToExtent(), QRect(0, 0, 20, 20));
    EXPECT_EQ(alphaOf(half.pixelAt(10, 10)), 128);
    EXPECT_TRUE(comicEffect(Image()).isEmpty());
}

} // namespace
