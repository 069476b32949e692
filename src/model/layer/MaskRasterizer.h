#pragma once

// Turns the masks of one layer at one time into a matte, a grey image of the
// layer's size that is white where the layer shows and black where it is cut
// away, and applies such a matte to the layer's image. Calls may run on any
// thread and in parallel. The last few mattes made are kept and given again
// for the same masks at the same size, so a mask that does not change is
// drawn once rather than on every frame.
//
// Hard-edged masks are drawn together into one grey bitmap, normal masks
// first and inverted ones last. As soon as one enabled mask is feathered,
// every enabled mask gets a bitmap of its own and the matte is combined
// strictly in list order: a normal mask takes the maximum with everything
// before it, an inverted one multiplies everything before it by its inverse.

#include "model/animation/QMTime.h"
#include "model/layer/LayerMask.h"
#include "platform/image/Image.h"

#include <QSizeF>

#include <optional>
#include <vector>

namespace MaskRasterizer {

// A mask counts as feathered when its feather is greater than this.
inline constexpr double featherThreshold = 0.01;
// No matte is made wider or taller than this many pixels.
inline constexpr int maximumMatteSide = 16384;

// The matte of the enabled masks of `masks` at `time` for a layer of
// `layerSize` pixels, drawn at `scale` matte pixels per layer pixel across
// and up (a layer worked on at a reduced preview size): extent (0, 0, W, H)
// with W and H the scaled width and height rounded half away from zero and
// at least 1; paths and feathers are scaled alike. No matte when no mask is
// enabled, when a size or scale is not finite (or the scale not positive)
// or would give a side above maximumMatteSide, or when the bitmap cannot be
// made.
std::optional<imaging::Image> image(const std::vector<LayerMask>& masks, const QMTime& time, const QSizeF& layerSize,
                                    const QSizeF& scale = QSizeF(1, 1));

// `image` seen through `matte`: the matte is moved so that its lower-left
// corner meets the image's, and the image is blended over transparency
// through it. White keeps the image, black (and anywhere outside the matte)
// leaves it transparent.
imaging::Image apply(const imaging::Image& matte, const imaging::Image& image);

} // namespace MaskRasterizer
