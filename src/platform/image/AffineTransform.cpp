#include "platform/image/AffineTransform.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace imaging {

namespace {

// Moves and edges within this of a whole pixel count as whole, so that
// transforms computed through sines and cosines land exactly.
constexpr double placementTolerance = 1.0 / 1024;
// Beyond this a coordinate is outside any extent an image can have.
constexpr double farPlacement = double(1 << 29);

// Source coordinates are stepped along a row in fixed point with 32 bits of
// fraction; bilinear weights keep the top 8 of them.
constexpr double fixedOne = 4294967296.0;
constexpr qint64 halfWeightStep = qint64(1) << 23;

std::optional<int> wholeNumber(double value)
{
    if (!(std::abs(value) < farPlacement))
        return std::nullopt;
    const double nearest = std::round(value);
    if (std::abs(value - nearest) > placementTolerance)
        return std::nullopt;
    return int(nearest);
}

// The four channels of a pixel in 16-bit lanes (blue, red, green, alpha from
// the lowest lane up), so that one 64-bit addition sums all of them.
constexpr quint64 laneMask = 0x00ff00ff00ff00ffULL;

inline quint64 spread(Pixel p)
{
    const quint64 q = p;
    return (q | (q << 24)) & laneMask;
}

inline Pixel gather(quint64 lanes)
{
    return Pixel(lanes | (lanes >> 24));
}

// A stored bitmap addressed by pixel index (i, j) from its bottom-left
// pixel, j up; transparent outside.
struct Source {
    const uchar* bottom = nullptr; // pixel (0, 0)
    qsizetype up = 0;              // bytes from a row to the one above it
    int width = 0;
    int height = 0;

