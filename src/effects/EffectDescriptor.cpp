/*
 * Supplies the factories that parameter lists are written with, and the step from an effect type
 * to a stored instance. Each factory pairs a default value of one kind with the matching editor,
 * and makeInstance() turns those defaults into properties keyed by parameter identifier.
 */
#include "effects/EffectDescriptor.h"

QString symbolName(EffectCategory category)
{
    switch (category) {
    case EffectCategory::blur:
        return QStringLiteral("drop");
    case EffectCategory::color:
        return QStringLiteral("paintpalette");
    case EffectCategory::stylize:
        return QStringLiteral("paintbrush.pointed");
    case EffectCategory::keying:
        return QStringLiteral("viewfinder");
    }
    // Reached only by a value outside the enumeration, since the switch names each enumerator.
    return {};
}

EffectParameterDescriptor EffectParameterDescriptor::slider(const QString& id, const QString& name, double value,
                                                            double minimum, double maximum, bool scalesWithResolution)
{
    return {id, name, PropertyValue::fromDouble(value), Editor::slider(minimum, maximum), scalesWithResolution};
}

EffectParameterDescriptor EffectParameterDescriptor::angle(const QString& id, const QString& name, double value)
{
    return {id, name, PropertyValue::fromDouble(value), Editor::angle()};
}

EffectParameterDescriptor EffectParameterDescriptor::toggle(const QString& id, const QString& name, bool value)
{
    return {id, name, PropertyValue::fromBool(value), Editor::toggle()};
}

EffectParameterDescriptor EffectParameterDescriptor::color(const QString& id, const QString& name,
                                                           const QMColor& value)
{
    return {id, name, PropertyValue::fromColor(value), Editor::color()};
}

const EffectParameterDescriptor* EffectDescriptor::parameter(const QString& id) const
{
    // The pointer returned refers into this descriptor's own vector, so it lasts only while that
    // vector is unchanged.
    for (const auto& p : parameters) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

EffectInstance::Parameters EffectDescriptor::makeDefaultParameters() const
{
    EffectInstance::Parameters result;
    for (const auto& p : parameters)
        result.emplace(p.id, AnimatedProperty(p.defaultValue));
    return result;
}

EffectInstance EffectDescriptor::makeInstance() const
{
    // The instance carries the effect's identifier, not its image function; EffectStack finds the
    // function again through the catalog when it draws.
    return EffectInstance(id, true, makeDefaultParameters(), QUuid::createUuid());
}
