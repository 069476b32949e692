#include "platform/image/GaussianBlur.h"

#include "platform/image/GaussianBlurKernels.h"
#include "platform/image/ParallelRows.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace imaging {

namespace {

using namespace gaussian;

// Floats (columns times channels) handled together in the pass along
// columns, so that the rows it reads stay in the second-level cache from one
// output row to the next.
constexpr int chunkFloats = 1024;
// Wide blurs run on a grid reduced by a power of two, chosen so that the
// reduced radius stays at least this large: the bilinear way back then
// errs by well under half a grey level.
constexpr double minimumReducedRadius = 4;
// Radii from this up to where the coarser grids take over run on a grid
// of cells of 2 × 2 pixels weighed smoothly (1, 3, 3, 1 along each axis)
// and widened back with cubic B-splines: that grid passes neither detail
// near the pixel grid's finest (which plain averages of two fold back as a
// slow ripple) nor the bilinear way back's unevenness between cell centres,
// and stays within a grey level of the definition, rounding included (at
// a radius of 5, about 40 % of the work of the full resolution).
constexpr double minimumSmoothHalvedRadius = 5;

// What the source holds outside its rectangle.
enum class Edges {
    Transparent, // nothing
    Repeat,      // its edge pixels, without end
};

int lastColumn(const QRect& r)
{
    return r.x() + r.width() - 1;
}
int lastRow(const QRect& r)
{
    return r.y() + r.height() - 1;
}

// Floor division and its remainder, for a positive divisor.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int floorMod(int a, int b)
{
    return a - floorDiv(a, b) * b;
}

// The side of the cells a blur of `radius` runs on: 1 for the full
// resolution, else a power of two.
int reductionFactor(double radius)
{
    int factor = 1;
    while (radius / (2 * factor) >= minimumReducedRadius)
        factor *= 2;
    return factor;
}

// Whether a blur of `radius` runs on the smoothly weighed grid of 2 × 2
// cells.
bool smoothHalved(double radius)
{
    return reductionFactor(radius) == 1 && radius >= minimumSmoothHalvedRadius;
}

// How many cells the smooth halved grid's kernel reaches: half the
// definition's reach in pixels, so that the blur stops about where the
// definition's kernel is cut off (a kernel reaching further carries a
// little of each pixel past that, most visible in narrow shapes).
int smoothHalvedReach(double radius)
{
    return int(std::ceil(3 * radius)) / 2;
}

// The radius, in cells of 2 × 2 pixels, left to blur once the smooth
// weighing into cells (variance 3/4 along an axis) and the B-spline way back
// (1/3 of a cell squared) are accounted for.
double smoothHalvedRadius(double radius)
{
    return std::sqrt(std::max(radius * radius - 0.75 - 4.0 / 3.0, 1.0)) / 2;
}

// The radius, in cells, left to blur once averaging into cells of side f
// and the bilinear way back are accounted for.
double reducedRadius(double radius, int f)
{
    const double f2 = double(f) * f;
    return std::sqrt(std::max(radius * radius - (f2 - 1) / 12 - f2 / 6, 0.25 * f2)) / f;
}

// The bytes a blur reads, y up: pixels of `Stride` bytes in rows, of which
// `Channels` bytes from `offset` on are blurred, each on its own. Working
// pixels may go through a colour function first.
template <int Channels, int Stride>
struct ByteRows {
    static constexpr int channels = Channels;
    static constexpr int stride = Stride;
    QRect rect;
    const quint8* bottomLeft = nullptr; // the first blurred byte of pixel (rect.x(), rect.y())
    qptrdiff rowStep = 0;               // bytes from one row to the row above
    int offset = 0;                     // of the first blurred byte in a pixel
    const ColorRowFunction* before = nullptr;

    // The blurred bytes of pixels x ... x + count - 1 of row y (inside the
    // rectangle), `Stride` bytes apart; valid until the next call on this
    // thread.
    const quint8* span(int y, int x, int count) const
    {
        const quint8* at = bottomLeft + qptrdiff(y - rect.y()) * rowStep + qptrdiff(x - rect.x()) * Stride;
        if constexpr (Stride == int(sizeof(Pixel))) {
            if (before) {
                thread_local std::vector<Pixel> mapped;
                if (mapped.size() < size_t(count))
                    mapped.resize(size_t(count));
                (*before)(reinterpret_cast<const Pixel*>(at - offset), mapped.data(), count);
                return reinterpret_cast<const quint8*>(mapped.data()) + offset;
            }
        }
        return at;
    }
};

// The four channels of working pixels; their alpha alone; the one of a grey
// bitmap.
using PixelRows = ByteRows<4, 4>;
using AlphaRows = ByteRows<1, 4>;
using GreyRows = ByteRows<1, 1>;

// The byte of a pixel's alpha, in memory order.
constexpr int alphaByte = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? 3 : 0;

// `channels` floats per pixel over a rectangle, y up.
struct FloatPlane {
    QRect rect;
    qint64 rowFloats = 0;
    ScratchFloats data;

