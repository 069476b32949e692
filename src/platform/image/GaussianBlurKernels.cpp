#include "platform/image/GaussianBlurKernels.h"

#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cstring>

namespace imaging::gaussian {

// The vector helpers below are always inlined into the kernels (each built
// for its own vector unit), so no wide vector ever crosses a call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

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

} // namespace

template <int C, int S>
QM_VECTOR_KERNEL void toFloats(const quint8* in, float* out, int count)
{
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < C; ++c)
            out[i * C + c] = float(in[i * S + c]);
}

QM_VECTOR_KERNEL
void toBytes(const float* in, quint8* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = quint8(int(std::min(in[i] + 0.5f, 255.0f)));
}

// Both passes keep the sums of a block of outputs in registers while every
// tap of the block is added in, so that each tap costs one load and one
// multiply-add instead of a load, a multiply-add and a store of the sum.
// The weights come as whole vectors (every lane the same), since a vector
// of sixteen floats times a scalar went through the stack on units
// narrower than sixteen floats. Each output still sums its taps in order,
// one after another, as the plain loop for the last few outputs of a row
// does.

namespace {

// The weights as vectors of sixteen equal floats, for the pass running on
// this thread. Read with load(): how far a vector is aligned depends on the
// unit a function is built for.
const float* broadcastWeights(const float* weights, int count)
{
    thread_local std::vector<float> vectors;
    if (vectors.size() < size_t(count) * vecFloats)
        vectors.resize(size_t(count) * vecFloats);
    for (int t = 0; t < count; ++t)
        std::fill_n(vectors.data() + qint64(t) * vecFloats, vecFloats, weights[t]);
    return vectors.data();
}

// Outputs blurred along a row, a block of K vectors at a time.
constexpr int lineVectors = 4;
// Output rows blurred along columns together, a block of this many
// vectors of each at a time.
constexpr int columnVectors = 2;

template <int Rows>
[[gnu::always_inline]] inline void blurRowBlock(float* const* out, qint64 i, const float* const* rows, const float* w,
                                                int taps)
{
    Vec sum[Rows][columnVectors] = {};
    // Source row s is tap s - j of output row j: read once, added into all
    // whose kernel reaches it. The first and last few rows a block reads
    // lie beyond the reach of some of its output rows, whose weight there
    // is zero: nothing is added for those.
    const auto add = [&](int s, int jFirst, int jEnd) {
        Vec v[columnVectors];
        for (int k = 0; k < columnVectors; ++k)
            v[k] = load(rows[s] + i + qint64(k) * vecFloats);
        for (int j = 0; j < Rows; ++j)
            if (j >= jFirst && j < jEnd)
                for (int k = 0; k < columnVectors; ++k)
                    sum[j][k] += load(w + qint64(s - j) * vecFloats) * v[k];
    };
    const int shared = std::max(Rows - 1, taps); // rows from Rows - 1 up to here feed every output row
    for (int s = 0; s < Rows - 1; ++s)
        add(s, std::max(0, s - taps + 1), std::min(Rows, s + 1));
    for (int s = Rows - 1; s < shared; ++s) {
        Vec v[columnVectors];
        for (int k = 0; k < columnVectors; ++k)
            v[k] = load(rows[s] + i + qint64(k) * vecFloats);
        for (int j = 0; j < Rows; ++j)
            for (int k = 0; k < columnVectors; ++k)
                sum[j][k] += load(w + qint64(s - j) * vecFloats) * v[k];
    }
    for (int s = shared; s < taps + Rows - 1; ++s)
        add(s, s - taps + 1, Rows);
    for (int j = 0; j < Rows; ++j)
        for (int k = 0; k < columnVectors; ++k)
            store(out[j] + i + qint64(k) * vecFloats, sum[j][k]);
}

template <int Rows>
[[gnu::always_inline]] inline void blurRowBlocks(float* const* out, int n, const float* const* rows, const float* w,
                                                 int taps)
{
    constexpr int block = columnVectors * vecFloats;
    for (qint64 i = 0; i + block <= n; i += block)
        blurRowBlock<Rows>(out, i, rows, w, taps);
}

} // namespace

