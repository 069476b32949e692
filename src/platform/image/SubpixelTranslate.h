#pragma once

// Moving an image by a fractional number of pixels.

#include "platform/image/Image.h"

namespace imaging {

// The image moved by (dx, dy) pixels, y up. Whole-pixel moves only shift the
// extent, so lazy images stay lazy; a fractional remainder is resampled
// bilinearly and grows a finite extent by one pixel in that direction.
// Remainders within 1/1024 of a whole pixel count as whole, so that moves
// computed through sines and cosines land exactly. A move that is not a
// finite number leaves the image where it is.
Image translatedBy(const Image& image, double dx, double dy);

} // namespace imaging