    FloatPlane(const QRect& rect, int channels)
        : rect(rect), rowFloats(qint64(rect.width()) * channels),
          data(rect.width() > maximumBitmapSide || rect.height() > maximumBitmapSide ? 0 : rowFloats * rect.height())
    {
    }
    bool isNull() const { return data.isNull(); }
    // Row y, starting at column rect.x().
    float* row(int y) const { return data.data() + qint64(y - rect.y()) * rowFloats; }
};

struct Kernel {
    int reach = 0;
    std::vector<float> weights; // offsets -reach...reach, summing to 1
    // The weights with rowBlock - 1 zeros before and after.
    std::vector<float> padded;

    Kernel(double radius, int reach) : reach(reach)
    {
        std::vector<double> exact(size_t(2 * reach + 1));
        double total = 0;
        for (int k = -reach; k <= reach; ++k) {
            exact[size_t(k + reach)] = std::exp(-double(k) * k / (2 * radius * radius));
            total += exact[size_t(k + reach)];
        }
        for (const double w : exact)
            weights.push_back(float(w / total));
        padded.assign(rowBlock - 1, 0.0f);
        padded.insert(padded.end(), weights.begin(), weights.end());
        padded.insert(padded.end(), rowBlock - 1, 0.0f);
    }

    int taps() const { return 2 * reach + 1; }
};

// Columns x0...x0 + count - 1 of source row y as floats (C per pixel), with
// `edges` outside `sourceRect` (row y lies inside it). readRow(y, x, count,
// floats) reads pixels inside the rectangle.
template <int C, class ReadRow>
void readPadded(ReadRow& readRow, const QRect& sourceRect, Edges edges, int y, int x0, int count, float* out)
{
    const int inFirst = std::clamp(x0, sourceRect.x(), lastColumn(sourceRect) + 1);
    const int inEnd = std::clamp(x0 + count, sourceRect.x(), lastColumn(sourceRect) + 1);
    float left[C] = {};
    float right[C] = {};
    if (edges == Edges::Repeat) {
        readRow(y, sourceRect.x(), 1, left);
        readRow(y, lastColumn(sourceRect), 1, right);
    }
    for (int x = x0; x < std::min(inFirst, x0 + count); ++x)
        std::memcpy(out + qint64(x - x0) * C, left, sizeof left);
    if (inFirst < inEnd)
        readRow(y, inFirst, inEnd - inFirst, out + qint64(inFirst - x0) * C);
    for (int x = std::max(inEnd, x0); x < x0 + count; ++x)
        std::memcpy(out + qint64(x - x0) * C, right, sizeof right);
}

// The first pass of the separable blur, along rows, for output over
// `outRect`: the rows of a source readable over `sourceRect` (holding
// `edges` outside it), each blurred across.
template <int C>
class Across {
public:
    Across(const QRect& sourceRect, Edges edges, const QRect& outRect, const Kernel& kernel)
        : m_kernel(kernel), m_srcBottom(sourceRect.y()), m_srcTop(lastRow(sourceRect)),
          m_repeat(edges == Edges::Repeat),
          m_rowLo(m_repeat ? std::clamp(outRect.y() - kernel.reach, m_srcBottom, m_srcTop)
                           : std::max(outRect.y() - kernel.reach, m_srcBottom)),
          m_rowHi(m_repeat ? std::clamp(lastRow(outRect) + kernel.reach, m_srcBottom, m_srcTop)
                           : std::min(lastRow(outRect) + kernel.reach, m_srcTop)),
          m_plane(QRect(outRect.x(), m_rowLo, outRect.width(), std::max(1, m_rowHi - m_rowLo + 1)), C),
          m_zeros(size_t(outRect.width()) * C, 0.0f)
    {
    }

    bool isNull() const { return m_plane.isNull(); }

    // Fills the plane: source rows rowLo...rowHi (those the output reads;
    // with repeated edges, rows beyond the source read its edge rows).
    // readRow(y, x, count, floats) reads source pixels inside `sourceRect`.
    template <class ReadRow>
    void fill(const QRect& sourceRect, Edges edges, ReadRow& readRow)
    {
        const int r = m_kernel.reach;
        const int taps = m_kernel.taps();
        const int width = m_plane.rect.width();
        const int rows = std::max(0, m_rowHi - m_rowLo + 1);
        forEachBand(rows, qint64(width) * C * taps / 4, [&](int first, int end) {
            std::vector<float> line(size_t(width + 2 * r) * C);
            for (int y = m_rowLo + first; y < m_rowLo + end; ++y) {
                readPadded<C>(readRow, sourceRect, edges, y, m_plane.rect.x() - r, width + 2 * r, line.data());
                blurLine<C>(m_plane.row(y), width * C, line.data(), m_kernel.weights.data(), taps);
            }
        });
    }

