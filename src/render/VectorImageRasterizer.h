#pragma once

// Vector files (SVG) made into bitmaps: at a fixed high resolution for
// drawing frames, and at a requested size for thumbnails; also whether a
// file is a vector file and its natural size. Holds no state; every function
// may be called on any thread, several at once.
//
// Files are outside input: only regular files holding plain (uncompressed)
// SVG are read, and a raster beyond the bitmap caps is refused from the
// declared size before anything is allocated.

#include "render/StillImage.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

namespace VectorImageRasterizer {

// The longest side, in pixels, of the raster made for drawing frames; also
// the default longest side of rasterise().
inline constexpr double targetPixels = 2048;

// Whether `path` names a vector file: its extension, in any case, is "svg"
// (compressed "svgz" files are not vector files here).
bool isVector(const QString& path);

// The natural size of the vector file in points: the width and height its
// root element declares, else its view box's size, else 512 x 512 for a
// file that declares no size. Absent when the file cannot be loaded.
std::optional<QSizeF> intrinsicSize(const QString& path);

// The file drawn into a new transparent sRGB bitmap of the working format,
// scaled so that its longest side is `longestSide` pixels but never below
// its natural size, each side rounded to whole pixels (halves away from
// zero). Null when the file cannot be loaded or the size is beyond the caps.
QImage rasterise(const QString& path, double longestSide = targetPixels);

// The raster for drawing frames (targetPixels on the longest side) presented
// at the file's natural size: its scale is the natural width over the pixel
// width. Absent on any failure.
std::optional<StillImage> frameImage(const QString& path);

} // namespace VectorImageRasterizer
