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

// A fixed-point source position rounded to the nearest 1/256, so that a
// position a hair below a pixel centre takes that pixel whole: the pixel
// (i, j) at or before it and the weights of the next pixel across (wx) and
// down (wy).
struct SamplePoint {
    int i;
    int j;
    quint16 wx;
    quint16 wy;
};

inline SamplePoint samplePoint(qint64 u, qint64 v)
{
    const qint64 ru = u + halfWeightStep;
    const qint64 rv = v + halfWeightStep;
    return {int(ru >> 32), int(rv >> 32), quint16((ru >> 24) & 0xff), quint16((rv >> 24) & 0xff)};
}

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
        const auto [i, j, wx, wy] = samplePoint(u, v);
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
    const auto [i, j, wx, wy] = samplePoint(u, v);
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

namespace {

// The inverse of a transform: u = n11 x' + n21 y' + nx, v = n12 x' + n22 y' + ny.
struct Inverse {
    double n11, n21, n12, n22, nx, ny;
};

std::optional<Inverse> inverseOf(const QTransform& transform)
{
    if (!transform.isAffine())
        return std::nullopt;
    // x' = a x + c y + tx, y' = b x + d y + ty.
    const double a = transform.m11();
    const double b = transform.m12();
    const double c = transform.m21();
    const double d = transform.m22();
    const double tx = transform.dx();
    const double ty = transform.dy();
    const double det = a * d - b * c;
    if (!std::isfinite(det) || det == 0 || !std::isfinite(tx) || !std::isfinite(ty))
        return std::nullopt;
    Inverse n{d / det, -c / det, -b / det, a / det, 0, 0};
    n.nx = -(n.n11 * tx + n.n21 * ty);
    n.ny = -(n.n12 * tx + n.n22 * ty);
    for (const double v : {n.n11, n.n21, n.n12, n.n22, n.nx, n.ny}) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    return n;
}

// The whole-pixel move that places the image, when that is all the transform does.
std::optional<QPoint> wholeMove(const QTransform& transform)
{
    if (transform.m11() != 1 || transform.m22() != 1 || transform.m12() != 0 || transform.m21() != 0)
        return std::nullopt;
    const std::optional<int> dx = wholeNumber(transform.dx());
    const std::optional<int> dy = wholeNumber(transform.dy());
    if (!dx || !dy)
        return std::nullopt;
    return QPoint(*dx, *dy);
}

// Where the pixels of a row of the result sample the source: the first and
// last pixels inside it (first > last when none is) and the fixed-point
// position of the first, stepped by (du, dv) along the row.
struct RowSpan {
    int first = 0;
    int last = -1;
    qint64 u = 0;
    qint64 v = 0;
};

// How transformed() samples a finite extent for each pixel of its result.
struct Sampling {
    Inverse n{};
    QRect outRect;
    QRect sourceRect; // the source pixels read, on the grid of the averages
    int scaleX = 1;   // source pixels averaged into one before sampling
    int scaleY = 1;
    double kx = 1, ky = 1, du = 0, dv = 0;

