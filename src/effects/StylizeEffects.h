#pragma once

// The stylize and keying effects of the catalog, which follow the blur,
// sharpen and colour-correction effects.

#include "effects/EffectDescriptor.h"

#include <vector>

namespace EffectCatalog {

// The stylize and keying effects in catalog order, without presets.
std::vector<EffectDescriptor> stylizeAndKeyingEffects();

// Each of them, without presets.
const EffectDescriptor& minimax();
const EffectDescriptor& dropShadow();
const EffectDescriptor& cartoon();
const EffectDescriptor& mosaic();
const EffectDescriptor& findEdges();
const EffectDescriptor& posterize();
const EffectDescriptor& glow();
const EffectDescriptor& chromaKey();
const EffectDescriptor& lumaKey();

} // namespace EffectCatalog
