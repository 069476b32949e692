#include "platform/image/Keying.h"

#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>

namespace imaging {

namespace {

// A smoothstep from `edge` over `1 / scale`, then flipped when `flip` is 1:
// α = flip + (1 − 2 · flip) · smoothstep. No width at all makes the scale so
// large that the ramp is a step.
struct Ramp {
    float edge = 0;
    float scale = 0;
    float flip = 0;

    Ramp(double e0, double e1, bool flipped)
        : edge(float(e0)), scale(e1 > e0 ? float(std::min(1 / (e1 - e0), 1e30)) : 1e30f), flip(flipped ? 1.0f : 0.0f)
    {
    }
};

[[gnu::always_inline]] inline float rampAt(float edge, float scale, float flip, float x)
{
    // Limited to 0…1 so that a value that is not a number becomes 0.
    const float u = std::min(1.0f, std::max(0.0f, (x - edge) * scale));
    const float step = u * u * (3 - 2 * u);
    return flip + (1 - 2 * flip) * step;
}

// Every stored channel times α, rounded once.
[[gnu::always_inline]] inline Pixel scaled(Pixel p, float alpha)
{
    return makePixel(int(float(redOf(p)) * alpha + 0.5f), int(float(greenOf(p)) * alpha + 0.5f),
                     int(float(blueOf(p)) * alpha + 0.5f), int(float(alphaOf(p)) * alpha + 0.5f));
}

// α from the straight colour's distance to the key colour.
QM_VECTOR_KERNEL
void chromaKeyRow(const Pixel* in, Pixel* out, int count, KeyColor key, const Ramp& ramp)
{
    const float kr = float(key.red), kg = float(key.green), kb = float(key.blue);
    const float edge = ramp.edge, scale = ramp.scale, flip = ramp.flip;
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float inverse = 1.0f / float(std::max(a, 1)); // a transparent pixel is all zeros
        const float dr = float(redOf(p)) * inverse - kr;
        const float dg = float(greenOf(p)) * inverse - kg;
        const float db = float(blueOf(p)) * inverse - kb;
        out[i] = scaled(p, rampAt(edge, scale, flip, std::sqrt(dr * dr + dg * dg + db * db)));
    }
}

// α from the straight colour's Rec. 709 luma.
QM_VECTOR_KERNEL
void lumaKeyRow(const Pixel* in, Pixel* out, int count, const Ramp& ramp)
{
    const float edge = ramp.edge, scale = ramp.scale, flip = ramp.flip;
    for (int i = 0; i < count; ++i) {
        const Pixel p = in[i];
        const int a = alphaOf(p);
        const float inverse = 1.0f / float(std::max(a, 1)); // a transparent pixel is all zeros
        const float luma =
            (0.2126f * float(redOf(p)) + 0.7152f * float(greenOf(p)) + 0.0722f * float(blueOf(p))) * inverse;
        out[i] = scaled(p, rampAt(edge, scale, flip, luma));
    }
}

} // namespace

Image chromaKey(const Image& image, KeyColor key, double threshold, double softness, bool invert)
{
    const Ramp ramp(threshold, threshold + softness, invert);
    return applyColorFunction(
        image, [key, ramp](const Pixel* in, Pixel* out, int count) { chromaKeyRow(in, out, count, key, ramp); });
}

Image lumaKey(const Image& image, double threshold, double softness, bool keyOutDarker)
{
    const Ramp ramp(threshold - softness, threshold + softness, !keyOutDarker);
    return applyColorFunction(image,
                              [ramp](const Pixel* in, Pixel* out, int count) { lumaKeyRow(in, out, count, ramp); });
}

} // namespace imaging