    // The second pass, along columns: output rows y0...y0 + count - 1
    // (count at most rowBlock), pixels `column`...`column` + n - 1 counted
    // from outRect.x(), into outs[j]. `sources` holds room for taps +
    // rowBlock - 1 pointers.
    void columns(int y0, int count, int column, int n, float* const* outs, const float** sources) const
    {
        const int taps = m_kernel.taps();
        for (int s = 0; s < taps + rowBlock - 1; ++s)
            sources[s] = sourceRow(y0 - m_kernel.reach + s) + qint64(column) * C;
        blurRows(outs, count, n * C, sources, m_kernel.padded.data(), taps);
    }

private:
    // Row y blurred across; zeros outside a transparent-edged source and
    // past the rows a block reads.
    const float* sourceRow(int y) const
    {
        if (y < m_srcBottom || y > m_srcTop) {
            if (!m_repeat)
                return m_zeros.data();
            y = std::clamp(y, m_srcBottom, m_srcTop);
        }
        if (y < m_rowLo || y > m_rowHi)
            return m_zeros.data();
        return m_plane.row(y);
    }

    const Kernel& m_kernel;
    int m_srcBottom;
    int m_srcTop;
    bool m_repeat;
    int m_rowLo;
    int m_rowHi;
    FloatPlane m_plane;
    std::vector<float> m_zeros;
};

// The blurred cell rows `first` ... `last` of one band of a blur on a
// reduced grid, made a block of rows at a time as the band reaches them and
// kept in a ring of two blocks: output rows step through cell rows by at
// most one at a time, so the rows a band still reads are always there and
// the blurred cells never leave the cache.
template <int C>
class BandCellRows {
public:
    BandCellRows(const Across<C>& across, int cellWidth, int taps, int first, int last)
        : m_across(across), m_ring(QRect(0, 0, cellWidth, ringRows), C), m_sources(size_t(taps + rowBlock - 1)),
          m_cellWidth(cellWidth), m_first(first), m_last(last), m_computed(first)
    {
    }

    bool isNull() const { return m_ring.isNull(); }

    // Cell row cy, blurred; rows are made in order, never again.
    const float* row(int cy)
    {
        while (m_computed <= cy) {
            const int count = std::min(rowBlock, m_last + 1 - m_computed);
            float* outs[rowBlock] = {};
            for (int j = 0; j < count; ++j)
                outs[j] = ringRow(m_computed + j);
            m_across.columns(m_computed, count, 0, m_cellWidth, outs, m_sources.data());
            m_computed += count;
        }
        return ringRow(cy);
    }

private:
    static constexpr int ringRows = 2 * rowBlock;
    float* ringRow(int cy) const { return m_ring.row((cy - m_first) % ringRows); }

    const Across<C>& m_across;
    FloatPlane m_ring;
    std::vector<const float*> m_sources;
    int m_cellWidth;
    int m_first;
    int m_last;
    int m_computed; // the first cell row not yet made
};

// Where finished sums go: rows of bytes holding the C blurred channels of
// each pixel, rowOf(y) being row y from column outRect.x().
template <int C, class RowOf>
struct ByteSink {
    RowOf rowOf;

    // Pixels `column` ... `column` + count - 1 of row y.
    void store(int y, int column, const float* sums, int count) const
    {
        toBytes(sums, rowOf(y) + qint64(column) * C, count * C);
    }
    // The whole of row y as wa · a + wb · b.
    void blend(int y, const float* a, const float* b, float wa, float wb, int width) const
    {
        blendToBytes(rowOf(y), a, b, wa, wb, width * C);
    }
};

// Working pixels: the four blurred channels, or black at the one blurred
// channel as alpha. pixels(y) is row y from column outRect.x(); every
// finished run of pixels goes through `after` when there is one. With
// `opaque`, each finished run is looked over while it is at hand, and
// `opaque` cleared once one of its pixels is not opaque.
template <int C, class Pixels>
struct PixelSink {
    Pixels pixels;
    int x0 = 0;
    const std::function<void(int y, int x, Pixel* pixels, int count)>* after = nullptr;
    std::atomic<bool>* opaque = nullptr;

