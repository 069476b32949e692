#pragma once

// A comic-book drawing: the picture's colours redrawn as a CMYK dot
// halftone, with dark ink outlines along its edges.

#include "platform/image/Image.h"

namespace imaging {

// The spacing of the halftone dots, in output pixels.
inline constexpr double comicDotPitch = 6;

// The straight colour of every pixel becomes the mix of cyan, magenta,
// yellow and black dots on screens of `comicDotPitch` pixels turned 15°,
// 75°, 0° and 45° (each dot's area following that ink's share of the
// pixel's colour), and is then darkened towards black where the edges of
// the picture (edges() at intensity 1) are strong. Alpha is kept, and so is
// a finite extent. The dots do not repeat, so an infinite image is drawn over
// `region` when one is given, else over its repeated rectangle only (nothing
// for a constant colour).
Image comicEffect(const Image& image);
Image comicEffect(const Image& image, const QRect& region);

} // namespace imaging
