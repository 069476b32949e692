#include "model/layer/MaskRasterizer.h"

#include "platform/image/GaussianBlur.h"
#include "platform/image/PixelKernels.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using imaging::Image;
using imaging::Pixel;

namespace {

const QMTime now = QMTime::zero;

MaskPath rectanglePath(double x0, double y0, double x1, double y1)
{
    return MaskPath(true, {MaskVertex({x0, y0}), MaskVertex({x1, y0}), MaskVertex({x1, y1}), MaskVertex({x0, y1})});
}

LayerMask mask(const MaskPath& path, bool inverted = false, double feather = 0, bool enabled = true)
{
    LayerMask m(path, QStringLiteral("Mask"), enabled, inverted);
    m.feather = AnimatedProperty::fromDouble(feather);
    return m;
}

// The grey level of the matte at (x, y), y up; -1 where it is not an opaque grey.
int level(const Image& matte, int x, int y)
{
    const Pixel p = matte.pixelAt(x, y);
    if (imaging::alphaOf(p) != 255 || imaging::redOf(p) != imaging::greenOf(p)
        || imaging::blueOf(p) != imaging::greenOf(p))
        return -1;
    return imaging::greenOf(p);
}

Image matteOf(const std::vector<LayerMask>& masks, QSizeF size)
{
    const auto matte = MaskRasterizer::image(masks, now, size);
    EXPECT_TRUE(matte.has_value());
    return matte.value_or(Image());
}

TEST(MaskRasterizer, NoEnabledMaskGivesNoMatte)
{
    const MaskPath square = rectanglePath(0, 0, 10, 10);
    EXPECT_FALSE(MaskRasterizer::image({}, now, {100, 50}));
    EXPECT_FALSE(
        MaskRasterizer::image({mask(square, false, 0, false), mask(square, true, 30, false)}, now, {100, 50}));
}

TEST(MaskRasterizer, RectangleIsWhiteInsideAndBlackOutside)
{
    // Both roads: hard edges, and a feather just past the threshold (a blur
    // of radius 0.01 leaves the edges as they are).
    for (const double feather : {0.0, 0.02}) {
        const Image matte = matteOf({mask(rectanglePath(10, 10, 90, 40), false, feather)}, {100, 50});
        EXPECT_EQ(matte.extent(), QRect(0, 0, 100, 50));
        const struct {
            int x, y, level;
        } probes[] = {
            {50, 25, 255}, {10, 10, 255}, {89, 39, 255}, {9, 25, 0},  {90, 25, 0},
            {50, 9, 0},    {50, 40, 0},   {0, 0, 0},     {99, 49, 0},
        };
        for (const auto& p : probes)
            EXPECT_EQ(level(matte, p.x, p.y), p.level) << "feather " << feather << " at " << p.x << ", " << p.y;
    }
}

TEST(MaskRasterizer, MatteIsYUpFromTheBottomLeftOnBothRoads)
{
    // A square in the bottom-left corner stays there.
    for (const double feather : {0.0, 2.0}) {
        const Image matte = matteOf({mask(rectanglePath(-10, -10, 20, 10), false, feather)}, {100, 50});
        EXPECT_EQ(level(matte, 3, 2), 255) << feather;
        EXPECT_EQ(level(matte, 3, 47), 0) << feather;
        EXPECT_EQ(level(matte, 96, 2), 0) << feather;
    }
}

TEST(MaskRasterizer, InvertedEllipseAloneCutsAHoleIntoWhite)
{
    for (const double feather : {0.0, 4.0}) {
        const Image matte = matteOf({mask(MaskPath::ellipse({100, 50}), true, feather)}, {100, 50});
        EXPECT_EQ(level(matte, 50, 25), 0) << feather;
        EXPECT_EQ(level(matte, 0, 0), 255) << feather;
        EXPECT_EQ(level(matte, 99, 49), 255) << feather;
        EXPECT_EQ(level(matte, 1, 48), 255) << feather;
    }
}

TEST(MaskRasterizer, PathsFillWithTheNonZeroRule)
{
    // A five-pointed star drawn in one stroke: its centre is wound twice.
    std::vector<MaskVertex> star;
    for (int i = 0; i < 5; ++i) {
        const double angle = std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
        star.emplace_back(QMPoint(50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle)));
    }
    for (const double feather : {0.0, 1.0})
        EXPECT_EQ(level(matteOf({mask(MaskPath(true, star), false, feather)}, {100, 100}), 50, 50), 255) << feather;
}

