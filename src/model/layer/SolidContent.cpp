/*
 * Carries a solid layer's colour and size to and from JSON.
 */
#include "model/layer/SolidContent.h"

#include <QJsonObject>

QJsonValue toJson(const SolidContent& solid)
{
    return QJsonObject{
        {QStringLiteral("color"), toJson(solid.color)},
        {QStringLiteral("size"), toJson(solid.size)},
    };
}

template <>
SolidContent fromJson<SolidContent>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Both values are read before the object is made, since SolidContent has no default
    // constructor to fill in afterwards.
    const QMColor color = json::required(obj, QLatin1String("color"), fromJson<QMColor>);
    const QMSize size = json::required(obj, QLatin1String("size"), fromJson<QMSize>);
    return SolidContent(color, size);
}
