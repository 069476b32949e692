#pragma once

// Runs a layer's effects over its picture for one frame, first effect first,
// each with its parameters evaluated at the frame time.

#include "effects/EffectDescriptor.h"

#include <optional>
#include <vector>

namespace EffectStack {

// The picture after every enabled effect of `effects` that the catalog
// knows, in list order; the others are skipped.
imaging::Image apply(const std::vector<EffectInstance>& effects, const imaging::Image& input,
                     const EffectRenderContext& context);
// One value per parameter of `descriptor`: the instance's property at `time`,
// or the parameter's default when the instance has none. Stored values,
// without the render scale.
EffectValues resolvedValues(const EffectInstance& instance, const EffectDescriptor& descriptor, const QMTime& time);
// How far the enabled effects of the list together read around a pixel, in
// output pixels; none when one of them does not say.
std::optional<int> reach(const std::vector<EffectInstance>& effects, const EffectRenderContext& context);
// Whether an enabled effect of the list has keyframes.
bool containsAnimation(const std::vector<EffectInstance>& effects);

} // namespace EffectStack