    void store(int y, int column, const float* sums, int count) const
    {
        Pixel* out = pixels(y) + column;
        if constexpr (C == 4)
            toBytes(sums, reinterpret_cast<quint8*>(out), count * C);
        else
            alphaToPixels(sums, out, count);
        if (after && *after)
            (*after)(y, x0 + column, out, count);
        lookOver(out, count);
    }
    void blend(int y, const float* a, const float* b, float wa, float wb, int width) const
    {
        Pixel* out = pixels(y);
        if constexpr (C == 4)
            blendToBytes(reinterpret_cast<quint8*>(out), a, b, wa, wb, width * C);
        else
            blendAlphaToPixels(out, a, b, wa, wb, width);
        if (after && *after)
            (*after)(y, x0, out, width);
        lookOver(out, width);
    }
    void lookOver(const Pixel* out, int count) const
    {
        if (opaque && opaque->load(std::memory_order_relaxed) && !allOpaque(out, count))
            opaque->store(false, std::memory_order_relaxed);
    }
};

// The blur at full resolution, tap by tap, into `sink`.
template <class Rows, class Sink>
bool blurDirect(const Rows& source, Edges edges, const QRect& outRect, double radius, const Sink& sink)
{
    constexpr int C = Rows::channels;
    const Kernel kernel(radius, int(std::ceil(3 * radius)));
    Across<C> across(source.rect, edges, outRect, kernel);
    if (across.isNull())
        return false;
    auto readRow = [&](int y, int x, int count, float* floats) {
        toFloats<C, Rows::stride>(source.span(y, x, count), floats, count);
    };
    across.fill(source.rect, edges, readRow);

    // Blocks of rows, a chunk of columns at a time: the rows a chunk reads
    // stay in the second-level cache from one block to the next.
    const int width = outRect.width();
    const int blocks = (outRect.height() + rowBlock - 1) / rowBlock;
    const int chunk = chunkFloats / C; // pixels
    forEachBand(blocks, qint64(width) * C * kernel.taps() * rowBlock / 4, [&](int first, int end) {
        std::vector<float> sums(size_t(rowBlock) * chunkFloats);
        std::vector<const float*> sources(size_t(kernel.taps() + rowBlock - 1));
        float* outs[rowBlock];
        for (int j = 0; j < rowBlock; ++j)
            outs[j] = sums.data() + qint64(j) * chunkFloats;
        for (int c0 = 0; c0 < width; c0 += chunk) {
            const int n = std::min(chunk, width - c0);
            for (int b = first; b < end; ++b) {
                const int y0 = outRect.y() + b * rowBlock;
                const int count = std::min(rowBlock, lastRow(outRect) + 1 - y0);
                across.columns(y0, count, c0, n, outs, sources.data());
                for (int j = 0; j < count; ++j)
                    sink.store(y0 + j, c0, outs[j], n);
            }
        }
    });
    return true;
}

// The blur on a grid of f × f cells: the source is averaged into cells, the
// cells are blurred with the radius that is left once the averaging and the
// bilinear way back are accounted for, and the result is interpolated back.
template <class Rows, class Sink>
bool blurReduced(const Rows& source, Edges edges, const QRect& outRect, double radius, int f, const Sink& sink)
{
    constexpr int C = Rows::channels;
    constexpr int S = Rows::stride;
    const QRect& sourceRect = source.rect;
    // Cell (i, j) holds the pixels origin + (i·f ... i·f + f - 1, j·f ... j·f + f - 1).
    const QPoint origin = sourceRect.topLeft();
    QRect cells(0, 0, floorDiv(sourceRect.width() - 1, f) + 1, floorDiv(sourceRect.height() - 1, f) + 1);
    // With repeated edges a ring of cells wholly outside the source makes
    // the cells repeat their own edges exactly.
    if (edges == Edges::Repeat)
        cells = Image::outset(cells, 1);

    // Cells are averaged as the first pass reads them: cells x...x + count - 1
    // of cell row j, from the f source rows summed first, then f pixels per cell.
    const float cellScale = 1.0f / float(f * f);
    auto readSpan = [&](int j, int x, int count, float* out) {
        const int span = count * f;
        const int spanX = origin.x() + x * f;
        // The columns of the span inside the source, [inFirst, inEnd).
        const int inFirst = std::clamp(spanX, sourceRect.x(), lastColumn(sourceRect) + 1);
        const int inEnd = std::clamp(spanX + span, sourceRect.x(), lastColumn(sourceRect) + 1);
        // Cells of two by two pixels wholly inside the source, the usual
        // case, in one pass. A whole sum of bytes is exact in floats, so
        // this is the sum the general way below makes.
        const int firstRow = origin.y() + j * f;
        if (f == 2 && inFirst == spanX && inEnd == spanX + span && firstRow >= sourceRect.y()
            && firstRow + 1 <= lastRow(sourceRect)) {
            const quint8* first = source.span(firstRow, spanX, span);
            if (source.before) {
                // A span mapped through the colour function lasts only
                // until the next one is asked for.
                thread_local std::vector<quint8> kept;
                kept.resize(size_t(span - 1) * S + C);
                std::memcpy(kept.data(), first, kept.size());
                first = kept.data();
            }
            cellsOf2x2<C, S>(first, source.span(firstRow + 1, spanX, span), out, count, cellScale);
            return;
        }
        thread_local std::vector<qint32> sum;
        thread_local std::vector<qint32> halves;
        sum.assign(size_t(span) * C, 0);
        for (int dy = 0; dy < f; ++dy) {
            int y = origin.y() + j * f + dy;
            if (y < sourceRect.y() || y > lastRow(sourceRect)) {
                if (edges == Edges::Transparent)
                    continue;
                y = std::clamp(y, sourceRect.y(), lastRow(sourceRect));
            }
            if (inFirst < inEnd)
                addBytes<C, S>(sum.data() + qint64(inFirst - spanX) * C, source.span(y, inFirst, inEnd - inFirst),
                               inEnd - inFirst);
            if (edges == Edges::Repeat) {
                quint8 left[C];
                quint8 right[C];
                std::memcpy(left, source.span(y, sourceRect.x(), 1), C);
                std::memcpy(right, source.span(y, lastColumn(sourceRect), 1), C);
                for (int px = spanX; px < std::min(inFirst, spanX + span); ++px)
                    for (int c = 0; c < C; ++c)
                        sum[size_t((px - spanX) * C + c)] += left[c];
                for (int px = std::max(inEnd, spanX); px < spanX + span; ++px)
                    for (int c = 0; c < C; ++c)
                        sum[size_t((px - spanX) * C + c)] += right[c];
            }
        }
        // Pixels summed in pairs until two are left per cell.
        halves.resize(sum.size() / 2);
        for (int width = span; width > 2 * count; width /= 2) {
            pairSums<C>(sum.data(), halves.data(), width / 2);
            std::swap(sum, halves);
        }
        pairsToFloats<C>(sum.data(), out, count, cellScale);
    };
    // A row of cells reaching past the source's columns (as the ring of
    // cells outside a clamped source does) is read in three: the cells
    // beside the source on either side, and those of two whole columns of
    // it all at once. Each cell is its own sum, however it is read.
    auto readCells = [&](int j, int x, int count, float* out) {
        if (f == 2) {
            // Cells 0 ... pairs - 1 hold two of the source's columns each.
            const int pairs = sourceRect.width() / 2;
            const int inside = std::clamp(0, x, x + count);
            const int beyond = std::clamp(pairs, inside, x + count);
            if (inside < beyond && (inside > x || beyond < x + count)) {
                if (inside > x)
                    readSpan(j, x, inside - x, out);
                readSpan(j, inside, beyond - inside, out + qint64(inside - x) * C);
                if (beyond < x + count)
                    readSpan(j, beyond, x + count - beyond, out + qint64(beyond - x) * C);
                return;
            }
        }
        readSpan(j, x, count, out);
    };

    // Pixel x sits at cell coordinate (x - origin - (f - 1) / 2) / f; it is
    // interpolated between the cells just below and just above that.
    const double centre = (f - 1) / 2.0;
    auto cellCoordinate = [&](int pixel, int originPixel) { return (pixel - originPixel - centre) / f; };
    auto cellBelow = [&](int pixel, int originPixel) { return int(std::floor(cellCoordinate(pixel, originPixel))); };
    const QRect needed(
        QPoint(cellBelow(outRect.x(), origin.x()), cellBelow(outRect.y(), origin.y())),
        QPoint(cellBelow(lastColumn(outRect), origin.x()) + 1, cellBelow(lastRow(outRect), origin.y()) + 1));

    const double cellRadius = reducedRadius(radius, f);
    const Kernel kernel(cellRadius, int(std::ceil(3 * cellRadius)));
    Across<C> across(cells, edges, needed, kernel);
    if (across.isNull())
        return false;
    across.fill(cells, edges, readCells);

    // The cells each output column mixes, with their weights.
    const int width = outRect.width();
    Widening widening;
    widening.cell.resize(size_t(width));
    widening.weightLeft.resize(size_t(width));
    widening.weightRight.resize(size_t(width));
    for (int p = 0; p < f; ++p) {
        const int firstX = outRect.x() + floorMod(origin.x() + p - outRect.x(), f);
        if (firstX > lastColumn(outRect))
            continue;
        const double u = cellCoordinate(firstX, origin.x());
        const double cell = std::floor(u);
        const float right = float(u - cell);
        for (int x = firstX; x <= lastColumn(outRect); x += f) {
            const size_t column = size_t(x - outRect.x());
            widening.cell[column] = int(cell) - needed.x() + (x - firstX) / f;
            widening.weightLeft[column] = 1.0f - right;
            widening.weightRight[column] = right;
        }
    }
    auto widen = [&](float* out, const float* cellRow) {
        switch (f) {
        case 2:
            return widenRow<C, 2>(out, cellRow, width, widening);
        case 4:
            return widenRow<C, 4>(out, cellRow, width, widening);
        case 8:
            return widenRow<C, 8>(out, cellRow, width, widening);
        default:
            return widenRow<C, 0>(out, cellRow, width, widening);
        }
    };

    // Each band of output rows makes the blurred cell rows it reads, a
    // block at a time, and widens each of them once: the blurred cells never
    // leave the cache. Output rows step through cell rows by at most one at
    // a time, so two widened rows and the last two blocks are all a band holds.
    std::atomic<bool> outOfMemory = false;
    const int cellWidth = needed.width();
    const qint64 rowCost = qint64(width) * C / 4 + qint64(cellWidth) * C * kernel.taps() / (4 * f);
    forEachBand(outRect.height(), rowCost, [&](int first, int end) {
        const int cellFirst = cellBelow(outRect.y() + first, origin.y());
        const int cellLast = cellBelow(outRect.y() + end - 1, origin.y()) + 1;
        BandCellRows<C> cellRows(across, cellWidth, kernel.taps(), cellFirst, cellLast);
        const FloatPlane wide(QRect(0, 0, width, 2), C);
        if (cellRows.isNull() || wide.isNull()) {
            outOfMemory = true;
            return;
        }
        int widened[2] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        auto wideRow = [&](int cy) -> const float* {
            const int slot = (cy - cellFirst) & 1;
            if (widened[slot] != cy) {
                widen(wide.row(slot), cellRows.row(cy));
                widened[slot] = cy;
            }
            return wide.row(slot);
        };
        // Along the rows first, then between two widened rows for every
        // output row. Weights stay non-negative so the blend stays monotonic.
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            const double v = cellCoordinate(y, origin.y());
            const int cellY = int(std::floor(v));
            const float ty = float(v - std::floor(v));
            const float* below = wideRow(cellY);
            const float* above = wideRow(cellY + 1);
            sink.blend(y, below, above, 1.0f - ty, ty, width);
        }
    });
    return !outOfMemory;
}

