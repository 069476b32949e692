#pragma once

// Per-pixel operations on images: the generic drivers that every colour and
// compositing filter goes through, and the filters built on them.

#include "platform/image/Image.h"

#include <functional>

namespace imaging {

// out[i] = f(in[i]) for `count` pixels; `in` and `out` never overlap.
using ColorKernel = void (*)(const Pixel* in, Pixel* out, int count);
// out[i] = f(a[i], b[i]) for `count` pixels.
using CompositingKernel = void (*)(const Pixel* a, const Pixel* b, Pixel* out, int count);

// Runs `kernel` over every pixel of the extent, which the result keeps.
// Constant and clamped images stay lazy (the kernel runs once per colour or
// over the repeated rectangle only).
Image applyColorKernel(const Image& image, ColorKernel kernel);
// applyColorKernel for kernels that carry settings of their own.
using ColorRowFunction = std::function<void(const Pixel* in, Pixel* out, int count)>;
Image applyColorFunction(const Image& image, const ColorRowFunction& kernel);
// Runs `kernel` over the pixels of two images at the same positions, each
// reading transparent outside its extent. The result's extent is the
// bounding rectangle of both, infinite when either is.
Image applyCompositingKernel(const Image& a, const Image& b, CompositingKernel kernel);
// applyCompositingKernel for kernels that carry settings of their own.
using CompositingRowFunction = std::function<void(const Pixel* a, const Pixel* b, Pixel* out, int count)>;
Image applyCompositingFunction(const Image& a, const Image& b, const CompositingRowFunction& kernel);
// b = applyCompositingKernel(a, b, kernel), written into b's own pixels
// when b is a stored bitmap whose extent holds a's: only the rows and
// columns under a are then touched (b's pixels are copied first if another
// image shares them). For kernels that leave b as it is where a is
// transparent, as every compositing kernel here does.
void compositeInto(Image& b, const Image& a, CompositingKernel kernel);

// Whether every one of `count` pixels is opaque.
bool allOpaque(const Pixel* pixels, int count);

// `function` looked up in a table of its 256 results for transparent black
// at each alpha: the same pixels, for a colour function whose result
// depends on a pixel's alpha alone (a silhouette), at the cost of a lookup.
ColorRowFunction alphaTable(const ColorRowFunction& function);

// Each colour channel c becomes 1 − c; alpha is kept.
Image colorInvert(const Image& image);
// The larger of the two values in every channel, alpha included.
Image maximumCompositing(const Image& image, const Image& background);
// The product of the two values in every channel, alpha included.
Image multiplyCompositing(const Image& image, const Image& background);
// `image` over a transparent background through the grey `mask`: where the
// mask is white the image shows unchanged, where it is black (or outside the
// mask's extent) the result is transparent. The result keeps the image's
// extent.
Image blendWithMask(const Image& image, const Image& mask);

} // namespace imaging
