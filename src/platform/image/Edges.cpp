#include "platform/image/Edges.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

namespace {

// Intensities above this act as this (a flat area times infinity would be
// no number).
constexpr double maximumIntensity = 1e6;

// One output row of the Sobel gradient magnitude, every byte lane (alpha
// included) from the rows below, at and above it; each row holds one pixel
// more on either side than the output.
QM_VECTOR_KERNEL
void gradientRow(const quint8* below, const quint8* at, const quint8* above, quint8* out, int count, float gain)
{
    constexpr int next = 4; // the same channel of the neighbouring pixel
    for (int i = next; i < 4 * count + next; ++i) {
        const float gx = float(above[i + next] + 2 * at[i + next] + below[i + next])
                       - float(above[i - next] + 2 * at[i - next] + below[i - next]);
        const float gy = float(above[i - next] + 2 * above[i] + above[i + next])
                       - float(below[i - next] + 2 * below[i] + below[i + next]);
        out[i - next] = quint8(int(std::min(std::sqrt(gx * gx + gy * gy) * gain + 0.5f, 255.0f)));
    }
}

// The alpha lane back to the pixel's own alpha, the colours within it.
QM_VECTOR_KERNEL
void keepAlphaRow(const Pixel* source, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const int a = alphaOf(source[i]);
        const Pixel e = out[i];
        out[i] = makePixel(std::min(redOf(e), a), std::min(greenOf(e), a), std::min(blueOf(e), a), a);
    }
}

Image edgesOver(const Image& image, double intensity, const QRect& outRect)
{
    const QRect sourceRect = Image::outset(outRect, 1);
    const RowReader source(image, sourceRect);
    PixelBuffer out(outRect);
    if (source.isNull() || out.isNull())
        return {};
    const int width = outRect.width();
    const int sourceWidth = sourceRect.width();
    forEachBand(outRect.height(), qint64(width) * 24, [&](int first, int end) {
        RowWindow rows(source, sourceWidth, 3);
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            const Pixel* below = rows.row(y - 1);
            const Pixel* at = rows.row(y);
            edgesRow(below, at, rows.row(y + 1), out.row(y), width, intensity);
        }
    });
    return out.image();
}

} // namespace

void edgesRow(const Pixel* below, const Pixel* at, const Pixel* above, Pixel* out, int count, double intensity)
{
    // A full step (255) across the Sobel stencil sums to 4 · 255.
    const float gain = float(std::clamp(std::isnan(intensity) ? 0.0 : intensity, 0.0, maximumIntensity) / 4);
    auto bytes = [](const Pixel* p) { return reinterpret_cast<const quint8*>(p); };
    gradientRow(bytes(below), bytes(at), bytes(above), reinterpret_cast<quint8*>(out), count, gain);
    keepAlphaRow(at + 1, out, count);
}

Image edges(const Image& image, double intensity)
{
    return edges(image, intensity, Image::infiniteExtent());
}

Image edges(const Image& image, double intensity, const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    const QRect bounded = region.intersected(Image::infiniteExtent());
    if (image.kind() == Image::Kind::Constant && image.isInfinite()) {
        // Nothing changes anywhere: black at the constant's alpha.
        return Image::constant(makePixel(0, 0, 0, alphaOf(image.constantColour()))).cropped(bounded);
    }
    if (image.isInfinite()) {
        // Beyond the repeated rectangle grown by one pixel the stencil reads
        // the same pixels as at its border, so the result repeats there.
        if (bounded == Image::infiniteExtent())
            return edgesOver(image, intensity, Image::outset(image.clampRect(), 1)).clampedToExtent();
        return edgesOver(image, intensity, bounded);
    }
    const QRect outRect = image.extent().intersected(bounded);
    if (outRect.isEmpty())
        return {};
    return edgesOver(image, intensity, outRect);
}

} // namespace imaging
