#pragma once

// The pixel loops of the Gaussian blur (GaussianBlur.cpp holds the passes
// that drive them), each built for several vector units. Rows hold C floats
// per pixel; C is 4 for working pixels and 1 for a single channel. Source
// pixels are S bytes apart, of which the first C are read.

#include "platform/image/Pixel.h"

#include <vector>

namespace imaging::gaussian {

// Every step of the blur is a sum with non-negative weights that add up to
// 1, and rounded float arithmetic is monotonic: a channel stays within 0 and
// a hair above 255, and a premultiplied colour never ends above its alpha,
// so only the upper end needs a clamp. Every step treats the channels of a
// pixel alike, each in its own lane, so one channel alone comes out exactly
// as it does among four.

// Rows that the pass along columns computes together, sharing the reads of
// the rows they have in common.
inline constexpr int rowBlock = 4;

// out[i·C + c] = in[i·S + c]: the channels of `count` pixels as floats.
template <int C, int S>
void toFloats(const quint8* in, float* out, int count);
// `n` sums rounded to bytes.
void toBytes(const float* in, quint8* out, int n);

// out[i] = Σ weights[t] · line[i + C·t] for i < n (a multiple of C): the
// pass along a row, whose taps are the pixels beside each other.
template <int C>
void blurLine(float* out, int n, const float* line, const float* weights, int taps);
// The pass along columns for `count` (at most rowBlock) output rows at
// once: out[j][i] = Σ weights[t] · rows[t + j][i]. `rows` holds taps +
// rowBlock - 1 pointers, `padded` the weights with rowBlock - 1 zeros on
// either side. A full block shares the reads of the rows it has in common;
// its zero weights add nothing, so every row sums exactly as alone.
void blurRows(float* const* out, int count, int n, const float* const* rows, const float* padded, int taps);

// How cells widen into output columns: column x of a row mixes cells
// cell[x] and cell[x] + 1 as weightLeft[x] and weightRight[x]. Columns of
// one phase (the same offset within their cell) share their weights and
// step one cell at a time.
struct Widening {
    std::vector<int> cell;
    std::vector<float> weightLeft;
    std::vector<float> weightRight;
};

// One row of blurred cells widened to `width` output columns, for a grid of
// F × F cells (F of 2, 4 or 8: output column x belongs to phase x mod F),
// or of any size column by column when F is 0.
template <int C, int F>
void widenRow(float* out, const float* cells, int width, const Widening& w);
// The bytes of wa · a + wb · b.
void blendToBytes(quint8* out, const float* a, const float* b, float wa, float wb, int n);
// Black pixels at the rounded sums as alpha.
void alphaToPixels(const float* in, Pixel* out, int count);
// Black pixels at wa · a + wb · b as alpha.
void blendAlphaToPixels(Pixel* out, const float* a, const float* b, float wa, float wb, int count);

// acc[i·C + c] += in[i·S + c] for `count` pixels.
template <int C, int S>
void addBytes(qint32* acc, const quint8* in, int count);
// out[j] = in[2j] + in[2j + 1], pixel by pixel, for `pairs` pairs. Sums of
// bytes are exact, in integers as in floats, whatever their order.
template <int C>
void pairSums(const qint32* in, qint32* out, int pairs);
// out[cell] = scale · the sum of the two pixels of the cell in `sums`.
template <int C>
void pairsToFloats(const qint32* sums, float* out, int cells, float scale);
// out[cell] = scale · the sum of the 2 × 2 pixels of cell i: pixels 2i and
// 2i + 1 of rows `a` and `b` (S bytes apart, the first C of each read).
template <int C, int S>
void cellsOf2x2(const quint8* a, const quint8* b, float* out, int cells, float scale);

// acc[i·C + c] += times · in[i·S + c] for `count` pixels.
template <int C, int S>
void addBytesTimes(qint32* acc, const quint8* in, int count, int times);
// out[i·C + c] = scale · (sums[2i] + 3 sums[2i + 1] + 3 sums[2i + 2] +
// sums[2i + 3]) for `cells` cells, channel by channel: sums of pixels
// weighed into cells of two with weights 1, 3, 3, 1.
template <int C>
void binomialCells(const qint32* sums, float* out, int cells, float scale);
// How cells of two pixels widen into output columns by cubic B-spline
// weights: the columns of phase p are firstColumn[p], firstColumn[p] + 2,
// ...; the first of them mixes cells firstCell[p] ... firstCell[p] + 3 as
// weights[p][0 ... 3], each next one the same cells one further on.
struct CubicWidening {
    int firstColumn[2] = {};
    int firstCell[2] = {};
    float weights[2][4] = {};
};

// One row of blurred cells widened to `width` output columns.
template <int C>
void widenRowCubic(float* out, const float* cells, int width, const CubicWidening& w);
// out[i] = Σ weights[k] · rows[k][i] over four rows.
void blendFour(float* out, const float* const* rows, const float* weights, int n);

} // namespace imaging::gaussian
