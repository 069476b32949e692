#pragma once

// The separable blend modes: a layer drawn over what lies beneath it with a
// blend function of the two colours. Normal drawing (source-over) and add
// are in Compositing.h.

#include "platform/image/Image.h"

namespace imaging {

enum class BlendKernel { multiply, screen, overlay, softLight, hardLight, darken, lighten, difference };

// `source` blended over `backdrop`. With straight colours Cs, Cb and alphas
// as, ab, the premultiplied result colour is
//     (1 − ab) · Cs · as + (1 − as) · Cb · ab + as · ab · B(Cb, Cs)
// and its alpha as + ab − as · ab: the backdrop shows where the source is
// transparent and the source where the backdrop is. B is the blend function
// of the kernel, on the sRGB-encoded values as they are (no linearising):
//     multiply    Cb · Cs
//     screen      Cb + Cs − Cb · Cs
//     hardLight   Cs ≤ ½: Cb · 2Cs;  else screen(Cb, 2Cs − 1)
//     overlay     hardLight with the two swapped
//     softLight   Cs ≤ ½: Cb − (1 − 2Cs) · Cb · (1 − Cb);
//                 else Cb + (2Cs − 1) · (D(Cb) − Cb), where D(Cb) is
//                 ((16Cb − 12) · Cb + 4) · Cb up to Cb = ¼ and √Cb above
//     darken      min(Cb, Cs);  lighten  max(Cb, Cs);  difference  |Cb − Cs|
// Each channel is rounded once, from exact integer sums (soft light from
// floats). The result covers the bounding rectangle of both extents. When
// either image is infinite (a constant background, a clamped image) so is
// the result: a constant when both are constants, otherwise the blend over
// the finite part whose edges repeat outwards, which is what every pixel
// beyond it is.
Image blended(const Image& source, const Image& backdrop, BlendKernel kernel);
// backdrop = blended(source, backdrop, kernel), written into the backdrop's
// own pixels where it can (see compositeInto).
void blendInto(Image& backdrop, const Image& source, BlendKernel kernel);

} // namespace imaging
