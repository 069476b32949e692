#include "diagnostics/GroupMath.h"

#include <QByteArray>
#include <QColor>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace StageDiagnostics;

TEST(GroupHash, Fnv1aOfKnownBytesAndItsSignedShortForm)
{
    // The published FNV-1a 64 values.
    EXPECT_EQ(fnv1a64(QByteArrayView()), 0xcbf29ce484222325ULL);
    EXPECT_EQ(fnv1a64(QByteArrayView("a")), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(fnv1a64(QByteArrayView("foobar")), 0x85944171f73967e8ULL);
    // A zero byte counts.
    EXPECT_NE(fnv1a64(QByteArray("a\0", 2)), fnv1a64(QByteArrayView("a")));

    const struct {
        std::uint64_t hash;
        qint64 remainder;
    } cases[] = {
        {0, 0},
        {123456789, 56789},
        {99999, 99999},
        {100000, 0},
        {std::uint64_t(-1), -1},               // all bits: −1
        {std::uint64_t(-123456789LL), -56789}, // sign kept, truncating
        {0x8000000000000000ULL, -75808},       // the least 64-bit number
        {0x7fffffffffffffffULL, 75807},        // the largest
        {0xaf63dc4c8601ec8cULL, qint64(0xaf63dc4c8601ec8cULL) % 100000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortHash(c.hash), c.remainder) << std::hex << c.hash;
    EXPECT_LT(shortHash(0xaf63dc4c8601ec8cULL), 0) << "a hash with the top bit set reads negative";
}

TEST(GroupColors, HueSaturationBrightnessToSrgb)
{
    const struct {
        double h, s, b;
        QMColor expected;
    } cases[] = {
        {0, 0, 1, QMColor(1, 1, 1)},                    // the wheel's white
        {0.33, 0.2, 0.95, QMColor(0.7638, 0.95, 0.76)}, // the pale green
        {0, 1, 1, QMColor(1, 0, 0)},
        {1.0 / 3, 1, 1, QMColor(0, 1, 0)},
        {2.0 / 3, 1, 0.5, QMColor(0, 0, 0.5)},
        {5.0 / 6, 1, 1, QMColor(1, 0, 1)},
        {1.25, 1, 1, QMColor(0.5, 1, 0)},          // a turn and a quarter
        {0.5, 0, 0.25, QMColor(0.25, 0.25, 0.25)}, // grey whatever the hue
    };
    for (const auto& c : cases) {
        const QMColor color = colorFromHsb(c.h, c.s, c.b);
        EXPECT_NEAR(color.red, c.expected.red, 1e-12) << c.h;
        EXPECT_NEAR(color.green, c.expected.green, 1e-12) << c.h;
        EXPECT_NEAR(color.blue, c.expected.blue, 1e-12) << c.h;
        EXPECT_EQ(color.alpha, 1.0);
    }
    // White is exact, so its line reads in whole numbers.
    EXPECT_EQ(colorFromHsb(0, 0, 1), QMColor::white);
    EXPECT_EQ(colorFromHsb(0, 0, 1, 0.5).alpha, 0.5);
}

TEST(GroupColors, TextForms)
{
    EXPECT_EQ(colorText(QMColor::white), QStringLiteral("QMColor(red: 1.0, green: 1.0, blue: 1.0, alpha: 1.0)"));
    EXPECT_EQ(colorText(QMColor::clear), QStringLiteral("QMColor(red: 0.0, green: 0.0, blue: 0.0, alpha: 0.0)"));
    EXPECT_EQ(colorText(QMColor(0.76, 0.95, 0.5, 1)),
              QStringLiteral("QMColor(red: 0.76, green: 0.95, blue: 0.5, alpha: 1.0)"));
    EXPECT_EQ(componentsText(QMColor::white), QStringLiteral("(1.0, 1.0, 1.0, 1.0)"));
    EXPECT_EQ(drawingColorText(QColor::fromRgbF(1, 0.5f, 0, 1)), QStringLiteral("QColor(ARGB 1, 1, 0.500008, 0)"));
}

// A hand-made frame: `width` pixels of four bytes a row, each row padded to
// `stride` bytes with bytes that would count if they were read.
struct Frame {
    std::vector<uchar> bytes;
    PixelRows rows;
    Frame(qint64 width, qint64 height, qint64 stride) : bytes(size_t(stride * height), 0)
    {
        for (qint64 y = 0; y < height; ++y) {
            for (qint64 i = 4 * width; i < stride; ++i)
                bytes[size_t(y * stride + i)] = 255;
        }
        rows = {bytes.data(), qsizetype(bytes.size()), width, height, stride};
    }
    void set(qint64 x, qint64 y, uchar b, uchar g, uchar r, uchar a = 255)
    {
        uchar* p = bytes.data() + y * rows.bytesPerRow + 4 * x;
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = a;
    }
};

TEST(GroupPixels, LightSamplesOnePixelInEachTwoByTwoBlockByAnyChannelAbove128)
{
    Frame frame(5, 3, 28); // odd width and height, rows padded by 8 bytes
    EXPECT_EQ(lightSampledPixels(frame.rows), 0) << "padding is never read";
    frame.set(0, 0, 129, 0, 0);     // blue alone
    frame.set(2, 0, 0, 0, 129, 0);  // red alone, alpha ignored
    frame.set(4, 2, 0, 200, 0);     // the last sampled row and column
    frame.set(4, 0, 128, 128, 128); // 128 is not above
    frame.set(1, 0, 255, 255, 255); // odd column: not sampled
    frame.set(0, 1, 255, 255, 255); // odd row: not sampled
    EXPECT_EQ(lightSampledPixels(frame.rows), 3);
}

TEST(GroupPixels, LitCountsEveryPixelWithAllThreeChannelsAbove160)
{
    Frame frame(3, 2, 20);
    LitPixels none = litPixels(frame.rows);
    EXPECT_EQ(none.lit, 0);
    EXPECT_EQ(none.box(), QStringLiteral("x=9223372036854775807...-1"));

    frame.set(1, 0, 161, 161, 161, 0); // alpha ignored
    frame.set(2, 1, 255, 255, 255);
    frame.set(0, 1, 160, 160, 160); // 160 is not above
    frame.set(0, 0, 255, 255, 100); // one channel short
    const LitPixels lit = litPixels(frame.rows);
    EXPECT_EQ(lit.lit, 2);
    EXPECT_EQ(lit.box(), QStringLiteral("x=1...2"));

    // Sizes that claim more than the bytes hold: nothing outside a row's
    // stride or the buffer is read (the sanitizer build would catch it).
    PixelRows tooWide = frame.rows;
    tooWide.width = 100; // a row holds five pixels, the last two are padding
    const LitPixels wide = litPixels(tooWide);
    EXPECT_EQ(wide.lit, 6);
    EXPECT_EQ(wide.box(), QStringLiteral("x=1...4"));
    PixelRows tooTall = frame.rows;
    tooTall.height = 50;
    EXPECT_EQ(litPixels(tooTall).lit, 2);
    EXPECT_EQ(lightSampledPixels(tooTall), 1); // (0, 0): red short, blue and green above 128
    PixelRows cut = frame.rows;
    cut.byteCount = 20 + 8; // the second row's first two pixels only
    EXPECT_EQ(litPixels(cut).lit, 1);
}

TEST(GroupPixels, ImagesInTheWorkingFormatOnly)
{
    QImage frame(3, 1, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::white);
    const std::optional<PixelRows> rows = pixelRowsOf(frame);
    ASSERT_TRUE(rows);
    EXPECT_EQ(litPixels(*rows).lit, 3);
    EXPECT_FALSE(pixelRowsOf(QImage()));
    EXPECT_FALSE(pixelRowsOf(QImage(3, 1, QImage::Format_RGB888)));
}

} // namespace
