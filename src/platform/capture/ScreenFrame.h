#pragma once

// The pictures a PipeWire screen stream hands over, turned into the
// premultiplied BGRA pictures the recording takes. Only the packed 32-bit
// layouts screen casts use are read; anything else is refused.

#include <QImage>

#include <cstddef>

namespace capture {

// The byte order of one pixel in memory; an `x` byte is padding, whatever
// its value.
enum class ScreenPixelLayout { bgrx, rgbx, bgra, rgba };

// The picture of `width`×`height` pixels at `data`, rows `stride` bytes
// apart, of which `size` bytes can be read. A null image when the sides are
// not positive or above 16384, the stride is shorter than a row or the bytes
// do not reach the last pixel. A layout with alpha is taken as straight
// (not premultiplied) alpha.
QImage screenFrameImage(ScreenPixelLayout layout, const void* data, std::size_t size, int width, int height,
                        int stride);

} // namespace capture
