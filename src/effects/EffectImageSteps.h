#pragma once

// What the catalog's image functions share: the readers through which they
// take their values (falling back to the effect's own default for a missing
// value or one of the wrong kind) and the image steps common to several
// effects.

#include "effects/EffectDescriptor.h"

#include <functional>

namespace EffectCatalog {

// The entry as a number (an integer converted, a flag as 1 or 0), else `fallback`.
double doubleValue(const EffectValues& values, const QString& id, double fallback);
// The entry as a flag (a number is on when not zero), else `fallback`.
bool boolValue(const EffectValues& values, const QString& id, bool fallback);
// The entry as a colour, else `fallback`.
QMColor colorValue(const EffectValues& values, const QString& id, const QMColor& fallback);
// doubleValue times the render scale: a distance in output pixels.
double scaledDouble(const EffectValues& values, const QString& id, double fallback,
                    const EffectRenderContext& context);

// The reach of an effect that reads each pixel alone.
inline double pointwiseReach(const EffectValues&, const EffectRenderContext&)
{
    return 0;
}

// A filter that gives nothing leaves the picture as it was.
inline imaging::Image orInput(const imaging::Image& output, const imaging::Image& input)
{
    return output.isEmpty() ? input : output;
}

// Stored angles are degrees; filters take radians.
double radians(double degrees);

// A blur filter with its settings fixed: the blurred input, computed over
// `region` only.
using BlurFilter = std::function<imaging::Image(const imaging::Image& input, const QRect& region)>;

// Runs a blur the way both blur effects and the glow do. With `spread` the
// blur may spill up to `reach` output pixels beyond the input's extent;
// without it the input's edge pixels repeat outwards, so the picture keeps
// its rectangle and its edges do not fade. No output gives the input.
imaging::Image applyBlur(const BlurFilter& filter, const imaging::Image& input, bool spread, double reach);

// Brightness, contrast and saturation together; the input untouched when all
// three are neutral (within 0.0001).
imaging::Image colorControls(const imaging::Image& input, double brightness = 0, double contrast = 1,
                             double saturation = 1);

} // namespace EffectCatalog
