#include "platform/image/Posterize.h"

#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// Each colour channel, un-premultiplied, snapped to the nearest of the
// levels 0, 1/steps, 2/steps … (none above 1) and premultiplied again.
QM_VECTOR_KERNEL
void posterizeRow(const Pixel* in, Pixel* out, int count, float steps)
{
    const float inverseSteps = 1 / steps;
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float alpha = float(a);
        // A transparent pixel is all zeros, whatever the divisor.
        const float scale = steps / float(std::max(a, 1));
        const float r = std::min(std::floor(float(redOf(p)) * scale + 0.5f) * inverseSteps, 1.0f) * alpha;
        const float g = std::min(std::floor(float(greenOf(p)) * scale + 0.5f) * inverseSteps, 1.0f) * alpha;
        const float b = std::min(std::floor(float(blueOf(p)) * scale + 0.5f) * inverseSteps, 1.0f) * alpha;
        out[i] = makePixel(int(r + 0.5f), int(g + 0.5f), int(b + 0.5f), a);
    }
}

} // namespace

Image colorPosterize(const Image& image, double levels)
{
    if (!(std::isfinite(levels) && levels > 1))
        return image;
    const float steps = float(levels - 1);
    return applyColorFunction(
        image, [steps](const Pixel* in, Pixel* out, int count) { posterizeRow(in, out, count, steps); });
}

} // namespace imaging