TEST(MaskRasterizer, OverlapOfNormalAndInvertedMasks)
{
    // The normal mask covers x 5...65, the inverted one x 35...95; the
    // overlap is x 35...65. Probes sit far from every edge.
    const MaskPath normal = rectanglePath(5, 5, 65, 55);
    const MaskPath inverted = rectanglePath(35, 5, 95, 55);
    const struct {
        const char* name;
        double normalFeather, invertedFeather;
        bool normalFirst;
        int overlap;
    } cases[] = {
        {"hard, normal first", 0, 0, true, 0},
        {"hard, inverted first", 0, 0, false, 0},
        {"feathered normal, normal first", 5, 0, true, 0},
        {"feathered inverted, normal first", 0, 5, true, 0},
        {"feathered normal, inverted first", 5, 0, false, 255},
        {"feathered inverted, inverted first", 0, 5, false, 255},
        // Exactly at the threshold a feather does not count.
        {"feather 0.01, inverted first", 0.01, 0, false, 0},
        {"feather 0.02, inverted first", 0.02, 0, false, 255},
    };
    for (const auto& c : cases) {
        const LayerMask n = mask(normal, false, c.normalFeather);
        const LayerMask i = mask(inverted, true, c.invertedFeather);
        const Image matte = matteOf(c.normalFirst ? std::vector{n, i} : std::vector{i, n}, {100, 60});
        EXPECT_EQ(level(matte, 50, 30), c.overlap) << c.name;
        EXPECT_EQ(level(matte, 18, 30), 255) << c.name;
        EXPECT_EQ(level(matte, 82, 30), 0) << c.name;
    }
}

TEST(MaskRasterizer, FeatherBlursWithHalfItsWidthAndRepeatsTheLayerEdges)
{
    // The left half, reaching beyond the layer on three sides, so only its
    // right edge at x = 50 is soft.
    const Image matte = matteOf({mask(rectanglePath(-100, -100, 50, 200), false, 10)}, {100, 20});
    // A standard deviation of 5: the level at a pixel centre d pixels from
    // the edge follows the normal distribution at d / 5.
    auto expected = [](double d) { return 255 * 0.5 * std::erfc(-d / (5 * std::sqrt(2.0))); };
    for (const int x : {38, 44, 48, 49, 50, 51, 55, 62}) {
        const double d = 50 - (x + 0.5);
        for (const int y : {0, 10, 19})
            EXPECT_NEAR(level(matte, x, y), expected(d), 2.0) << x << ", " << y;
    }
    // The layer's own edges repeat outwards instead of fading to black.
    for (const int y : {0, 19}) {
        EXPECT_EQ(level(matte, 0, y), 255);
        EXPECT_EQ(level(matte, 99, y), 0);
    }
}

