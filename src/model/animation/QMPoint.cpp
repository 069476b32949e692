/*
 * Reads and writes points and sizes as JSON objects with two numeric keys, "x" and "y" or "w" and
 * "h", building a QJsonObject or writing straight to a stream; reading requires both keys.
 */
#include "model/animation/QMPoint.h"

#include "platform/json/JsonDecode.h"

#include <QJsonObject>

QJsonValue toJson(const QMPoint& point)
{
    return QJsonObject{{QStringLiteral("x"), point.x}, {QStringLiteral("y"), point.y}};
}

void writeJson(JsonStream& stream, const QMPoint& point)
{
    ObjectWriter(stream).member("x", point.x).member("y", point.y);
}

template <>
QMPoint fromJson<QMPoint>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const double x = json::required(obj, QLatin1String("x"), json::number);
    const double y = json::required(obj, QLatin1String("y"), json::number);
    return {x, y};
}

QJsonValue toJson(const QMSize& size)
{
    return QJsonObject{{QStringLiteral("w"), size.width}, {QStringLiteral("h"), size.height}};
}

// Height goes before width because QJsonObject keeps its keys sorted, so "h" precedes "w";
// swapping the calls would make this text differ from toJson().
void writeJson(JsonStream& stream, const QMSize& size)
{
    ObjectWriter(stream).member("h", size.height).member("w", size.width);
}

template <>
QMSize fromJson<QMSize>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const double w = json::required(obj, QLatin1String("w"), json::number);
    const double h = json::required(obj, QLatin1String("h"), json::number);
    return {w, h};
}
