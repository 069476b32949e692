#pragma once

// Posterization: each colour channel is reduced to a number of evenly spaced
// brightness values.

#include "platform/image/Image.h"

namespace imaging {

// On the un-premultiplied colour, each of red, green and blue c becomes
// round(c · (levels − 1)) / (levels − 1), limited to 1, so `levels` values
// from black to full remain (a fractional count spaces them by
// 1 / (levels − 1) all the same); alpha is kept. Levels that are not a
// finite number above 1 leave the image as it is.
Image colorPosterize(const Image& image, double levels);

} // namespace imaging
