/*
 * Checks media::convertBgraToYuv420 in two ways: flat colours must give fixed studio-range values,
 * and a busy picture must come out close to what libswscale makes of the same BGRA bytes. Both
 * converters fill the same tightly packed Planes, so their results can be compared byte by byte
 * without skipping row padding.
 */
#include "platform/media/YuvConversion.h"

#include "platform/image/Pixel.h"

#include <gtest/gtest.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdlib>
#include <vector>

namespace {

struct Planes {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> y, u, v;

    // Chroma is halved both ways with integer division: 64 × 36 gives 2304 luma bytes and 32 × 18
    // = 576 bytes in each of u and v. The members are initialised in the order they are declared,
    // so u must stay before v, which takes its size from u.
    Planes(int w, int h) : width(w), height(h), y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size()) {}
    int chromaWidth() const { return width / 2; }
    // Hands out pointers into the vectors, so the view holds only while this object lives and its
    // vectors are not resized.
    media::Yuv420Planes view() { return {y.data(), width, u.data(), chromaWidth(), v.data(), chromaWidth()}; }
};

// Noise under hard-edged shapes and a gradient: every kind of neighbourhood.
QImage busyPicture(int width, int height)
{
    QImage picture(width, height, imaging::workingFormat);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)));
    }
    QPainter painter(&picture);
    painter.fillRect(QRect(width / 4, height / 4, width / 3, height / 2), QColor(250, 20, 30));
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    painter.fillRect(QRect(width / 2, 0, width / 2, height / 3), gradient);
    return picture;
}

Planes byScaler(const QImage& picture)
{
    Planes out(picture.width(), picture.height());
    SwsContext* scaler = sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_BGRA, picture.width(),
                                        picture.height(), AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* source[1] = {picture.constBits()};
    const int sourceStride[1] = {int(picture.bytesPerLine())};
    uint8_t* planes[3] = {out.y.data(), out.u.data(), out.v.data()};
    const int strides[3] = {out.width, out.chromaWidth(), out.chromaWidth()};
    sws_scale(scaler, source, sourceStride, 0, picture.height(), planes, strides);
    sws_freeContext(scaler);
    return out;
}

Planes ours(const QImage& picture)
{
    Planes out(picture.width(), picture.height());
    media::convertBgraToYuv420(picture.constBits(), picture.bytesPerLine(), picture.width(), picture.height(),
                               out.view());
    return out;
}

// Walks the length of a, so b must be at least as long; here both come from a picture of the same
// size.
int largestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}

} // namespace

TEST(YuvConversionTest, PrimariesGreyAndTheExtremesTakeTheirStudioRangeValues)
{
    // Luma runs from 16 to 235, so grey 128 gives 16 + 219 × 128 / 255 = 125.9, rounded to 126.
    // Greys carry no colour and keep both chroma values at 128.
    const struct {
        QRgb colour;
        int y, u, v;
    } cases[] = {
        {qRgb(0, 0, 0), 16, 128, 128},  {qRgb(255, 255, 255), 235, 128, 128}, {qRgb(128, 128, 128), 126, 128, 128},
        {qRgb(255, 0, 0), 81, 90, 240}, {qRgb(0, 255, 0), 145, 54, 34},       {qRgb(0, 0, 255), 41, 240, 110},
    };
    for (const auto& c : cases) {
        QImage picture(4, 2, imaging::workingFormat);
        picture.fill(c.colour);
        const Planes out = ours(picture);
        SCOPED_TRACE(std::hex);
        SCOPED_TRACE(c.colour);
        // In a 4 × 2 picture y[5] is the second pixel of the second row, and u[1] and v[1] are the
        // right-hand one of the two chroma samples.
        EXPECT_EQ(out.y[5], c.y);
        EXPECT_EQ(out.u[1], c.u);
        EXPECT_EQ(out.v[1], c.v);
    }
}

TEST(YuvConversionTest, MatchesTheBilinearScalerWithinOneLevel)
{
    // A small picture, and one large enough to be shared out in bands.
    for (const QSize size : {QSize(64, 36), QSize(640, 362)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = busyPicture(size.width(), size.height());
        const Planes expected = byScaler(picture);
        const Planes got = ours(picture);
        EXPECT_LE(largestDifference(got.y, expected.y), 1);
        EXPECT_LE(largestDifference(got.u, expected.u), 1);
        EXPECT_LE(largestDifference(got.v, expected.v), 1);
    }
}
