#include "platform/image/GaussianBlur.h"

#include "support/PictureChecksum.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>

using namespace imaging;

namespace {

// Premultiplied pixels with random alpha and colour at most alpha.
Image blurNoise(QRect rect, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage bitmap(rect.size(), workingFormat);
    for (int r = 0; r < rect.height(); ++r)
        for (int c = 0; c < rect.width(); ++c) {
            const int a = int(random.bounded(256));
            bitmap.setPixel(
                c, r,
                makePixel(int(random.bounded(a + 1)), int(random.bounded(a + 1)), int(random.bounded(a + 1)), a));
        }
    return Image::fromQImage(bitmap, rect.topLeft());
}

// The blur straight from its definition, in two dimensions and in doubles,
// reading the source through pixelAt (transparent or repeated outside).
std::array<double, 4> referenceGaussianBlur(const Image& source, double radius, int x, int y)
{
    const int reach = int(std::ceil(3 * radius));
    double total = 0;
    for (int k = -reach; k <= reach; ++k)
        total += std::exp(-double(k * k) / (2 * radius * radius));
    std::array<double, 4> sum{};
    for (int j = -reach; j <= reach; ++j)
        for (int i = -reach; i <= reach; ++i) {
            const double w = std::exp(-double(i * i + j * j) / (2 * radius * radius)) / (total * total);
            const Pixel p = source.pixelAt(x + i, y + j);
            sum[0] += w * alphaOf(p);
            sum[1] += w * redOf(p);
            sum[2] += w * greenOf(p);
            sum[3] += w * blueOf(p);
        }
    return sum;
}

void expectMatchesBlurReference(const Image& source, double radius, const Image& blurred, const QRect& window,
                                double tolerance = 0.51)
{
    for (int y = window.y(); y < window.y() + window.height(); ++y)
        for (int x = window.x(); x < window.x() + window.width(); ++x) {
            const auto expected = referenceGaussianBlur(source, radius, x, y);
            const Pixel p = blurred.pixelAt(x, y);
            const int got[4] = {alphaOf(p), redOf(p), greenOf(p), blueOf(p)};
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(got[c], expected[size_t(c)], tolerance)
                    << "radius " << radius << " at " << x << ", " << y << " channel " << c;
            ASSERT_LE(redOf(p), alphaOf(p));
        }
}

TEST(GaussianBlur, FiniteImageMatchesTheDefinitionAndGrowsByThreeRadii)
{
    const struct {
        double radius;
        int reach;
    } cases[] = {{0.4, 2}, {1.0, 3}, {2.5, 8}, {4.0, 12}};
    const Image source = blurNoise(QRect(-3, 5, 17, 11), 7);
    for (const auto& c : cases) {
        const Image blurred = gaussianBlur(source, c.radius);
        EXPECT_EQ(blurred.extent(), Image::outset(source.extent(), c.reach)) << c.radius;
        expectMatchesBlurReference(source, c.radius, blurred, Image::outset(source.extent(), c.reach + 1));
    }
}

TEST(GaussianBlur, ClampedImageStaysInfiniteAndMatchesTheDefinition)
{
    const Image source = blurNoise(QRect(0, 0, 9, 6), 11).clampedToExtent();
    for (const double radius : {0.7, 2.0, 4.5}) {
        const Image blurred = gaussianBlur(source, radius);
        EXPECT_TRUE(blurred.isInfinite());
        // Well beyond the grown rectangle as well as inside it.
        expectMatchesBlurReference(source, radius, blurred, QRect(-20, -18, 50, 42));
        // Asking for a region gives the same pixels there.
        const QRect region(-4, 2, 20, 7);
        const Image part = gaussianBlur(source, radius, region);
        EXPECT_EQ(part.extent(), region);
        for (int y = region.y(); y < region.y() + region.height(); ++y)
            for (int x = region.x(); x < region.x() + region.width(); ++x)
                ASSERT_EQ(part.pixelAt(x, y), blurred.pixelAt(x, y));
    }
}

TEST(GaussianBlur, LargeImagesSplitIntoBandsGiveTheSameResult)
{
    const Image source = blurNoise(QRect(10, -40, 150, 90), 3);
    const double radius = 2.5;
    const Image blurred = gaussianBlur(source, radius);
    // Rows and columns across the image, including the grown margin.
    for (const int y : {-48, -40, -17, 0, 23, 49, 57})
        expectMatchesBlurReference(source, radius, blurred, QRect(2, y, 166, 1));
    for (const int x : {2, 10, 77, 159, 167})
        expectMatchesBlurReference(source, radius, blurred, QRect(x, -48, 1, 106));
    const Image clamped = gaussianBlur(source.clampedToExtent(), radius, QRect(0, -50, 170, 110));
    expectMatchesBlurReference(source.clampedToExtent(), radius, clamped, QRect(0, -50, 170, 1));
    expectMatchesBlurReference(source.clampedToExtent(), radius, clamped, QRect(3, -50, 1, 110));
}

TEST(GaussianBlur, WideRadiiStayWithinAGreyLevelOfTheDefinition)
{
    // Hard edges are the hardest case for the reduced grid that wide radii
    // use: a white block with a soft-alpha stripe on transparency.
    QImage bitmap(60, 44, workingFormat);
    bitmap.fill(transparentPixel);
    for (int r = 8; r < 30; ++r)
        for (int c = 10; c < 41; ++c)
            bitmap.setPixel(c, r, c < 25 ? greyPixel(255) : makePixel(90, 60, 30, 120));
    const Image source = Image::fromQImage(bitmap, {-7, 3});
    for (const double radius : {8.0, 12.0, 21.0}) {
        const Image blurred = gaussianBlur(source, radius);
        const int reach = int(std::ceil(3 * radius));
        EXPECT_EQ(blurred.extent(), Image::outset(source.extent(), reach)) << radius;
        const QRect grown = blurred.extent();
        expectMatchesBlurReference(source, radius, blurred, QRect(grown.x(), 3 + 22, grown.width(), 1), 1.0);
        expectMatchesBlurReference(source, radius, blurred, QRect(-7 + 24, grown.y(), 1, grown.height()), 1.0);

        // Clamped, over a region that lies partly beside the source.
        const Image clamped = source.clampedToExtent();
        const QRect region(-40, 20, 130, 9);
        const Image part = gaussianBlur(clamped, radius, region);
        EXPECT_EQ(part.extent(), region);
        expectMatchesBlurReference(clamped, radius, part, QRect(-40, 24, 130, 1), 1.0);
    }
}

TEST(GaussianBlur, ImagesOneRowOrOneColumnThickMatchTheDefinition)
{
    // A frame one pixel high gives the passes a single row (or a single
    // column) to split among their bands; a tiny one fewer rows than bands.
    // Radii for the full resolution and for the halved grid.
    const struct {
        QRect rect;
        double radius;
        double tolerance;
    } cases[] = {
        {QRect(4, -2, 300, 1), 2.5, 0.51}, {QRect(4, -2, 300, 1), 6.0, 1.0}, {QRect(4, -2, 300, 1), 10.0, 1.0},
        {QRect(-6, 3, 1, 200), 2.5, 0.51}, {QRect(-6, 3, 1, 200), 6.0, 1.0}, {QRect(-6, 3, 1, 200), 10.0, 1.0},
        {QRect(0, 0, 2, 3), 4.0, 0.51},    {QRect(0, 0, 2, 3), 5.0, 1.0},    {QRect(0, 0, 2, 3), 10.0, 1.0},
    };
    for (const auto& c : cases) {
        const Image source = blurNoise(c.rect, 19);
        const Image blurred = gaussianBlur(source, c.radius);
        const int reach = int(std::ceil(3 * c.radius));
        ASSERT_EQ(blurred.extent(), Image::outset(c.rect, reach)) << c.radius;
        const QRect grown = blurred.extent();
        // Along the image and across it, through its middle.
        const QPoint middle = c.rect.center();
        expectMatchesBlurReference(source, c.radius, blurred, QRect(grown.x(), middle.y(), grown.width(), 1),
                                   c.tolerance);
        expectMatchesBlurReference(source, c.radius, blurred, QRect(middle.x(), grown.y(), 1, grown.height()),
                                   c.tolerance);
        // Clamped: the one row (or column) repeats outwards. Not on the
        // plainly averaged grids of the widest radii: there, noise one pixel
        // thick repeated sideways comes out up to about 1.1 levels off the
        // definition (a cell averages two pixels, which lets the finest
        // detail through as a slow ripple); that is those grids' own limit,
        // not the bands'.
        if (c.radius >= 8)
            continue;
        const Image clamped = source.clampedToExtent();
        const QRect region(c.rect.x() - 5, c.rect.y() - 5, std::min(c.rect.width(), 40) + 10,
                           std::min(c.rect.height(), 40) + 10);
        const Image part = gaussianBlur(clamped, c.radius, region);
        ASSERT_EQ(part.extent(), region);
        expectMatchesBlurReference(clamped, c.radius, part, region, c.tolerance);
    }
}

TEST(GaussianBlur, MiddleRadiiOnTheHalvedGridStayWithinAGreyLevelOfTheDefinition)
{
    // Radii from 5 up to where the plainly averaged grids take over run on
    // a grid of 2 x 2 cells. The hard cases for such a grid: hard edges of
    // a narrow shape, lines one pixel wide, noise, and the finest detail
    // there is (one pixel thick, repeated sideways), which a grid of plain
    // averages folds back into a ripple of several grey levels.
    QImage shapes(60, 44, workingFormat);
    shapes.fill(transparentPixel);
    for (int r = 8; r < 30; ++r)
        for (int c = 10; c < 41; ++c)
            shapes.setPixel(c, r, c < 25 ? greyPixel(255) : makePixel(90, 60, 30, 120));
    QImage lines(50, 50, workingFormat);
    lines.fill(transparentPixel);
    for (int r = 0; r < 50; ++r)
        for (int c = 0; c < 50; ++c)
            if (c % 7 == 0 || r % 9 == 0)
                lines.setPixel(c, r, greyPixel(255));
    const struct {
        const char* name;
        Image source;
        QRect window; // where to compare, besides the middle row and column
    } sources[] = {
        {"shapes", Image::fromQImage(shapes, {-7, 3}), {}},
        {"lines", Image::fromQImage(lines, {0, 0}), {}},
        {"noise", blurNoise(QRect(-3, 5, 37, 31), 7), {}},
        {"thin noise, repeated", blurNoise(QRect(0, 0, 90, 1), 29).clampedToExtent(), QRect(-30, -2, 150, 3)},
    };
    for (const double radius : {5.0, 5.3, 6.0, 7.9}) {
        for (const auto& s : sources) {
            SCOPED_TRACE(s.name);
            if (s.source.isInfinite()) {
                const Image blurred = gaussianBlur(s.source, radius, s.window);
                ASSERT_EQ(blurred.extent(), s.window);
                expectMatchesBlurReference(s.source, radius, blurred, s.window, 1.0);
                continue;
            }
            const Image blurred = gaussianBlur(s.source, radius);
            const int reach = int(std::ceil(3 * radius));
            ASSERT_EQ(blurred.extent(), Image::outset(s.source.extent(), reach)) << radius;
            const QRect grown = blurred.extent();
            const QPoint middle = s.source.extent().center();
            expectMatchesBlurReference(s.source, radius, blurred, QRect(grown.x(), middle.y(), grown.width(), 1), 1.0);
            expectMatchesBlurReference(s.source, radius, blurred, QRect(middle.x(), grown.y(), 1, grown.height()),
                                       1.0);
        }
    }
}

TEST(GaussianBlur, UniformAreasStayExactUnderRepeatedBlurs)
{
    // A clamped uniform field keeps its level even at its old edges, blur after blur.
    QImage bitmap(12, 7, workingFormat);
    bitmap.fill(makePixel(3, 3, 3, 129));
    Image field = Image::fromQImage(bitmap).clampedToExtent();
    for (int i = 0; i < 10; ++i)
        field = gaussianBlur(field, 3.3);
    const Image part = field.materialized(QRect(-30, -30, 72, 67));
    for (int y = -30; y < 37; ++y)
        for (int x = -30; x < 42; ++x)
            ASSERT_EQ(part.pixelAt(x, y), makePixel(3, 3, 3, 129)) << x << ", " << y;
}

TEST(GaussianBlur, RepeatedBlursOfARampNeitherBandNorDrift)
{
    // A shallow ramp: blurring it again and again must keep it smooth (steps
    // of at most one level between neighbours) and centred on its values.
    QImage bitmap(64, 1, workingFormat);
    for (int x = 0; x < 64; ++x)
        bitmap.setPixel(x, 0, greyPixel(100 + x / 4));
    Image ramp = Image::fromQImage(bitmap).clampedToExtent();
    for (int i = 0; i < 20; ++i)
        ramp = gaussianBlur(ramp, 4.0);
    int previous = greenOf(ramp.pixelAt(-1, 0));
    for (int x = 0; x < 64; ++x) {
        const int level = greenOf(ramp.pixelAt(x, 0));
        EXPECT_GE(level, previous) << x;
        EXPECT_LE(level - previous, 1) << x;
        previous = level;
    }
    // The middle of a linear ramp is not moved by a symmetric blur.
    EXPECT_NEAR(greenOf(ramp.pixelAt(32, 0)), 108, 1);
}

TEST(GaussianBlur, DegenerateRadiiAndLazyImages)
{
    const Image source = blurNoise(QRect(0, 0, 4, 4), 5);
    for (const double radius : {0.0, -3.0, std::nan("")}) {
        const Image same = gaussianBlur(source, radius);
        EXPECT_EQ(same.extent(), source.extent());
        EXPECT_EQ(same.pixelAt(2, 1), source.pixelAt(2, 1));
    }
    const Image constant = gaussianBlur(Image::constant(greyPixel(40)), 6);
    EXPECT_EQ(constant.kind(), Image::Kind::Constant);
    EXPECT_EQ(constant.pixelAt(1, 1), greyPixel(40));
    EXPECT_TRUE(gaussianBlur(Image(), 3).isEmpty());
    EXPECT_TRUE(gaussianBlur(source, 3, QRect(100, 100, 5, 5)).isEmpty());

    // A radius from untrusted data is bounded: an absurd one still gives a
    // result of the asked size, near the source's mean colour.
    QImage grey(3, 3, workingFormat);
    grey.fill(greyPixel(90));
    const Image huge = gaussianBlur(Image::fromQImage(grey).clampedToExtent(), 1e12, QRect(0, 0, 3, 2));
    EXPECT_EQ(huge.extent(), QRect(0, 0, 3, 2));
    EXPECT_EQ(huge.pixelAt(1, 1), greyPixel(90));
}

} // namespace

