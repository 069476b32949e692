/*
 * Converts a marker to and from JSON under four short keys, each of which the reader requires.
 */
#include "model/layer/Marker.h"

#include <QJsonObject>

QJsonValue toJson(const Marker& marker)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(marker.id));
    obj.insert(QStringLiteral("t"), toJson(marker.time));
    obj.insert(QStringLiteral("n"), marker.name);
    obj.insert(QStringLiteral("c"), toJson(marker.color));
    return obj;
}

template <>
Marker fromJson<Marker>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    const QMTime time = json::required(obj, QLatin1String("t"), fromJson<QMTime>);
    QString name = json::required(obj, QLatin1String("n"), json::string);
    const QMColor color = json::required(obj, QLatin1String("c"), fromJson<QMColor>);
    // The stored id is passed explicitly because the constructor would otherwise create a new one,
    // and the marker read back would not equal the one written.
    return Marker(time, std::move(name), color, id);
}
