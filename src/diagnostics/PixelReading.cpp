/*
 * Gives bounds-checked access to the pixels of a rendered image and sorts them by alpha and
 * colour. FrameBytes borrows the image's memory, and the other functions reach it through pixel(),
 * which answers null instead of reading outside. classPixels() walks the frame once and gathers
 * counts and extents.
 */
#include "diagnostics/PixelReading.h"

#include <algorithm>

namespace StageDiagnostics {

FrameBytes FrameBytes::of(const QImage& image)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    FrameBytes frame;
    // A view, not a copy: the image's pixel data must outlive the frame and stay unchanged in
    // place.
    frame.bytes = std::span<const std::uint8_t>(image.constBits(), std::size_t(image.sizeInBytes()));
    frame.width = image.width();
    frame.height = image.height();
    frame.bytesPerRow = image.bytesPerLine();
    return frame;
}

const std::uint8_t* FrameBytes::pixel(qint64 x, qint64 y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height || bytesPerRow < 4 * width)
        return nullptr;
    // Rows are stepped by their stored length, padding included: with 272 bytes a row, pixel (3,
    // 2) starts at 2 * 272 + 12 = 556. All four of its bytes must fit into the buffer.
    const qint64 offset = y * bytesPerRow + 4 * x;
    if (offset < 0 || offset + 4 > qint64(bytes.size()))
        return nullptr;
    return bytes.data() + offset;
}

std::optional<int> alphaAt(const FrameBytes& frame, qint64 x, qint64 y)
{
    const std::uint8_t* p = frame.pixel(x, y);
    if (!p)
        return std::nullopt;
    return p[3];
}

QString alphaText(const FrameBytes& frame, qint64 x, qint64 y)
{
    const std::optional<int> alpha = alphaAt(frame, x, y);
    return alpha ? QString::number(*alpha) : QStringLiteral("?");
}

void PixelExtent::add(qint64 x, qint64 y)
{
    // The start values lie beyond any real pixel, so the first one added sets all four bounds.
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    ++count;
}

QString PixelExtent::text() const
{
    return QStringLiteral("x=%1...%2 y=%3...%4 px=%5").arg(minX).arg(maxX).arg(minY).arg(maxY).arg(count);
}

AlphaClasses classPixels(const FrameBytes& frame)
{
    AlphaClasses classes;
    for (qint64 y = 0; y < frame.height; ++y) {
        for (qint64 x = 0; x < frame.width; ++x) {
            const std::uint8_t* p = frame.pixel(x, y);
            if (!p)
                continue;
            const int blue = p[0];
            const int green = p[1];
            const int red = p[2];
            const int alpha = p[3];
            if (alpha == 255)
                ++classes.opaque;
            else if (alpha == 0)
                ++classes.transparent;
            else
                ++classes.partial;
            if (alpha <= 200)
                continue;
            // Orange such as (255, 149, 0) counts as neither colour, since its green is not below
            // 60.
            if (red > 200 && green < 60 && blue < 60)
                classes.red.add(x, y);
            if (green > 200 && red < 60 && blue < 60)
                classes.green.add(x, y);
        }
    }
    return classes;
}

} // namespace StageDiagnostics