// The blur on the smoothly weighed grid of 2 × 2 cells: cell (i, j) holds
// the pixels around origin + (2i, 2j) weighed 1, 3, 3, 1 along each axis
// (origin + 2i - 1 ... origin + 2i + 2), the cells are blurred with what is
// left of the radius, and every pixel is made from the 4 × 4 cells around
// it by cubic B-spline weights, which blur every pixel alike whatever its
// place between cell centres.
template <class Rows, class Sink>
bool blurSmoothHalved(const Rows& source, Edges edges, const QRect& outRect, double radius, const Sink& sink)
{
    constexpr int C = Rows::channels;
    constexpr int S = Rows::stride;
    const QRect& sourceRect = source.rect;
    const QPoint origin = sourceRect.topLeft();
    // Cells that read at least one source pixel, and with repeated edges
    // one that reads only edge pixels on either side, which the first pass
    // then repeats outwards exactly.
    const QRect cells(-1, -1, (sourceRect.width() + 1) / 2 + 2, (sourceRect.height() + 1) / 2 + 2);
    constexpr int weights[4] = {1, 3, 3, 1};

    // Cells x ... x + count - 1 of cell row j: the four source rows weighed
    // into sums per pixel column first, then four columns per cell.
    auto readCells = [&](int j, int x, int count, float* out) {
        const int span = 2 * count + 2;
        const int spanX = origin.x() + 2 * x - 1;
        const int inFirst = std::clamp(spanX, sourceRect.x(), lastColumn(sourceRect) + 1);
        const int inEnd = std::clamp(spanX + span, sourceRect.x(), lastColumn(sourceRect) + 1);
        thread_local std::vector<qint32> sum;
        sum.assign(size_t(span) * C, 0);
        for (int dy = 0; dy < 4; ++dy) {
            int y = origin.y() + 2 * j - 1 + dy;
            if (y < sourceRect.y() || y > lastRow(sourceRect)) {
                if (edges == Edges::Transparent)
                    continue;
                y = std::clamp(y, sourceRect.y(), lastRow(sourceRect));
            }
            if (inFirst < inEnd)
                addBytesTimes<C, S>(sum.data() + qint64(inFirst - spanX) * C, source.span(y, inFirst, inEnd - inFirst),
                                    inEnd - inFirst, weights[dy]);
            if (edges == Edges::Repeat) {
                quint8 left[C];
                quint8 right[C];
                std::memcpy(left, source.span(y, sourceRect.x(), 1), C);
                std::memcpy(right, source.span(y, lastColumn(sourceRect), 1), C);
                for (int px = spanX; px < std::min(inFirst, spanX + span); ++px)
                    for (int c = 0; c < C; ++c)
                        sum[size_t((px - spanX) * C + c)] += weights[dy] * left[c];
                for (int px = std::max(inEnd, spanX); px < spanX + span; ++px)
                    for (int c = 0; c < C; ++c)
                        sum[size_t((px - spanX) * C + c)] += weights[dy] * right[c];
            }
        }
        binomialCells<C>(sum.data(), out, count, 1.0f / 64);
    };

    // Pixel x sits at cell coordinate (x - origin - 1/2) / 2, between the
    // cell just below it and the one above.
    auto cellCoordinate = [&](int pixel, int originPixel) { return (pixel - originPixel - 0.5) / 2; };
    auto cellBelow = [&](int pixel, int originPixel) { return int(std::floor(cellCoordinate(pixel, originPixel))); };
    const QRect needed(
        QPoint(cellBelow(outRect.x(), origin.x()) - 1, cellBelow(outRect.y(), origin.y()) - 1),
        QPoint(cellBelow(lastColumn(outRect), origin.x()) + 2, cellBelow(lastRow(outRect), origin.y()) + 2));

    const Kernel kernel(smoothHalvedRadius(radius), smoothHalvedReach(radius));
    Across<C> across(cells, edges, needed, kernel);
    if (across.isNull())
        return false;
    across.fill(cells, edges, readCells);

    // The cubic B-spline weights at a place t (0 ... 1) past a cell centre,
    // for the cells one below to two above.
    auto splineWeights = [](double t, float* w) {
        const double u = 1 - t;
        w[0] = float(u * u * u / 6);
        w[1] = float((3 * t * t * t - 6 * t * t + 4) / 6);
        w[2] = float((-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6);
        w[3] = float(t * t * t / 6);
    };
    const int width = outRect.width();
    CubicWidening widening;
    for (int p = 0; p < 2; ++p) {
        const int x = outRect.x() + p;
        const double u = cellCoordinate(x, origin.x());
        const double below = std::floor(u);
        widening.firstColumn[p] = p;
        widening.firstCell[p] = int(below) - 1 - needed.x();
        splineWeights(u - below, widening.weights[p]);
    }

    // As on the coarser grids, each band makes the blurred cell rows it
    // reads a block at a time and widens each once; output rows step
    // through cell rows by at most one at a time, so four widened rows are
    // all a band holds.
    std::atomic<bool> outOfMemory = false;
    const int cellWidth = needed.width();
    const qint64 rowCost = qint64(width) * C * 3 / 2 + qint64(cellWidth) * C * kernel.taps() / 8;
    forEachBand(outRect.height(), rowCost, [&](int first, int end) {
        const int cellFirst = cellBelow(outRect.y() + first, origin.y()) - 1;
        const int cellLast = cellBelow(outRect.y() + end - 1, origin.y()) + 2;
        BandCellRows<C> cellRows(across, cellWidth, kernel.taps(), cellFirst, cellLast);
        const FloatPlane wide(QRect(0, 0, width, 5), C);
        if (cellRows.isNull() || wide.isNull()) {
            outOfMemory = true;
            return;
        }
        int widened[4] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
        auto wideRow = [&](int cy) -> const float* {
            const int slot = (cy - cellFirst) & 3;
            if (widened[slot] != cy) {
                widenRowCubic<C>(wide.row(slot), cellRows.row(cy), width, widening);
                widened[slot] = cy;
            }
            return wide.row(slot);
        };
        float* mixed = wide.row(4);
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            const double v = cellCoordinate(y, origin.y());
            const int cellY = int(std::floor(v));
            float w[4];
            splineWeights(v - std::floor(v), w);
            const float* rows[4] = {wideRow(cellY - 1), wideRow(cellY), wideRow(cellY + 1), wideRow(cellY + 2)};
            blendFour(mixed, rows, w, width * C);
            sink.store(y, 0, mixed, width);
        }
    });
    return !outOfMemory;
}

