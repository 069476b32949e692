#pragma once

// Colour-correction filters: per-pixel changes of colour that keep every
// pixel where it is and keep its alpha. They run on the sRGB-encoded values
// as they are stored (no linearisation). A setting that is not a finite
// number leaves the image as it is.

#include "platform/image/Image.h"

namespace imaging {

// On the un-premultiplied colour: saturation mixes each pixel with its
// Rec. 709 luma (0 grey, 1 unchanged, above 1 more colourful), then
// brightness is added, then contrast scales the distance from mid-grey 0.5.
Image colorControls(const Image& image, double brightness, double contrast, double saturation);
// Every colour channel times 2^ev (an exposure change of ev stops).
Image exposureAdjust(const Image& image, double ev);
// The hue turned by `radians`: the chroma (I, Q) of each pixel's YIQ form
// rotated about the grey axis, its luma Y kept.
Image hueAdjust(const Image& image, double radians);
// Adapts the white point: colours shot under the light of `neutral` are
// redrawn as if under `targetNeutral`. Each is (temperature in kelvin, tint),
// tint moving the white across the Planckian locus (positive towards
// magenta, negative towards green); the change is a Bradford adaptation
// between the two white points. Temperatures are limited to 1000…40000 K.
Image temperatureAndTint(const Image& image, double neutralTemperature, double neutralTint, double targetTemperature,
                         double targetTint);

} // namespace imaging
