#pragma once

// Reading still picture files into bitmaps of the working format: the
// formats Qt's image readers know (JPEG, PNG, GIF, BMP, TIFF, WebP, ...),
// HEIC/HEIF and the first page of a PDF. The reader is chosen by what the
// file holds, not by its name. Vector files (SVG) are not read here: they are
// rasterised at a chosen size elsewhere.
//
// Files are outside input: only regular files are read, and a picture wider
// or higher than maximumBitmapSide, or with more than maximumBitmapPixels,
// is refused from its declared size, before any pixel memory is allocated.
// Every failure gives a null QImage. Safe to call from several threads.

#include <QImage>
#include <QString>

namespace imaging {

// The picture upright: an orientation stored with it (a JPEG's EXIF
// orientation, a HEIF image's rotation and mirroring) is applied.
QImage readStillImageUpright(const QString& path);

// The picture as its pixels are stored, without applying a stored
// orientation; for files whose orientation cannot be applied.
QImage readStillImageAsStored(const QString& path);

} // namespace imaging
