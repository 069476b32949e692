/*
 * Copies a packed 32-bit frame into an image of its own, reordering the channels and
 * premultiplying alpha, once the geometry and the byte count have been checked.
 */
#include "platform/capture/ScreenFrame.h"

#include <QRgb>

namespace capture {

QImage screenFrameImage(ScreenPixelLayout layout, const void* data, std::size_t size, int width, int height,
                        int stride)
{
    constexpr int largestSide = 16384;
    if (!data || width <= 0 || height <= 0 || width > largestSide || height > largestSide || stride < width * 4)
        return {};
    // The last row need not be padded to the full stride: 3 by 2 pixels with stride 16 need 16 +
    // 12 = 28 bytes, not 32.
    const std::size_t needed = std::size_t(stride) * std::size_t(height - 1) + std::size_t(width) * 4;
    if (size < needed)
        return {};
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};

    const bool redFirst = layout == ScreenPixelLayout::rgbx || layout == ScreenPixelLayout::rgba;
    const bool hasAlpha = layout == ScreenPixelLayout::bgra || layout == ScreenPixelLayout::rgba;
    const auto* bytes = static_cast<const uchar*>(data);
    for (int y = 0; y < height; ++y) {
        const uchar* in = bytes + std::size_t(stride) * std::size_t(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, in += 4) {
            const int red = redFirst ? in[0] : in[2];
            const int blue = redFirst ? in[2] : in[0];
            const int alpha = hasAlpha ? in[3] : 255;
            // Padding was replaced by 255 above, so those pixels stay opaque and keep their
            // colours.
            out[x] = qPremultiply(qRgba(red, in[1], blue, alpha));
        }
    }
    return image;
}

} // namespace capture