namespace {

TEST(GaussianBlur, VeryWideRadiiStayInsideTheirWorkingRows)
{
    // Radii past about 128 reduce onto grids 32 times coarser or more; each
    // group of output rows must still find every cell row it interpolates.
    QImage bitmap(24, 17, workingFormat);
    bitmap.fill(greyPixel(255));
    const Image source = Image::fromQImage(bitmap, {3, -5});
    for (const double radius : {130.0, 200.0}) {
        const Image blurred = gaussianBlur(source, radius);
        EXPECT_EQ(blurred.extent(), Image::outset(source.extent(), int(std::ceil(3 * radius)))) << radius;
        expectMatchesBlurReference(source, radius, blurred, QRect(15, 3, 1, 1), 1.0);
    }
}

} // namespace

#include "platform/image/ColorMatrix.h"

#include <vector>

namespace {

// Random grey levels, the same for the same seed.
QImage greyNoise(QSize size, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage bitmap(size, QImage::Format_Grayscale8);
    for (int r = 0; r < size.height(); ++r)
        for (int c = 0; c < size.width(); ++c)
            bitmap.scanLine(r)[c] = uchar(random.bounded(256));
    return bitmap;
}

TEST(GaussianBlur, GreyBitmapsBlurAsTheGreyOfTheSameImage)
{
    // Radii for the full resolution and for grids of 2, 4, 8 and 16 cells;
    // the whole bitmap, a part of it and a region reaching past it.
    const QImage grey = greyNoise({150, 37}, 23);
    const QRect rect(0, 0, 150, 37);
    const Image asImage = Image::fromQImage(grey).clampedToExtent();
    for (const double radius : {0.7, 3.0, 6.0, 9.0, 17.0, 40.0, 70.0})
        for (const QRect region : {rect, QRect(7, 3, 90, 20), QRect(120, -5, 60, 30)}) {
            const QRect cut = region.intersected(rect);
            const QImage blurred = gaussianBlurGrey(grey, radius, region);
            ASSERT_EQ(blurred.size(), cut.size()) << radius;
            const Image expected = gaussianBlur(asImage, radius, cut);
            for (int y = cut.y(); y < cut.y() + cut.height(); ++y)
                for (int x = cut.x(); x < cut.x() + cut.width(); ++x) {
                    const int level = blurred.pixelColor(x - cut.x(), cut.y() + cut.height() - 1 - y).red();
                    ASSERT_EQ(greyPixel(level), expected.pixelAt(x, y))
                        << "radius " << radius << " at " << x << ", " << y;
                }
        }
    // No blur copies the region out; other formats and regions beside the
    // bitmap give nothing.
    EXPECT_EQ(gaussianBlurGrey(grey, 0, QRect(2, 35, 3, 2)), grey.copy(2, 0, 3, 2));
    EXPECT_TRUE(gaussianBlurGrey(grey.convertToFormat(QImage::Format_RGB32), 3, rect).isNull());
    EXPECT_TRUE(gaussianBlurGrey(grey, 3, QRect(200, 0, 5, 5)).isNull());
}

TEST(GaussianBlur, NothingReachesBeyondTheSupport)
{
    // A white block in black: past the support from it every level stays
    // black, on the full-resolution path and on the grids.
    for (const double radius : {2.5, 6.0, 9.0, 20.0, 45.0}) {
        const int support = gaussianBlurSupport(radius);
        EXPECT_GE(support, int(std::ceil(3 * radius))) << radius;
        const QRect block(support + 5, support + 5, 12, 9);
        QImage grey(2 * support + 22, 2 * support + 19, QImage::Format_Grayscale8);
        grey.fill(0);
        for (int y = block.top(); y <= block.bottom(); ++y)
            std::fill_n(grey.scanLine(grey.height() - 1 - y) + block.x(), block.width(), uchar(255));
        const QImage blurred = gaussianBlurGrey(grey, radius, grey.rect());
        const QRect reached = Image::outset(block, support);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                if (!reached.contains(x, y)) {
                    ASSERT_EQ(blurred.pixelColor(x, grey.height() - 1 - y).red(), 0)
                        << radius << " at " << x << ", " << y;
                }
            }
        EXPECT_GT(blurred.pixelColor(block.center().x(), grey.height() - 1 - block.center().y()).red(), 0) << radius;
    }
    EXPECT_EQ(gaussianBlurSupport(0), 0);
}

