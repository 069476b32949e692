#include "platform/image/Morphology.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

// Columns of the pass along columns handled together: wide enough for long
// vectors, narrow enough that a strip of every row stays in the cache.
constexpr int stripPixels = 64;

using ByteOperation = void (*)(const quint8* a, const quint8* b, quint8* out, qint64 count);

// out[i] = max(a[i], b[i]) on bytes, so channel by channel.
QM_VECTOR_KERNEL
void maximumBytes(const quint8* a, const quint8* b, quint8* __restrict out, qint64 count)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] = std::max(a[i], b[i]);
}

// out[i] = min(a[i], b[i]) on bytes.
QM_VECTOR_KERNEL
void minimumBytes(const quint8* a, const quint8* b, quint8* __restrict out, qint64 count)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] = std::min(a[i], b[i]);
}

// The running extreme over windows of `span` elements of `elementBytes`
// each, by doubling: windows of 1, 2, 4 … elements are combined from two
// of the previous size, and the final window from two overlapping windows
// of the largest power of two within the span. `in` holds count + span − 1
// elements; emit(i, a, b, bytes) receives op(a, b) as result i < count.
// `scratchA` and `scratchB` each hold count + span − 2 elements.
template <class Emit>
void windowExtreme(const quint8* in, int count, int span, qint64 elementBytes, ByteOperation op, quint8* scratchA,
                   quint8* scratchB, Emit emit)
{
    const quint8* current = in;
    qint64 length = qint64(count) + span - 1; // elements in `current`
    int window = 1;
    quint8* next = scratchA;
    while (2 * window <= span) {
        op(current, current + window * elementBytes, next, (length - window) * elementBytes);
        length -= window;
        window *= 2;
        current = next;
        next = next == scratchA ? scratchB : scratchA;
    }
    emit(current, current + qint64(span - window) * elementBytes);
}

// Rows of the horizontal pass, stored strip by strip so that the vertical
// pass reads each strip as one contiguous run of short rows.
struct StripPlane {
    int width = 0;
    int rows = 0;
    ScratchFloats data; // 4-byte cells, one per pixel

    StripPlane(int width, int rows) : width(width), rows(rows), data(qint64(width) * rows) {}
    bool isNull() const { return data.isNull(); }
    int strips() const { return (width + stripPixels - 1) / stripPixels; }
    int stripWidth(int strip) const { return std::min(stripPixels, width - strip * stripPixels); }
    // The first pixel of row `row` of strip `strip`.
    Pixel* at(int strip, int row) const
    {
        return reinterpret_cast<Pixel*>(data.data()) + qint64(strip) * stripPixels * rows
             + qint64(row) * stripWidth(strip);
    }
};

Image morphologyOver(const Image& image, ByteOperation op, int reachX, int reachY, const QRect& outRect)
{
    const QRect sourceRect = outRect.adjusted(-reachX, -reachY, reachX, reachY);
    const Image source = image.readableOver(sourceRect);
    if (source.isEmpty())
        return {};
    const int width = outRect.width();
    const int rows = sourceRect.height();
    const int spanX = 2 * reachX + 1;
    const int spanY = 2 * reachY + 1;
    StripPlane across(width, rows);
    PixelBuffer out(outRect);
    if (across.isNull() || out.isNull())
        return {};

    // Along rows: every source row into the strips.
    forEachBand(rows, qint64(width) * (1 + std::ilogb(spanX)), [&](int first, int end) {
        std::vector<Pixel> a(size_t(width + spanX));
        std::vector<Pixel> b(size_t(width + spanX));
        std::vector<Pixel> row(static_cast<size_t>(width));
        for (int r = first; r < end; ++r) {
            const quint8* in = reinterpret_cast<const quint8*>(source.pixelsAt(sourceRect.x(), sourceRect.y() + r));
            quint8* result = reinterpret_cast<quint8*>(row.data());
            windowExtreme(in, width, spanX, sizeof(Pixel), op, reinterpret_cast<quint8*>(a.data()),
                          reinterpret_cast<quint8*>(b.data()), [&](const quint8* lo, const quint8* hi) {
                              if (spanX == 1)
                                  std::memcpy(result, lo, size_t(width) * sizeof(Pixel));
                              else
                                  op(lo, hi, result, qint64(width) * sizeof(Pixel));
                          });
            for (int s = 0; s < across.strips(); ++s)
                std::memcpy(across.at(s, r), row.data() + s * stripPixels,
                            size_t(across.stripWidth(s)) * sizeof(Pixel));
        }
    });

    // Along columns: strip by strip into the output rows.
    forEachBand(across.strips(), qint64(stripPixels) * rows * (1 + std::ilogb(spanY)), [&](int first, int end) {
        std::vector<Pixel> a(size_t(stripPixels) * rows);
        std::vector<Pixel> b(size_t(stripPixels) * rows);
        for (int s = first; s < end; ++s) {
            const int stripWidth = across.stripWidth(s);
            const qint64 rowBytes = qint64(stripWidth) * sizeof(Pixel);
            windowExtreme(reinterpret_cast<const quint8*>(across.at(s, 0)), outRect.height(), spanY, rowBytes, op,
                          reinterpret_cast<quint8*>(a.data()), reinterpret_cast<quint8*>(b.data()),
                          [&](const quint8* lo, const quint8* hi) {
                              for (int y = 0; y < outRect.height(); ++y) {
                                  quint8* target =
                                      reinterpret_cast<quint8*>(out.row(outRect.y() + y) + s * stripPixels);
                                  if (spanY == 1)
                                      std::memcpy(target, lo + y * rowBytes, size_t(rowBytes));
                                  else
                                      op(lo + y * rowBytes, hi + y * rowBytes, target, rowBytes);
                              }
                          });
        }
    });
    return out.image();
}

} // namespace

int morphologyReach(double size)
{
    if (!(size >= 2))
        return 0;
    return int(std::min(std::floor(size / 2), double(maximumMorphologyReach)));
}

Image morphologyRectangle(const Image& image, MorphologyOperation operation, double width, double height)
{
    return morphologyRectangle(image, operation, width, height, Image::infiniteExtent());
}

Image morphologyRectangle(const Image& image, MorphologyOperation operation, double width, double height,
                          const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    const int reachX = morphologyReach(width);
    const int reachY = morphologyReach(height);
    if ((reachX == 0 && reachY == 0) || (image.kind() == Image::Kind::Constant && image.isInfinite()))
        return image.cropped(region);
    const ByteOperation op = operation == MorphologyOperation::Maximum ? maximumBytes : minimumBytes;
    const QRect bounded = region.intersected(Image::infiniteExtent());

    if (image.isInfinite()) {
        // Clamped to a rectangle: beyond the rectangle grown by the reach
        // every window sees repeated edges only, so the result repeats its
        // own edges there.
        if (bounded == Image::infiniteExtent()) {
            const QRect grown = image.clampRect().adjusted(-reachX, -reachY, reachX, reachY);
            return morphologyOver(image, op, reachX, reachY, grown).clampedToExtent();
        }
        return morphologyOver(image, op, reachX, reachY, bounded);
    }
    // Outside the extent pixels are transparent: a maximum spreads the image
    // by the reach, a minimum cannot reach beyond it.
    QRect outRect = image.extent();
    if (operation == MorphologyOperation::Maximum)
        outRect.adjust(-reachX, -reachY, reachX, reachY);
    outRect = outRect.intersected(bounded);
    if (outRect.isEmpty())
        return {};
    return morphologyOver(image, op, reachX, reachY, outRect);
}

} // namespace imaging
