#include "platform/image/MotionBlur.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace imaging {

namespace {

constexpr int channels = 4;

// One source offset of the blur with its share of the output.
struct Cell {
    int dx = 0;
    int dy = 0;
    float weight = 0;
};

// The segment sampled once per pixel of its length: taps at whole steps k
// along the direction, each weighted by how much of the pixel-wide slot
// around it lies within the segment, each read bilinearly. The taps'
// bilinear corners are gathered into one weight per source offset.
std::vector<Cell> cellsOf(double radius, double angle)
{
    const double cx = std::cos(angle);
    const double cy = std::sin(angle);
    const int last = int(std::ceil(radius + 0.5)) - 1;
    std::map<std::pair<int, int>, double> weights;
    double total = 0;
    for (int k = -last; k <= last; ++k) {
        const double w = std::clamp(radius + 0.5 - std::abs(k), 0.0, 1.0);
        if (w <= 0)
            continue;
        const double px = k * cx;
        const double py = k * cy;
        const double fx = std::floor(px);
        const double fy = std::floor(py);
        const double tx = px - fx;
        const double ty = py - fy;
        const int ix = int(fx);
        const int iy = int(fy);
        const double corners[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
        const int offsets[4][2] = {{ix, iy}, {ix + 1, iy}, {ix, iy + 1}, {ix + 1, iy + 1}};
        for (int c = 0; c < 4; ++c) {
            // Corners that take (almost) nothing are left out: they would
            // only widen the extent and the work.
            if (corners[c] > 1e-9)
                weights[{offsets[c][0], offsets[c][1]}] += w * corners[c];
        }
        total += w;
    }
    std::vector<Cell> cells;
    for (const auto& [offset, w] : weights)
        cells.push_back({offset.first, offset.second, float(w / total)});
    return cells;
}

QRect boundsOf(const std::vector<Cell>& cells)
{
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (const Cell& c : cells) {
        x0 = std::min(x0, c.dx);
        x1 = std::max(x1, c.dx);
        y0 = std::min(y0, c.dy);
        y1 = std::max(y1, c.dy);
    }
    return QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

QM_VECTOR_KERNEL
void accumulate(float* acc, const Pixel* source, float weight, int count)
{
    const quint8* bytes = reinterpret_cast<const quint8*>(source);
    for (int i = 0; i < count * channels; ++i)
        acc[i] += weight * float(bytes[i]);
}

// Non-negative weights summing to 1 keep every channel within 0 and a hair
// above 255; and since every channel goes through the same steps with the
// same weights, and rounded float arithmetic is monotonic, a premultiplied
// colour never ends above its alpha.
QM_VECTOR_KERNEL
void toPixels(const float* acc, Pixel* out, int count)
{
    quint8* bytes = reinterpret_cast<quint8*>(out);
    for (int i = 0; i < count * channels; ++i)
        bytes[i] = quint8(int(std::min(acc[i] + 0.5f, 255.0f)));
}

// The pixels whose taps reach into `rect`: output p reads p + offset.
QRect spreadOf(const QRect& rect, const std::vector<Cell>& cells)
{
    const QRect b = boundsOf(cells);
    return QRect(rect.x() - b.right(), rect.y() - b.bottom(), rect.width() + b.width() - 1,
                 rect.height() + b.height() - 1);
}

// Offsets along one axis from `first` to `first + count - 1` whose inner
// weights are all alike: a box with its two end taps weighted apart, which
// a running sum computes at the same cost whatever the length.
struct AxisBox {
    bool horizontal = true;
    int first = 0;
    int count = 0;
    float inner = 0;
    float firstWeight = 0;
    float lastWeight = 0;
};

std::optional<AxisBox> axisBoxOf(const std::vector<Cell>& cells)
{
    if (cells.size() < 3)
        return std::nullopt;
    const bool horizontal = std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.dy == 0; });
    const bool vertical = std::all_of(cells.begin(), cells.end(), [](const Cell& c) { return c.dx == 0; });
    if (!horizontal && !vertical)
        return std::nullopt;
    // Cells come sorted by (dx, dy): along either axis they are in order.
    auto offset = [&](const Cell& c) { return horizontal ? c.dx : c.dy; };
    AxisBox box{horizontal,      offset(cells.front()), int(cells.size()),
                cells[1].weight, cells.front().weight,  cells.back().weight};
    for (size_t i = 0; i < cells.size(); ++i) {
        if (offset(cells[i]) != box.first + int(i))
            return std::nullopt;
        if (i > 0 && i + 1 < cells.size() && std::abs(cells[i].weight - box.inner) > 1e-6f * box.inner)
            return std::nullopt;
    }
    return box;
}

QM_VECTOR_KERNEL
void addBytes(qint32* sum, const Pixel* add, int count)
{
    const quint8* bytes = reinterpret_cast<const quint8*>(add);
    for (int i = 0; i < count * channels; ++i)
        sum[i] += bytes[i];
}

QM_VECTOR_KERNEL
void slideBytes(qint32* sum, const Pixel* add, const Pixel* remove, int count)
{
    const quint8* a = reinterpret_cast<const quint8*>(add);
    const quint8* r = reinterpret_cast<const quint8*>(remove);
    for (int i = 0; i < count * channels; ++i)
        sum[i] += int(a[i]) - int(r[i]);
}

// out = inner · sum + the two end taps, for `count` pixels side by side.
QM_VECTOR_KERNEL
void boxToFloats(float* acc, const qint32* sum, const Pixel* firstTap, const Pixel* lastTap, float inner,
                 float firstWeight, float lastWeight, int count)
{
    const quint8* f = reinterpret_cast<const quint8*>(firstTap);
    const quint8* l = reinterpret_cast<const quint8*>(lastTap);
    for (int i = 0; i < count * channels; ++i)
        acc[i] = inner * float(sum[i]) + firstWeight * float(f[i]) + lastWeight * float(l[i]);
}

// Running sums of a row's channels: sums[(k + 1)·4 + c] = Σ channel c of
// pixels 0…k.
void prefixSums(const Pixel* row, int count, qint32* sums)
{
    const quint8* p = reinterpret_cast<const quint8*>(row);
    qint32 s[channels] = {};
    for (int c = 0; c < channels; ++c)
        sums[c] = 0;
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < channels; ++c) {
            s[c] += p[k * channels + c];
            sums[(k + 1) * channels + c] = s[c];
        }
}

