#include "platform/media/YuvConversion.h"

#include "platform/image/ParallelRows.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>

namespace media {

namespace {

// BT.601 in studio range, scaled by 2^15: Y from 16 to 235, Cb and Cr from
// 16 to 240 around 128. Each chroma row sums to zero, so grey stays grey.
constexpr int yR = 8415, yG = 16519, yB = 3208;
constexpr int uR = -4857, uG = -9535, uB = 14392;
constexpr int vR = 14392, vG = -12052, vB = -2340;
constexpr int shift = 15;

inline int channel(std::uint32_t pixel, int at)
{
    return int((pixel >> at) & 0xff);
}

QM_VECTOR_KERNEL void lumaRow(const std::uint32_t* __restrict pixels, int width, std::uint8_t* __restrict out)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = pixels[x];
        const int y = yR * channel(p, 16) + yG * channel(p, 8) + yB * channel(p, 0);
        out[x] = std::uint8_t((y + (16 << shift) + (1 << (shift - 1))) >> shift);
    }
}

// The colour sums of one chroma sample: each pair of columns, over the
// four rows around the sample's place (midway between its two rows), with
// the weights 1, 3, 3, 1 of a bilinear halving; sixteen pixels' worth.
struct Sums {
    int r = 0, g = 0, b = 0;
};

inline void addPair(Sums& sums, const std::uint32_t* row, int x0, int x1, int weight)
{
    sums.r += weight * (channel(row[x0], 16) + channel(row[x1], 16));
    sums.g += weight * (channel(row[x0], 8) + channel(row[x1], 8));
    sums.b += weight * (channel(row[x0], 0) + channel(row[x1], 0));
}

inline std::uint8_t chromaOf(const Sums& s, int kr, int kg, int kb)
{
    // Sums of sixteen: four more bits to shift away.
    constexpr int total = shift + 4;
    return std::uint8_t((kr * s.r + kg * s.g + kb * s.b + (128 << total) + (1 << (total - 1))) >> total);
}

// One chroma row from its four luma rows (edge rows repeated).
QM_VECTOR_KERNEL void chromaRow(const std::uint32_t* __restrict above, const std::uint32_t* __restrict top,
                                const std::uint32_t* __restrict bottom, const std::uint32_t* __restrict below,
                                int pairs, std::uint8_t* __restrict u, std::uint8_t* __restrict v)
{
    for (int c = 0; c < pairs; ++c) {
        Sums s;
        addPair(s, above, 2 * c, 2 * c + 1, 1);
        addPair(s, top, 2 * c, 2 * c + 1, 3);
        addPair(s, bottom, 2 * c, 2 * c + 1, 3);
        addPair(s, below, 2 * c, 2 * c + 1, 1);
        u[c] = chromaOf(s, uR, uG, uB);
        v[c] = chromaOf(s, vR, vG, vB);
    }
}

} // namespace

void convertBgraToYuv420(const uchar* bgra, qsizetype stride, int width, int height, const Yuv420Planes& planes)
{
    if (!supportsYuv420Conversion(width, height))
        return;
    const int chromaRows = height / 2;
    const int pairs = width / 2;
    const auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(bgra + stride * y); };
    // A band is whole chroma rows: two rows of luma, one of each chroma.
    imaging::forEachBand(chromaRows, qint64(width) * 4, [&](int first, int end) {
        for (int c = first; c < end; ++c) {
            const int y0 = 2 * c;
            const int y1 = y0 + 1;
            lumaRow(row(y0), width, planes.y + qsizetype(planes.yStride) * y0);
            lumaRow(row(y1), width, planes.y + qsizetype(planes.yStride) * y1);
            std::uint8_t* u = planes.u + qsizetype(planes.uStride) * c;
            std::uint8_t* v = planes.v + qsizetype(planes.vStride) * c;
            const int above = std::max(y0 - 1, 0);
            const int below = std::min(y0 + 2, height - 1);
            chromaRow(row(above), row(y0), row(y1), row(below), pairs, u, v);
        }
    });
}

} // namespace media