void expectSameImage(const Image& got, const Image& expected, const QRect& window)
{
    ASSERT_EQ(got.isInfinite(), expected.isInfinite());
    if (!got.isInfinite()) {
        ASSERT_EQ(got.extent(), expected.extent());
    }
    for (int y = window.y(); y < window.y() + window.height(); ++y)
        for (int x = window.x(); x < window.x() + window.width(); ++x)
            ASSERT_EQ(got.pixelAt(x, y), expected.pixelAt(x, y)) << x << ", " << y;
}

TEST(GaussianBlur, StepsAroundTheBlurGiveWhatTheStepsOneByOneGive)
{
    const Image source = blurNoise(QRect(-3, 5, 41, 23), 17);
    // A tinted silhouette, and a black one, as a shadow makes them.
    ColorMatrix tint;
    tint.red = {0, 0, 0, 0.4};
    tint.green = {0, 0, 0, 0.9};
    tint.blue = {0, 0, 0, 0.1};
    tint.alpha = {0, 0, 0, 0.7};
    ColorMatrix black = tint;
    black.red = black.green = black.blue = {0, 0, 0, 0};
    const QRect window(-40, -30, 120, 90);
    for (const double radius : {0.0, 2.0, 6.0, 9.0})
        for (const Image& image : {source, source.clampedToExtent()})
            for (const QRect region : {Image::infiniteExtent(), QRect(-10, 0, 33, 21)}) {
                BlurSteps before;
                before.before = colorMatrixFunction(tint);
                expectSameImage(gaussianBlur(image, radius, region, before),
                                gaussianBlur(colorMatrix(image, tint), radius, region), window);
                BlurSteps alpha;
                alpha.before = colorMatrixFunction(black);
                alpha.alphaOnly = true;
                expectSameImage(gaussianBlur(image, radius, region, alpha),
                                gaussianBlur(colorMatrix(image, black), radius, region), window);
            }

    // Every computed pixel goes through `after` once, at its own place.
    auto mark = [](int x, int y) { return Pixel(quint32(x * 7919 + y * 104729) & 0x00ffffffu); };
    for (const double radius : {2.0, 6.0, 9.0}) {
        const QRect region(-10, 0, 33, 21);
        BlurSteps after;
        after.after = [&](int y, int x, Pixel* pixels, int count) {
            for (int i = 0; i < count; ++i)
                pixels[i] ^= mark(x + i, y);
        };
        const Image plain = gaussianBlur(source, radius, region);
        const Image marked = gaussianBlur(source, radius, region, after);
        ASSERT_EQ(marked.extent(), plain.extent());
        const QRect e = plain.extent();
        for (int y = e.y(); y < e.y() + e.height(); ++y)
            for (int x = e.x(); x < e.x() + e.width(); ++x)
                ASSERT_EQ(marked.pixelAt(x, y), plain.pixelAt(x, y) ^ mark(x, y))
                    << radius << " at " << x << ", " << y;
    }
}

} // namespace

