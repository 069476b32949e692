#pragma once

// Fading an image: a layer drawn at less than full opacity.

#include "platform/image/Image.h"

namespace imaging {

// All four premultiplied channels of every pixel times `factor`, limited to
// 0 … 1 (the same as scaling the alpha of the straight colour). 0, below
// and not-a-number give the empty image; 1 and above the image itself. A
// constant colour stays constant, a clamped image clamped; the extent is
// kept.
Image withOpacity(const Image& image, double factor);

// The factor 0 < f < 1 in the fixed point withOpacity() scales by, and a
// pixel scaled by it as withOpacity() scales every pixel.
quint32 opacityFactor(double factor);
Pixel scaledPixel(Pixel pixel, quint32 factor);

} // namespace imaging
