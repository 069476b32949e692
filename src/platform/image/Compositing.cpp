#include "platform/image/Compositing.h"

#include "platform/image/Opacity.h"
#include "platform/image/ParallelRows.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace imaging {

namespace {

// Channels viewed as bytes, so that the loops below vectorise.
const quint8* bytes(const Pixel* p)
{
    return reinterpret_cast<const quint8*>(p);
}
quint8* bytes(Pixel* p)
{
    return reinterpret_cast<quint8*>(p);
}

// out = a + b · (1 − alpha of a), every channel.
[[gnu::always_inline]] inline void sourceOverPixels(const Pixel* a, const Pixel* b, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const Pixel pa = a[i];
        const Pixel pb = b[i];
        const int keep = 255 - alphaOf(pa);
        out[i] = makePixel(std::min(255, redOf(pa) + multiplyChannels(redOf(pb), keep)),
                           std::min(255, greenOf(pa) + multiplyChannels(greenOf(pb), keep)),
                           std::min(255, blueOf(pa) + multiplyChannels(blueOf(pb), keep)),
                           std::min(255, alphaOf(pa) + multiplyChannels(alphaOf(pb), keep)));
    }
}

// Pixels looked at together for a run that is all opaque or all clear.
constexpr int overRun = 64;

// sourceOverPixels() a run at a time: where a is opaque throughout a run
// the result is a, and where a is transparent black throughout it is b
// (exactly so by the formula), so opaque footage and the untouched parts
// of a layer cost a copy, not the arithmetic. `out` may be `b`.
QM_VECTOR_KERNEL
void sourceOverRow(const Pixel* a, const Pixel* b, Pixel* out, int count)
{
    int i = 0;
    for (; i + overRun <= count; i += overRun) {
        Pixel allOf = ~Pixel(0);
        Pixel anyOf = 0;
        for (int k = 0; k < overRun; ++k) {
            allOf &= a[i + k];
            anyOf |= a[i + k];
        }
        if (alphaOf(allOf) == 255) {
            if (out + i != a + i)
                std::memmove(out + i, a + i, overRun * sizeof(Pixel));
        } else if (anyOf == 0) {
            if (out + i != b + i)
                std::memmove(out + i, b + i, overRun * sizeof(Pixel));
        } else {
            sourceOverPixels(a + i, b + i, out + i, overRun);
        }
    }
    sourceOverPixels(a + i, b + i, out + i, count - i);
}

// Whether `image` is a stored bitmap over exactly `region`, opaque all over.
bool opaqueOver(const Image& image, const QRect& region)
{
    if (image.kind() != Image::Kind::Bitmap || image.extent() != region)
        return false;
    if (image.isKnownOpaque())
        return true;
    // The first row tells most pictures apart from an opaque one at once.
    const int width = region.width();
    if (!allOpaque(image.pixelsAt(region.x(), region.y()), width))
        return false;
    std::atomic<bool> opaque = true;
    forEachBand(region.height() - 1, width / 8, [&](int first, int end) {
        for (int y = region.y() + 1 + first; y < region.y() + 1 + end && opaque.load(std::memory_order_relaxed); ++y)
            if (!allOpaque(image.pixelsAt(region.x(), y), width))
                opaque = false;
    });
    return opaque;
}

QM_VECTOR_KERNEL
void fillRow(Pixel* out, int count, Pixel colour)
{
    for (int i = 0; i < count; ++i)
        out[i] = colour;
}

// Weights of the dissolve are counted in 4096ths.
constexpr int mixScale = 4096;

// out = (a · (4096 − w) + b · w) / 4096, every channel.
QM_VECTOR_KERNEL
void mixRow(const Pixel* a, const Pixel* b, Pixel* out, int count, int weight)
{
    const quint8* pa = bytes(a);
    const quint8* pb = bytes(b);
    quint8* po = bytes(out);
    for (int i = 0; i < 4 * count; ++i)
        po[i] = quint8((int(pa[i]) * (mixScale - weight) + int(pb[i]) * weight + mixScale / 2) >> 12);
}

} // namespace

// out = min(a + b, 1), every channel.
QM_VECTOR_KERNEL
void additionRow(const Pixel* a, const Pixel* b, Pixel* out, int count)
{
    const quint8* pa = bytes(a);
    const quint8* pb = bytes(b);
    quint8* po = bytes(out);
    for (int i = 0; i < 4 * count; ++i)
        po[i] = quint8(std::min(255, int(pa[i]) + int(pb[i])));
}

