#pragma once

// Compositing of one image with another on premultiplied pixels, each image
// reading transparent outside its extent. Results cover the bounding
// rectangle of both extents.

#include "platform/image/AffineTransform.h"
#include "platform/image/Image.h"

#include <vector>

namespace imaging {

// `image` over `background` (source-over): image + background · (1 − image alpha).
Image sourceOverCompositing(const Image& image, const Image& background);
// background = sourceOverCompositing(image, background), written into the
// background's own pixels where it can (see compositeInto).
void sourceOverInto(Image& background, const Image& image);
// sourceOverInto(background, withOpacity(placed.image(), opacity)) with
// the same pixels, drawn straight into the background's pixels without a
// bitmap of the colour; only within `parts` (disjoint rectangles) are they
// drawn. The pixels of the placed extent outside them are left as they
// were: for parts that something opaque drawn next hides.
void sourceOverInto(Image& background, const PlacedColour& placed, double opacity, const std::vector<QRect>& parts);
// The sum of the two in every channel, alpha included, limited to 1: a
// brightening that leaves black (and transparency) neutral.
Image additionCompositing(const Image& image, const Image& background);
// background = additionCompositing(image, background), in place where it can.
void additionInto(Image& background, const Image& image);
// The dissolve from `image` to `target` at `time` (0…1, limited to it):
// image · (1 − time) + target · time in every channel. At either end it is
// that image itself; a time that is not a number gives the image.
Image dissolveTransition(const Image& image, const Image& target, double time);

// The per-pixel step of additionCompositing, for filters that run it inside
// a pass of their own: out[i] = image[i] + background[i], limited to 1.
void additionRow(const Pixel* image, const Pixel* background, Pixel* out, int count);

} // namespace imaging
