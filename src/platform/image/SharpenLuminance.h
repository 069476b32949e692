#pragma once

// Luminance sharpening: an unsharp mask on the Rec. 709 luma only. Each
// pixel's luma moves away from the luma of its Gaussian-blurred surroundings
// by `sharpness` times their difference, and that change is added equally to
// red, green and blue, so the chroma of the pixel stays as it was. The
// extent and the alpha are kept.

#include "platform/image/Image.h"

namespace imaging {

// The blur radius (standard deviation, pixels) that the sharpening compares
// against unless told otherwise.
inline constexpr double defaultSharpenRadius = 1.69;

// A sharpness of 0 (or not a number) leaves the image as it is; negative
// sharpness softens.
Image sharpenLuminance(const Image& image, double sharpness, double radius = defaultSharpenRadius);

} // namespace imaging