Image sourceOverCompositing(const Image& image, const Image& background)
{
    return applyCompositingKernel(image, background, sourceOverRow);
}

Image additionCompositing(const Image& image, const Image& background)
{
    return applyCompositingKernel(image, background, additionRow);
}

void sourceOverInto(Image& background, const Image& image)
{
    // A picture opaque all over the background (footage over the
    // composition's background) hides it: the result is that picture
    // itself, its pixels neither copied nor gone over again.
    if (!background.isInfinite() && !background.isEmpty() && opaqueOver(image, background.extent())) {
        background = image;
        return;
    }
    compositeInto(background, image, sourceOverRow);
}

void sourceOverInto(Image& background, const PlacedColour& placed, double opacity, const std::vector<QRect>& parts)
{
    // As withOpacity() gives nothing to draw.
    if (placed.extent.isEmpty() || std::isnan(opacity) || opacity <= 0)
        return;
    const auto asBitmap = [&] { sourceOverInto(background, withOpacity(placed.image(), opacity)); };
    if (background.isInfinite())
        return asBitmap();
    // The result covers both extents, as the bitmap's compositing would.
    const QRect whole = Image::united(background.extent(), placed.extent);
    if (background.kind() != Image::Kind::Bitmap || !background.extent().contains(whole)) {
        Image grown = background.materialized(whole);
        if (grown.isEmpty())
            return asBitmap();
        background = std::move(grown);
    }
    background.detachPixels();
    const quint32 factor = opacity < 1 ? opacityFactor(opacity) : 0;
    const auto faded = [factor](Pixel p) { return factor == 0 ? p : scaledPixel(p, factor); };
    // Each row's run of one colour is laid down as one; the pixels on
    // either side of it (the edges) are made one by one.
    for (const QRect& part : parts) {
        const QRect region = part.intersected(placed.extent);
        if (region.isEmpty())
            continue;
        forEachBand(region.height(), region.width(), [&](int first, int end) {
            std::vector<Pixel> scratch;
            for (int y = region.y() + first; y < region.y() + end; ++y) {
                const PlacedColour::Row shown = placed.row(y);
                const int from = std::max(shown.from, region.left());
                const int to = std::min(shown.to, region.right() + 1);
                if (from >= to)
                    continue;
                const int runFrom = std::clamp(shown.runFrom, from, to);
                const int runTo = std::clamp(shown.runTo, runFrom, to);
                Pixel* row = const_cast<Pixel*>(background.pixelsAt(from, y));
                const auto edge = [&](int x0, int x1) {
                    if (x0 >= x1)
                        return;
                    scratch.resize(size_t(x1 - x0));
                    placed.rowPixels(y, x0, x1, scratch.data());
                    for (Pixel& p : scratch)
                        p = faded(p);
                    sourceOverRow(scratch.data(), row + (x0 - from), row + (x0 - from), x1 - x0);
                };
                edge(from, runFrom);
                if (runFrom < runTo) {
                    const Pixel colour = faded(shown.runColour);
                    Pixel* out = row + (runFrom - from);
                    const int count = runTo - runFrom;
                    if (alphaOf(colour) == 255) {
                        fillRow(out, count, colour);
                    } else if (colour != transparentPixel) {
                        scratch.assign(size_t(count), colour);
                        sourceOverRow(scratch.data(), out, out, count);
                    }
                }
                edge(runTo, to);
            }
        });
    }
}

void additionInto(Image& background, const Image& image)
{
    compositeInto(background, image, additionRow);
}

Image dissolveTransition(const Image& image, const Image& target, double time)
{
    if (std::isnan(time))
        return image;
    // In integer steps, so that the mix stays exact at the ends and within
    // a grey level between them.
    const int weight = int(std::lround(std::clamp(time, 0.0, 1.0) * mixScale));
    if (weight == 0)
        return image;
    if (weight == mixScale)
        return target;
    return applyCompositingFunction(image, target, [weight](const Pixel* a, const Pixel* b, Pixel* out, int count) {
        mixRow(a, b, out, count, weight);
    });
}

} // namespace imaging