// The blur of `source` over `outRect` into `sink`; false when memory ran
// out.
template <class Rows, class Sink>
bool blurOver(const Rows& source, Edges edges, const QRect& outRect, double radius, const Sink& sink)
{
    const int factor = reductionFactor(radius);
    if (factor == 1 && smoothHalved(radius))
        return blurSmoothHalved(source, edges, outRect, radius, sink);
    if (factor == 1)
        return blurDirect(source, edges, outRect, radius, sink);
    return blurReduced(source, edges, outRect, radius, factor, sink);
}

// The blur of the pixels of a stored bitmap over `sourceRect` (inside its
// extent), holding `edges` outside it, with the steps around it.
Image blurImage(const Image& source, const QRect& sourceRect, Edges edges, const QRect& outRect, double radius,
                const BlurSteps& steps)
{
    PixelBuffer out(outRect);
    if (out.isNull())
        return {};
    auto rows = [&](auto rows) {
        const quint8* bottomLeft = reinterpret_cast<const quint8*>(source.pixelsAt(sourceRect.x(), sourceRect.y()));
        rows.rect = sourceRect;
        rows.offset = steps.alphaOnly ? alphaByte : 0;
        rows.bottomLeft = bottomLeft + rows.offset;
        if (sourceRect.height() > 1)
            rows.rowStep =
                reinterpret_cast<const quint8*>(source.pixelsAt(sourceRect.x(), sourceRect.y() + 1)) - bottomLeft;
        rows.before = steps.before ? &steps.before : nullptr;
        return rows;
    };
    auto pixels = [&](int y) { return out.row(y); };
    bool done = false;
    if (steps.alphaOnly)
        done = blurOver(rows(AlphaRows()), edges, outRect, radius,
                        PixelSink<1, decltype(pixels)>{pixels, outRect.x(), &steps.after});
    else {
        // Told to what it is composited over: a blurred picture opaque all
        // over (footage) hides what lies beneath it without another pass
        // over its pixels.
        std::atomic<bool> opaque = true;
        done = blurOver(rows(PixelRows()), edges, outRect, radius,
                        PixelSink<4, decltype(pixels)>{pixels, outRect.x(), &steps.after, &opaque});
        if (done && opaque)
            return out.image().markedOpaque();
    }
    return done ? out.image() : Image();
}