template <int C>
QM_VECTOR_KERNEL void blurLine(float* __restrict out, int n, const float* __restrict line, const float* weights,
                               int taps)
{
    constexpr int block = lineVectors * vecFloats;
    const float* w = broadcastWeights(weights, taps);
    int i = 0;
    for (; i + block <= n; i += block) {
        Vec sum[lineVectors] = {};
        for (int t = 0; t < taps; ++t) {
            const float* p = line + i + C * t;
            for (int k = 0; k < lineVectors; ++k)
                sum[k] += load(w + qint64(t) * vecFloats) * load(p + k * vecFloats);
        }
        for (int k = 0; k < lineVectors; ++k)
            store(out + i + k * vecFloats, sum[k]);
    }
    // The last outputs, tap by tap.
    if (i < n) {
        const float w0 = weights[0];
        for (int x = i; x < n; ++x)
            out[x] = w0 * line[x];
        for (int t = 1; t < taps; ++t) {
            const float wt = weights[t];
            const float* __restrict p = line + C * t;
            for (int x = i; x < n; ++x)
                out[x] += wt * p[x];
        }
    }
}

QM_VECTOR_KERNEL
void blurRows(float* const* out, int count, int n, const float* const* rows, const float* padded, int taps)
{
    // w[t] for -(rowBlock - 1) <= t < taps + rowBlock - 1, zero outside 0...taps - 1.
    const float* w = broadcastWeights(padded, taps + 2 * (rowBlock - 1)) + (rowBlock - 1) * vecFloats;
    switch (count) {
    case 1:
        blurRowBlocks<1>(out, n, rows, w, taps);
        break;
    case 2:
        blurRowBlocks<2>(out, n, rows, w, taps);
        break;
    case 3:
        blurRowBlocks<3>(out, n, rows, w, taps);
        break;
    default:
        blurRowBlocks<rowBlock>(out, n, rows, w, taps);
        break;
    }
    // The last outputs of each row, tap by tap.
    constexpr int block = columnVectors * vecFloats;
    const int done = n / block * block;
    if (done == n)
        return;
    const float* weights = padded + (rowBlock - 1); // w[t] for 0 <= t < taps
    for (int j = 0; j < count; ++j) {
        float* __restrict o = out[j];
        const float* __restrict first = rows[j];
        for (int x = done; x < n; ++x)
            o[x] = weights[0] * first[x];
        for (int t = 1; t < taps; ++t) {
            const float* __restrict r = rows[t + j];
            const float wt = weights[t];
            for (int x = done; x < n; ++x)
                o[x] += wt * r[x];
        }
    }
}

