/*
 * Hashes an effect and moves it to and from JSON, walking the parameter map in key order both ways
 * out. The reader builds the whole map before it calls the constructor; a missing switch or
 * parameter object falls back to enabled or empty, while both identifiers are required.
 */
#include "model/layer/EffectInstance.h"

#include <QJsonObject>

#include <algorithm>

bool EffectInstance::isAnimated() const
{
    return std::any_of(parameters.begin(), parameters.end(),
                       [](const auto& entry) { return entry.second.isAnimated(); });
}

void EffectInstance::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(effectID);
    h.add(isEnabled);
    // The count goes in ahead of the entries, so the end of one map cannot blend into whatever is
    // hashed after it.
    h.add(quint64(parameters.size()));
    for (const auto& [name, property] : parameters) {
        h.add(name);
        h.add(property);
    }
}

QJsonValue toJson(const EffectInstance& effect)
{
    QJsonObject parameters;
    for (const auto& [name, property] : effect.parameters)
        parameters.insert(name, toJson(property));

    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(effect.id));
    obj.insert(QStringLiteral("e"), effect.effectID);
    obj.insert(QStringLiteral("on"), effect.isEnabled);
    obj.insert(QStringLiteral("p"), parameters);
    return obj;
}

namespace {

EffectInstance::Parameters parametersFromJson(const json::Value& json)
{
    const json::Object obj = json::object(json);
    EffectInstance::Parameters parameters;
    for (const auto& [key, value] : obj.members())
        parameters.emplace(key, json::member(value, key, fromJson<AnimatedProperty>));
    return parameters;
}

} // namespace

template <>
EffectInstance fromJson<EffectInstance>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    QString effectID = json::required(obj, QLatin1String("e"), json::string);
    const auto isEnabled = json::optional(obj, QLatin1String("on"), json::boolean);
    auto parameters = json::optional(obj, QLatin1String("p"), parametersFromJson);
    // The stored identifier must be passed on: the constructor's default would create a fresh one,
    // and the loaded effect would no longer equal the saved one.
    return EffectInstance(std::move(effectID), isEnabled.value_or(true),
                          std::move(parameters).value_or(EffectInstance::Parameters()), id);
}
