#pragma once

// The fixed list of built-in video effects, in catalog order, with lookups by
// identifier and by category. Everything here is built once, on first use,
// and never changes afterwards, so it may be read from any thread.

#include "effects/EffectDescriptor.h"

#include <vector>

namespace EffectCatalog {

// Every built-in effect in catalog order, each with its presets attached.
const std::vector<EffectDescriptor>& all();
// The effect with exactly this identifier (letter case included), or null.
const EffectDescriptor* descriptor(const QString& id);
// The effects of one category, in catalog order.
std::vector<EffectDescriptor> descriptors(EffectCategory category);

// The "Spread Outside Box" toggle shared by the two blurs (off by default).
const EffectParameterDescriptor& spreadParameter();

// The blur, sharpen and colour-correction effects, without presets.
const EffectDescriptor& gaussianBlur();
const EffectDescriptor& directionalBlur();
const EffectDescriptor& sharpen();
const EffectDescriptor& brightness();
const EffectDescriptor& contrast();
const EffectDescriptor& exposure();
const EffectDescriptor& saturation();
const EffectDescriptor& hue();
const EffectDescriptor& temperature();
const EffectDescriptor& blackAndWhite();

} // namespace EffectCatalog
