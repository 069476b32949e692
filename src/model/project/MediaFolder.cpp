/*
 * Hashes a library folder and converts it to and from JSON, under short keys that both directions
 * must spell alike.
 */
#include "model/project/MediaFolder.h"

#include "platform/json/JsonDates.h"

#include <QJsonObject>

// Covers the same fields as the defaulted operator==, so a new field has to be added here as well.
void MediaFolder::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(parentFolderID);
    h.add(dateCreated);
}

QJsonValue toJson(const MediaFolder& folder)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(folder.id));
    obj.insert(QStringLiteral("n"), folder.name);
    if (folder.parentFolderID)
        obj.insert(QStringLiteral("p"), json::fromUuid(*folder.parentFolderID));
    obj.insert(QStringLiteral("c"), json::fromDate(folder.dateCreated));
    return obj;
}

// A folder read without "p" lands at the top level. The other fields come from the file, never
// from the struct's defaults.
template <>
MediaFolder fromJson<MediaFolder>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    return MediaFolder{
        .id = json::required(obj, QLatin1String("id"), json::uuid),
        .name = json::required(obj, QLatin1String("n"), json::string),
        .parentFolderID = json::optional(obj, QLatin1String("p"), json::uuid),
        .dateCreated = json::required(obj, QLatin1String("c"), json::isoDateFromJson),
    };
}
