/*
 * Turns a track into a small JSON object and back; both functions must use the same short keys, or
 * a stored value would read back as its default.
 */
#include "model/project/SequenceTrack.h"

#include <QJsonObject>

QJsonValue toJson(const SequenceTrack& track)
{
    return QJsonObject{
        {QStringLiteral("id"), json::fromUuid(track.id)},
        {QStringLiteral("n"), track.name},
        {QStringLiteral("m"), track.isMuted},
        {QStringLiteral("l"), track.isLocked},
    };
}

template <>
SequenceTrack fromJson<SequenceTrack>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    QString name = json::optional(obj, QLatin1String("n"), json::string).value_or(QStringLiteral("Track"));
    const bool isMuted = json::optional(obj, QLatin1String("m"), json::boolean).value_or(false);
    const bool isLocked = json::optional(obj, QLatin1String("l"), json::boolean).value_or(false);
    // Without the stored id the constructor would make a random one, and clips naming this track
    // would lose it.
    return SequenceTrack(std::move(name), isMuted, isLocked, id);
}
