#pragma once

// The resolutions playback renders at, as fractions of the composition size:
// the viewer's resolution control lists them in this order.

#include "model/animation/EnumTraits.h"

enum class PreviewResolution { full, half, third, quarter };

template <>
struct EnumTraits<PreviewResolution> {
    static constexpr EnumCase<PreviewResolution> cases[] = {
        {PreviewResolution::full, "full", "Full"},
        {PreviewResolution::half, "half", "Half"},
        {PreviewResolution::third, "third", "Third"},
        {PreviewResolution::quarter, "quarter", "Quarter"},
    };
};

// The factor from composition pixels to rendered pixels: 1, 1/2, 1/3, 1/4.
double scale(PreviewResolution resolution);
