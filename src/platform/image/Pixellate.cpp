#include "platform/image/Pixellate.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace imaging {

namespace {

// The block grid along one axis: block k holds the pixels first(k) … first(k + 1) − 1.
struct Grid {
    double origin = 0; // where block 0 begins, in continuous coordinates
    double size = 1;

    int blockOf(int pixel) const { return int(std::floor((pixel + 0.5 - origin) / size)); }
    // The first pixel whose centre lies in block k.
    int first(int block) const { return int(std::ceil(origin + block * size - 0.5)); }
};

// For one block along one axis: the source lines it reads and how often.
// With repeated edges the lines beyond the source count as its edge line.
struct Span {
    int first = 0;         // first source line read (inside the source)
    int last = -1;         // last source line read
    qint64 extraFirst = 0; // further reads of line `first` (repeated edge)
    qint64 extraLast = 0;  // further reads of line `last`
    qint64 count = 0;      // pixels of the block along the axis

    bool reads() const { return last >= first; }
    qint64 weight(int line) const { return 1 + (line == first ? extraFirst : 0) + (line == last ? extraLast : 0); }
};

Span spanOf(const Grid& grid, int block, int sourceFirst, int sourceLast, bool repeat)
{
    const int a = grid.first(block);
    const int b = grid.first(block + 1) - 1;
    Span span;
    span.count = qint64(b) - a + 1;
    span.first = std::max(a, sourceFirst);
    span.last = std::min(b, sourceLast);
    if (!repeat)
        return span;
    if (b < sourceFirst) { // wholly before the source: all its lines are the first one
        span.first = span.last = sourceFirst;
        span.extraFirst = span.count - 1;
    } else if (a > sourceLast) {
        span.first = span.last = sourceLast;
        span.extraLast = span.count - 1;
    } else {
        span.extraFirst = std::max<qint64>(0, qint64(sourceFirst) - a);
        span.extraLast = std::max<qint64>(0, qint64(b) - sourceLast);
    }
    return span;
}

// sums[i] += weight · row[i] for every byte lane.
QM_VECTOR_KERNEL
void addRow(quint32* sums, const quint8* row, int lanes, quint32 weight)
{
    if (weight == 1) {
        for (int i = 0; i < lanes; ++i)
            sums[i] += row[i];
    } else {
        for (int i = 0; i < lanes; ++i)
            sums[i] += weight * row[i];
    }
}

// Fills `outRect` with block means of `source`, readable over `sourceRect`,
// outside which it holds transparency or (with `repeat`) its edge pixels.
Image pixellateOver(const Image& source, const QRect& sourceRect, bool repeat, const Grid& gx, const Grid& gy,
                    const QRect& outRect)
{
    PixelBuffer out(outRect);
    if (out.isNull())
        return {};
    const int blockX0 = gx.blockOf(outRect.left());
    const int blockX1 = gx.blockOf(outRect.right());
    const int blockY0 = gy.blockOf(outRect.top());
    const int blockY1 = gy.blockOf(outRect.bottom());
    const int columns = blockX1 - blockX0 + 1;

    std::vector<Span> columnSpans;
    columnSpans.reserve(size_t(columns));
    for (int k = blockX0; k <= blockX1; ++k)
        columnSpans.push_back(spanOf(gx, k, sourceRect.left(), sourceRect.right(), repeat));

    // The source columns the blocks read, and the byte lanes of a row there.
    const int readFirst = columnSpans.front().reads() ? columnSpans.front().first : sourceRect.left();
    int readLast = readFirst - 1;
    for (const Span& span : columnSpans)
        readLast = std::max(readLast, span.last);
    const int lanes = 4 * std::max(0, readLast - readFirst + 1);

    const qint64 cost = qint64(outRect.width()) * std::max(1.0, std::min(gy.size, double(outRect.height())));
    forEachBand(blockY1 - blockY0 + 1, cost, [&](int firstBlock, int endBlock) {
        std::vector<quint32> columnSums(static_cast<size_t>(lanes));
        std::vector<qint64> sums(size_t(columns) * 4);
        std::vector<Pixel> colours(static_cast<size_t>(columns));
        for (int by = blockY0 + firstBlock; by < blockY0 + endBlock; ++by) {
            // Down the block's rows first: a block row sums at most 255 for
            // each of its (at most 2^20 + 1) rows, well within 32 bits.
            std::fill(columnSums.begin(), columnSums.end(), 0);
            const Span rows = spanOf(gy, by, sourceRect.top(), sourceRect.bottom(), repeat);
            for (int y = rows.first; rows.reads() && lanes > 0 && y <= rows.last; ++y)
                addRow(columnSums.data(), reinterpret_cast<const quint8*>(source.pixelsAt(readFirst, y)), lanes,
                       quint32(rows.weight(y)));
            // Then across each block's columns.
            std::fill(sums.begin(), sums.end(), 0);
            for (int c = 0; c < columns; ++c) {
                const Span& span = columnSpans[size_t(c)];
                qint64* s = sums.data() + 4 * c;
                for (int x = span.first; span.reads() && x <= span.last; ++x)
                    for (int k = 0; k < 4; ++k)
                        s[k] += qint64(span.weight(x)) * columnSums[size_t(4 * (x - readFirst) + k)];
            }
            for (int c = 0; c < columns; ++c) {
                // Means rounded to nearest; a mean of premultiplied pixels
                // is itself a valid premultiplied pixel.
                const double area = double(columnSpans[size_t(c)].count) * double(rows.count);
                const qint64* s = sums.data() + 4 * c;
                auto mean = [area](qint64 sum) { return int(std::min(255.0, std::floor(double(sum) / area + 0.5))); };
                // The lanes are in memory order: blue, green, red, alpha.
                colours[size_t(c)] = makePixel(mean(s[2]), mean(s[1]), mean(s[0]), mean(s[3]));
            }
            const int yFirst = std::max(gy.first(by), outRect.top());
            const int yLast = std::min(gy.first(by + 1) - 1, outRect.bottom());
            for (int y = yFirst; y <= yLast; ++y) {
                Pixel* row = out.row(y);
                for (int c = 0; c < columns; ++c) {
                    const int xFirst = std::max(gx.first(blockX0 + c), outRect.left());
                    const int xLast = std::min(gx.first(blockX0 + c + 1) - 1, outRect.right());
                    std::fill(row + (xFirst - outRect.left()), row + (xLast - outRect.left() + 1), colours[size_t(c)]);
                }
            }
        }
    });
    return out.image();
}

} // namespace