// out = inner · (the sum over the box's inner taps) + the two end taps.
QM_VECTOR_KERNEL
void boxFromPrefix(float* acc, const qint32* sums, const Pixel* row, int n, float inner, float firstWeight,
                   float lastWeight, int count)
{
    const quint8* p = reinterpret_cast<const quint8*>(row);
    const qint64 span = qint64(n - 2) * channels;
    const qint64 last = qint64(n - 1) * channels;
    for (int i = 0; i < count * channels; ++i) {
        // Inner taps of output i are pixels i + 1 … i + n − 2.
        const qint32 innerSum = sums[i + channels + span] - sums[i + channels];
        acc[i] = inner * float(innerSum) + firstWeight * float(p[i]) + lastWeight * float(p[i + last]);
    }
}

// The box along rows, from each row's running sums.
void runBoxAlongRows(const Image& source, const AxisBox& box, const QRect& outRect, PixelBuffer& out)
{
    const int width = outRect.width();
    const int n = box.count;
    const int sourceWidth = width + n - 1;
    forEachBand(outRect.height(), qint64(width) * 8, [&](int first, int end) {
        std::vector<qint32> sums(size_t(sourceWidth + 1) * channels);
        std::vector<float> acc(size_t(width) * channels);
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            const Pixel* row = source.pixelsAt(outRect.x() + box.first, y);
            prefixSums(row, sourceWidth, sums.data());
            boxFromPrefix(acc.data(), sums.data(), row, n, box.inner, box.firstWeight, box.lastWeight, width);
            toPixels(acc.data(), out.row(y), width);
        }
    });
}

