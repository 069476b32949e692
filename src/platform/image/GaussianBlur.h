#pragma once

// Gaussian blur of an image with alpha, on premultiplied pixels: `radius` is
// the standard deviation in pixels and the kernel reaches ceil(3 · radius)
// pixels to each side, so a finite image's extent grows by that much.
// Sums are kept in floating point and rounded once per pass, so repeated
// blurs neither band nor drift.

#include "platform/image/Image.h"
#include "platform/image/PixelKernels.h"

#include <functional>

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

// What a blur does besides blurring, so that a filter built around one
// makes no whole image before or after it.
struct BlurSteps {
    // Every pixel goes through this first: the result is the blur of
    // applyColorFunction(image, before).
    ColorRowFunction before;
    // Alpha alone is blurred: the result is black at the blurred alpha (for
    // an image without colour, such as a black silhouette, the blur itself
    // at a quarter of the work).
    bool alphaOnly = false;
    // Every run of pixels the blur computes goes through this in place,
    // row y, columns x ... x + count - 1, from several threads at once: the
    // pixels of the result's extent, or of the rectangle that an infinite
    // result repeats. A result the blur does not compute (a radius that is
    // not positive, a constant colour) does not go through it.
    std::function<void(int y, int x, Pixel* pixels, int count)> after;
};
Image gaussianBlur(const Image& image, double radius, const QRect& region, const BlurSteps& steps);

// How far the blur carries a pixel: farther than this from every pixel
// that is not transparent (in a single channel: not zero), the blur stays
// exactly that. At least the reach ceil(3 · radius); the coarser grid that
// wide radii run on carries a few pixels farther.
int gaussianBlurSupport(double radius);

// The same blur of one channel: an 8-bit grey bitmap (a matte) whose edge
// pixels repeat outwards, over `region` (y up, from the bitmap's
// bottom-left pixel; cut to the bitmap's rectangle). Each level comes out
// as the grey of gaussianBlur(image, radius, region) for the bitmap as an
// image clamped to its extent, at a quarter of the work. The result covers
// the region alone, its top row first; a radius that is not positive copies
// the region out. A bitmap of another format, a region outside the bitmap
// or memory running out gives a null bitmap.
QImage gaussianBlurGrey(const QImage& grey, double radius, const QRect& region);

} // namespace imaging
