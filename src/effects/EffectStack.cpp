/*
 * Feeds a picture through a list of effect instances and works out how much surrounding input that
 * takes. apply() and reach() skip the same instances and evaluate the rest at the context's time
 * through resolvedValues(). Their skip conditions must stay alike, or the reach would describe a
 * different chain from the one drawn.
 */
#include "effects/EffectStack.h"

#include "effects/EffectCatalog.h"

#include <cmath>

namespace EffectStack {

imaging::Image apply(const std::vector<EffectInstance>& effects, const imaging::Image& input,
                     const EffectRenderContext& context)
{
    imaging::Image image = input;
    for (const EffectInstance& instance : effects) {
        if (!instance.isEnabled)
            continue;
        const EffectDescriptor* descriptor = EffectCatalog::descriptor(instance.effectID);
        if (!descriptor || !descriptor->apply)
            continue;
        image = descriptor->apply(image, resolvedValues(instance, *descriptor, context.time), context);
    }
    return image;
}

EffectValues resolvedValues(const EffectInstance& instance, const EffectDescriptor& descriptor, const QMTime& time)
{
    EffectValues values;
    // The descriptor drives the loop, so stored values under identifiers it does not declare are
    // left out.
    for (const EffectParameterDescriptor& parameter : descriptor.parameters) {
        const auto it = instance.parameters.find(parameter.id);
        values.emplace(parameter.id,
                       it != instance.parameters.end() ? it->second.valueAt(time) : parameter.defaultValue);
    }
    return values;
}

std::optional<int> reach(const std::vector<EffectInstance>& effects, const EffectRenderContext& context)
{
    // Reaches come from stored values; past this any region is the whole picture.
    constexpr double largest = 1 << 20;
    double total = 0;
    for (const EffectInstance& instance : effects) {
        if (!instance.isEnabled)
            continue;
        const EffectDescriptor* descriptor = EffectCatalog::descriptor(instance.effectID);
        if (!descriptor || !descriptor->apply)
            continue;
        if (!descriptor->reach)
            return std::nullopt;
        const double one = descriptor->reach(resolvedValues(instance, *descriptor, context.time), context);
        // Negated so that NaN counts as unknown, like a negative reach.
        if (!(one >= 0))
            return std::nullopt;
        // Reaches add up because each effect reads the output of the one before: 4.2 followed by
        // 10 gives 5 + 10 = 15.
        total += std::ceil(one);
        if (total > largest)
            return std::nullopt;
    }
    return int(total);
}

bool containsAnimation(const std::vector<EffectInstance>& effects)
{
    for (const EffectInstance& instance : effects) {
        // Keyframes on a disabled effect do not count, since apply() skips it.
        if (instance.isEnabled && instance.isAnimated())
            return true;
    }
    return false;
}

} // namespace EffectStack
