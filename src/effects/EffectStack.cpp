#include "effects/EffectStack.h"

#include "effects/EffectCatalog.h"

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
    for (const EffectParameterDescriptor& parameter : descriptor.parameters) {
        const auto it = instance.parameters.find(parameter.id);
        values.emplace(parameter.id,
                       it != instance.parameters.end() ? it->second.valueAt(time) : parameter.defaultValue);
    }
    return values;
}

bool containsAnimation(const std::vector<EffectInstance>& effects)
{
    for (const EffectInstance& instance : effects) {
        if (instance.isEnabled && instance.isAnimated())
            return true;
    }
    return false;
}

} // namespace EffectStack
