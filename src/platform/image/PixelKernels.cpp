#include "platform/image/PixelKernels.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace imaging {

namespace {

// Runs a kernel row by row over `region`, reading from stored bitmaps that
// cover it.
template <class RowFunction>
Image runOverRegion(const QRect& region, RowFunction rowFunction)
{
    PixelBuffer out(region);
    if (out.isNull())
        return {};
    forEachBand(region.height(), region.width(), [&](int first, int end) {
        for (int y = region.y() + first; y < region.y() + end; ++y)
            rowFunction(y, out.row(y));
    });
    return out.image();
}

Pixel colorOf(const Image& image)
{
    return image.constantColour();
}

// `count` pixels set to `colour`, written past the caches: a frame's worth
// of background is far larger than they are, and is read next by whatever
// draws over it only where something is drawn. Half the memory traffic of
// ordinary stores, which first read every line they write.
void fillStreaming(Pixel* out, int count, Pixel colour)
{
#if defined(__SSE2__)
    int i = 0;
    for (; i < count && reinterpret_cast<quintptr>(out + i) % 16 != 0; ++i)
        out[i] = colour;
    const __m128i four = _mm_set1_epi32(int(colour));
    for (; i + 4 <= count; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), four);
    for (; i < count; ++i)
        out[i] = colour;
#else
    std::fill_n(out, count, colour);
#endif
}

// Makes the streamed pixels of this thread visible before it hands them on.
void finishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Channels viewed as bytes, so that the loops below vectorise.
const quint8* bytes(const Pixel* p)
{
    return reinterpret_cast<const quint8*>(p);
}
quint8* bytes(Pixel* p)
{
    return reinterpret_cast<quint8*>(p);
}

QM_VECTOR_KERNEL
void invertRow(const Pixel* in, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        // With premultiplied channels, a·(1 − c/a) = a − c.
        out[i] = makePixel(std::max(0, a - redOf(p)), std::max(0, a - greenOf(p)), std::max(0, a - blueOf(p)), a);
    }
}

QM_VECTOR_KERNEL
void maximumRow(const Pixel* a, const Pixel* b, Pixel* out, int count)
{
    const quint8* pa = bytes(a);
    const quint8* pb = bytes(b);
    quint8* po = bytes(out);
    for (int i = 0; i < 4 * count; ++i)
        po[i] = std::max(pa[i], pb[i]);
}

QM_VECTOR_KERNEL
void multiplyRow(const Pixel* a, const Pixel* b, Pixel* out, int count)
{
    const quint8* pa = bytes(a);
    const quint8* pb = bytes(b);
    quint8* po = bytes(out);
    for (int i = 0; i < 4 * count; ++i)
        po[i] = quint8(multiplyChannels(pa[i], pb[i]));
}

QM_VECTOR_KERNEL
void blendWithMaskRow(const Pixel* image, const Pixel* mask, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const Pixel p = image[i];
        const int m = matteLevelOf(mask[i]);
        out[i] = makePixel(multiplyChannels(redOf(p), m), multiplyChannels(greenOf(p), m),
                           multiplyChannels(blueOf(p), m), multiplyChannels(alphaOf(p), m));
    }
}

using AlphaTable = std::array<Pixel, 256>;

QM_VECTOR_KERNEL
void lookUpByAlpha(const Pixel* in, Pixel* out, int count, const AlphaTable& table)
{
    for (int i = 0; i < count; ++i)
        out[i] = table[size_t(alphaOf(in[i]))];
}

} // namespace

ColorRowFunction alphaTable(const ColorRowFunction& function)
{
    if (!function)
        return {};
    AlphaTable in;
    for (int a = 0; a < 256; ++a)
        in[size_t(a)] = makePixel(0, 0, 0, a);
    auto table = std::make_shared<AlphaTable>();
    function(in.data(), table->data(), 256);
    return [table](const Pixel* pixels, Pixel* out, int count) { lookUpByAlpha(pixels, out, count, *table); };
}

Image applyColorKernel(const Image& image, ColorKernel kernel)
{
    return applyColorFunction(image, kernel);
}

Image applyColorFunction(const Image& image, const ColorRowFunction& kernel)
{
    switch (image.kind()) {
    case Image::Kind::Empty:
        return {};
    case Image::Kind::Constant: {
        const Pixel in = colorOf(image);
        Pixel out = transparentPixel;
        kernel(&in, &out, 1);
        return Image::constant(out).cropped(image.extent());
    }
    case Image::Kind::Clamped:
        if (image.isInfinite()) {
            // A per-pixel function commutes with repeating the edges.
            const QRect repeated = image.clampRect();
            return applyColorFunction(image.materialized(repeated), kernel).clampedToExtent();
        }
        break;
    case Image::Kind::Bitmap:
        break;
    }
    const QRect region = image.extent();
    const Image source = image.readableOver(region);
    if (source.isEmpty())
        return {};
    return runOverRegion(region,
                         [&](int y, Pixel* out) { kernel(source.pixelsAt(region.x(), y), out, region.width()); });
}

Image applyCompositingKernel(const Image& a, const Image& b, CompositingKernel kernel)
{
    return applyCompositingFunction(a, b, kernel);
}

