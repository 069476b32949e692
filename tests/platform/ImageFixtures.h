#pragma once

// Small pictures the image kernel tests build for themselves.

#include "platform/image/Image.h"

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <random>

namespace fixtures {

// `rect` filled with one colour.
inline imaging::Image filled(imaging::Pixel colour, QRect rect)
{
    QImage bitmap(rect.size(), imaging::workingFormat);
    bitmap.fill(colour);
    return imaging::Image::fromQImage(bitmap, rect.topLeft());
}

// Random premultiplied pixels (alpha included), the same for the same seed.
inline imaging::Image noise(QRect rect, quint32 seed, bool opaque = false)
{
    std::mt19937 random(seed);
    QImage bitmap(rect.size(), imaging::workingFormat);
    for (int r = 0; r < rect.height(); ++r)
        for (int c = 0; c < rect.width(); ++c) {
            const int a = opaque ? 255 : int(random() % 256);
            bitmap.setPixel(
                c, r,
                imaging::makePixel(int(random() % (a + 1)), int(random() % (a + 1)), int(random() % (a + 1)), a));
        }
    return imaging::Image::fromQImage(bitmap, rect.topLeft());
}

// `background` with single pixels set, positions y up.
inline imaging::Image withPixels(imaging::Image background,
                                 std::initializer_list<std::pair<QPoint, imaging::Pixel>> pixels)
{
    const QRect e = background.extent();
    QImage bitmap = background.toQImage();
    for (const auto& [at, colour] : pixels)
        bitmap.setPixel(at.x() - e.x(), e.y() + e.height() - 1 - at.y(), colour);
    return imaging::Image::fromQImage(bitmap, e.topLeft());
}

// Channels of two pixels differ by at most `tolerance`.
inline bool near(imaging::Pixel a, imaging::Pixel b, int tolerance)
{
    using namespace imaging;
    return std::abs(redOf(a) - redOf(b)) <= tolerance && std::abs(greenOf(a) - greenOf(b)) <= tolerance
        && std::abs(blueOf(a) - blueOf(b)) <= tolerance && std::abs(alphaOf(a) - alphaOf(b)) <= tolerance;
}

} // namespace fixtures