    // The positions of row y of the result in a level of `width` × `height`
    // pixels (sourceRect averaged by scaleX × scaleY).
    RowSpan row(int y, int width, int height) const
    {
        const int count = outRect.width();
        const double px = outRect.left() + 0.5;
        const double py = y + 0.5;
        const double uStart = (n.n11 * px + n.n21 * py + n.nx - sourceRect.x()) * kx - 0.5;
        const double vStart = (n.n12 * px + n.n22 * py + n.ny - sourceRect.y()) * ky - 0.5;
        // Only where the position lies within a pixel of the source can
        // a tap be inside it.
        double low = 0;
        double high = count - 1;
        narrowToSource(uStart, du, -1, width, low, high);
        narrowToSource(vStart, dv, -1, height, low, high);
        RowSpan span;
        span.first = low > high ? count : int(std::ceil(low));
        span.last = low > high ? count - 1 : int(std::floor(high));
        if (span.first <= span.last) {
            span.u = toFixed(uStart + span.first * du);
            span.v = toFixed(vStart + span.first * dv);
        }
        return span;
    }
};

// The sampling of `extent` through the inverse `n`, its result cut to
// `clip`; none when nothing of it is kept or the result is too large.
std::optional<Sampling> samplingOf(const QRect& extent, const Inverse& n, const QTransform& transform,
                                   const QRect& clip)
{
    const double a = transform.m11(), b = transform.m12(), c = transform.m21(), d = transform.m22();
    const double tx = transform.dx(), ty = transform.dy();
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
        return std::nullopt;
    Sampling s;
    s.n = n;
    s.outRect = QRect(int(left), int(bottom), int(right - left), int(top - bottom));
    if (s.outRect.width() > maximumBitmapSide || s.outRect.height() > maximumBitmapSide
        || qint64(s.outRect.width()) * s.outRect.height() > maximumBitmapPixels)
        return std::nullopt;

    // How many source pixels one output pixel spans along each source axis;
    // beyond 2 the source is first halved along that axis, as often as it
    // takes.
    const double spanX = std::abs(n.n11) + std::abs(n.n21);
    const double spanY = std::abs(n.n12) + std::abs(n.n22);
    while (spanX / s.scaleX > 2 && s.scaleX < extent.width())
        s.scaleX *= 2;
    while (spanY / s.scaleY > 2 && s.scaleY < extent.height())
        s.scaleY *= 2;

    // The source pixels the result reads: the inverse image of the result,
    // with a margin for the bilinear taps (and the averages), on the grid of
    // the averages.
    double uLow = INFINITY, uHigh = -INFINITY, vLow = INFINITY, vHigh = -INFINITY;
    const QRect& out = s.outRect;
    for (const double x : {double(out.left()), double(out.right()) + 1})
        for (const double y : {double(out.top()), double(out.bottom()) + 1}) {
            const double u = n.n11 * x + n.n21 * y + n.nx;
            const double v = n.n12 * x + n.n22 * y + n.ny;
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
    gridded(uLow, uHigh, extent.left(), extent.width(), s.scaleX, u0, u1);
    gridded(vLow, vHigh, extent.top(), extent.height(), s.scaleY, v0, v1);
    if (u0 >= u1 || v0 >= v1)
        return std::nullopt;
    s.sourceRect = QRect(u0, v0, u1 - u0, v1 - v0);
    // Output pixel centre (x + 0.5, y + 0.5) in pixel indices of the level.
    s.kx = 1.0 / s.scaleX;
    s.ky = 1.0 / s.scaleY;
    s.du = n.n11 * s.kx;
    s.dv = n.n12 * s.ky;
    return s;
}

// The share (in 256ths) of a bilinear sample at fixed-point position `p`
// that falls on the pixels 0 … size − 1 of one axis.
int coverage(qint64 p, int size)
{
    const qint64 rounded = p + halfWeightStep;
    const int i = int(rounded >> 32);
    const int w = int((rounded >> 24) & 0xff);
    return (unsigned(i) < unsigned(size) ? 256 - w : 0) + (unsigned(i + 1) < unsigned(size) ? w : 0);
}

} // namespace

Image transformed(const Image& image, const QTransform& transform, const QRect& clip)
{
    if (image.isEmpty() || clip.isEmpty())
        return {};
    const std::optional<Inverse> n = inverseOf(transform);
    if (!n)
        return {};
    if (image.kind() == Image::Kind::Constant && image.isInfinite())
        return image.cropped(clip);
    if (const std::optional<QPoint> move = wholeMove(transform))
        return image.translated(*move).cropped(clip);

    // The finite pixels that are transformed.
    const bool repeating = image.kind() == Image::Kind::Clamped && image.isInfinite();
    const QRect extent = repeating ? image.clampRect() : image.extent();
    const Image finite = repeating ? image.cropped(extent) : image;
    const std::optional<Sampling> sampling = samplingOf(extent, *n, transform, clip);
    if (!sampling)
        return {};
    const Sampling& s = *sampling;

    Image level = finite.materialized(s.sourceRect);
    for (int sx = 1, sy = 1; !level.isEmpty() && (sx < s.scaleX || sy < s.scaleY);) {
        level = halved(level, sx < s.scaleX, sy < s.scaleY);
        sx = std::min(2 * sx, s.scaleX);
        sy = std::min(2 * sy, s.scaleY);
    }
    const QRect& outRect = s.outRect;
    PixelBuffer out(outRect);
    if (level.isEmpty() || out.isNull())
        return {};
    const Source source(level);
    const int count = outRect.width();
    // A move by a fraction of a pixel (a picture of odd size centred on a
    // whole pixel) mixes the same four neighbours with the same weights
    // everywhere.
    const bool moveOnly =
        s.scaleX == 1 && s.scaleY == 1 && s.n.n11 == 1 && s.n.n22 == 1 && s.n.n12 == 0 && s.n.n21 == 0;
    forEachBand(outRect.height(), qint64(count) * 16, [&](int firstRow, int endRow) {
        std::vector<Pixel> scratch;
        for (int y = outRect.y() + firstRow; y < outRect.y() + endRow; ++y) {
            const RowSpan span = s.row(y, source.width, source.height);
            const int first = span.first;
            const int last = span.last;
            Pixel* row = out.row(y);
            std::fill(row, row + std::min(first, count), transparentPixel);
            if (first <= last && moveOnly)
                shiftedRow(source, span.u, span.v, row + first, last - first + 1, scratch);
            else if (first <= last)
                sampleRow(source, span.u, span.v, toFixed(s.du), toFixed(s.dv), row + first, last - first + 1);
            std::fill(row + std::max(first, last + 1), row + count, transparentPixel);
        }
    });
    return out.image();
}

namespace {

// The rectangle of whole columns and rows (the first run of each).
QRect wholeOf(const PlacedColour& placed)
{
    const auto run = [](const std::vector<quint16>& weights, int& from, int& to) {
        from = int(std::find(weights.begin(), weights.end(), 256) - weights.begin());
        to = from;
        while (to < int(weights.size()) && weights[size_t(to)] == 256)
            ++to;
    };
    int x0, x1, y0, y1;
    run(placed.columns, x0, x1);
    run(placed.rows, y0, y1);
    if (placed.extent.isEmpty() || x0 >= x1 || y0 >= y1)
        return {};
    return {placed.extent.x() + x0, placed.extent.y() + y0, x1 - x0, y1 - y0};
}

} // namespace

namespace {

// a / b rounded down, and up, for a divisor of either sign.
using Wide = __int128;

Wide floorDivision(Wide a, Wide b)
{
    Wide q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

Wide ceilDivision(Wide a, Wide b)
{
    return -floorDivision(-a, b);
}

// Narrows the steps [low, high] to those k for which both taps of the
// bilinear sample at fixed-point position p + k · d, rounded as
// sampleRow() rounds it, lie on the pixels 0 … size − 1 of one axis.
void narrowToInside(qint64 p, qint64 d, int size, qint64& low, qint64& high)
{
    if (size < 2) {
        high = low - 1;
        return;
    }
    // The first tap, (p + k · d + half) >> 32, within 0 … size − 2.
    const Wide start = Wide(p) + halfWeightStep;
    const Wide least = 0;
    const Wide most = (Wide(size - 1) << 32) - 1;
    if (d == 0) {
        if (start < least || start > most)
            high = low - 1;
        return;
    }
    const Wide from = d > 0 ? ceilDivision(least - start, d) : ceilDivision(most - start, d);
    const Wide to = d > 0 ? floorDivision(most - start, d) : floorDivision(least - start, d);
    if (from > Wide(low))
        low = from > Wide(high) ? high + 1 : qint64(from);
    if (to < Wide(high))
        high = to < Wide(low) ? low - 1 : qint64(to);
}

// The placed colour of a turned or sheared rectangle sampled at its own
// size: each row's span and whole run.
PlacedColour turnedColour(PlacedColour placed, const Sampling& s)
{
    const int width = s.sourceRect.width();
    const int height = s.sourceRect.height();
    const QRect& out = s.outRect;
    placed.extent = out;
    placed.sampled = QSize(width, height);
    placed.du = toFixed(s.du);
    placed.dv = toFixed(s.dv);
    placed.turnedRows.resize(size_t(out.height()));
    // The widest whole run, for the rectangle where the colour is whole.
    int widest = -1;
    for (int y = out.y(); y <= out.bottom(); ++y) {
        const RowSpan span = s.row(y, width, height);
        PlacedColour::TurnedRow& row = placed.turnedRows[size_t(y - out.y())];
        row.first = span.first;
        row.last = span.last;
        row.u = span.u;
        row.v = span.v;
        if (span.first > span.last)
            continue;
        qint64 low = 0;
        qint64 high = span.last - span.first;
        narrowToInside(span.u, placed.du, width, low, high);
        narrowToInside(span.v, placed.dv, height, low, high);
        if (low > high)
            continue;
        row.wholeFirst = span.first + int(low);
        row.wholeLast = span.first + int(high);
        const auto runOf = [](const PlacedColour::TurnedRow& r) { return r.wholeLast - r.wholeFirst; };
        if (widest < 0 || runOf(row) > runOf(placed.turnedRows[size_t(widest)]))
            widest = y - out.y();
    }
    if (widest < 0)
        return placed;
    // The widest run, as far up and down as the rows' runs hold it.
    const PlacedColour::TurnedRow& middle = placed.turnedRows[size_t(widest)];
    const auto holds = [&](int r) {
        const PlacedColour::TurnedRow& row = placed.turnedRows[size_t(r)];
        return row.wholeFirst <= middle.wholeFirst && row.wholeLast >= middle.wholeLast;
    };
    int bottom = widest;
    int top = widest;
    while (bottom > 0 && holds(bottom - 1))
        --bottom;
    while (top + 1 < out.height() && holds(top + 1))
        ++top;
    placed.full = QRect(out.x() + middle.wholeFirst, out.y() + bottom, middle.wholeLast - middle.wholeFirst + 1,
                        top - bottom + 1);
    return placed;
}

} // namespace

std::optional<PlacedColour> placedColour(const Image& image, const QTransform& transform, const QRect& clip)
{
    if (image.kind() != Image::Kind::Constant || image.isInfinite() || !transform.isAffine())
        return std::nullopt;
    PlacedColour placed;
    placed.colour = image.constantColour();
    const std::optional<Inverse> n = inverseOf(transform);
    if (clip.isEmpty() || !n)
        return placed;
    if (const std::optional<QPoint> move = wholeMove(transform)) {
        placed.extent = image.extent().translated(*move).intersected(clip);
        if (placed.extent.isEmpty()) {
            placed.extent = QRect();
            return placed;
        }
        placed.columns.assign(size_t(placed.extent.width()), 256);
        placed.rows.assign(size_t(placed.extent.height()), 256);
        placed.full = placed.extent;
        return placed;
    }
    const std::optional<Sampling> sampling = samplingOf(image.extent(), *n, transform, clip);
    if (!sampling)
        return placed;
    const Sampling& s = *sampling;
    // Averaged first, the rectangle's edges would no longer be a product of
    // a row's share and a column's, nor one colour inside.
    if (s.scaleX != 1 || s.scaleY != 1)
        return std::nullopt;
    const int width = s.sourceRect.width();
    const int height = s.sourceRect.height();
    if (transform.m12() != 0 || transform.m21() != 0) {
        // As the pixels transformed() would sample could not be had.
        if (width > maximumBitmapSide || height > maximumBitmapSide)
            return placed;
        return turnedColour(std::move(placed), s);
    }
    const QRect& out = s.outRect;
    placed.columns.assign(size_t(out.width()), 0);
    placed.rows.assign(size_t(out.height()), 0);
    // Without turning, a row's vertical position and its span along it do
    // not change from row to row; each row samples at one height.
    const qint64 step = toFixed(s.du);
    std::optional<RowSpan> along;
    for (int y = out.y(); y <= out.bottom(); ++y) {
        const RowSpan span = s.row(y, width, height);
        if (span.first > span.last)
            continue;
        if (!along) {
            along = span;
            for (int k = span.first; k <= span.last; ++k)
                placed.columns[size_t(k)] = quint16(coverage(span.u + qint64(k - span.first) * step, width));
        } else if (span.first != along->first || span.last != along->last || span.u != along->u) {
            return std::nullopt;
        }
        placed.rows[size_t(y - out.y())] = quint16(coverage(span.v, height));
    }
    placed.extent = out;
    placed.full = wholeOf(placed);
    return placed;
}

namespace {

// One channel of a pixel scaled by a share in 256ths, rounded as the
// bilinear sampling rounds it.
inline Pixel shared(Pixel p, int weight)
{
    if (weight == 256)
        return p;
    const quint64 lanes = spread(p) * quint64(weight) + 128 * 0x0001000100010001ULL;
    return gather((lanes >> 8) & laneMask);
}

// The sample sampleRow() takes at fixed-point position (u, v) of a
// `size` rectangle of `colour` (and transparency around it).
Pixel sampledColour(Pixel colour, const QSize& size, qint64 u, qint64 v)
{
    const auto [i, j, wx, wy] = samplePoint(u, v);
    const auto tap = [&](int a, int b) {
        return unsigned(a) < unsigned(size.width()) && unsigned(b) < unsigned(size.height()) ? colour
                                                                                             : transparentPixel;
    };
    const Pixel below[2] = {tap(i, j), tap(i + 1, j)};
    const Pixel above[2] = {tap(i, j + 1), tap(i + 1, j + 1)};
    return bilinear(loadPair(below), loadPair(above), wx, wy);
}

} // namespace

Pixel PlacedColour::rowColour(int y) const
{
    return shared(colour, rows[size_t(y - extent.y())]);
}

Pixel PlacedColour::mixed(Pixel rowColour, int x) const
{
    return shared(rowColour, columns[size_t(x - extent.x())]);
}

PlacedColour::Row PlacedColour::row(int y) const
{
    Row row{extent.x(), extent.x(), extent.x(), extent.x(), transparentPixel};
    if (!isTurned()) {
        row.runColour = rowColour(y);
        if (row.runColour == transparentPixel)
            return row;
        row.to = extent.right() + 1;
        if (!full.isEmpty()) {
            row.runFrom = full.left();
            row.runTo = full.right() + 1;
        }
        return row;
    }
    const TurnedRow& turned = turnedRows[size_t(y - extent.y())];
    if (turned.first > turned.last || colour == transparentPixel)
        return row;
    row.from = extent.x() + turned.first;
    row.to = extent.x() + turned.last + 1;
    row.runFrom = row.runTo = row.to;
    if (turned.wholeFirst <= turned.wholeLast) {
        row.runFrom = extent.x() + turned.wholeFirst;
        row.runTo = extent.x() + turned.wholeLast + 1;
    }
    row.runColour = colour;
    return row;
}

void PlacedColour::rowPixels(int y, int x0, int x1, Pixel* out) const
{
    if (!isTurned()) {
        const Pixel across = rowColour(y);
        for (int x = x0; x < x1; ++x)
            out[x - x0] = mixed(across, x);
        return;
    }
    const TurnedRow& turned = turnedRows[size_t(y - extent.y())];
    for (int x = x0; x < x1; ++x) {
        const int k = x - extent.x();
        if (k < turned.first || k > turned.last)
            out[x - x0] = transparentPixel;
        else if (k >= turned.wholeFirst && k <= turned.wholeLast)
            out[x - x0] = colour;
        else
            out[x - x0] = sampledColour(colour, sampled, turned.u + qint64(k - turned.first) * du,
                                        turned.v + qint64(k - turned.first) * dv);
    }
}

Pixel PlacedColour::pixelAt(int x, int y) const
{
    if (!extent.contains(x, y))
        return transparentPixel;
    Pixel p;
    rowPixels(y, x, x + 1, &p);
    return p;
}

Image PlacedColour::image() const
{
    PixelBuffer out(extent);
    if (out.isNull())
        return {};
    for (int y = extent.y(); y <= extent.bottom(); ++y)
        rowPixels(y, extent.x(), extent.right() + 1, out.row(y));
    return out.image();
}

} // namespace imaging
