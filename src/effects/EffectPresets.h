#pragma once

// The built-in presets of the video effects: for each effect, an ordered
// list of named parameter sets.

#include "effects/EffectDescriptor.h"

#include <vector>

namespace EffectPresets {

// The presets of the effect with exactly this identifier, in display order;
// empty for any other identifier.
std::vector<EffectPreset> presets(const QString& effectID);
// One preset.
EffectPreset p(const QString& name, EffectValues values);

} // namespace EffectPresets