    explicit Source(const Image& bitmap)
    {
        const QRect e = bitmap.extent();
        width = e.width();
        height = e.height();
        bottom = reinterpret_cast<const uchar*>(bitmap.pixelsAt(e.x(), e.y()));
        if (height > 1)
            up = reinterpret_cast<const uchar*>(bitmap.pixelsAt(e.x(), e.y() + 1)) - bottom;
    }
    const Pixel* rowAt(int j) const { return reinterpret_cast<const Pixel*>(bottom + qsizetype(j) * up); }
    Pixel at(int i, int j) const
    {
        if (unsigned(i) >= unsigned(width) || unsigned(j) >= unsigned(height))
            return transparentPixel;
        return rowAt(j)[i];
    }
};

// Two pixels' channels side by side in 16-bit lanes, so that one vector
// multiply weighs eight channels.
using PairBytes = quint8 __attribute__((vector_size(8)));
using PairLanes = quint16 __attribute__((vector_size(16)));
using PixelLanes = quint16 __attribute__((vector_size(8)));
using PixelBytes = quint8 __attribute__((vector_size(4)));
using QuadWords = quint64 __attribute__((vector_size(16)));

inline PairLanes loadPair(const Pixel* pair)
{
    PairBytes bytes;
    std::memcpy(&bytes, pair, sizeof bytes);
    return __builtin_convertvector(bytes, PairLanes);
}

// The pixel between four neighbours: the row pairs (left, right) mixed
// vertically by wy, then the two results horizontally by wx, each weight in
// 256ths and each step rounded. Lanes stay below 2^16: 255 · 256 + 128.
inline Pixel bilinear(PairLanes below, PairLanes above, quint16 wx, quint16 wy)
{
    const PairLanes vertical = (below * quint16(256 - wy) + above * wy + 128) >> 8;
    // Four copies of each weight, made in general registers.
    constexpr quint64 fourLanes = 0x0001000100010001ULL;
    const QuadWords halves = {quint64(256 - wx) * fourLanes, quint64(wx) * fourLanes};
    const PairLanes weights = PairLanes(halves);
    const PairLanes weighed = vertical * weights;
    const PixelLanes mixed = (__builtin_shufflevector(weighed, weighed, 0, 1, 2, 3)
                              + __builtin_shufflevector(weighed, weighed, 4, 5, 6, 7) + 128)
                          >> 8;
    const PixelBytes bytes = __builtin_convertvector(mixed, PixelBytes);
    Pixel out;
    std::memcpy(&out, &bytes, sizeof out);
    return out;
}

// `count` pixels sampled bilinearly at fixed-point source positions (u, v),
// in pixel indices (integers at pixel centres), stepping by (du, dv).
QM_VECTOR_KERNEL
void sampleRow(const Source& s, qint64 u, qint64 v, qint64 du, qint64 dv, Pixel* out, int count)
{
    const unsigned innerWidth = unsigned(s.width - 1);
    const unsigned innerHeight = unsigned(s.height - 1);
    for (int k = 0; k < count; ++k, u += du, v += dv) {
        // Rounded to the nearest 1/256, so that a position a hair below a
        // pixel centre takes that pixel whole.
        const qint64 ru = u + halfWeightStep;
        const qint64 rv = v + halfWeightStep;
        const int i = int(ru >> 32);
        const int j = int(rv >> 32);
        const quint16 wx = quint16((ru >> 24) & 0xff);
        const quint16 wy = quint16((rv >> 24) & 0xff);
        if (unsigned(i) < innerWidth && unsigned(j) < innerHeight) {
            out[k] = bilinear(loadPair(s.rowAt(j) + i), loadPair(s.rowAt(j + 1) + i), wx, wy);
        } else {
            const Pixel below[2] = {s.at(i, j), s.at(i + 1, j)};
            const Pixel above[2] = {s.at(i, j + 1), s.at(i + 1, j + 1)};
            out[k] = bilinear(loadPair(below), loadPair(above), wx, wy);
        }
    }
}

// Row pairs mixed as bilinear() mixes them, for a move without turning or
// scaling: output byte m mixes bytes m and m + 4 (the pixel and its right
// neighbour) of `below` and `above` with the same weights throughout, so
// the loop runs over bytes and vectorises. Integer steps as bilinear()'s,
// rounded alike, so the pixels are the same.
QM_VECTOR_KERNEL
void mixShiftedRow(const quint8* below, const quint8* above, quint8* out, int bytes, int wx, int wy)
{
    const int keepY = 256 - wy;
    const int keepX = 256 - wx;
    for (int m = 0; m < bytes; ++m) {
        const int left = (below[m] * keepY + above[m] * wy + 128) >> 8;
        const int right = (below[m + 4] * keepY + above[m + 4] * wy + 128) >> 8;
        out[m] = quint8((left * keepX + right * wx + 128) >> 8);
    }
}

// sampleRow() for a step of exactly one source pixel along the row and none
// across it: one pair of rows and one pair of weights serve every pixel.
// `scratch` holds the two rows with transparency outside the source where
// they reach past it.
void shiftedRow(const Source& s, qint64 u, qint64 v, Pixel* out, int count, std::vector<Pixel>& scratch)
{
    const qint64 ru = u + halfWeightStep;
    const qint64 rv = v + halfWeightStep;
    const int i = int(ru >> 32);
    const int j = int(rv >> 32);
    const int wx = int((ru >> 24) & 0xff);
    const int wy = int((rv >> 24) & 0xff);
    const Pixel* below = nullptr;
    const Pixel* above = nullptr;
    if (i >= 0 && qint64(i) + count < s.width && j >= 0 && j + 1 < s.height) {
        below = s.rowAt(j) + i;
        above = s.rowAt(j + 1) + i;
    } else {
        const size_t length = size_t(count) + 1;
        scratch.assign(2 * length, transparentPixel);
        const int from = std::max(i, 0);
        const int to = int(std::min<qint64>(qint64(i) + count + 1, s.width));
        for (int r = 0; r < 2; ++r) {
            if (from < to && j + r >= 0 && j + r < s.height)
                std::copy(s.rowAt(j + r) + from, s.rowAt(j + r) + to,
                          scratch.begin() + qint64(r) * qint64(length) + (from - i));
        }
        below = scratch.data();
        above = scratch.data() + length;
    }
    mixShiftedRow(reinterpret_cast<const quint8*>(below), reinterpret_cast<const quint8*>(above),
                  reinterpret_cast<quint8*>(out), 4 * count, wx, wy);
}

// The image halved along x and/or y by box averages, placed at the origin.
// An odd last column or row averages with transparency beyond the extent.
Image halved(const Image& in, bool alongX, bool alongY)
{
    const QRect q = in.extent();
    const int width = alongX ? (q.width() + 1) / 2 : q.width();
    const int height = alongY ? (q.height() + 1) / 2 : q.height();
    const QRect read(q.x(), q.y(), alongX ? 2 * width : width, alongY ? 2 * height : height);
    const RowReader reader(in, read);
    PixelBuffer out(QRect(0, 0, width, height));
    if (reader.isNull() || out.isNull())
        return {};
    forEachBand(height, qint64(width) * 8, [&](int first, int end) {
        std::vector<Pixel> scratch(2 * size_t(read.width()));
        for (int r = first; r < end; ++r) {
            const int y = q.y() + (alongY ? 2 * r : r);
            const Pixel* low = reader.row(y, scratch.data());
            const Pixel* high = alongY ? reader.row(y + 1, scratch.data() + read.width()) : low;
            Pixel* row = out.row(r);
            for (int k = 0; k < width; ++k) {
                const int a = alongX ? 2 * k : k;
                const int b = alongX ? 2 * k + 1 : k;
                const quint64 sum = spread(low[a]) + spread(low[b]) + spread(high[a]) + spread(high[b]);
                row[k] = gather(((sum + 2 * 0x0001000100010001ULL) >> 2) & laneMask);
            }
        }
    });
    return out.image();
}

// Narrows [low, high] (in steps along a row) to where start + k · step lies
// within [from, to].
void narrowToSource(double start, double step, double from, double to, double& low, double& high)
{
    if (step == 0) {
        if (start < from || start > to)
            high = low - 1;
        return;
    }
    double a = (from - start) / step;
    double b = (to - start) / step;
    if (a > b)
        std::swap(a, b);
    low = std::max(low, a);
    high = std::min(high, b);
}

qint64 toFixed(double value)
{
    return qint64(std::llround(std::clamp(value, -1e9, 1e9) * fixedOne));
}

} // namespace

