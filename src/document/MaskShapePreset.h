#pragma once

// The outline a new mask starts with; the mask covers the layer's bounds.

#include "model/animation/EnumTraits.h"

enum class MaskShapePreset { rectangle, ellipse };

template <>
struct EnumTraits<MaskShapePreset> {
    static constexpr EnumCase<MaskShapePreset> cases[] = {
        {MaskShapePreset::rectangle, "rectangle", "Rectangle"},
        {MaskShapePreset::ellipse, "ellipse", "Ellipse"},
    };
};