// Black at the alpha of each pixel.
QM_VECTOR_KERNEL
void keepAlphaOnly(const Pixel* in, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = in[i] & 0xff000000u;
}

} // namespace

Image gaussianBlur(const Image& image, double radius)
{
    return gaussianBlur(image, radius, Image::infiniteExtent());
}

Image gaussianBlur(const Image& image, double radius, const QRect& region)
{
    return gaussianBlur(image, radius, region, BlurSteps());
}

Image gaussianBlur(const Image& image, double radius, const QRect& region, const BlurSteps& steps)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    const bool blurs = radius > 0 && !(image.kind() == Image::Kind::Constant && image.isInfinite());
    if (!blurs) {
        // Nothing to blur: the steps before it, per pixel, are all there is.
        Image result = steps.before ? applyColorFunction(image, steps.before) : image;
        if (steps.alphaOnly)
            result = applyColorKernel(result, keepAlphaOnly);
        return result.cropped(region);
    }
    radius = std::min(radius, maximumBlurRadius);
    const int reach = int(std::ceil(3 * radius));
    const bool wholeImage = region.intersected(Image::infiniteExtent()) == Image::infiniteExtent();

    if (image.isInfinite()) {
        // Clamped to a rectangle: far enough from it the blur of repeated
        // edges repeats its own edges, so the result is the blur over the
        // rectangle grown by the reach, clamped there.
        const QRect repeated = image.clampRect();
        const Image source = image.materialized(repeated);
        if (source.isEmpty())
            return {};
        if (wholeImage)
            return blurImage(source, repeated, Edges::Repeat, Image::outset(repeated, reach), radius, steps)
                .clampedToExtent();
        return blurImage(source, repeated, Edges::Repeat, region.intersected(Image::infiniteExtent()), radius, steps);
    }
    const QRect extent = image.extent();
    const QRect outRect = Image::outset(extent, reach).intersected(region);
    if (outRect.isEmpty())
        return {};
    const Image source = image.readableOver(extent);
    if (source.isEmpty())
        return {};
    return blurImage(source, extent, Edges::Transparent, outRect, radius, steps);
}

