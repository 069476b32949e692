#pragma once

// Edge detection: every colour channel shows how steeply it changes at each
// pixel, so edges light up in their own colours on black while flat areas go
// dark; the alpha of each pixel is kept.

#include "platform/image/Image.h"

namespace imaging {

// Each premultiplied colour channel c becomes min(intensity · |∇c|, alpha),
// with ∇c the Sobel gradient scaled so that a sharp step of a full channel
// gives 1, and reads of pixels outside the extent transparent. An intensity
// that is not a positive number gives black. The extent is kept; an image
// clamped to its extent stays infinite.
Image edges(const Image& image, double intensity);
// The same, cropped to `region`, without the work outside it.
Image edges(const Image& image, double intensity, const QRect& region);

// One row of edges() for kernels that build on it: `count` output pixels
// from the rows below, at and above, each holding one pixel more on either
// side.
void edgesRow(const Pixel* below, const Pixel* at, const Pixel* above, Pixel* out, int count, double intensity);

} // namespace imaging
