/*
 * Shrinks an 8-bit plane by averaging blocks. The run-time block size is turned into template
 * arguments in two steps, first the columns and then the rows, so that the innermost loops run
 * with constant bounds. The block size is settled before any sample is written, so an unsupported
 * one throws with the target untouched.
 */
#include "platform/media/PlaneShrink.h"

#include "platform/image/VectorKernel.h"

#include <stdexcept>

namespace media::detail {

namespace {

// One row of blocks, the block's shape fixed so that the sums vectorise.
template <int Columns, int Rows>
QM_VECTOR_KERNEL void shrinkRow(const std::uint8_t* __restrict source, std::ptrdiff_t stride,
                                std::uint8_t* __restrict target, int width)
{
    constexpr int count = Columns * Rows;
    constexpr int shift = count == 1  ? 0
                        : count == 2  ? 1
                        : count == 4  ? 2
                        : count == 8  ? 3
                        : count == 16 ? 4
                        : count == 32 ? 5
                                      : 6;
    // A block count the chain above does not list falls through to shift 6, and this stops the
    // build: 128 samples would not match 1 << 6.
    static_assert((1 << shift) == count);
    for (int x = 0; x < width; ++x) {
        unsigned sum = 0;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                sum += source[r * stride + x * Columns + c];
        // Adding half the count makes the shift round half up: 1 and 2 sum to 3, and (3 + 1) >> 1
        // is 2. The largest sum, 64 × 255 = 16320, fits easily.
        target[x] = std::uint8_t((sum + count / 2) >> shift);
    }
}

template <int Columns, int Rows>
void shrinkRows(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                std::ptrdiff_t targetStride, int width, int height)
{
    // Each target row uses up Rows source rows: with 4 rows per block, target row 3 starts at
    // source row 12.
    for (int y = 0; y < height; ++y)
        shrinkRow<Columns, Rows>(source + y * Rows * sourceStride, sourceStride, target + y * targetStride, width);
}

template <int Columns>
void shrinkWithColumns(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                       std::ptrdiff_t targetStride, int width, int height, int rows)
{
    switch (rows) {
    case 1:
        return shrinkRows<Columns, 1>(source, sourceStride, target, targetStride, width, height);
    case 2:
        return shrinkRows<Columns, 2>(source, sourceStride, target, targetStride, width, height);
    case 4:
        return shrinkRows<Columns, 4>(source, sourceStride, target, targetStride, width, height);
    case 8:
        return shrinkRows<Columns, 8>(source, sourceStride, target, targetStride, width, height);
    default:
        throw std::invalid_argument("block height out of range");
    }
}

} // namespace

void shrinkPlane(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                 std::ptrdiff_t targetStride, int width, int height, int columns, int rows)
{
    switch (columns) {
    case 1:
        return shrinkWithColumns<1>(source, sourceStride, target, targetStride, width, height, rows);
    case 2:
        return shrinkWithColumns<2>(source, sourceStride, target, targetStride, width, height, rows);
    case 4:
        return shrinkWithColumns<4>(source, sourceStride, target, targetStride, width, height, rows);
    case 8:
        return shrinkWithColumns<8>(source, sourceStride, target, targetStride, width, height, rows);
    default:
        throw std::invalid_argument("block width out of range");
    }
}

} // namespace media::detail
