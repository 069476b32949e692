/*
 * Assembles the effect list on the first call to all() and answers lookups from it. index() maps
 * each identifier to an address inside that list, so descriptor() hands out pointers into shared
 * static storage. descriptors() scans the list instead and returns copies.
 */
#include "effects/EffectCatalog.h"

#include "effects/EffectPresets.h"
#include "effects/StylizeEffects.h"

#include <QHash>

namespace EffectCatalog {

namespace {

const QHash<QString, const EffectDescriptor*>& index()
{
    static const QHash<QString, const EffectDescriptor*> byID = [] {
        QHash<QString, const EffectDescriptor*> result;
        // Storing addresses works because all() returns a static const vector, which is not
        // resized once built.
        for (const EffectDescriptor& effect : all())
            result.insert(effect.id, &effect);
        return result;
    }();
    return byID;
}

} // namespace

const std::vector<EffectDescriptor>& all()
{
    static const std::vector<EffectDescriptor> effects = [] {
        std::vector<EffectDescriptor> result = {gaussianBlur(), directionalBlur(), sharpen(),    brightness(),
                                                contrast(),     exposure(),        saturation(), hue(),
                                                temperature(),  blackAndWhite()};
        // The loop keeps the returned temporary vector alive, so its elements can be moved out
        // instead of copied.
        for (EffectDescriptor& effect : stylizeAndKeyingEffects())
            result.push_back(std::move(effect));
        for (EffectDescriptor& effect : result)
            effect.presets = EffectPresets::presets(effect.id);
        return result;
    }();
    return effects;
}

const EffectDescriptor* descriptor(const QString& id)
{
    return index().value(id, nullptr);
}

std::vector<EffectDescriptor> descriptors(EffectCategory category)
{
    std::vector<EffectDescriptor> result;
    for (const EffectDescriptor& effect : all()) {
        if (effect.category == category)
            result.push_back(effect);
    }
    return result;
}

} // namespace EffectCatalog
