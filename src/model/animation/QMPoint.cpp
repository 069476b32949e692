#include "model/animation/QMPoint.h"

#include "platform/json/JsonDecode.h"

#include <QJsonObject>

QJsonValue toJson(const QMPoint& point)
{
    return QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

template <>
QMPoint fromJson<QMPoint>(const QJsonValue& json)
{
    const QJsonObject obj = json::object(json);
    const double x = json::required(obj, QLatin1String("x"), json::number);
    const double y = json::required(obj, QLatin1String("y"), json::number);
    return {x, y};
}

QJsonValue toJson(const QMSize& size)
{
    return QJsonObject{{QStringLiteral("w"), size.width}, {QStringLiteral("h"), size.height}};
}

template <>
QMSize fromJson<QMSize>(const QJsonValue& json)
{
    const QJsonObject obj = json::object(json);
    const double w = json::required(obj, QLatin1String("w"), json::number);
    const double h = json::required(obj, QLatin1String("h"), json::number);
    return {w, h};
}
