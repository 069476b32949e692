/*
 * Compares PlacedPictures::placed with a direct imaging::transformed call, pixel for pixel.
 * Repeated calls, changed placements or clips, and pixels rewritten in place must all give what
 * fresh resampling gives.
 */
#include "render/PlacedPictures.h"

#include "platform/image/AffineTransform.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

using imaging::Image;

namespace {

// Each colour is taken modulo alpha + 1, so it never exceeds alpha, as premultiplied pixels
// require. With seed 5, the pixel at (1, 0) has alpha 42 and red 10 % 43 = 10. Alpha varies across
// the picture, so blending at partly clear pixels is compared too.
Image picture(int width, int height, int seed)
{
    QImage bitmap(width, height, imaging::workingFormat);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int a = (x * 37 + y * 11 + seed) % 256;
            bitmap.setPixel(x, y, imaging::makePixel((x * 5 + seed) % (a + 1), (y * 3) % (a + 1), seed % (a + 1), a));
        }
    return Image::fromQImage(bitmap, QPoint(3, -2));
}

const QRect frameRect(-50, -50, 200, 200);

TEST(PlacedPictures, PlacedAgainGivesTheSamePixelsAsResamplingThem)
{
    const Image logo = picture(41, 23, 5);
    const QTransform turned = QTransform().translate(60, 40).rotate(15).scale(0.6, 0.6);
    const QTransform halfPixel = QTransform::fromTranslate(10.5, 7.5);
    for (const QTransform& placement : {turned, halfPixel}) {
        const QImage expected = imaging::transformed(logo, placement, frameRect).toQImage();
        // The same call four times over, so that repeats are checked as well as the first result.
        for (int frameNumber = 0; frameNumber < 4; ++frameNumber)
            EXPECT_EQ(PlacedPictures::placed(logo, placement, frameRect).toQImage(), expected) << frameNumber;
        // Another place or another clip is another picture.
        const QTransform moved = QTransform::fromTranslate(1.25, 0) * placement;
        EXPECT_EQ(PlacedPictures::placed(logo, moved, frameRect).toQImage(),
                  imaging::transformed(logo, moved, frameRect).toQImage());
        const QRect corner(0, 0, 30, 30);
        EXPECT_EQ(PlacedPictures::placed(logo, placement, corner).toQImage(),
                  imaging::transformed(logo, placement, corner).toQImage());
    }
}

TEST(PlacedPictures, PixelsWrittenInPlaceArePlacedAnew)
{
    // The only outside holder of the picture writes into it after it was
    // placed a few times: what is placed next must show the change.
    Image logo = picture(33, 17, 9);
    const QTransform placement = QTransform().translate(20, 30).rotate(-20);
    for (int frameNumber = 0; frameNumber < 3; ++frameNumber)
        PlacedPictures::placed(logo, placement, frameRect);
    // Must come before the writes below, which go straight into the pixel memory.
    logo.detachPixels();
    const QRect e = logo.extent();
    // QRect::bottom() is the last row inside the rectangle, hence the <=.
    for (int y = e.y(); y <= e.bottom(); ++y) {
        auto* row = const_cast<imaging::Pixel*>(logo.pixelsAt(e.x(), y));
        std::fill(row, row + e.width(), imaging::makePixel(0, 200, 0, 255));
    }
    // A result kept from the earlier placings would still show the old pattern instead of plain
    // green.
    EXPECT_EQ(PlacedPictures::placed(logo, placement, frameRect).toQImage(),
              imaging::transformed(logo, placement, frameRect).toQImage());
}

} // namespace
