/*
 * Turns stored parameter values into plain numbers, flags and colours, and wraps the blur and
 * colour filters so that an empty result leaves the picture unchanged. The readers share one
 * lookup; their results are then bound into a filter for applyBlur() or passed to colorControls().
 */
#include "effects/EffectImageSteps.h"

#include "platform/image/ColorAdjust.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace EffectCatalog {

namespace {

const PropertyValue* entry(const EffectValues& values, const QString& id)
{
    const auto it = values.find(id);
    return it == values.end() ? nullptr : &it->second;
}

// Crops take whole pixels; a blur's reach is rounded outwards. Reaches far
// beyond any blur's own spread are cut down only so the rectangle arithmetic
// cannot overflow.
int reachInPixels(double reach)
{
    constexpr double largest = 1 << 20;
    // Negated so that NaN, which fails every comparison, gives 0 as well.
    if (!(reach > 0))
        return 0;
    // A reach of 12.3 becomes 13. The cut to 1048576 comes before the conversion to int, which
    // could not hold a huge value.
    return int(std::ceil(std::min(reach, largest)));
}

} // namespace

double doubleValue(const EffectValues& values, const QString& id, double fallback)
{
    const PropertyValue* value = entry(values, id);
    return value ? value->doubleValue().value_or(fallback) : fallback;
}

bool boolValue(const EffectValues& values, const QString& id, bool fallback)
{
    const PropertyValue* value = entry(values, id);
    return value ? value->boolValue().value_or(fallback) : fallback;
}

QMColor colorValue(const EffectValues& values, const QString& id, const QMColor& fallback)
{
    const PropertyValue* value = entry(values, id);
    return value ? value->colorValue().value_or(fallback) : fallback;
}

double scaledDouble(const EffectValues& values, const QString& id, double fallback, const EffectRenderContext& context)
{
    // At a render scale of 0.5 a stored 20 becomes 10; the fallback is scaled too.
    return doubleValue(values, id, fallback) * context.renderScale;
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

imaging::Image applyBlur(const BlurFilter& filter, const imaging::Image& input, bool spread, double reach)
{
    if (input.isEmpty())
        return input;
    const QRect extent = input.extent();
    // An infinite extent has no edge to spill over, so it is not enlarged. Without spread the
    // region is the extent taken before clamping, which holds the result to the original
    // rectangle.
    const imaging::Image output =
        spread ? filter(input, input.isInfinite() ? extent : imaging::Image::outset(extent, reachInPixels(reach)))
               : filter(input.clampedToExtent(), extent);
    return output.isEmpty() ? input : output;
}

imaging::Image colorControls(const imaging::Image& input, double brightness, double contrast, double saturation)
{
    if (std::abs(brightness) < 0.0001 && std::abs(contrast - 1) < 0.0001 && std::abs(saturation - 1) < 0.0001)
        return input;
    const imaging::Image output = imaging::colorControls(input, brightness, contrast, saturation);
    return output.isEmpty() ? input : output;
}

} // namespace EffectCatalog