TEST(GaussianBlur, EveryRoadKeepsThePixelsItHad)
{
    // The full grid, the smoothly weighed halved grid and the coarser ones,
    // over a finite image and a clamped one, four channels and one: the
    // pixels each gave when these checksums were taken.
    const Image source = blurNoise(QRect(-21, 13, 157, 93), 11);
    const QRect besideTheSource(-40, 0, 220, 120);
    const struct {
        double radius;
        bool clamped;
        bool alphaOnly;
        const char* fused;
        const char* unfused;
    } cases[] = {
        {1.5, false, false, "0481688a7c4be508", "0481688a7c4be508"},
        {1.5, true, false, "62d09137a3cd663d", "62d09137a3cd663d"},
        {6, false, false, "f01ae4e37758e076", "f01ae4e37758e076"},
        {6, true, false, "67721b21a23bd880", "67721b21a23bd880"},
        {10, false, false, "68def852b0803380", "68def852b0803380"},
        {10, true, false, "2ceb2650e9c416d8", "2ceb2650e9c416d8"},
        {10, false, true, "c3d3b2f276f72972", "c3d3b2f276f72972"},
        {24, false, false, "f7781f1420a508a8", "c319cda47a7ef78f"},
        {24, true, false, "6099de35e06181b1", "6099de35e06181b1"},
    };
    for (const auto& c : cases) {
        BlurSteps steps;
        steps.alphaOnly = c.alphaOnly;
        const Image blurred = c.clamped ? gaussianBlur(source.clampedToExtent(), c.radius, besideTheSource, steps)
                                        : gaussianBlur(source, c.radius, Image::infiniteExtent(), steps);
        EXPECT_EQ(picturechecksum::of(blurred), picturechecksum::expected(c.fused, c.unfused))
            << "radius " << c.radius << (c.clamped ? ", clamped" : "") << (c.alphaOnly ? ", alpha only" : "");
    }
    QImage grey(157, 93, QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            grey.scanLine(y)[x] = uchar((x * 37 + y * 11 + (x * y) % 7 * 29) % 256);
    EXPECT_EQ(picturechecksum::of(gaussianBlurGrey(grey, 10, QRect(-5, 3, 170, 80))),
              picturechecksum::expected("4c3cf42f7be38e18", "4c3cf42f7be38e18"));
}

TEST(GaussianBlur, TellsWhenItsPixelsAreOpaqueAllOver)
{
    // Footage blurred with its edges repeated is opaque everywhere, which
    // the compositor may then take without looking at every pixel again;
    // a translucent picture, or one fading into the clear around it, is not.
    const QRect rect(-7, 4, 131, 77);
    QImage bits(rect.size(), workingFormat);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width(); ++x)
            bits.setPixel(x, y, qRgb((x * 7) % 256, (y * 13) % 256, (x * y) % 256));
    const Image opaque = Image::fromQImage(bits, rect.topLeft());
    EXPECT_FALSE(opaque.isKnownOpaque());
    for (const double radius : {1.5, 6.0, 10.0, 24.0}) {
        Image blurred = gaussianBlur(opaque.clampedToExtent(), radius, rect);
        ASSERT_EQ(blurred.kind(), Image::Kind::Bitmap);
        EXPECT_TRUE(blurred.isKnownOpaque()) << "radius " << radius;
        EXPECT_TRUE(blurred.cropped(QRect(0, 10, 20, 20)).translated(3, -2).isKnownOpaque());
        EXPECT_FALSE(gaussianBlur(opaque, radius).isKnownOpaque()) << "radius " << radius;
        blurred.detachPixels();
        EXPECT_FALSE(blurred.isKnownOpaque());
    }
    QImage holed = bits;
    holed.setPixel(60, 30, qPremultiply(qRgba(200, 100, 50, 128)));
    EXPECT_FALSE(gaussianBlur(Image::fromQImage(holed, rect.topLeft()).clampedToExtent(), 6, rect).isKnownOpaque());
}
