/*
 * Fades premultiplied pixels by turning the factor into a fixed-point integer once and scaling
 * every channel through one row kernel, so single pixels and whole images round alike.
 */
#include "platform/image/Opacity.h"

#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <cmath>

namespace imaging {

namespace {

// The factor in 1/65536ths: fine enough that every channel lands within
// rounding of the exact product.
constexpr int factorBits = 16;

QM_VECTOR_KERNEL
void scaleRow(const Pixel* in, Pixel* out, int count, quint32 factor)
{
    const quint8* from = reinterpret_cast<const quint8*>(in);
    quint8* to = reinterpret_cast<quint8*>(out);
    // Adding half before the shift rounds to nearest: 255 at factor 32768 gives 8388608 >> 16 =
    // 128. Equal, monotonic steps keep colour within alpha.
    for (int i = 0; i < 4 * count; ++i)
        to[i] = quint8((quint32(from[i]) * factor + (1u << (factorBits - 1))) >> factorBits);
}

} // namespace

quint32 opacityFactor(double factor)
{
    return quint32(std::lround(factor * (1 << factorBits)));
}

Pixel scaledPixel(Pixel pixel, quint32 factor)
{
    Pixel out;
    scaleRow(&pixel, &out, 1, factor);
    return out;
}

Image withOpacity(const Image& image, double factor)
{
    // NaN fails both range comparisons, so without its own test it would reach std::lround.
    if (std::isnan(factor) || factor <= 0)
        return {};
    if (factor >= 1)
        return image;
    const quint32 scaled = opacityFactor(factor);
    return applyColorFunction(image,
                              [scaled](const Pixel* in, Pixel* out, int count) { scaleRow(in, out, count, scaled); });
}

} // namespace imaging
