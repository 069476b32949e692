/*
 * Checks how an SVG file becomes a picture: isVector decides by file name, intrinsicSize reads the
 * natural size, rasterise draws at least that large, and frameImage wraps the raster with the
 * scale that leads back to the natural size. Documents are built by svgWith and written to a
 * temporary folder by the fixture, since the rasterizer takes paths. Many tests are tables of root
 * attributes and expected sizes, which together pin down the order of fallbacks and the limits.
 */
#include "render/VectorImageRasterizer.h"

#include "support/EventLoop.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// An SVG document whose root element carries `attributes`, with a red
// rectangle over the top-left quarter of a 100 x 50 view box.
QByteArray svgWith(const char* attributes)
{
    return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" )") + attributes
         + R"(><rect x="0" y="0" width="50" height="25" fill="#ff0000"/></svg>)";
}

class VectorImageRasterizerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ensureCoreApplication();
        ASSERT_TRUE(dir.isValid());
    }
    // The tables write one name, file.svg, again and again with new content, so a result
    // remembered by path alone would fail the next row.
    QString write(const char* name, const QByteArray& content)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        writeFile(path, content);
        return path;
    }

    QTemporaryDir dir;
};

TEST(VectorImageRasterizerNames, OnlyTheSvgExtensionInAnyCaseIsVector)
{
    // Only the end of the file name counts: a folder called a.svg, a bare name svg without a dot
    // and a further extension after .svg are all refused.
    const struct {
        const char* path;
        bool vector;
    } cases[] = {
        {"/a/logo.svg", true},  {"/a/LOGO.SVG", true},      {"/a/logo.Svg", true}, {"/a/logo.svgz", false},
        {"/a/page.pdf", false}, {"/a/art.eps", false},      {"/a/svg", false},     {"/a.svg/logo.png", false},
        {"logo.svg", true},     {"/a/logo.svg.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(VectorImageRasterizer::isVector(QString::fromLatin1(c.path)), c.vector);
    }
}

TEST_F(VectorImageRasterizerTest, NaturalSizeFromTheDeclaredSizeOrViewBoxElse512)
{
    // Declared lengths win over the view box, and units are converted at 96 pixels an inch, so
    // 72pt and 1in are both 96. With one length given, the other follows from the view box: width
    // 240 on 120 x 60 gives 240 × 60 / 120 = 120. Zero and percentages count as not declared. The
    // huge size is still reported here, though no raster can be made of it.
    const struct {
        const char* attributes;
        std::optional<QSizeF> size;
    } cases[] = {
        {R"(width="300" height="100")", QSizeF(300, 100)},
        {R"(width="300px" height="100.5" viewBox="0 0 10 10")", QSizeF(300, 100.5)},
        {R"(width="72pt" height="1in")", QSizeF(96, 96)},
        {R"(viewBox="0 0 120 60")", QSizeF(120, 60)},
        {R"(viewBox="-5,-5, 120,60")", QSizeF(120, 60)},
        {R"(width="240" viewBox="0 0 120 60")", QSizeF(240, 120)},
        {R"(height="30" viewBox="0 0 120 60")", QSizeF(60, 30)},
        {"", QSizeF(512, 512)},
        {R"(width="0" height="0")", QSizeF(512, 512)},
        {R"(width="100%" height="100%")", QSizeF(512, 512)},
        {R"(width="1e9" height="1e9")", QSizeF(1e9, 1e9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        EXPECT_EQ(VectorImageRasterizer::intrinsicSize(write("file.svg", svgWith(c.attributes))), c.size);
    }
}

TEST_F(VectorImageRasterizerTest, WhatCannotBeLoadedHasNoSizeNorRaster)
{
    const QString notSvg = write("broken.svg", "this is no vector file");
    // The explicit length of 4 keeps the zero byte, at which a plain C string would end.
    const QString compressed = write("packed.svg", QByteArray("\x1f\x8b\x08\x00", 4) + QByteArray(40, '\0'));
    const QString missing = dir.filePath(QStringLiteral("missing.svg"));
    // The last path is a folder: it exists but cannot be read as a file.
    for (const QString& path : {notSvg, compressed, missing, dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(VectorImageRasterizer::intrinsicSize(path));
        EXPECT_TRUE(VectorImageRasterizer::rasterise(path).isNull());
        EXPECT_FALSE(VectorImageRasterizer::frameImage(path));
    }
}

TEST_F(VectorImageRasterizerTest, RasterSizeReachesTheLongestSideButNeverShrinks)
{
    // The factor is the wanted side over the natural longest side, but at least 1. For 300 x 100
    // and 2048 it is 6.827, so the height is 682.7, rounded to 683. For 1000 x 500 and 240 it
    // stays 1. Rounding halves to even would turn 100.5 into 100 instead of 101. The limits hold
    // even when only one pixel is asked for, because the natural size is the minimum.
    const struct {
        const char* attributes;
        double longestSide;
        QSize pixels;
    } cases[] = {
        {R"(width="100" height="50")", 240, QSize(240, 120)},
        {R"(width="1000" height="500")", 240, QSize(1000, 500)},
        {R"(width="100" height="50")", VectorImageRasterizer::targetPixels, QSize(2048, 1024)},
        {"", VectorImageRasterizer::targetPixels, QSize(2048, 2048)},
        {R"(width="300" height="100")", VectorImageRasterizer::targetPixels, QSize(2048, 683)},
        // Halves round away from zero.
        {R"(width="100.5" height="49.5")", 1, QSize(101, 50)},
        // Beyond the bitmap caps nothing is made.
        {R"(width="1e9" height="1e9")", VectorImageRasterizer::targetPixels, QSize()},
        {R"(width="16385" height="1")", 1, QSize()},
        {R"(width="12000" height="12000")", 1, QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const QImage raster =
            VectorImageRasterizer::rasterise(write("file.svg", svgWith(c.attributes)), c.longestSide);
        // A null QImage reports the size 0 x 0 while QSize() is -1 x -1, so the null case is
        // mapped by hand.
        EXPECT_EQ(raster.isNull() ? QSize() : raster.size(), c.pixels);
        if (!raster.isNull()) {
            EXPECT_EQ(raster.format(), imaging::workingFormat);
        }
    }
}

TEST_F(VectorImageRasterizerTest, RasterIsUprightOnTransparency)
{
    // The scale is 240 / 100 = 2.4, so the red rectangle covers 120 x 60 pixels from the top left.
    // The three points probe inside it, below it and to its right.
    const QImage raster = VectorImageRasterizer::rasterise(write("file.svg", svgWith(R"(viewBox="0 0 100 50")")), 240);
    ASSERT_EQ(raster.size(), QSize(240, 120));
    EXPECT_EQ(raster.pixel(10, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(raster.pixel(10, 110)), 0);
    EXPECT_EQ(qAlpha(raster.pixel(200, 10)), 0);
}

TEST_F(VectorImageRasterizerTest, FrameImageIsTheTargetRasterAtTheNaturalSize)
{
    // The view box is 2:1 but the declared size is 3:1. Kept in proportion and centred, the
    // drawing would be 1366 pixels wide and start at x = 341, leaving x = 20 clear. Red is
    // expected there, so the drawing is stretched over the whole raster.
    const std::optional<StillImage> still = VectorImageRasterizer::frameImage(
        write("file.svg", svgWith(R"(width="300" height="100" viewBox="0 0 100 50")")));
    ASSERT_TRUE(still);
    EXPECT_EQ(still->pixels.extent(), QRect(0, 0, 2048, 683));
    // One scale serves both directions and is taken from the width. The height was rounded up to
    // 683, so it comes back as 683 × 300 / 2048 = 100.05 and not exactly 100.
    EXPECT_DOUBLE_EQ(still->scale, 300.0 / 2048);
    EXPECT_DOUBLE_EQ(still->size().width(), 300);
    EXPECT_NEAR(still->size().height(), 100.05, 0.01);
    // y up: the red top-left quarter of the drawing is at the top.
    EXPECT_EQ(imaging::alphaOf(still->pixels.pixelAt(20, 670)), 255);
    EXPECT_EQ(imaging::redOf(still->pixels.pixelAt(20, 670)), 255);
    EXPECT_EQ(imaging::alphaOf(still->pixels.pixelAt(20, 10)), 0);

    // This file has a natural size but exceeds the bitmap limits, and without a raster there is no
    // still either.
    EXPECT_FALSE(VectorImageRasterizer::frameImage(write("huge.svg", svgWith(R"(width="1e9" height="1e9")"))));
}

TEST_F(VectorImageRasterizerTest, EmbeddedPicturesAreDrawnButLinkedFilesAreNeverOpened)
{
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    // The linked picture really exists and is readable, so an empty right half shows that the link
    // was not followed, not that its target was missing.
    const QString linked = dir.filePath(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(linked));
    QByteArray png;
    {
        // The inner block destroys the buffer, and so closes it, before png is read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    // Two 10 x 10 pictures side by side: the left one carries its bytes in the document, the right
    // one names the file on disk.
    const QByteArray svg = QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" )"
                                      R"(xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="10">)")
                         + R"(<image x="0" y="0" width="10" height="10" xlink:href="data:image/png;base64,)"
                         + png.toBase64() + R"("/>)" + R"(<image x="10" y="0" width="10" height="10" xlink:href=")"
                         + QFile::encodeName(linked) + R"("><title>linked</title></image></svg>)";
    // Asking for a longest side of 1 leaves the natural 20 x 10, so (5, 5) and (15, 5) are the
    // middles of the two pictures.
    const QImage raster = VectorImageRasterizer::rasterise(write("pictures.svg", svg), 1);
    ASSERT_EQ(raster.size(), QSize(20, 10));
    EXPECT_EQ(raster.pixel(5, 5), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(raster.pixel(15, 5)), 0);
}

} // namespace