Image pixellate(const Image& image, double scale, QPointF center, const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    if (!(scale > 1) || !std::isfinite(center.x()) || !std::isfinite(center.y())
        || (image.kind() == Image::Kind::Constant && image.isInfinite()))
        return image.cropped(region);
    scale = std::min(scale, maximumPixellateScale);
    // The grid origin is moved by whole blocks next to the coordinate origin,
    // so block edges stay exact integers' worth of arithmetic.
    const Grid gx{center.x() - std::floor(center.x() / scale) * scale, scale};
    const Grid gy{center.y() - std::floor(center.y() / scale) * scale, scale};
    const QRect bounded = region.intersected(Image::infiniteExtent());

    if (image.isInfinite()) {
        const QRect repeated = image.clampRect();
        const QRect outRect = bounded == Image::infiniteExtent() ? repeated : bounded;
        const Image source = image.materialized(repeated);
        if (source.isEmpty() || outRect.isEmpty())
            return {};
        return pixellateOver(source, repeated, true, gx, gy, outRect);
    }
    const QRect extent = image.extent();
    const QRect outRect = extent.intersected(bounded);
    if (outRect.isEmpty())
        return {};
    const Image source = image.readableOver(extent);
    if (source.isEmpty())
        return {};
    return pixellateOver(source, extent, false, gx, gy, outRect);
}

} // namespace imaging
