#pragma once

// The five easings the panels offer for a selection of keyframes. They are
// only choices in the panels: nothing stores them.

#include "model/animation/Easing.h"

#include <QString>

#include <optional>

// Declaration order is the order in which the panels list them.
enum class EasingPreset { easyEase, easeIn, easeOut, linear, hold };

template <>
struct EnumTraits<EasingPreset> {
    static constexpr EnumCase<EasingPreset> cases[] = {
        {EasingPreset::easyEase, "easyEase", "Easy Ease"},
        {EasingPreset::easeIn, "easeIn", "Ease In"},
        {EasingPreset::easeOut, "easeOut", "Ease Out"},
        {EasingPreset::linear, "linear", "Linear"},
        {EasingPreset::hold, "hold", "Hold"},
    };
};

// The identity the panels key their buttons and menu items by: the raw name.
inline QString id(EasingPreset preset)
{
    return rawValue(preset);
}
// Name of the icon on the preset's button.
QString symbolName(EasingPreset preset);
// The interpolation mode of the same name.
InterpolationMode mode(EasingPreset preset);
// The handles the preset imposes: the smooth curve for easyEase; none for
// the others, which leave a keyframe's stored handles as they are.
std::optional<BezierHandles> handles(EasingPreset preset);