Image applyCompositingFunction(const Image& a, const Image& b, const CompositingRowFunction& kernel)
{
    if (!a.isInfinite() && !b.isInfinite()) {
        const QRect region = Image::united(a.extent(), b.extent());
        if (region.isEmpty())
            return {};
        // Colours that fill the whole region (or nothing) give one colour
        // there: a solid over the background needs no pass over its pixels.
        const auto uniform = [&](const Image& image) {
            return image.isEmpty() || (image.kind() == Image::Kind::Constant && image.extent() == region);
        };
        if (uniform(a) && uniform(b)) {
            const Pixel pa = colorOf(a);
            const Pixel pb = colorOf(b);
            Pixel out = transparentPixel;
            kernel(&pa, &pb, &out, 1);
            return Image::constant(out).cropped(region);
        }
        // Operands smaller than the region are read in place, never copied:
        // rows are cut where either extent begins or ends, and in each piece
        // an operand is either all inside its extent or all transparent.
        const RowReader ra(a, region);
        const RowReader rb(b, region);
        PixelBuffer out(region);
        if (ra.isNull() || rb.isNull() || out.isNull())
            return {};
        std::vector<int> cuts = {region.left(), region.right() + 1};
        for (const RowReader* r : {&ra, &rb}) {
            if (!r->inside().isEmpty()) {
                cuts.push_back(r->inside().left());
                cuts.push_back(r->inside().right() + 1);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        const std::vector<Pixel> transparent(size_t(region.width()), transparentPixel);
        forEachBand(region.height(), region.width(), [&](int first, int end) {
            for (int y = region.y() + first; y < region.y() + end; ++y)
                for (size_t k = 0; k + 1 < cuts.size(); ++k) {
                    const int from = cuts[k];
                    const int to = cuts[k + 1];
                    auto read = [&](const RowReader& r) {
                        const QRect& in = r.inside();
                        const bool inside = !in.isEmpty() && y >= in.top() && y <= in.bottom() && from >= in.left()
                                         && to - 1 <= in.right();
                        return inside ? r.pixelsAt(from, y) : transparent.data();
                    };
                    kernel(read(ra), read(rb), out.row(y) + (from - region.x()), to - from);
                }
        });
        return out.image();
    }
    // An infinite result. Beyond the rectangles where the operands vary (a
    // repeated rectangle, or a finite extent with a transparent ring around
    // it) every operand repeats its edge outwards, so the result does too:
    // it is computed over their bounding rectangle and clamped there.
    QRect varying;
    for (const Image* operand : {&a, &b}) {
        if (operand->kind() == Image::Kind::Clamped && operand->isInfinite())
            varying = Image::united(varying, operand->clampRect());
        else if (!operand->isInfinite() && !operand->isEmpty())
            varying = Image::united(varying, Image::outset(operand->extent(), 1));
    }
    if (varying.isEmpty()) {
        // Only constants and empty images: one pixel says it all.
        const Pixel pa = colorOf(a);
        const Pixel pb = colorOf(b);
        Pixel out = transparentPixel;
        kernel(&pa, &pb, &out, 1);
        return Image::constant(out);
    }
    return applyCompositingFunction(a.cropped(varying), b.cropped(varying), kernel).clampedToExtent();
}

void compositeInto(Image& b, const Image& a, CompositingKernel kernel)
{
    if (a.isEmpty())
        return;
    const QRect region = a.extent();
    // A layer over a plain background (a composition's first layer): the
    // background is laid down as one fill and the kernel runs under the
    // layer alone, instead of running over the whole frame. Where the layer
    // covers most of it, one pass over both is cheaper than the fill.
    if (b.kind() == Image::Kind::Constant && !b.isInfinite() && !a.isInfinite() && b.extent().contains(region)
        && qint64(region.width()) * region.height() * 2 < qint64(b.extent().width()) * b.extent().height()) {
        const QRect whole = b.extent();
        PixelBuffer filled(whole);
        if (!filled.isNull()) {
            const Pixel colour = colorOf(b);
            forEachBand(whole.height(), whole.width() / 8, [&](int first, int end) {
                for (int y = whole.y() + first; y < whole.y() + end; ++y)
                    fillStreaming(filled.row(y), whole.width(), colour);
                finishStreaming();
            });
            b = filled.image();
        }
    }
    if (b.kind() != Image::Kind::Bitmap || a.isInfinite() || !b.extent().contains(region)) {
        b = applyCompositingKernel(a, b, kernel);
        return;
    }
    const RowReader ra(a, region);
    if (ra.isNull()) {
        b = applyCompositingKernel(a, b, kernel);
        return;
    }
    b.detachPixels();
    const int width = region.width();
    forEachBand(region.height(), width, [&](int first, int end) {
        std::vector<Pixel> scratch(static_cast<size_t>(width));
        for (int y = region.y() + first; y < region.y() + end; ++y) {
            Pixel* row = const_cast<Pixel*>(b.pixelsAt(region.x(), y));
            kernel(ra.row(y, scratch.data()), row, row, width);
        }
    });
}

Image colorInvert(const Image& image)
{
    return applyColorKernel(image, invertRow);
}

Image maximumCompositing(const Image& image, const Image& background)
{
    return applyCompositingKernel(image, background, maximumRow);
}

Image multiplyCompositing(const Image& image, const Image& background)
{
    return applyCompositingKernel(image, background, multiplyRow);
}

Image blendWithMask(const Image& image, const Image& mask)
{
    if (image.isEmpty())
        return {};
    // Only the image's extent matters: read the mask there alone.
    return applyCompositingKernel(image, mask.cropped(image.extent()), blendWithMaskRow).cropped(image.extent());
}

QM_VECTOR_KERNEL
bool allOpaque(const Pixel* pixels, int count)
{
    Pixel allOf = ~Pixel(0);
    for (int i = 0; i < count; ++i)
        allOf &= pixels[i];
    return alphaOf(allOf) == 255;
}

} // namespace imaging
