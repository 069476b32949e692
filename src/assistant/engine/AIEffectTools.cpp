// The tools that put catalog effects on a layer, set their parameters and
// key a layer's transform. Values are stored as the model gave them (a
// slider's range belongs to its control), at composition time 0 with
// animation off for parameters, and snapped to the composition's frames for
// keyframes.

#include "assistant/engine/AITextForms.h"
#include "assistant/engine/AITools.h"
#include "effects/EffectCatalog.h"

#include <QJsonValue>
#include <QStringList>

#include <cmath>

namespace AIToolExecutor {

namespace {

// How many catalog identifiers an unknown effect's message offers.
constexpr size_t exampleEffectCount = 12;

// Offers the first twelve ids in the catalog's own order, or all of them when it holds fewer. Both
// texts go into one arg call, which fills the places together, so a "%2" inside the id the model
// sent stays as it is and is not taken for the second place.
QString unknownEffectMessage(const QString& effectID)
{
    QStringList examples;
    for (const EffectDescriptor& descriptor : EffectCatalog::all()) {
        if (size_t(examples.size()) == exampleEffectCount)
            break;
        examples.append(descriptor.id);
    }
    return QStringLiteral("Unknown effect_id '%1'. Examples: %2").arg(effectID, examples.join(QStringLiteral(", ")));
}

// A JSON number, or a flag as 1 or 0; nothing for any other value or a
// number that is not finite.
std::optional<double> jsonNumber(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    return std::nullopt;
}

// The parameter's new value read by the kind of its base value; nothing
// when the member has the wrong shape for that kind.
std::optional<PropertyValue> parameterValue(const PropertyValue& base, const QJsonObject& parameters,
                                            const QString& key)
{
    // A key that is absent reads as undefined, which is no object, so the point and colour cases
    // below give nothing for it.
    const QJsonValue member = parameters.value(key);
    // The kind of the value already held decides the shape wanted from the model, not the JSON
    // type it sent. For a point, {"x": 10, "y": 20} becomes (10, 20), while {"x": 10} or a bare 10
    // gives nothing.
    switch (base.kind()) {
    case PropertyValue::Kind::point: {
        if (!member.isObject())
            return std::nullopt;
        const std::optional<double> x = jsonNumber(member.toObject().value(QLatin1String("x")));
        const std::optional<double> y = jsonNumber(member.toObject().value(QLatin1String("y")));
        if (!x || !y)
            return std::nullopt;
        return PropertyValue::fromPoint(QMPoint(*x, *y));
    }
    case PropertyValue::Kind::color: {
        if (!member.isObject())
            return std::nullopt;
        const std::optional<QMColor> color = parseColor(member.toObject());
        return color ? std::optional(PropertyValue::fromColor(*color)) : std::nullopt;
    }
    case PropertyValue::Kind::bool_: {
        // Args looks a member up by its key, so it wraps the whole parameters object here and not
        // the single member.
        const std::optional<bool> flag = Args(parameters).flag(key);
        return flag ? std::optional(PropertyValue::fromBool(*flag)) : std::nullopt;
    }
    // Kinds other than the three above are read as one number and stored as a double.
    default: {
        const std::optional<double> number = Args(parameters).number(key);
        return number ? std::optional(PropertyValue::fromDouble(*number)) : std::nullopt;
    }
    }
}

// The transform channels a keyframe may be added to, by the name the model uses.
struct KeyframeProperty {
    const char* name;
    LayerTransform::Channel channel;
    // Decides which arguments addKeyframe reads: "x" and "y" when true, "value" when false.
    bool isPoint;
};

// addKeyframe spells these names out again in its error for an unknown property, so a new row
// needs that text changed too.
constexpr KeyframeProperty keyframeProperties[] = {
    {"position", LayerTransform::Channel::position, true},
    {"scale", LayerTransform::Channel::scale, true},
    {"anchorPoint", LayerTransform::Channel::anchorPoint, true},
    {"rotation", LayerTransform::Channel::rotation, false},
    {"opacity", LayerTransform::Channel::opacity, false},
};

// The match is exact. No easing at all, or a word such as "Linear" with a capital, gives
// easeInOut.
InterpolationMode easingMode(const std::optional<QString>& easing)
{
    if (easing == QStringLiteral("hold"))
        return InterpolationMode::hold;
    if (easing == QStringLiteral("linear"))
        return InterpolationMode::linear;
    return InterpolationMode::easeInOut;
}

} // namespace

// The catalog lookup comes before the mutation, so an unknown effect id throws with the document
// untouched. A known one is added after the effects the layer already has.
QString addEffect(const Args& args, const ToolContext& context)
{
    const QUuid layerID = args.uuid(QStringLiteral("layer_id"));
    const QString effectID = args.requireString(QStringLiteral("effect_id"));
    const EffectDescriptor* descriptor = EffectCatalog::descriptor(effectID);
    if (!descriptor)
        throw ToolError::message(unknownEffectMessage(effectID));
    // Reported whether or not the layer exists.
    EffectInstance instance = descriptor->makeInstance();
    // Taken before the edit so the reply can name it; the model passes this id back as
    // "effect_instance_id" to setEffectParameters.
    const QUuid instanceID = instance.id;
    mutate(context.document, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            composition.update(layerID, [&](Layer& layer) { layer.effects.push_back(instance); });
        });
    });
    return QStringLiteral("Added effect '%1' (%2) to layer %3.")
        .arg(descriptor->name, identifierText(instanceID), identifierText(layerID));
}

