#pragma once

// Shrinking 8-bit picture planes by whole factors, each block of samples
// averaged into one. Private to src/platform/media.

#include <cstddef>
#include <cstdint>

namespace media::detail {

// Writes `width` × `height` samples to `target`, each the mean of a block
// of `columns` × `rows` samples of `source` (rounded half up): the sample
// at (x, y) covers source columns [x·columns, (x+1)·columns) and rows
// [y·rows, (y+1)·rows), which must all lie in the source. Strides are in
// bytes; `columns` and `rows` are 1, 2, 4 or 8.
void shrinkPlane(const std::uint8_t* source, std::ptrdiff_t sourceStride, std::uint8_t* target,
                 std::ptrdiff_t targetStride, int width, int height, int columns, int rows);

} // namespace media::detail
