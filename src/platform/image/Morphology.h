#pragma once

// Rectangular morphology: every pixel becomes the channel-wise maximum (or
// minimum) of the premultiplied pixels in a rectangle centred on it, which
// grows light areas (or dark and transparent ones) by half the rectangle.
//
// A side of w pixels reaches floor(w / 2) pixels to either side of the
// centre, so odd sizes are exact, an even size acts as the next odd one and
// sizes below 2 leave that direction untouched. Outside a finite image's
// extent pixels read as transparent.

#include "platform/image/Image.h"

namespace imaging {

enum class MorphologyOperation {
    Maximum,
    Minimum,
};

// Reaches above this act as this: the work and the grown extent follow the
// size, and sizes come from stored, untrusted data.
inline constexpr int maximumMorphologyReach = 1000;

// The reach of a rectangle side of `size` pixels: floor(size / 2), 0 for a
// size that is not a number, at most maximumMorphologyReach.
int morphologyReach(double size);

// The morphology of the whole image. A maximum grows a finite extent by the
// reach; a minimum keeps it. Images clamped to their extent stay infinite.
Image morphologyRectangle(const Image& image, MorphologyOperation operation, double width, double height);
// The same, cropped to `region`, without the work outside it.
Image morphologyRectangle(const Image& image, MorphologyOperation operation, double width, double height,
                          const QRect& region);

} // namespace imaging
