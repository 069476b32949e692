#pragma once

// Small upright pictures of still picture files, for thumbnails and
// previews: the decoder is asked for the reduced size where it can make it
// itself (JPEG decodes at a fraction of its size), so a large photo is never
// held at full size.
// Reads what StillImageReader reads, with the same limits; vector files
// (SVG) give nothing here. Every failure gives a null QImage. Safe to call
// from several threads.

#include <QImage>
#include <QString>

namespace imaging {

// The picture with any stored orientation applied, scaled down, keeping its
// shape, so that neither side exceeds `maxPixelSize` (never scaled up), in
// the working format.
QImage readImageThumbnail(const QString& path, int maxPixelSize);

// The picture with any stored orientation applied, scaled down, keeping its
// shape, to fit within `bound` (never scaled up), in the working format.
QImage readImageFitting(const QString& path, const QSize& bound);

} // namespace imaging