Image halvedBothWays(const Image& image)
{
    if (image.isEmpty() || image.isInfinite())
        return {};
    return halved(image, true, true);
}

Image transformed(const Image& image, const QTransform& transform, const QRect& clip)
{
    if (image.isEmpty() || clip.isEmpty() || !transform.isAffine())
        return {};
    // x' = a x + c y + tx, y' = b x + d y + ty.
    const double a = transform.m11();
    const double b = transform.m12();
    const double c = transform.m21();
    const double d = transform.m22();
    const double tx = transform.dx();
    const double ty = transform.dy();
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(tx) || !std::isfinite(ty))
        return {};
    // The inverse: u = n11 x' + n21 y' + nx, v = n12 x' + n22 y' + ny.
    const double n11 = d / det;
    const double n21 = -c / det;
    const double n12 = -b / det;
    const double n22 = a / det;
    const double nx = -(n11 * tx + n21 * ty);
    const double ny = -(n12 * tx + n22 * ty);
    for (const double n : {n11, n21, n12, n22, nx, ny}) {
        if (!std::isfinite(n))
            return {};
    }

    if (image.kind() == Image::Kind::Constant && image.isInfinite())
        return image.cropped(clip);
    if (a == 1 && d == 1 && b == 0 && c == 0) {
        const std::optional<int> dx = wholeNumber(tx);
        const std::optional<int> dy = wholeNumber(ty);
        if (dx && dy)
            return image.translated(*dx, *dy).cropped(clip);
    }

    // The finite pixels that are transformed.
    const bool repeating = image.kind() == Image::Kind::Clamped && image.isInfinite();
    const QRect extent = repeating ? image.clampRect() : image.extent();
    const Image finite = repeating ? image.cropped(extent) : image;

    // The mapped bounding box, cut to the clip and rounded outwards.
    double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const double x : {double(extent.left()), double(extent.right()) + 1})
        for (const double y : {double(extent.top()), double(extent.bottom()) + 1}) {
            const double mx = a * x + c * y + tx;
            const double my = b * x + d * y + ty;
            left = std::min(left, mx);
            right = std::max(right, mx);
            bottom = std::min(bottom, my);
            top = std::max(top, my);
        }
    left = std::floor(std::max(left, double(clip.left())) + placementTolerance);
    right = std::ceil(std::min(right, double(clip.right()) + 1) - placementTolerance);
    bottom = std::floor(std::max(bottom, double(clip.top())) + placementTolerance);
    top = std::ceil(std::min(top, double(clip.bottom()) + 1) - placementTolerance);
    if (!(left < right && bottom < top))
        return {};
    const QRect outRect(int(left), int(bottom), int(right - left), int(top - bottom));
    if (outRect.width() > maximumBitmapSide || outRect.height() > maximumBitmapSide
        || qint64(outRect.width()) * outRect.height() > maximumBitmapPixels)
        return {};

    // How many source pixels one output pixel spans along each source axis;
    // beyond 2 the source is first halved along that axis, as often as it
    // takes.
    const double spanX = std::abs(n11) + std::abs(n21);
    const double spanY = std::abs(n12) + std::abs(n22);
    int scaleX = 1;
    int scaleY = 1;
    while (spanX / scaleX > 2 && scaleX < extent.width())
        scaleX *= 2;
    while (spanY / scaleY > 2 && scaleY < extent.height())
        scaleY *= 2;

    // The source pixels the result reads: the inverse image of the result,
    // with a margin for the bilinear taps (and the averages), on the grid of
    // the averages.
    double uLow = INFINITY, uHigh = -INFINITY, vLow = INFINITY, vHigh = -INFINITY;
    for (const double x : {double(outRect.left()), double(outRect.right()) + 1})
        for (const double y : {double(outRect.top()), double(outRect.bottom()) + 1}) {
            const double u = n11 * x + n21 * y + nx;
            const double v = n12 * x + n22 * y + ny;
            uLow = std::min(uLow, u);
            uHigh = std::max(uHigh, u);
            vLow = std::min(vLow, v);
            vHigh = std::max(vHigh, v);
        }
    const auto gridded = [](double low, double high, int first, int size, int scale, int& from, int& to) {
        const double margin = 3.0 * scale;
        const double lowest = std::clamp(std::floor(low) - margin, double(first), double(first) + size);
        const double highest = std::clamp(std::ceil(high) + margin, double(first), double(first) + size);
        from = first + int(std::floor((lowest - first) / scale)) * scale;
        to = int(std::min(double(first) + size, first + std::ceil((highest - first) / scale) * scale));
    };
    int u0, u1, v0, v1;
    gridded(uLow, uHigh, extent.left(), extent.width(), scaleX, u0, u1);
    gridded(vLow, vHigh, extent.top(), extent.height(), scaleY, v0, v1);
    if (u0 >= u1 || v0 >= v1)
        return {};
    const QRect sourceRect(u0, v0, u1 - u0, v1 - v0);

    Image level = finite.materialized(sourceRect);
    for (int sx = 1, sy = 1; !level.isEmpty() && (sx < scaleX || sy < scaleY);) {
        level = halved(level, sx < scaleX, sy < scaleY);
        sx = std::min(2 * sx, scaleX);
        sy = std::min(2 * sy, scaleY);
    }
    PixelBuffer out(outRect);
    if (level.isEmpty() || out.isNull())
        return {};
    const Source source(level);

    // Output pixel centre (x + 0.5, y + 0.5) in pixel indices of `level`.
    const double kx = 1.0 / scaleX;
    const double ky = 1.0 / scaleY;
    const double du = n11 * kx;
    const double dv = n12 * ky;
    const int count = outRect.width();
    // A move by a fraction of a pixel (a picture of odd size centred on a
    // whole pixel) mixes the same four neighbours with the same weights
    // everywhere.
    const bool moveOnly = scaleX == 1 && scaleY == 1 && n11 == 1 && n22 == 1 && n12 == 0 && n21 == 0;
    forEachBand(outRect.height(), qint64(count) * 16, [&](int firstRow, int endRow) {
        std::vector<Pixel> scratch;
        for (int y = outRect.y() + firstRow; y < outRect.y() + endRow; ++y) {
            const double px = outRect.left() + 0.5;
            const double py = y + 0.5;
            const double uStart = (n11 * px + n21 * py + nx - u0) * kx - 0.5;
            const double vStart = (n12 * px + n22 * py + ny - v0) * ky - 0.5;
            // Only where the position lies within a pixel of the source can
            // a tap be inside it.
            double low = 0;
            double high = count - 1;
            narrowToSource(uStart, du, -1, source.width, low, high);
            narrowToSource(vStart, dv, -1, source.height, low, high);
            const int first = low > high ? count : int(std::ceil(low));
            const int last = low > high ? count - 1 : int(std::floor(high));
            Pixel* row = out.row(y);
            std::fill(row, row + std::min(first, count), transparentPixel);
            if (first <= last && moveOnly)
                shiftedRow(source, toFixed(uStart + first * du), toFixed(vStart + first * dv), row + first,
                           last - first + 1, scratch);
            else if (first <= last)
                sampleRow(source, toFixed(uStart + first * du), toFixed(vStart + first * dv), toFixed(du), toFixed(dv),
                          row + first, last - first + 1);
            std::fill(row + std::max(first, last + 1), row + count, transparentPixel);
        }
    });
    return out.image();
}

} // namespace imaging
