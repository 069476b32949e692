#pragma once

// The working pixel of the image pipeline: premultiplied 8-bit RGBA held as
// one 32-bit word 0xAARRGGBB (BGRA in memory on little-endian machines).
// Every kernel names the format through these aliases only, so that a deeper
// format can replace it in one place.

#include <QImage>
#include <QtGlobal>

namespace imaging {

using Pixel = quint32;
inline constexpr QImage::Format workingFormat = QImage::Format_ARGB32_Premultiplied;

inline constexpr Pixel transparentPixel = 0;

// No bitmap the pipeline makes is wider or higher than this: sizes come from
// untrusted project files, and a result larger than this is given up (the
// kernel returns the empty image) instead of allocating without bound.
inline constexpr int maximumBitmapSide = 16384;
// Nor does it hold more pixels than this (half of the largest square, 512 MB
// of working pixels): a picture may be long and thin, not huge both ways.
inline constexpr qint64 maximumBitmapPixels = qint64(1) << 27;

constexpr int alphaOf(Pixel p)
{
    return int(p >> 24);
}
constexpr int redOf(Pixel p)
{
    return int((p >> 16) & 0xff);
}
constexpr int greenOf(Pixel p)
{
    return int((p >> 8) & 0xff);
}
constexpr int blueOf(Pixel p)
{
    return int(p & 0xff);
}

// Channels already premultiplied by alpha.
constexpr Pixel makePixel(int red, int green, int blue, int alpha)
{
    return (Pixel(alpha) << 24) | (Pixel(red) << 16) | (Pixel(green) << 8) | Pixel(blue);
}

// An opaque grey of level 0 (black) to 255 (white).
constexpr Pixel greyPixel(int level)
{
    return makePixel(level, level, level, 255);
}

// The grey level a pixel stands for as a matte: its premultiplied luma
// (Rec. 709 weights summing to 256, so a grey level is returned unchanged and
// a transparent pixel reads as 0).
constexpr int matteLevelOf(Pixel p)
{
    return (54 * redOf(p) + 183 * greenOf(p) + 19 * blueOf(p)) >> 8;
}

// a * b / 255, rounded to nearest, for channel values 0...255.
constexpr int multiplyChannels(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

} // namespace imaging
