#pragma once

// A 4 × 5 colour matrix on the un-premultiplied colour: every output channel
// is the dot product of its vector with (r, g, b, a), plus its bias. Scaling
// alpha alone (alpha vector (0, 0, 0, f)) fades an image; zero colour
// vectors with alpha-weighted terms tint its silhouette.

#include "platform/image/Image.h"
#include "platform/image/PixelKernels.h"

#include <array>

namespace imaging {

struct ColorMatrix {
    using Vector = std::array<double, 4>;

    // Each vector weighs (r, g, b, a); the identity by default.
    Vector red = {1, 0, 0, 0};
    Vector green = {0, 1, 0, 0};
    Vector blue = {0, 0, 1, 0};
    Vector alpha = {0, 0, 0, 1};
    Vector bias = {0, 0, 0, 0};

    bool operator==(const ColorMatrix&) const = default;
};

// Each pixel (r, g, b, a), un-premultiplied, becomes (red · p + bias.r, …,
// alpha · p + bias.a), each clamped to 0…1, premultiplied again. The extent
// is kept. A matrix with a value that is not a finite number leaves the
// image as it is.
Image colorMatrix(const Image& image, const ColorMatrix& matrix);
// The same per row of pixels, for filters that run it inside a pass of
// their own; an empty function for a matrix that leaves images as they are.
ColorRowFunction colorMatrixFunction(const ColorMatrix& matrix);

} // namespace imaging
