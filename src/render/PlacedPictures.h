#pragma once

// Pictures placed in the frame (moved, scaled, turned) as
// imaging::transformed() places them, remembered for the next frames: a
// still, a title or a logo that neither changes nor moves is resampled once,
// not on every frame of playback or export. A picture is remembered only
// when it comes again, so footage (new pixels every frame) is never kept.
// Safe to call from any thread.

#include "platform/image/Image.h"

#include <QRect>
#include <QTransform>

namespace PlacedPictures {

// imaging::transformed(image, placement, clip), the same pixels.
imaging::Image placed(const imaging::Image& image, const QTransform& placement, const QRect& clip);

} // namespace PlacedPictures
