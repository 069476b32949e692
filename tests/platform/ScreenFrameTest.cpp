// Pictures of a PipeWire screen stream read into the recording's pixels: the
// four byte orders, padding bytes that are not opaque, rows with slack at
// their end, and buffers too short or strange to read.

#include "platform/capture/ScreenFrame.h"

#include <gtest/gtest.h>

#include <vector>

using capture::screenFrameImage;
using capture::ScreenPixelLayout;

namespace {

// Two pixels in a row, pure red then half-covered blue, written in `layout`
// with the fourth byte `fourth` for the second pixel.
std::vector<uchar> twoPixels(ScreenPixelLayout layout, int stride, uchar fourth)
{
    std::vector<uchar> row(std::size_t(stride), 0xEE);
    const bool redFirst = layout == ScreenPixelLayout::rgbx || layout == ScreenPixelLayout::rgba;
    const auto put = [&](int at, uchar red, uchar green, uchar blue, uchar last) {
        row[std::size_t(at) + 0] = redFirst ? red : blue;
        row[std::size_t(at) + 1] = green;
        row[std::size_t(at) + 2] = redFirst ? blue : red;
        row[std::size_t(at) + 3] = last;
    };
    put(0, 255, 0, 0, 255);
    put(4, 0, 0, 255, fourth);
    return row;
}

TEST(ScreenFrameTest, ReadsEachByteOrderPaddingAsOpaqueAndAlphaPremultiplied)
{
    struct Case {
        ScreenPixelLayout layout;
        int stride;
        // The second pixel as it should come out (premultiplied ARGB).
        QRgb second;
    };
    // The second pixel's fourth byte is 0x80: padding in the x layouts,
    // half cover in the others.
    const Case cases[] = {
        {ScreenPixelLayout::bgrx, 8, qRgba(0, 0, 255, 255)},
        {ScreenPixelLayout::rgbx, 8, qRgba(0, 0, 255, 255)},
        {ScreenPixelLayout::bgra, 8, qPremultiply(qRgba(0, 0, 255, 0x80))},
        {ScreenPixelLayout::rgba, 8, qPremultiply(qRgba(0, 0, 255, 0x80))},
        // Rows padded beyond their pixels.
        {ScreenPixelLayout::bgrx, 64, qRgba(0, 0, 255, 255)},
        {ScreenPixelLayout::rgba, 12, qPremultiply(qRgba(0, 0, 255, 0x80))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layout " << int(c.layout) << " stride " << c.stride);
        // Two rows, the second a copy of the first; the buffer ends right
        // after the last pixel, not after a full last row.
        std::vector<uchar> bytes = twoPixels(c.layout, c.stride, 0x80);
        const std::vector<uchar> row = bytes;
        bytes.insert(bytes.end(), row.begin(), row.begin() + 8);
        const QImage image = screenFrameImage(c.layout, bytes.data(), bytes.size(), 2, 2, c.stride);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(image.size(), QSize(2, 2));
        for (int y = 0; y < 2; ++y) {
            EXPECT_EQ(image.pixel(0, y), qRgba(255, 0, 0, 255));
            EXPECT_EQ(reinterpret_cast<const QRgb*>(image.constScanLine(y))[1], c.second);
        }
    }
}

TEST(ScreenFrameTest, RefusesWhatCannotBeRead)
{
    const std::vector<uchar> bytes(64, 0);
    struct Case {
        const char* what;
        const void* data;
        std::size_t size;
        int width, height, stride;
    };
    const Case cases[] = {
        {"no data", nullptr, 64, 2, 2, 8},
        {"no width", bytes.data(), 64, 0, 2, 8},
        {"negative height", bytes.data(), 64, 2, -1, 8},
        {"stride shorter than a row", bytes.data(), 64, 2, 2, 7},
        {"negative stride", bytes.data(), 64, 2, 2, -8},
        {"buffer one byte short", bytes.data(), 15, 2, 2, 8},
        {"side beyond the cap", bytes.data(), 64, 16385, 1, 16385 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(screenFrameImage(ScreenPixelLayout::bgrx, c.data, c.size, c.width, c.height, c.stride).isNull());
    }
    EXPECT_FALSE(screenFrameImage(ScreenPixelLayout::bgrx, bytes.data(), 16, 2, 2, 8).isNull());
}

} // namespace
