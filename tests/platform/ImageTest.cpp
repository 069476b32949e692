#include "platform/image/Image.h"

#include <gtest/gtest.h>

#include <vector>

using namespace imaging;

namespace {

constexpr Pixel red = makePixel(255, 0, 0, 255);
constexpr Pixel green = makePixel(0, 255, 0, 255);
constexpr Pixel blue = makePixel(0, 0, 255, 255);
constexpr Pixel halfWhite = makePixel(128, 128, 128, 128);

// A 3 × 2 bitmap, top row first: red green blue / halfWhite greyPixel(10) greyPixel(20).
QImage sample()
{
    QImage bitmap(3, 2, workingFormat);
    const Pixel rows[2][3] = {{red, green, blue}, {halfWhite, greyPixel(10), greyPixel(20)}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            bitmap.setPixel(c, r, rows[r][c]);
    return bitmap;
}

// Every pixel of `region` read through materialized() agrees with pixelAt().
void expectMaterialisedAgrees(const Image& image, const QRect& region)
{
    const Image bitmap = image.materialized(region);
    ASSERT_EQ(bitmap.extent(), region);
    ASSERT_EQ(bitmap.kind(), Image::Kind::Bitmap);
    for (int y = region.y(); y < region.y() + region.height(); ++y)
        for (int x = region.x(); x < region.x() + region.width(); ++x)
            ASSERT_EQ(bitmap.pixelAt(x, y), image.pixelAt(x, y)) << "at " << x << ", " << y;
}

TEST(Image, BitmapIsPlacedYUpByItsBottomLeftCorner)
{
    const Image image = Image::fromQImage(sample(), {5, -7});
    EXPECT_EQ(image.kind(), Image::Kind::Bitmap);
    EXPECT_EQ(image.extent(), QRect(5, -7, 3, 2));
    // The top row of the bitmap is the higher y.
    EXPECT_EQ(image.pixelAt(5, -6), red);
    EXPECT_EQ(image.pixelAt(7, -6), blue);
    EXPECT_EQ(image.pixelAt(5, -7), halfWhite);
    EXPECT_EQ(image.pixelAt(7, -7), greyPixel(20));
    for (const QPoint outside : {QPoint(4, -7), QPoint(8, -7), QPoint(5, -8), QPoint(5, -5)})
        EXPECT_EQ(image.pixelAt(outside.x(), outside.y()), transparentPixel);
    EXPECT_EQ(image.toQImage(), sample());
}

TEST(Image, ConversionToTheWorkingFormatPremultiplies)
{
    QImage straight(1, 1, QImage::Format_ARGB32);
    straight.setPixel(0, 0, qRgba(200, 100, 0, 128));
    const Pixel p = Image::fromQImage(straight).pixelAt(0, 0);
    EXPECT_EQ(alphaOf(p), 128);
    EXPECT_NEAR(redOf(p), 100, 1);
    EXPECT_NEAR(greenOf(p), 50, 1);
    EXPECT_TRUE(Image::fromQImage(QImage()).isEmpty());

    // Grey bitmaps become opaque greys, top row still the highest.
    QImage grey(2, 3, QImage::Format_Grayscale8);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grey.scanLine(r)[c] = uchar(10 * r + c);
    const Image fromGrey = Image::fromQImage(grey, {-1, 4});
    EXPECT_EQ(fromGrey.extent(), QRect(-1, 4, 2, 3));
    EXPECT_EQ(fromGrey.pixelAt(-1, 6), greyPixel(0));
    EXPECT_EQ(fromGrey.pixelAt(0, 6), greyPixel(1));
    EXPECT_EQ(fromGrey.pixelAt(0, 4), greyPixel(21));
}

TEST(Image, CropAndTranslate)
{
    const Image image = Image::fromQImage(sample(), {0, 0});
    const Image right = image.cropped(QRect(1, 0, 10, 10));
    EXPECT_EQ(right.extent(), QRect(1, 0, 2, 2));
    EXPECT_EQ(right.pixelAt(0, 1), transparentPixel);
    EXPECT_EQ(right.pixelAt(1, 1), green);
    // A cropped view turns back into just its own pixels.
    const QImage top = image.cropped(QRect(0, 1, 2, 1)).toQImage();
    ASSERT_EQ(top.size(), QSize(2, 1));
    EXPECT_EQ(top.pixel(0, 0), red);
    EXPECT_EQ(top.pixel(1, 0), green);

    EXPECT_TRUE(image.cropped(QRect(3, 0, 4, 4)).isEmpty());
    EXPECT_TRUE(image.cropped(QRect()).isEmpty());
    EXPECT_EQ(image.cropped(Image::infiniteExtent()).extent(), image.extent());

    const Image moved = right.translated(-10, 20);
    EXPECT_EQ(moved.extent(), QRect(-9, 20, 2, 2));
    EXPECT_EQ(moved.pixelAt(-9, 21), green);
    EXPECT_TRUE(Image().translated(3, 3).isEmpty());
}

TEST(Image, ConstantIsInfiniteUntilCropped)
{
    const Image c = Image::constant(halfWhite);
    EXPECT_TRUE(c.isInfinite());
    EXPECT_EQ(c.pixelAt(-100000, 100000), halfWhite);
    EXPECT_EQ(c.translated(5, 5).extent(), Image::infiniteExtent());

    const Image tile = c.cropped(QRect(2, 3, 4, 5));
    EXPECT_FALSE(tile.isInfinite());
    EXPECT_EQ(tile.kind(), Image::Kind::Constant);
    EXPECT_EQ(tile.extent(), QRect(2, 3, 4, 5));
    EXPECT_EQ(tile.pixelAt(5, 7), halfWhite);
    EXPECT_EQ(tile.pixelAt(6, 7), transparentPixel);
    EXPECT_EQ(tile.translated(-2, -3).extent(), QRect(0, 0, 4, 5));
    expectMaterialisedAgrees(tile, QRect(0, 0, 8, 10));
    EXPECT_TRUE(tile.clampedToExtent().isInfinite());
}

TEST(Image, ClampRepeatsEdgePixelsWithoutEnd)
{
    const Image image = Image::fromQImage(sample(), {10, 10});
    const Image clamped = image.clampedToExtent();
    EXPECT_TRUE(clamped.isInfinite());
    EXPECT_EQ(clamped.kind(), Image::Kind::Clamped);
    const struct {
        QPoint at;
        Pixel expected;
    } cases[] = {
        {{-500, 900}, red},           // beyond the top-left corner
        {{11, 900}, green},           // above the top row
        {{900, 900}, blue},           // beyond the top-right corner
        {{-500, 10}, halfWhite},      // left of the bottom row
        {{900, -500}, greyPixel(20)}, // beyond the bottom-right corner
        {{11, 10}, greyPixel(10)},    // inside
    };
    for (const auto& c : cases)
        EXPECT_EQ(clamped.pixelAt(c.at.x(), c.at.y()), c.expected) << c.at.x() << ", " << c.at.y();
    expectMaterialisedAgrees(clamped, QRect(7, 6, 10, 9));
    expectMaterialisedAgrees(clamped.translated(-3, 4).cropped(QRect(0, 0, 20, 20)), QRect(-2, -1, 24, 24));

    // Clamping again after cropping repeats the cropped extent's edges, also
    // where the crop reaches beyond the first repeated rectangle.
    for (const QRect crop : {QRect(11, 10, 1, 2), QRect(12, 5, 6, 3), QRect(0, 0, 5, 5), QRect(0, 0, 30, 30)}) {
        const Image cropped = clamped.cropped(crop);
        const Image again = cropped.clampedToExtent();
        const QRect window = Image::outset(crop, 4);
        for (int y = window.y(); y < window.y() + window.height(); ++y)
            for (int x = window.x(); x < window.x() + window.width(); ++x) {
                const int cx = std::clamp(x, crop.left(), crop.right());
                const int cy = std::clamp(y, crop.top(), crop.bottom());
                ASSERT_EQ(again.pixelAt(x, y), clamped.pixelAt(cx, cy)) << x << ", " << y;
            }
        expectMaterialisedAgrees(again, window);
    }
}

TEST(Image, MaterialisedRegionIsTransparentOutsideTheExtent)
{
    const Image image = Image::fromQImage(sample(), {0, 0});
    expectMaterialisedAgrees(image, QRect(-2, -3, 7, 8));
    expectMaterialisedAgrees(image.cropped(QRect(1, 1, 1, 1)), QRect(0, 0, 3, 2));
    expectMaterialisedAgrees(Image(), QRect(0, 0, 2, 2));
    EXPECT_TRUE(image.materialized(QRect()).isEmpty());
}

TEST(Image, RowReaderReadsRowsAsTheMaterialisedRegion)
{
    // A bitmap read over regions inside it, around it, across an edge and
    // beside it; a view into a larger bitmap; the lazy kinds; nothing.
    const Image bitmap = Image::fromQImage(sample(), {4, -1});
    const Image images[] = {bitmap, bitmap.cropped(QRect(5, -1, 2, 2)), bitmap.clampedToExtent(),
                            Image::constant(blue).cropped(QRect(0, 0, 5, 3)), Image()};
    const QRect regions[] = {QRect(4, -1, 3, 2), QRect(5, 0, 1, 1), QRect(1, -3, 9, 6), QRect(6, -2, 4, 2),
                             QRect(20, 20, 3, 1)};
    for (const Image& image : images)
        for (const QRect& region : regions) {
            const RowReader reader(image, region);
            ASSERT_FALSE(reader.isNull());
            const Image expected = image.materialized(region);
            std::vector<Pixel> scratch(size_t(region.width()));
            for (int y = region.y(); y < region.y() + region.height(); ++y) {
                const Pixel* row = reader.row(y, scratch.data());
                for (int x = 0; x < region.width(); ++x)
                    ASSERT_EQ(row[x], expected.pixelAt(region.x() + x, y))
                        << "kind " << int(image.kind()) << " at " << region.x() + x << ", " << y;
            }
        }
}

} // namespace

#include "platform/image/Compositing.h"

namespace {

TEST(ImageLimits, ResultsWiderThanTheLimitAreGivenUp)
{
    using namespace imaging;
    EXPECT_TRUE(PixelBuffer(QRect(0, 0, maximumBitmapSide + 1, 4)).isNull());
    EXPECT_TRUE(PixelBuffer(QRect(0, 0, 4, maximumBitmapSide + 1)).isNull());
    EXPECT_FALSE(PixelBuffer(QRect(0, 0, 64, 64)).isNull());

    // Two pixels a million pixels apart (a shadow distance from a hostile
    // file) would need a terabyte-sized bitmap to composite.
    QImage dot(1, 1, workingFormat);
    dot.fill(greyPixel(255));
    const Image near = Image::fromQImage(dot, {0, 0});
    const Image far = Image::fromQImage(dot, {1000000, 1000000});
    EXPECT_TRUE(sourceOverCompositing(near, far).isEmpty());
}

} // namespace

#include "platform/image/GaussianBlur.h"

#include <climits>

namespace {

// Extents near the ends of the integer range: a layer placed at x ≈ 2^31 by a
// hostile file. Whatever cannot be represented is given up like any result
// too large to make, never computed with overflowing coordinates.
TEST(ImageLimits, ExtentsBeyondTheIntegerRangeAreGivenUp)
{
    const struct {
        const char* name;
        QRect rect;
        int margin;
        QRect expected;
    } outsets[] = {
        {"past the right end", QRect(INT_MAX - 100, 0, 50, 50), 30000, QRect()},
        {"past the left end", QRect(INT_MIN + 10, 0, 50, 50), 30000, QRect()},
        {"onto the left end", QRect(INT_MIN + 10, 0, 50, 50), 10, QRect()},
        {"past the top", QRect(0, INT_MAX - 60, 10, 10), 100, QRect()},
        {"wider than an int", QRect(-10, 0, 20, 20), INT_MAX - 5, QRect()},
        {"close to the end but inside", QRect(INT_MAX - 40000, 0, 100, 100), 30000,
         QRect(INT_MAX - 70000, -30000, 60100, 60100)},
        {"shrunk by a negative margin", QRect(QPoint(INT_MAX - 99, 0), QPoint(INT_MAX, 99)), -10,
         QRect(INT_MAX - 89, 10, 80, 80)},
    };
    for (const auto& c : outsets)
        EXPECT_EQ(Image::outset(c.rect, c.margin), c.expected) << c.name;

    QImage dot(3, 3, workingFormat);
    dot.fill(greyPixel(200));
    // Stored pixels that would reach past the end of the range.
    EXPECT_TRUE(Image::fromQImage(dot, {INT_MAX - 1, 0}).isEmpty());
    EXPECT_TRUE(Image::fromQImage(QImage(3, 3, QImage::Format_Grayscale8), {0, INT_MAX - 1}).isEmpty());
    EXPECT_TRUE(Image::fromQImage(dot, {INT_MIN, 0}).isEmpty());
    const Image nearEnd = Image::fromQImage(dot, {INT_MAX - 3, INT_MIN + 1});
    ASSERT_EQ(nearEnd.extent(), QRect(INT_MAX - 3, INT_MIN + 1, 3, 3));
    EXPECT_EQ(nearEnd.pixelAt(INT_MAX - 1, INT_MIN + 3), greyPixel(200));
    EXPECT_TRUE(nearEnd.translated(5, 0).isEmpty());
    EXPECT_TRUE(nearEnd.translated(0, -1).isEmpty());
    EXPECT_TRUE(nearEnd.clampedToExtent().translated(1, 0).isEmpty());
    EXPECT_EQ(nearEnd.translated(-10, 10).extent(), QRect(INT_MAX - 13, INT_MIN + 11, 3, 3));
    EXPECT_TRUE(PixelBuffer(QRect(QPoint(0, INT_MAX - 3), QPoint(3, INT_MAX))).isNull());

    // A soft shadow of a layer near the end of the range reaches past it.
    EXPECT_TRUE(gaussianBlur(nearEnd, 10000, Image::outset(QRect(0, 0, 4, 4), 4)).isEmpty());
    const Image farRight = Image::fromQImage(dot, {INT_MAX - 1000, 0});
    EXPECT_TRUE(gaussianBlur(farRight, 10000).isEmpty());
}

} // namespace
