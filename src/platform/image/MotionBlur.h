#pragma once

// Motion blur: the image as a camera sees it while moving along a straight
// line. Each output pixel is the even average of the input along the segment
// from −radius to +radius in the direction `angle` (radians, counter-clockwise
// from the x axis, y up), on premultiplied pixels: taps one pixel apart, read
// bilinearly, the two end taps weighted by the part of their pixel-wide slot
// that lies within the segment. A finite image's extent grows by about the
// radius along that direction only.

#include "platform/image/Image.h"

namespace imaging {

// Radii above this act as this: the work follows the radius, and radii
// come from stored, untrusted data.
inline constexpr double maximumMotionBlurRadius = 1000;

// A radius that is not positive, or an angle or radius that is not a number,
// leaves the image as it is. A constant colour stays itself.
Image motionBlur(const Image& image, double radius, double angle);
// motionBlur(image, radius, angle).cropped(region), without the work
// outside `region`.
Image motionBlur(const Image& image, double radius, double angle, const QRect& region);

} // namespace imaging
