/*
 * Reads one identifier out of a drag's payload: the format is looked up, its JSON parsed and one
 * string member taken, and any step that fails gives nullopt.
 */
#include "timeline/drops/TimelineDropPayloads.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace TimelineDropPayloads {

namespace {

std::optional<QString> member(const QMimeData& data, const char* format, const char* name)
{
    const QString type = QLatin1String(format);
    if (!data.hasFormat(type))
        return std::nullopt;
    // Bytes that do not parse give a null document, whose object is empty and whose member is
    // undefined, so the string check covers that case too.
    const QJsonDocument json = QJsonDocument::fromJson(data.data(type));
    const QJsonValue value = json.object().value(QLatin1String(name));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The 36-character form, in either letter case.
std::optional<QUuid> identifier(const std::optional<QString>& text)
{
    // QUuid also parses the form in braces, which has 38 characters; the length check keeps that
    // out.
    if (!text || text->size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(*text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<QString> behaviorID(const QMimeData& data)
{
    return member(data, behaviorFormat, "behaviorID");
}

std::optional<QUuid> assetID(const QMimeData& data)
{
    return identifier(member(data, assetFormat, "assetID"));
}

std::optional<QUuid> compositionID(const QMimeData& data)
{
    return identifier(member(data, compositionFormat, "compositionID"));
}

bool isAccepted(const QMimeData& data)
{
    // Looks at format names only, so an accepted drag can still read as nullopt when its payload
    // is parsed.
    return data.hasFormat(QLatin1String(assetFormat)) || data.hasFormat(QLatin1String(compositionFormat))
        || data.hasFormat(QLatin1String(behaviorFormat)) || data.hasUrls();
}

} // namespace TimelineDropPayloads