// The feathered matte built from the general image operations: each mask
// drawn alone, white on black, blurred as an image clamped to its extent,
// and combined in list order by maximum or by product with its inverse.
Image referenceMatte(const std::vector<LayerMask>& masks, QSize size)
{
    const QRect rect(QPoint(0, 0), size);
    const bool anyNormal = std::any_of(masks.begin(), masks.end(), [](const LayerMask& m) { return !m.inverted; });
    Image matte = Image::constant(imaging::greyPixel(anyNormal ? 0 : 255)).cropped(rect);
    for (const LayerMask& mask : masks) {
        QImage bitmap(size, QImage::Format_Grayscale8);
        bitmap.fill(0);
        {
            QPainter painter(&bitmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(QTransform(1, 0, 0, -1, 0, size.height()));
            QPainterPath outline = mask.pathValueAt(now).painterPath();
            outline.setFillRule(Qt::WindingFill);
            painter.fillPath(outline, QColor(255, 255, 255));
        }
        Image m = Image::fromQImage(bitmap);
        const double feather = mask.featherValueAt(now);
        if (feather > MaskRasterizer::featherThreshold)
            m = imaging::gaussianBlur(m.clampedToExtent(), feather / 2, rect);
        matte = mask.inverted ? imaging::multiplyCompositing(matte, imaging::colorInvert(m))
                              : imaging::maximumCompositing(m, matte);
    }
    return matte;
}

TEST(MaskRasterizer, FeatheredMattesMatchTheGeneralImageOperations)
{
    // Masks across the layer's edges, inverted ones first, hard ones among
    // feathered ones, feathers wider than the layer, an empty path: each
    // feathered mask is only worked on near its path, which must not show.
    const MaskPath ellipse = MaskPath::ellipse({120, 70});
    const struct {
        const char* name;
        std::vector<LayerMask> masks;
    } cases[] = {
        {"across three edges", {mask(rectanglePath(-50, -20, 40, 300), false, 9)}},
        {"inverted first", {mask(rectanglePath(-50, -20, 40, 300), true, 9), mask(ellipse, false, 0)}},
        {"mixed",
         {mask(ellipse, true, 30), mask(rectanglePath(80, 50, 300, 300), false, 3), mask(MaskPath(), true, 5)}},
        {"wider than the layer", {mask(rectanglePath(100, 60, 110, 65), false, 90)}},
        {"outside, spilling in", {mask(rectanglePath(130, 10, 160, 30), false, 24)}},
        {"grid of eight",
         {mask(rectanglePath(20, 20, 37, 44), false, 17), mask(rectanglePath(-9, 30, 12, 33), true, 0.5)}},
        {"hard among feathered",
         {mask(rectanglePath(60, 10, 90, 40), false, 6), mask(rectanglePath(10.3, 7.7, 33.2, 20.5), false, 0),
          mask(rectanglePath(70.6, 20.2, 71.4, 60.9), true, 0)}},
    };
    const QSize size(120, 70);
    for (const auto& c : cases) {
        const Image matte = matteOf(c.masks, size);
        const Image expected = referenceMatte(c.masks, size);
        ASSERT_EQ(matte.extent(), expected.extent()) << c.name;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(matte.pixelAt(x, y), expected.pixelAt(x, y)) << c.name << " at " << x << ", " << y;
    }
}

TEST(MaskRasterizer, MatteSizeRoundsAndIsAtLeastOnePixel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        QSizeF layer;
        QRect extent; // null: no matte
    } cases[] = {
        {{99.5, 0.4}, QRect(0, 0, 100, 1)},
        {{0, 0}, QRect(0, 0, 1, 1)},
        {{-20, -0.5}, QRect(0, 0, 1, 1)},
        {{-1e300, 3}, QRect(0, 0, 1, 3)},
        {{16384, 1}, QRect(0, 0, 16384, 1)},
        {{16384.6, 1}, QRect()},
        {{1e300, 1}, QRect()},
        {{nan, 10}, QRect()},
        {{10, inf}, QRect()},
        {{-inf, 10}, QRect()},
    };
    const MaskPath square = rectanglePath(0, 0, 1, 1);
    for (const auto& c : cases)
        for (const double feather : {0.0, 3.0}) {
            const auto matte = MaskRasterizer::image({mask(square, false, feather)}, now, c.layer);
            if (c.extent.isNull()) {
                EXPECT_FALSE(matte) << c.layer.width() << " × " << c.layer.height();
                continue;
            }
            ASSERT_TRUE(matte) << c.layer.width() << " × " << c.layer.height();
            EXPECT_EQ(matte->extent(), c.extent) << c.layer.width() << " × " << c.layer.height();
        }
}