// The box along columns: a running sum per column, one row at a time.
void runBoxAlongColumns(const Image& source, const AxisBox& box, const QRect& outRect, PixelBuffer& out)
{
    const int width = outRect.width();
    const int n = box.count;
    const int x0 = outRect.x();
    forEachBand(outRect.height(), qint64(width) * 8, [&](int first, int end) {
        std::vector<qint32> sum(size_t(width) * channels, 0);
        std::vector<float> acc(size_t(width) * channels);
        const int y0 = outRect.y() + first;
        for (int k = 1; k < n - 1; ++k)
            addBytes(sum.data(), source.pixelsAt(x0, y0 + box.first + k), width);
        for (int y = y0; y < outRect.y() + end; ++y) {
            const Pixel* firstTap = source.pixelsAt(x0, y + box.first);
            const Pixel* lastTap = source.pixelsAt(x0, y + box.first + n - 1);
            boxToFloats(acc.data(), sum.data(), firstTap, lastTap, box.inner, box.firstWeight, box.lastWeight, width);
            toPixels(acc.data(), out.row(y), width);
            if (y + 1 < outRect.y() + end)
                slideBytes(sum.data(), lastTap, source.pixelsAt(x0, y + box.first + 1), width);
        }
    });
}

// The blur over `outRect` of `image`, which reads as it does anywhere.
Image blurOver(const Image& image, const std::vector<Cell>& cells, const QRect& outRect)
{
    const QRect bounds = boundsOf(cells);
    // Reads reach from outRect shifted by the smallest offsets to outRect
    // shifted by the largest.
    const QRect sourceRect(outRect.x() + bounds.x(), outRect.y() + bounds.y(), outRect.width() + bounds.width() - 1,
                           outRect.height() + bounds.height() - 1);
    const Image source = image.materialized(sourceRect);
    PixelBuffer out(outRect);
    if (source.isEmpty() || out.isNull())
        return {};
    if (const auto box = axisBoxOf(cells)) {
        if (box->horizontal)
            runBoxAlongRows(source, *box, outRect, out);
        else
            runBoxAlongColumns(source, *box, outRect, out);
        return out.image();
    }
    const int width = outRect.width();
    forEachBand(outRect.height(), qint64(width) * qint64(cells.size()), [&](int first, int end) {
        std::vector<float> acc(size_t(width) * channels);
        for (int y = outRect.y() + first; y < outRect.y() + end; ++y) {
            std::fill(acc.begin(), acc.end(), 0.0f);
            for (const Cell& c : cells)
                accumulate(acc.data(), source.pixelsAt(outRect.x() + c.dx, y + c.dy), c.weight, width);
            toPixels(acc.data(), out.row(y), width);
        }
    });
    return out.image();
}

} // namespace

Image motionBlur(const Image& image, double radius, double angle)
{
    return motionBlur(image, radius, angle, Image::infiniteExtent());
}

Image motionBlur(const Image& image, double radius, double angle, const QRect& region)
{
    if (image.isEmpty() || region.isEmpty())
        return {};
    if (!(radius > 0) || !std::isfinite(angle))
        return image.cropped(region);
    if (image.kind() == Image::Kind::Constant && image.isInfinite())
        return image.cropped(region);
    const std::vector<Cell> cells = cellsOf(std::min(radius, maximumMotionBlurRadius), angle);
    const QRect wanted = region.intersected(Image::infiniteExtent());
    const bool wholeImage = wanted == Image::infiniteExtent();

    if (image.isInfinite()) {
        // Clamped to a rectangle: beyond it grown by the reach, every tap
        // reads the repeated edges, so the result repeats its own edges.
        if (wholeImage)
            return blurOver(image, cells, spreadOf(image.clampRect(), cells)).clampedToExtent();
        return blurOver(image, cells, wanted);
    }
    const QRect outRect = spreadOf(image.extent(), cells).intersected(wanted);
    if (outRect.isEmpty())
        return {};
    return blurOver(image, cells, outRect);
}

} // namespace imaging
