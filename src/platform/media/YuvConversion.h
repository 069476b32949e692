#pragma once

// Pictures in the working format (BGRA, 8 bits a channel) turned into the
// 4:2:0 planes an encoder takes: studio-range BT.601 luma per pixel, and
// each chroma sample from its pair of columns, halved vertically by a
// bilinear filter centred between its two rows, as FFmpeg's bilinear scaler
// gives them at the same size. Row-parallel on the image kernels' pool;
// within one level of the scaler's rounding, in a fraction of its time.

#include <QtGlobal>

#include <cstdint>

namespace media {

struct Yuv420Planes {
    std::uint8_t* y = nullptr;
    int yStride = 0;
    std::uint8_t* u = nullptr; // width / 2 by height / 2
    int uStride = 0;
    std::uint8_t* v = nullptr;
    int vStride = 0;
};

// Converts `width` × `height` pixels (rows top first, `stride` bytes apart),
// both sides even (see supportsYuv420Conversion); alpha is ignored, the
// colour taken as it stands. The rows at the edges repeat outwards.
void convertBgraToYuv420(const uchar* bgra, qsizetype stride, int width, int height, const Yuv420Planes& planes);

// Whether a picture of this size can be converted here: both sides even, as
// 4:2:0 encoders take them (odd sides are left to the scaler).
inline bool supportsYuv420Conversion(int width, int height)
{
    return width > 0 && height > 0 && width % 2 == 0 && height % 2 == 0;
}

} // namespace media