TEST(MaskRasterizer, EmptyPathAddsNothingAndRemovesNothing)
{
    const MaskPath nothing;
    for (const double feather : {0.0, 5.0}) {
        const Image alone = matteOf({mask(nothing, false, feather)}, {30, 20});
        const Image withInverted =
            matteOf({mask(nothing, true, feather), mask(rectanglePath(0, 0, 15, 20))}, {30, 20});
        for (const QPoint p : {QPoint(0, 0), QPoint(14, 10), QPoint(29, 19)})
            EXPECT_EQ(level(alone, p.x(), p.y()), 0) << feather;
        EXPECT_EQ(level(withInverted, 3, 10), 255) << feather;
        EXPECT_EQ(level(withInverted, 27, 10), 0) << feather;
    }
}

TEST(MaskRasterizer, ApplyMovesTheMatteOntoTheImage)
{
    // A matte of 10 × 4 whose left half is white, applied to an image of
    // 14 × 6 whose extent starts at (20, 30).
    QImage matteBitmap(10, 4, imaging::workingFormat);
    matteBitmap.fill(imaging::greyPixel(0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            matteBitmap.setPixel(x, y, imaging::greyPixel(x == 4 ? 128 : 255));
    const Image matte = Image::fromQImage(matteBitmap);
    QImage picture(14, 6, imaging::workingFormat);
    const Pixel colour = imaging::makePixel(40, 80, 120, 200);
    picture.fill(colour);
    const Image image = Image::fromQImage(picture, {20, 30});

    const Image result = MaskRasterizer::apply(matte, image);
    EXPECT_EQ(result.extent(), image.extent());
    EXPECT_EQ(result.pixelAt(20, 30), colour);
    EXPECT_EQ(result.pixelAt(23, 33), colour);
    EXPECT_EQ(result.pixelAt(24, 31), imaging::makePixel(20, 40, 60, 100));
    EXPECT_EQ(result.pixelAt(25, 30), imaging::transparentPixel);
    // Outside the matte (right of it and above it) the image is gone.
    EXPECT_EQ(result.pixelAt(31, 31), imaging::transparentPixel);
    EXPECT_EQ(result.pixelAt(21, 34), imaging::transparentPixel);

    // A matte placed elsewhere is moved as well: only its extent's corner counts.
    const Image shifted = MaskRasterizer::apply(matte.translated(-7, 100), image);
    EXPECT_EQ(shifted.pixelAt(20, 30), colour);
    EXPECT_EQ(shifted.pixelAt(25, 30), imaging::transparentPixel);
}

TEST(MaskRasterizer, MattesAreMadeAgainWhenAnythingTheyComeFromChanges)
{
    // Mattes are kept between frames: asking again must never give a
    // matte made from other masks or at another size.
    const MaskPath square = rectanglePath(10, 10, 50, 30);
    const QSizeF layer(60, 40);
    const std::vector<LayerMask> base = {mask(square, false, 6)};
    const QImage first = matteOf(base, layer).toQImage();
    EXPECT_EQ(matteOf(base, layer).toQImage(), first);
    EXPECT_EQ(level(matteOf(base, layer), 30, 20), 255);

    const struct {
        const char* change;
        std::vector<LayerMask> masks;
        QSizeF size;
        QSizeF scale;
    } changes[] = {
        {"path", {mask(rectanglePath(0, 0, 20, 20), false, 6)}, layer, {1, 1}},
        {"feather", {mask(square, false, 2)}, layer, {1, 1}},
        {"inverted", {mask(square, true, 6)}, layer, {1, 1}},
        {"second mask", {mask(square, false, 6), mask(rectanglePath(0, 0, 5, 5))}, layer, {1, 1}},
        {"layer size", base, {61, 40}, {1, 1}},
        {"scale", base, layer, {0.5, 0.5}},
    };
    for (const auto& c : changes) {
        const auto matte = MaskRasterizer::image(c.masks, now, c.size, c.scale);
        ASSERT_TRUE(matte.has_value()) << c.change;
        EXPECT_NE(matte->toQImage(), first) << c.change;
    }
    EXPECT_EQ(matteOf(base, layer).toQImage(), first);
}

} // namespace
