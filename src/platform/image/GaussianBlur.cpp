#include "platform/image/GaussianBlur.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/ScratchMemory.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

namespace imaging {

namespace {

constexpr int channels = 4;
// Columns handled together in the pass along columns, so that the rows it
// reads stay in the second-level cache from one output row to the next.
constexpr int chunkPixels = 256;
// Wide blurs run on a grid reduced by a power of two, chosen so that the
// reduced radius stays at least this large: the bilinear way back then
// errs by well under half a grey level.
constexpr double minimumReducedRadius = 4;

// The vector helpers below are always inlined into the kernels (each built
// for its own vector unit), so no wide vector ever crosses a call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Sixteen floats, handled by the compiler as the widest vectors the target
// has (or several narrower ones).
using Vec = float __attribute__((vector_size(64)));
constexpr int vecFloats = 16;

[[gnu::always_inline]] inline Vec load(const float* p)
{
    Vec v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store(float* p, const Vec& v)
{
    std::memcpy(p, &v, sizeof v);
}

// What the source holds outside its rectangle.
enum class Edges {
    Transparent, // nothing
    Repeat,      // its edge pixels, without end
};

int lastColumn(const QRect& r) { return r.x() + r.width() - 1; }
int lastRow(const QRect& r) { return r.y() + r.height() - 1; }

// Floor division and its remainder, for a positive divisor.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int floorMod(int a, int b) { return a - floorDiv(a, b) * b; }

// Four float channels per pixel over a rectangle, y up.
struct FloatPlane {
    QRect rect;
    qint64 rowFloats = 0;
    ScratchFloats data;

    explicit FloatPlane(const QRect& rect)
        : rect(rect)
        , rowFloats(qint64(rect.width()) * channels)
        , data(rect.width() > maximumBitmapSide || rect.height() > maximumBitmapSide ? 0 : rowFloats * rect.height())
    {
    }
    bool isNull() const { return data.isNull(); }
    // Row y, starting at column rect.x().
    float* row(int y) const { return data.data() + qint64(y - rect.y()) * rowFloats; }
};

// Rows that the pass along columns computes together, sharing the reads of
// the rows they have in common.
constexpr int rowBlock = 4;

struct Kernel {
    int reach = 0;
    std::vector<float> weights; // offsets -reach...reach, summing to 1
    // The weights with rowBlock - 1 zeros before and after.
    std::vector<float> padded;

    Kernel(double radius, int reach)
        : reach(reach)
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

// Every step of the blur is a sum with non-negative weights that add up to
// 1, and rounded float arithmetic is monotonic: a channel stays within 0 and
// a hair above 255, and a premultiplied colour never ends above its alpha,
// so only the upper end needs a clamp. The channels of a pixel are taken in
// their order in memory: every step treats them alike.

QM_VECTOR_KERNEL
void toFloats(const Pixel* in, float* out, int count)
{
    const quint8* bytes = reinterpret_cast<const quint8*>(in);
    for (int i = 0; i < count * channels; ++i)
        out[i] = float(bytes[i]);
}

QM_VECTOR_KERNEL
void toPixels(const float* in, Pixel* out, int count)
{
    quint8* bytes = reinterpret_cast<quint8*>(out);
    for (int i = 0; i < count * channels; ++i)
        bytes[i] = quint8(int(std::min(in[i] + 0.5f, 255.0f)));
}

// out[i] = Σ weights[t] · line[i + 4t] for i < n (a multiple of 4): the pass
// along a row, whose taps are the pixels beside each other.
QM_VECTOR_KERNEL
void blurLine(float* out, int n, const float* line, const float* weights, int taps)
{
    int i = 0;
    for (; i + 4 * vecFloats <= n; i += 4 * vecFloats) {
        Vec a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int t = 0; t < taps; ++t) {
            const float* p = line + i + channels * t;
            const float w = weights[t];
            a0 += w * load(p);
            a1 += w * load(p + vecFloats);
            a2 += w * load(p + 2 * vecFloats);
            a3 += w * load(p + 3 * vecFloats);
        }
        store(out + i, a0);
        store(out + i + vecFloats, a1);
        store(out + i + 2 * vecFloats, a2);
        store(out + i + 3 * vecFloats, a3);
    }
    for (; i < n; ++i) {
        float sum = 0;
        for (int t = 0; t < taps; ++t)
            sum += weights[t] * line[i + channels * t];
        out[i] = sum;
    }
}

// The pass along columns for rowBlock output rows at once: out[j][i] =
// Σ weights[t] · rows[t + j][i]. `rows` holds taps + rowBlock - 1 pointers,
// `padded` the weights with rowBlock - 1 zeros on either side.
QM_VECTOR_KERNEL
void blurRows(float* const* out, int n, const float* const* rows, const float* padded, int taps)
{
    const int sources = taps + rowBlock - 1;
    const float* w = padded + (rowBlock - 1); // w[k] for -3 <= k < taps + 3
    int i = 0;
    for (; i + vecFloats <= n; i += vecFloats) {
        Vec a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int s = 0; s < sources; ++s) {
            const Vec v = load(rows[s] + i);
            a0 += w[s] * v;
            a1 += w[s - 1] * v;
            a2 += w[s - 2] * v;
            a3 += w[s - 3] * v;
        }
        store(out[0] + i, a0);
        store(out[1] + i, a1);
        store(out[2] + i, a2);
        store(out[3] + i, a3);
    }
    for (; i < n; ++i)
        for (int j = 0; j < rowBlock; ++j) {
            float sum = 0;
            for (int t = 0; t < taps; ++t)
                sum += w[t] * rows[t + j][i];
            out[j][i] = sum;
        }
}

#pragma GCC diagnostic pop

// out[i] = wa · a[i] + wb · b[i].
QM_VECTOR_KERNEL
void blendLines(float* out, const float* a, const float* b, float wa, float wb, qint64 n)
{
    for (qint64 i = 0; i < n; ++i)
        out[i] = wa * a[i] + wb * b[i];
}

// The pixels of wa · a + wb · b.
QM_VECTOR_KERNEL
void blendToPixels(Pixel* out, const float* a, const float* b, float wa, float wb, int count)
{
    quint8* bytes = reinterpret_cast<quint8*>(out);
    for (int i = 0; i < count * channels; ++i)
        bytes[i] = quint8(int(std::min(wa * a[i] + wb * b[i] + 0.5f, 255.0f)));
}

// acc[i] += the channels of `count` pixels.
QM_VECTOR_KERNEL
void addPixels(float* acc, const Pixel* in, int count)
{
    const quint8* bytes = reinterpret_cast<const quint8*>(in);
    for (int i = 0; i < count * channels; ++i)
        acc[i] += float(bytes[i]);
}

// out[cell] = scale · the sum of the f pixels of the cell in `sums`.
QM_VECTOR_KERNEL
void sumCells(const float* sums, float* out, int cells, int f, float scale)
{
    if (f == 2) {
        for (int i = 0; i < cells; ++i)
            for (int c = 0; c < channels; ++c)
                out[i * channels + c] = scale * (sums[2 * i * channels + c] + sums[(2 * i + 1) * channels + c]);
        return;
    }
    for (int i = 0; i < cells; ++i)
        for (int c = 0; c < channels; ++c) {
            float total = 0;
            for (int dx = 0; dx < f; ++dx)
                total += sums[(i * f + dx) * channels + c];
            out[i * channels + c] = scale * total;
        }
}

// Columns x0...x0 + count - 1 of source row y as floats, with `edges`
// outside `sourceRect` (row y lies inside it). readRow(y, x, count, floats)
// reads pixels inside the rectangle.
template <class ReadRow>
void readPadded(ReadRow& readRow, const QRect& sourceRect, Edges edges, int y, int x0, int count, float* out)
{
    const int inFirst = std::clamp(x0, sourceRect.x(), lastColumn(sourceRect) + 1);
    const int inEnd = std::clamp(x0 + count, sourceRect.x(), lastColumn(sourceRect) + 1);
    float left[channels] = {};
    float right[channels] = {};
    if (edges == Edges::Repeat) {
        readRow(y, sourceRect.x(), 1, left);
        readRow(y, lastColumn(sourceRect), 1, right);
    }
    for (int x = x0; x < std::min(inFirst, x0 + count); ++x)
        std::memcpy(out + qint64(x - x0) * channels, left, sizeof left);
    if (inFirst < inEnd)
        readRow(y, inFirst, inEnd - inFirst, out + qint64(inFirst - x0) * channels);
    for (int x = std::max(inEnd, x0); x < x0 + count; ++x)
        std::memcpy(out + qint64(x - x0) * channels, right, sizeof right);
}

// The separable blur of a source readable over `sourceRect` (holding `edges`
// outside it) over `outRect`. readRow(y, x, count, floats) reads source
// pixels inside the rectangle; writeRow(y, floats, column, count) takes
// finished sums, `column` counted from outRect.x(). False when memory ran out.
template <class ReadRow, class WriteRow>
bool separableBlur(const QRect& sourceRect, Edges edges, const QRect& outRect, const Kernel& kernel, ReadRow readRow,
                   WriteRow writeRow)
{
    const int r = kernel.reach;
    const int taps = kernel.taps();
    const int width = outRect.width();
    const int srcBottom = sourceRect.y();
    const int srcTop = lastRow(sourceRect);
    const bool repeat = edges == Edges::Repeat;

    // The source rows the output reads; with repeated edges, rows beyond the
    // source read its edge rows.
    int rowLo = outRect.y() - r;
    int rowHi = lastRow(outRect) + r;
    if (repeat) {
        rowLo = std::clamp(rowLo, srcBottom, srcTop);
        rowHi = std::clamp(rowHi, srcBottom, srcTop);
    } else {
        rowLo = std::max(rowLo, srcBottom);
        rowHi = std::min(rowHi, srcTop);
    }
    const int rows = std::max(0, rowHi - rowLo + 1);
    const FloatPlane across(QRect(outRect.x(), rowLo, width, std::max(1, rows)));
    if (across.isNull())
        return false;

    // First pass, along rows: source rows rowLo...rowHi into `across`.
    forEachBand(rows, qint64(width) * taps, [&](int first, int end) {
        std::vector<float> line(size_t(width + 2 * r) * channels);
        for (int y = rowLo + first; y < rowLo + end; ++y) {
            readPadded(readRow, sourceRect, edges, y, outRect.x() - r, width + 2 * r, line.data());
            blurLine(across.row(y), width * channels, line.data(), kernel.weights.data(), taps);
        }
    });

    // Second pass, along columns: `across` into the output rows, a block of
    // rows at a time.
    const std::vector<float> zeros(size_t(width) * channels, 0.0f);
    auto sourceRow = [&](int y) -> const float* {
        if (y < srcBottom || y > srcTop) {
            if (!repeat)
                return zeros.data();
            y = std::clamp(y, srcBottom, srcTop);
        }
        if (y < rowLo || y > rowHi) // only rows past the last output row of a block
            return zeros.data();
        return across.row(y);
    };
    const int blocks = (outRect.height() + rowBlock - 1) / rowBlock;
    forEachBand(blocks, qint64(width) * taps * rowBlock, [&](int first, int end) {
        std::vector<float> sums(size_t(rowBlock) * chunkPixels * channels);
        std::vector<const float*> sources(static_cast<size_t>(taps + rowBlock - 1));
        float* outs[rowBlock];
        for (int j = 0; j < rowBlock; ++j)
            outs[j] = sums.data() + qint64(j) * chunkPixels * channels;
        for (int c0 = 0; c0 < width; c0 += chunkPixels) {
            const int n = std::min(chunkPixels, width - c0);
            for (int b = first; b < end; ++b) {
                const int y0 = outRect.y() + b * rowBlock;
                for (size_t s = 0; s < sources.size(); ++s)
                    sources[s] = sourceRow(y0 - r + int(s)) + qint64(c0) * channels;
                blurRows(outs, n * channels, sources.data(), kernel.padded.data(), taps);
                for (int j = 0; j < rowBlock && y0 + j <= lastRow(outRect); ++j)
                    writeRow(y0 + j, outs[j], c0, n);
            }
        }
    });
    return true;
}

// The blur at full resolution, tap by tap.
Image blurDirect(const Image& source, const QRect& sourceRect, Edges edges, const QRect& outRect, double radius)
{
    const Kernel kernel(radius, int(std::ceil(3 * radius)));
    PixelBuffer out(outRect);
    if (out.isNull())
        return {};
    const bool done = separableBlur(
        sourceRect, edges, outRect, kernel,
        [&](int y, int x, int count, float* floats) { toFloats(source.pixelsAt(x, y), floats, count); },
        [&](int y, const float* sums, int column, int count) { toPixels(sums, out.row(y) + column, count); });
    return done ? out.image() : Image();
}

// The blur on a grid of f × f cells: the source is averaged into cells, the
// cells are blurred with the radius that is left once the averaging and the
// bilinear way back are accounted for, and the result is interpolated back.
Image blurReduced(const Image& source, const QRect& sourceRect, Edges edges, const QRect& outRect, double radius, int f)
{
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
    auto readCells = [&](int j, int x, int count, float* out) {
        const int span = count * f;
        const int spanX = origin.x() + x * f;
        // The columns of the span inside the source, [inFirst, inEnd).
        const int inFirst = std::clamp(spanX, sourceRect.x(), lastColumn(sourceRect) + 1);
        const int inEnd = std::clamp(spanX + span, sourceRect.x(), lastColumn(sourceRect) + 1);
        thread_local std::vector<float> sum;
        sum.assign(size_t(span) * channels, 0.0f);
        for (int dy = 0; dy < f; ++dy) {
            int y = origin.y() + j * f + dy;
            if (y < sourceRect.y() || y > lastRow(sourceRect)) {
                if (edges == Edges::Transparent)
                    continue;
                y = std::clamp(y, sourceRect.y(), lastRow(sourceRect));
            }
            if (inFirst < inEnd)
                addPixels(sum.data() + qint64(inFirst - spanX) * channels, source.pixelsAt(inFirst, y), inEnd - inFirst);
            if (edges == Edges::Repeat) {
                float left[channels];
                float right[channels];
                toFloats(source.pixelsAt(sourceRect.x(), y), left, 1);
                toFloats(source.pixelsAt(lastColumn(sourceRect), y), right, 1);
                for (int px = spanX; px < std::min(inFirst, spanX + span); ++px)
                    for (int c = 0; c < channels; ++c)
                        sum[size_t((px - spanX) * channels + c)] += left[c];
                for (int px = std::max(inEnd, spanX); px < spanX + span; ++px)
                    for (int c = 0; c < channels; ++c)
                        sum[size_t((px - spanX) * channels + c)] += right[c];
            }
        }
        sumCells(sum.data(), out, count, f, cellScale);
    };

    // Pixel x sits at cell coordinate (x - origin - (f - 1) / 2) / f; it is
    // interpolated between the cells just below and just above that.
    const double centre = (f - 1) / 2.0;
    auto cellCoordinate = [&](int pixel, int originPixel) { return (pixel - originPixel - centre) / f; };
    auto cellBelow = [&](int pixel, int originPixel) { return int(std::floor(cellCoordinate(pixel, originPixel))); };
    const QRect needed(QPoint(cellBelow(outRect.x(), origin.x()), cellBelow(outRect.y(), origin.y())),
                       QPoint(cellBelow(lastColumn(outRect), origin.x()) + 1, cellBelow(lastRow(outRect), origin.y()) + 1));

    const double f2 = double(f) * f;
    const double reducedRadius = std::sqrt(std::max(radius * radius - (f2 - 1) / 12 - f2 / 6, 0.25 * f2)) / f;
    const Kernel kernel(reducedRadius, int(std::ceil(3 * reducedRadius)));
    const FloatPlane blurred(needed);
    if (blurred.isNull())
        return {};
    const bool done = separableBlur(
        cells, edges, needed, kernel, readCells,
        [&](int y, const float* sums, int column, int count) {
            std::memcpy(blurred.row(y) + qint64(column) * channels, sums, size_t(count) * channels * sizeof(float));
        });
    if (!done)
        return {};

    PixelBuffer out(outRect);
    if (out.isNull())
        return {};
    // Columns of one phase (the same offset within their cell) share their
    // weights and step one cell at a time, so each phase is one flat blend.
    struct Phase {
        int firstColumn; // counted from outRect.x()
        int count;
        int firstCell;   // counted from needed.x()
        float weightRight;
    };
    std::vector<Phase> phases;
    for (int p = 0; p < f; ++p) {
        const int firstX = outRect.x() + floorMod(origin.x() + p - outRect.x(), f);
        if (firstX > lastColumn(outRect))
            continue;
        const double u = cellCoordinate(firstX, origin.x());
        const double cell = std::floor(u);
        phases.push_back({firstX - outRect.x(), (lastColumn(outRect) - firstX) / f + 1, int(cell) - needed.x(), float(u - cell)});
    }
    const int width = outRect.width();
    std::atomic<bool> outOfMemory = false;
    // Output rows go in small groups, so that the cell rows widened for a
    // group stay in the cache until the group has used them.
    constexpr int groupRows = 16;
    // A group of rows spans at most (groupRows - 1) / f + 1 cell steps, and
    // interpolation reads one cell row past the last.
    const int groupCells = (groupRows - 1) / f + 3;
    forEachBand(outRect.height(), width, [&](int first, int end) {
        const FloatPlane wide(QRect(0, 0, width, groupCells));
        std::vector<float> blend(size_t(needed.width()) * channels);
        if (wide.isNull()) {
            outOfMemory = true;
            return;
        }
        for (int groupFirst = outRect.y() + first; groupFirst < outRect.y() + end; groupFirst += groupRows) {
            const int groupLast = std::min(groupFirst + groupRows, outRect.y() + end) - 1;
            // Along the rows first, on the cell rows this group reads, then
            // between two such rows for every output row. Weights stay
            // non-negative so the blend stays monotonic.
            const int cellFirst = cellBelow(groupFirst, origin.y());
            const int cellLast = cellBelow(groupLast, origin.y()) + 1;
            for (int cy = cellFirst; cy <= cellLast; ++cy) {
                const float* cellRow = blurred.row(cy);
                float* wideRow = wide.row(cy - cellFirst);
                for (const Phase& phase : phases) {
                    const float* left = cellRow + qint64(phase.firstCell) * channels;
                    blendLines(blend.data(), left, left + channels, 1.0f - phase.weightRight, phase.weightRight,
                               qint64(phase.count) * channels);
                    float* to = wideRow + qint64(phase.firstColumn) * channels;
                    const float* from = blend.data();
                    const int count = phase.count;
                    for (int q = 0; q < count; ++q)
                        std::memcpy(to + qint64(q) * f * channels, from + qint64(q) * channels, channels * sizeof(float));
                }
            }
            for (int y = groupFirst; y <= groupLast; ++y) {
                const double v = cellCoordinate(y, origin.y());
                const int cellY = int(std::floor(v));
                const float ty = float(v - std::floor(v));
                blendToPixels(out.row(y), wide.row(cellY - cellFirst), wide.row(cellY + 1 - cellFirst), 1.0f - ty, ty, width);
            }
        }
    });
    return outOfMemory ? Image() : out.image();
}

Image blurOver(const Image& source, const QRect& sourceRect, Edges edges, const QRect& outRect, double radius)
{
    int factor = 1;
    while (radius / (2 * factor) >= minimumReducedRadius)
        factor *= 2;
    if (factor == 1)
        return blurDirect(source, sourceRect, edges, outRect, radius);
    return blurReduced(source, sourceRect, edges, outRect, radius, factor);
}

} // namespace

Image gaussianBlur(const Image& image, double radius)
{
    return gaussianBlur(image, radius, Image::infiniteExtent());
}

Image gaussianBlur(const Image& image, double radius, const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    if (!(radius > 0))
        return image.cropped(region);
    if (image.kind() == Image::Kind::Constant && image.isInfinite())
        return image.cropped(region);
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
            return blurOver(source, repeated, Edges::Repeat, Image::outset(repeated, reach), radius).clampedToExtent();
        return blurOver(source, repeated, Edges::Repeat, region.intersected(Image::infiniteExtent()), radius);
    }
    const QRect extent = image.extent();
    const QRect outRect = Image::outset(extent, reach).intersected(region);
    if (outRect.isEmpty())
        return {};
    const Image source = image.readableOver(extent);
    if (source.isEmpty())
        return {};
    return blurOver(source, extent, Edges::Transparent, outRect, radius);
}

} // namespace imaging
