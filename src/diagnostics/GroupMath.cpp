/*
 * Supplies the hashing, colour and pixel-counting helpers of the layer-content groups. For frames
 * the path is currentPlanFrame, which draws the player's plan in the premultiplied format, then
 * pixelRowsOf, which exposes its bytes, then lightSampledPixels or litPixels, which fetch pixels
 * through the bounds check in groupPixelAt. The functions keep no state of their own; the colour
 * texts build on LogText except for drawingColorText, which uses Qt's debug output.
 */
#include "diagnostics/GroupMath.h"

#include "diagnostics/LogText.h"
#include "playback/PlaybackController.h"
#include "render/LivePreviewRenderer.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace StageDiagnostics {

std::uint64_t fnv1a64(QByteArrayView bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        // The cast to unsigned char stops bytes from 0x80 up being sign-extended, which would flip
        // the upper 56 bits as well. The xor has to come before the multiplication, whose overflow
        // wraps modulo 2^64 as the hash expects.
        hash ^= std::uint64_t(static_cast<unsigned char>(byte));
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// A hash with all 64 bits set reads as -1 and gives -1, where an unsigned remainder would give
// 51615.
qint64 shortHash(std::uint64_t hash)
{
    // Two's complement reading of the bits; % truncates toward zero.
    return static_cast<qint64>(hash) % 100000;
}

QMColor colorFromHsb(double hue, double saturation, double brightness, double alpha)
{
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(brightness, 0.0, 1.0);
    if (s == 0)
        return {v, v, v, alpha};
    // Subtracting the floor also brings negative hues into range: -0.25 becomes 0.75.
    const double turn = hue - std::floor(hue);
    const double sector = turn * 6;
    // A tiny negative hue such as -1e-20 rounds to a full turn, so sector is 6; the cap keeps it
    // in the last sector with f = 1, which still yields the red of hue 0.
    const int index = std::min(int(std::floor(sector)), 5);
    const double f = sector - index;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    // Hue 0.5 at full saturation and brightness gives sector 3, f = 0, p = 0 and q = 1, hence (0,
    // 1, 1), cyan.
    switch (index) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

QString colorText(const QMColor& color)
{
    return LogText::record(QStringLiteral("QMColor"), {{QStringLiteral("red"), LogText::number(color.red)},
                                                       {QStringLiteral("green"), LogText::number(color.green)},
                                                       {QStringLiteral("blue"), LogText::number(color.blue)},
                                                       {QStringLiteral("alpha"), LogText::number(color.alpha)}});
}

QString componentsText(const QMColor& color)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(LogText::number(color.red), LogText::number(color.green), LogText::number(color.blue),
             LogText::number(color.alpha));
}

QString drawingColorText(const QColor& color)
{
    QString text;
    // The QDebug temporary is destroyed at the end of this statement, so the text is complete
    // before it is returned.
    QDebug(&text).nospace() << color;
    return text;
}

std::optional<PixelRows> pixelRowsOf(const QImage& frame)
{
    if (frame.isNull() || frame.format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    // The rows point into the frame's own memory without owning it; the frame must outlive them
    // and stay unmodified.
    return PixelRows{frame.constBits(), frame.sizeInBytes(), frame.width(), frame.height(), frame.bytesPerLine()};
}

namespace {

// The pixel's first byte, or none when its four bytes do not all lie in
// the row and the buffer.
const uchar* groupPixelAt(const PixelRows& rows, qint64 x, qint64 y)
{
    if (x < 0 || y < 0 || x >= rows.width || y >= rows.height || 4 * (x + 1) > rows.bytesPerRow)
        return nullptr;
    const qint64 offset = y * rows.bytesPerRow + 4 * x;
    // The last row may lack padding. With 10 pixels a row, a stride of 64 and 2 rows in 104 bytes,
    // the last pixel starts at 64 + 36 = 100 and just fits.
    if (offset + 4 > rows.byteCount)
        return nullptr;
    return rows.bytes + offset;
}

} // namespace

qint64 lightSampledPixels(const PixelRows& rows)
{
    qint64 count = 0;
    // A 5 × 3 frame is sampled at columns 0, 2, 4 of rows 0 and 2, so the count is at most 6.
    for (qint64 y = 0; y < rows.height; y += 2) {
        for (qint64 x = 0; x < rows.width; x += 2) {
            const uchar* pixel = groupPixelAt(rows, x, y);
            if (pixel && (pixel[0] > 128 || pixel[1] > 128 || pixel[2] > 128))
                ++count;
        }
    }
    return count;
}

QString LitPixels::box() const
{
    return QStringLiteral("x=%1...%2").arg(firstColumn).arg(lastColumn);
}

LitPixels litPixels(const PixelRows& rows)
{
    LitPixels result;
    for (qint64 y = 0; y < rows.height; ++y) {
        for (qint64 x = 0; x < rows.width; ++x) {
            const uchar* pixel = groupPixelAt(rows, x, y);
            if (!pixel || pixel[0] <= 160 || pixel[1] <= 160 || pixel[2] <= 160)
                continue;
            ++result.lit;
            // Only columns are tracked. With nothing lit, firstColumn stays above lastColumn,
            // which tells an empty result from a real range.
            result.firstColumn = std::min(result.firstColumn, x);
            result.lastColumn = std::max(result.lastColumn, x);
        }
    }
    return result;
}

std::optional<QImage> currentPlanFrame(const PlaybackController& playback, const QMTime& t)
{
    const std::optional<RenderPlan> plan = playback.debugCurrentPlan();
    if (!plan)
        return std::nullopt;
    QImage frame = LivePreviewRenderer::shared().image(*plan, t);
    if (frame.isNull())
        return std::nullopt;
    // pixelRowsOf refuses other formats, so a frame left unconverted would give no rows to count.
    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return frame;
}

} // namespace StageDiagnostics