// Each member of "parameters" is handled by itself: one with an unknown key or a value of the
// wrong shape is passed over and the rest still apply. The reply names the instance and not the
// members that were taken.
QString setEffectParameters(const Args& args, const ToolContext& context)
{
    const QUuid layerID = args.uuid(QStringLiteral("layer_id"));
    const QUuid instanceID = args.uuid(QStringLiteral("effect_instance_id"));
    const std::optional<QJsonObject> parameters = args.object(QStringLiteral("parameters"));
    if (!parameters)
        throw ToolError::message(QStringLiteral("parameters object required"));
    mutate(context.document, [&](QMProject& project) {
        project.updateActiveComposition([&](Composition& composition) {
            composition.update(layerID, [&](Layer& layer) {
                const auto instance = std::find_if(layer.effects.begin(), layer.effects.end(),
                                                   [&](const EffectInstance& e) { return e.id == instanceID; });
                if (instance == layer.effects.end())
                    return;
                // Null when the catalog does not know the effect; then only parameters already
                // stored on the instance can change.
                const EffectDescriptor* descriptor = EffectCatalog::descriptor(instance->effectID);
                for (auto member = parameters->begin(); member != parameters->end(); ++member) {
                    const QString key = member.key();
                    AnimatedProperty property;
                    // A stored property is copied and goes before the catalog's default, which
                    // serves only for a parameter the instance has no entry for yet.
                    if (const auto stored = instance->parameters.find(key); stored != instance->parameters.end())
                        property = stored->second;
                    else if (const EffectParameterDescriptor* known =
                                 descriptor ? descriptor->parameter(key) : nullptr)
                        property = AnimatedProperty(known->defaultValue);
                    else
                        continue;
                    const std::optional<PropertyValue> value = parameterValue(property.baseValue, *parameters, key);
                    if (!value)
                        continue;
                    property.setValue(*value, QMTime::zero, false);
                    // Written back only once the value has been read, so a refused value neither
                    // alters a stored property nor leaves a default behind as a new entry.
                    instance->parameters[key] = std::move(property);
                }
            });
        });
    });
    return QStringLiteral("Updated parameters on effect %1.").arg(identifierText(instanceID));
}

// The arguments are read and checked before the mutation starts; the checks that need the project
// run inside it and throw from there, hence mutateThrowing.
QString addKeyframe(const Args& args, const ToolContext& context)
{
    const QUuid layerID = args.uuid(QStringLiteral("layer_id"));
    const QString name = args.requireString(QStringLiteral("property"));
    const KeyframeProperty* property = nullptr;
    for (const KeyframeProperty& candidate : keyframeProperties) {
        if (name == QLatin1String(candidate.name))
            property = &candidate;
    }
    if (!property)
        throw ToolError::message(
            QStringLiteral("Unknown property '%1'. Use position, scale, rotation, opacity or anchorPoint.").arg(name));
    const QMTime time = args.seconds(QStringLiteral("time_seconds")).value_or(QMTime::zero);

    PropertyValue value;
    if (property->isPoint) {
        const std::optional<double> x = args.number(QStringLiteral("x"));
        // Read only when x is present; either one missing ends in the same error.
        const std::optional<double> y = x ? args.number(QStringLiteral("y")) : std::nullopt;
        if (!x || !y)
            throw ToolError::message(QStringLiteral("%1 needs x and y.").arg(name));
        value = PropertyValue::fromPoint(QMPoint(*x, *y));
    } else {
        const std::optional<double> number = args.number(QStringLiteral("value"));
        if (!number)
            throw ToolError::message(QStringLiteral("%1 needs value.").arg(name));
        value = PropertyValue::fromDouble(*number);
    }
    const InterpolationMode mode = easingMode(args.string(QStringLiteral("easing")));

    mutateThrowing(context.document, [&](QMProject& project) {
        const Composition* active = project.activeComposition();
        if (!active)
            throw ToolError::message(QStringLiteral("No active composition."));
        // Here a missing layer is an error for the model, where addEffect reports its instance
        // regardless.
        if (!active->layer(layerID))
            throw ToolError::message(QStringLiteral("No layer with id %1.").arg(identifierText(layerID)));
        // Snapping needs the active composition's frame rate, so it waits until here. At 25 frames
        // per second frames lie 0.04 s apart, so a time of 0.05 s falls between two and is moved
        // onto a frame.
        const QMTime snapped = active->frameRate.snapped(time);
        project.updateActiveComposition([&](Composition& composition) {
            composition.update(layerID, [&](Layer& layer) {
                layer.transform[property->channel].upsertKeyframe(value, snapped, mode, std::nullopt);
            });
        });
    });
    // The time in the reply is the one asked for, before snapping: 0.05 in that example.
    return QStringLiteral("Keyframed %1 at %2s on layer %3.")
        .arg(name, shortestFloatText(time.seconds()), identifierText(layerID));
}

} // namespace AIToolExecutor
