/*
 * Evaluates a mask's outline and feather at a given time and converts the mask to and from JSON.
 * Reading stores the path property as it came, without checking that it holds a mask path;
 * pathValueAt() deals with other kinds of value when it is asked. Both evaluators return plain
 * values and leave the mask unchanged.
 */
#include "model/layer/LayerMask.h"

#include <QJsonObject>

#include <algorithm>

LayerMask::LayerMask(const MaskPath& path, QString name, bool isEnabled, bool inverted, QUuid id)
    : id(id), name(std::move(name)), isEnabled(isEnabled), inverted(inverted), path(PropertyValue::fromMaskPath(path)),
      feather(AnimatedProperty::fromDouble(0))
{
}

double LayerMask::featherValueAt(const QMTime& t) const
{
    // Zero goes first because std::max returns its first argument when the comparison fails, so a
    // NaN feather also gives 0. A feather of -3 gives 0, and 2.5 stays 2.5.
    return std::max(0.0, feather.doubleValueAt(t, 0));
}

MaskPath LayerMask::pathValueAt(const QMTime& t) const
{
    const PropertyValue value = path.valueAt(t);
    if (const MaskPath* animated = value.maskPathIf())
        return *animated;
    if (const MaskPath* constant = path.baseValue.maskPathIf())
        return *constant;
    return MaskPath(true);
}

QJsonValue toJson(const LayerMask& mask)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(mask.id));
    obj.insert(QStringLiteral("n"), mask.name);
    obj.insert(QStringLiteral("en"), mask.isEnabled);
    obj.insert(QStringLiteral("inv"), mask.inverted);
    obj.insert(QStringLiteral("p"), toJson(mask.path));
    obj.insert(QStringLiteral("f"), toJson(mask.feather));
    return obj;
}

template <>
LayerMask fromJson<LayerMask>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    const auto name = json::optional(obj, QLatin1String("n"), json::string);
    const auto isEnabled = json::optional(obj, QLatin1String("en"), json::boolean);
    const auto inverted = json::optional(obj, QLatin1String("inv"), json::boolean);
    AnimatedProperty path = json::required(obj, QLatin1String("p"), fromJson<AnimatedProperty>);
    auto feather = json::optional(obj, QLatin1String("f"), fromJson<AnimatedProperty>);

    // The constructor takes only a MaskPath, so an empty one holds the place until the stored
    // property, keyframes included, replaces it. Passing the stored id keeps the default argument
    // from creating a new one.
    LayerMask mask(MaskPath(true), name.value_or(QStringLiteral("Mask")), isEnabled.value_or(true),
                   inverted.value_or(false), id);
    mask.path = std::move(path);
    if (feather)
        mask.feather = std::move(*feather);
    return mask;
}