int gaussianBlurSupport(double radius)
{
    if (!(radius > 0))
        return 0;
    radius = std::min(radius, maximumBlurRadius);
    const int reach = int(std::ceil(3 * radius));
    const int f = reductionFactor(radius);
    if (f == 1 && smoothHalved(radius)) {
        // An output pixel mixes cells one below to two above its own, each
        // blurred from the cells within the kernel's reach, each weighing
        // the pixels one before to two after its own pair.
        return std::max(reach, 2 * (smoothHalvedReach(radius) + 3) + 2);
    }
    if (f == 1)
        return reach;
    // An output pixel mixes two cells, each blurred from the cells within
    // the kernel's reach, each the average of f pixels.
    return std::max(reach, f * (int(std::ceil(3 * reducedRadius(radius, f))) + 2));
}

QImage gaussianBlurGrey(const QImage& grey, double radius, const QRect& region)
{
    const QRect rect(0, 0, grey.width(), grey.height());
    const QRect outRect = region.intersected(rect);
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8 || outRect.isEmpty())
        return {};
    GreyRows rows;
    rows.rect = rect;
    rows.bottomLeft = grey.constScanLine(rect.height() - 1);
    rows.rowStep = -qptrdiff(grey.bytesPerLine());
    QImage out = scratchBitmap(outRect.width(), outRect.height(), QImage::Format_Grayscale8);
    if (out.isNull())
        return {};
    uchar* bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    // Row y (y up) of the output, from column outRect.x().
    auto rowBytes = [&](int y) { return bits + bytesPerLine * (lastRow(outRect) - y); };
    if (!(radius > 0)) {
        for (int y = outRect.y(); y <= lastRow(outRect); ++y)
            std::memcpy(rowBytes(y), rows.span(y, outRect.x(), outRect.width()), size_t(outRect.width()));
        return out;
    }
    const bool done = blurOver(rows, Edges::Repeat, outRect, std::min(radius, maximumBlurRadius),
                               ByteSink<1, decltype(rowBytes)>{rowBytes});
    return done ? out : QImage();
}

} // namespace imaging
