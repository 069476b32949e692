/*
 * Hashes a browser folder and carries it to and from JSON under short keys, leaving the bookmark
 * key out when there is none.
 */
#include "model/project/BrowseFolder.h"

#include "platform/json/JsonBytes.h"

#include <QJsonObject>

void BrowseFolder::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(path);
    h.add(bookmark);
}

QJsonValue toJson(const BrowseFolder& folder)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("id"), json::fromUuid(folder.id));
    obj.insert(QStringLiteral("n"), folder.name);
    obj.insert(QStringLiteral("p"), folder.path);
    if (folder.bookmark)
        obj.insert(QStringLiteral("bm"), json::fromBytes(*folder.bookmark));
    return obj;
}

template <>
BrowseFolder fromJson<BrowseFolder>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    // Every field is given here, so the default initialiser of `id` does not run and a stored
    // folder keeps its identifier. The initialisers must follow the declaration order.
    return BrowseFolder{
        .id = json::required(obj, QLatin1String("id"), json::uuid),
        .name = json::required(obj, QLatin1String("n"), json::string),
        .path = json::required(obj, QLatin1String("p"), json::string),
        .bookmark = json::optional(obj, QLatin1String("bm"), json::bytes),
    };
}
