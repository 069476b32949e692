#pragma once

// Pixellation: the image cut into square blocks on a grid whose lines pass
// through a centre point, every block filled with the mean of the
// premultiplied pixels it replaces (transparent ones outside the extent
// included, so blocks over an image's border fade with it).
//
// Pixel (x, y), whose centre lies at (x + 0.5, y + 0.5) y up, belongs to
// block (floor((x + 0.5 − cx) / s), floor((y + 0.5 − cy) / s)); with a
// fractional size s the blocks hold floor(s) or ceil(s) pixels a side.

#include "platform/image/Image.h"

#include <QPointF>

namespace imaging {

// Sizes above this act as this: far beyond any picture, and coordinates of
// block edges stay within integers.
inline constexpr double maximumPixellateScale = 1 << 20;

// The result covers a finite image's extent (blocks over its border are cut
// there, their colour still the mean of the whole block), within `region`.
// The blocks do not repeat, so an infinite image is drawn over `region`, or
// over its repeated rectangle when the region is infinite too (nothing for a
// constant colour, which pixellation leaves as it is). A size that is not
// above 1 (or not a number) leaves the image as it is, since every block
// would hold one pixel.
Image pixellate(const Image& image, double scale, QPointF center, const QRect& region = Image::infiniteExtent());

} // namespace imaging