namespace {

// Two vectors interleaved in pieces of C floats: [x0 y0 x1 y1 ...], the
// first half into `lo`, the second into `hi`.
template <int C>
[[gnu::always_inline]] inline void interleavePair(const Vec& x, const Vec& y, Vec& lo, Vec& hi)
{
    static_assert(C == 1 || C == 4);
    if constexpr (C == 1) {
        lo = __builtin_shufflevector(x, y, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        hi = __builtin_shufflevector(x, y, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    } else {
        lo = __builtin_shufflevector(x, y, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
        hi = __builtin_shufflevector(x, y, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    }
}

// F vectors interleaved in pieces of C floats: piece k of in[p] lands in
// piece k·F + p of the F output vectors taken as one.
template <int C, int F>
[[gnu::always_inline]] inline void interleave(const Vec* in, Vec* out)
{
    if constexpr (F == 1) {
        out[0] = in[0];
    } else {
        Vec even[F / 2], odd[F / 2];
        for (int p = 0; p < F / 2; ++p) {
            even[p] = in[2 * p];
            odd[p] = in[2 * p + 1];
        }
        Vec a[F / 2], b[F / 2];
        interleave<C, F / 2>(even, a);
        interleave<C, F / 2>(odd, b);
        for (int k = 0; k < F / 2; ++k)
            interleavePair<C>(a[k], b[k], out[2 * k], out[2 * k + 1]);
    }
}

} // namespace

template <int C, int F>
QM_VECTOR_KERNEL void widenRow(float* out, const float* cells, int width, const Widening& w)
{
    int x = 0;
    if constexpr (F > 0) {
        // A vector of C-float pieces holds `perVector` columns of one phase.
        constexpr int perVector = vecFloats / C;
        if (width >= F) {
            int firstCell[F];
            float left[F], right[F];
            for (int p = 0; p < F; ++p) {
                firstCell[p] = w.cell[size_t(p)];
                left[p] = w.weightLeft[size_t(p)];
                right[p] = w.weightRight[size_t(p)];
            }
            const int blocks = width / (F * perVector);
            for (int b = 0; b < blocks; ++b) {
                Vec phase[F];
                for (int p = 0; p < F; ++p) {
                    const float* l = cells + qint64(firstCell[p] + b * perVector) * C;
                    phase[p] = left[p] * load(l) + right[p] * load(l + C);
                }
                Vec mixed[F];
                interleave<C, F>(phase, mixed);
                for (int p = 0; p < F; ++p)
                    store(out + qint64(b) * F * vecFloats + p * vecFloats, mixed[p]);
            }
            x = blocks * F * perVector;
        }
    }
    for (; x < width; ++x) {
        const float* l = cells + qint64(w.cell[size_t(x)]) * C;
        const float wl = w.weightLeft[size_t(x)];
        const float wr = w.weightRight[size_t(x)];
        for (int c = 0; c < C; ++c)
            out[qint64(x) * C + c] = wl * l[c] + wr * l[C + c];
    }
}

#pragma GCC diagnostic pop

QM_VECTOR_KERNEL
void blendToBytes(quint8* out, const float* a, const float* b, float wa, float wb, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = quint8(int(std::min(wa * a[i] + wb * b[i] + 0.5f, 255.0f)));
}

QM_VECTOR_KERNEL
void alphaToPixels(const float* in, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Pixel(int(std::min(in[i] + 0.5f, 255.0f))) << 24;
}

QM_VECTOR_KERNEL
void blendAlphaToPixels(Pixel* out, const float* a, const float* b, float wa, float wb, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = Pixel(int(std::min(wa * a[i] + wb * b[i] + 0.5f, 255.0f))) << 24;
}

template <int C, int S>
QM_VECTOR_KERNEL void addBytes(qint32* acc, const quint8* in, int count)
{
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < C; ++c)
            acc[i * C + c] += in[i * S + c];
}

template <int C>
QM_VECTOR_KERNEL void pairSums(const qint32* in, qint32* out, int pairs)
{
    for (int j = 0; j < pairs; ++j)
        for (int c = 0; c < C; ++c)
            out[j * C + c] = in[2 * j * C + c] + in[(2 * j + 1) * C + c];
}

template <int C>
QM_VECTOR_KERNEL void pairsToFloats(const qint32* sums, float* out, int cells, float scale)
{
    for (int i = 0; i < cells; ++i)
        for (int c = 0; c < C; ++c)
            out[i * C + c] = scale * float(sums[2 * i * C + c] + sums[(2 * i + 1) * C + c]);
}

template <int C, int S>
QM_VECTOR_KERNEL void cellsOf2x2(const quint8* a, const quint8* b, float* out, int cells, float scale)
{
    for (int i = 0; i < cells; ++i)
        for (int c = 0; c < C; ++c)
            out[i * C + c] = scale
                           * float(int(a[2 * i * S + c]) + int(a[(2 * i + 1) * S + c]) + int(b[2 * i * S + c])
                                   + int(b[(2 * i + 1) * S + c]));
}

template <int C, int S>
QM_VECTOR_KERNEL void addBytesTimes(qint32* acc, const quint8* in, int count, int times)
{
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < C; ++c)
            acc[i * C + c] += times * int(in[i * S + c]);
}

template <int C>
QM_VECTOR_KERNEL void binomialCells(const qint32* sums, float* out, int cells, float scale)
{
    for (int i = 0; i < cells; ++i)
        for (int c = 0; c < C; ++c)
            out[i * C + c] = scale
                           * float(sums[2 * i * C + c] + 3 * sums[(2 * i + 1) * C + c] + 3 * sums[(2 * i + 2) * C + c]
                                   + sums[(2 * i + 3) * C + c]);
}

namespace {

// out[i] = Σ w[k] · cells[i + k·C] for i < n: the four taps of one phase,
// over cells side by side.
QM_VECTOR_KERNEL
void cubicTaps(float* __restrict out, const float* __restrict cells, int n, int C, const float* w)
{
    const float w0 = w[0], w1 = w[1], w2 = w[2], w3 = w[3];
    const float* c1 = cells + C;
    const float* c2 = cells + 2 * C;
    const float* c3 = cells + 3 * C;
    for (int i = 0; i < n; ++i)
        out[i] = w0 * cells[i] + w1 * c1[i] + w2 * c2[i] + w3 * c3[i];
}

} // namespace

template <int C>
void widenRowCubic(float* out, const float* cells, int width, const CubicWidening& w)
{
    // Each phase into a row of its own, then the two interleaved.
    thread_local std::vector<float> phase;
    for (int p = 0; p < 2; ++p) {
        const int first = w.firstColumn[p];
        if (first >= width)
            continue;
        const int count = (width - first + 1) / 2;
        if (phase.size() < size_t(count) * C)
            phase.resize(size_t(count) * C);
        cubicTaps(phase.data(), cells + qint64(w.firstCell[p]) * C, count * C, C, w.weights[p]);
        float* to = out + qint64(first) * C;
        for (int k = 0; k < count; ++k)
            std::memcpy(to + qint64(2 * k) * C, phase.data() + qint64(k) * C, sizeof(float) * C);
    }
}

QM_VECTOR_KERNEL
void blendFour(float* out, const float* const* rows, const float* weights, int n)
{
    const float* a = rows[0];
    const float* b = rows[1];
    const float* c = rows[2];
    const float* d = rows[3];
    const float wa = weights[0], wb = weights[1], wc = weights[2], wd = weights[3];
    for (int i = 0; i < n; ++i)
        out[i] = wa * a[i] + wb * b[i] + wc * c[i] + wd * d[i];
}

template void addBytesTimes<4, 4>(qint32*, const quint8*, int, int);
template void addBytesTimes<1, 4>(qint32*, const quint8*, int, int);
template void addBytesTimes<1, 1>(qint32*, const quint8*, int, int);
template void binomialCells<4>(const qint32*, float*, int, float);
template void binomialCells<1>(const qint32*, float*, int, float);
template void widenRowCubic<4>(float*, const float*, int, const CubicWidening&);
template void widenRowCubic<1>(float*, const float*, int, const CubicWidening&);
template void cellsOf2x2<4, 4>(const quint8*, const quint8*, float*, int, float);
template void cellsOf2x2<1, 4>(const quint8*, const quint8*, float*, int, float);
template void cellsOf2x2<1, 1>(const quint8*, const quint8*, float*, int, float);
template void toFloats<4, 4>(const quint8*, float*, int);
template void toFloats<1, 4>(const quint8*, float*, int);
template void toFloats<1, 1>(const quint8*, float*, int);
template void blurLine<4>(float*, int, const float*, const float*, int);
template void blurLine<1>(float*, int, const float*, const float*, int);
template void widenRow<4, 0>(float*, const float*, int, const Widening&);
template void widenRow<4, 2>(float*, const float*, int, const Widening&);
template void widenRow<4, 4>(float*, const float*, int, const Widening&);
template void widenRow<4, 8>(float*, const float*, int, const Widening&);
template void widenRow<1, 0>(float*, const float*, int, const Widening&);
template void widenRow<1, 2>(float*, const float*, int, const Widening&);
template void widenRow<1, 4>(float*, const float*, int, const Widening&);
template void widenRow<1, 8>(float*, const float*, int, const Widening&);
template void addBytes<4, 4>(qint32*, const quint8*, int);
template void addBytes<1, 4>(qint32*, const quint8*, int);
template void addBytes<1, 1>(qint32*, const quint8*, int);
template void pairSums<4>(const qint32*, qint32*, int);
template void pairSums<1>(const qint32*, qint32*, int);
template void pairsToFloats<4>(const qint32*, float*, int, float);
template void pairsToFloats<1>(const qint32*, float*, int, float);

} // namespace imaging::gaussian
