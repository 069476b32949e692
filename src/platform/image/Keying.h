#pragma once

// Keys: colour kernels that make part of a picture transparent by its
// colour. Each sees a pixel's straight (un-premultiplied) colour R, G, B with
// its alpha A, computes a matte value α from 0 to 1 and writes
// (R, G, B, A · α): the colour stays and only the coverage changes, so the
// stored, premultiplied pixel has all four channels multiplied by α.
//
// smoothstep(e0, e1, x) = u² · (3 − 2u) with u = (x − e0) / (e1 − e0)
// limited to 0…1; when e1 does not exceed e0 it is a hard step: 0 up to e0,
// 1 beyond it.

#include "platform/image/Image.h"

namespace imaging {

// The colour a chroma key removes, as straight 0…1 components.
struct KeyColor {
    double red = 0;
    double green = 0;
    double blue = 0;
};

// α = smoothstep(threshold, threshold + softness, d), d the Euclidean
// distance of (R, G, B) from `key`; 1 − α with `invert`. Colours within the
// threshold of the key vanish, those beyond threshold + softness stay.
Image chromaKey(const Image& image, KeyColor key, double threshold, double softness, bool invert);

// α = smoothstep(threshold − softness, threshold + softness, L), L the
// Rec. 709 luma 0.2126 R + 0.7152 G + 0.0722 B, when `keyOutDarker` (dark
// pixels vanish); 1 − that when not (bright pixels vanish).
Image lumaKey(const Image& image, double threshold, double softness, bool keyOutDarker);

} // namespace imaging
