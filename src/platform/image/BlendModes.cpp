#include "platform/image/BlendModes.h"

#include "platform/image/Compositing.h"
#include "platform/image/PixelKernels.h"
#include "platform/image/VectorKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace imaging {

namespace {

// n / 255 rounded to nearest, for n in 0 … 255².
inline int divide255(int n)
{
    const int t = n + 128;
    return (t + (t >> 8)) >> 8;
}

// Every kernel below in one shape: `term(cs, as, cb, ab)` is as · ab · B(Cb, Cs)
// in units of 1/255², from the premultiplied channels cs, cb and the alphas
// as, ab (0 … 255), so that most blend functions need no division.
template <class Term>
inline void blendRow(const Pixel* source, const Pixel* backdrop, Pixel* out, int count, Term term)
{
    for (int i = 0; i < count; ++i) {
        const Pixel s = source[i];
        const Pixel b = backdrop[i];
        const int as = alphaOf(s);
        const int ab = alphaOf(b);
        const auto channel = [&](int cs, int cb) {
            const int n = cs * (255 - ab) + cb * (255 - as) + term(cs, as, cb, ab);
            return divide255(std::clamp(n, 0, 255 * 255));
        };
        out[i] = makePixel(channel(redOf(s), redOf(b)), channel(greenOf(s), greenOf(b)), channel(blueOf(s), blueOf(b)),
                           divide255(255 * as + 255 * ab - as * ab));
    }
}

// as · ab · hardLight(Cb, Cs): the source decides between multiplying and
// screening.
inline int hardLightTerm(int cs, int as, int cb, int ab)
{
    return 2 * cs <= as ? 2 * cs * cb : as * ab - 2 * (as - cs) * (ab - cb);
}

QM_VECTOR_KERNEL
void multiplyBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int, int cb, int) { return cs * cb; });
}

QM_VECTOR_KERNEL
void screenBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int as, int cb, int ab) { return cs * ab + cb * as - cs * cb; });
}

QM_VECTOR_KERNEL
void overlayBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int as, int cb, int ab) { return hardLightTerm(cb, ab, cs, as); });
}

QM_VECTOR_KERNEL
void hardLightBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, hardLightTerm);
}

QM_VECTOR_KERNEL
void darkenBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int as, int cb, int ab) { return std::min(cs * ab, cb * as); });
}

QM_VECTOR_KERNEL
void lightenBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int as, int cb, int ab) { return std::max(cs * ab, cb * as); });
}

QM_VECTOR_KERNEL
void differenceBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    blendRow(s, b, out, count, [](int cs, int as, int cb, int ab) { return std::abs(cs * ab - cb * as); });
}

// Soft light needs the straight colours, so it works in floats.
inline float softLight(float cb, float cs)
{
    if (cs <= 0.5f)
        return cb - (1 - 2 * cs) * cb * (1 - cb);
    const float d = cb <= 0.25f ? ((16 * cb - 12) * cb + 4) * cb : std::sqrt(cb);
    return cb + (2 * cs - 1) * (d - cb);
}

QM_VECTOR_KERNEL
void softLightBlendRow(const Pixel* s, const Pixel* b, Pixel* out, int count)
{
    for (int i = 0; i < count; ++i) {
        const int as = alphaOf(s[i]);
        const int ab = alphaOf(b[i]);
        // Where either is transparent the other shows unchanged.
        if (as == 0 || ab == 0) {
            out[i] = as == 0 ? b[i] : s[i];
            continue;
        }
        const float inverseS = 1.0f / float(as);
        const float inverseB = 1.0f / float(ab);
        const float both = float(as * ab);
        const auto term = [&](int cs, int, int cb, int) {
            const float blend = softLight(std::min(1.0f, float(cb) * inverseB), std::min(1.0f, float(cs) * inverseS));
            return int(both * blend + 0.5f);
        };
        blendRow(s + i, b + i, out + i, 1, term);
    }
}

CompositingKernel kernelOf(BlendKernel kernel)
{
    switch (kernel) {
    case BlendKernel::multiply:
        return multiplyBlendRow;
    case BlendKernel::screen:
        return screenBlendRow;
    case BlendKernel::overlay:
        return overlayBlendRow;
    case BlendKernel::softLight:
        return softLightBlendRow;
    case BlendKernel::hardLight:
        return hardLightBlendRow;
    case BlendKernel::darken:
        return darkenBlendRow;
    case BlendKernel::lighten:
        return lightenBlendRow;
    case BlendKernel::difference:
        return differenceBlendRow;
    }
    return nullptr;
}

} // namespace

Image blended(const Image& source, const Image& backdrop, BlendKernel kernel)
{
    const CompositingKernel row = kernelOf(kernel);
    // A value outside the enumeration (a newer file's mode, say) draws the
    // layer plainly rather than losing both images.
    if (!row)
        return sourceOverCompositing(source, backdrop);
    return applyCompositingKernel(source, backdrop, row);
}

void blendInto(Image& backdrop, const Image& source, BlendKernel kernel)
{
    const CompositingKernel row = kernelOf(kernel);
    if (!row)
        sourceOverInto(backdrop, source);
    else
        compositeInto(backdrop, source, row);
}

} // namespace imaging
