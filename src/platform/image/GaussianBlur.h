#pragma once

// Gaussian blur of an image with alpha, on premultiplied pixels: `radius` is
// the standard deviation in pixels and the kernel reaches ceil(3 · radius)
// pixels to each side, so a finite image's extent grows by that much.
// Sums are kept in floating point and rounded once per pass, so repeated
// blurs neither band nor drift.

#include "platform/image/Image.h"

namespace imaging {

// Radii above this act as this: the work and the grown extent follow the
// radius, and radii come from stored, untrusted data.
inline constexpr double maximumBlurRadius = 1000;

// A radius that is not positive (or not a number) leaves the image as it is.
// An image clamped to its extent stays infinite; a constant colour stays
// itself.
Image gaussianBlur(const Image& image, double radius);
// gaussianBlur(image, radius).cropped(region), without the work outside
// `region`.
Image gaussianBlur(const Image& image, double radius, const QRect& region);

} // namespace imaging
