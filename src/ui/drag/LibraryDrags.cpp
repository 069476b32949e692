/*
 * Turns a behaviour or composition identifier into drag data and back. Sending goes from mimeData
 * through encoded to compact JSON under the type's own format; receiving goes from payload through
 * decoded, and each failed check on the way yields nullopt instead of an error. Both types share
 * the JSON helpers and differ in how strictly they check the text.
 */
#include "ui/drag/LibraryDrags.h"

#include "ui/drag/DragIdentifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

namespace {

const QString behaviorIDKey = QStringLiteral("behaviorID");
const QString compositionIDKey = QStringLiteral("compositionID");

QByteArray compactObject(const QString& key, const QString& value)
{
    return QJsonDocument(QJsonObject{{key, value}}).toJson(QJsonDocument::Compact);
}

// The string held by `key` of the JSON object in `bytes`.
std::optional<QString> libraryDragMember(const QByteArray& bytes, const QString& key)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Valid JSON with an array at the top is refused too, as only an object has members.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(key);
    // A missing key gives an undefined value, which is not a string either, so this one test
    // covers both cases.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

QString BehaviorDrag::mimeType()
{
    return QStringLiteral("com.quorvale.quillmoor.behavior");
}

QByteArray BehaviorDrag::encoded() const
{
    return compactObject(behaviorIDKey, behaviorID);
}

// Any string is accepted, even an empty one; whether it names a behaviour is left to the receiver.
std::optional<BehaviorDrag> BehaviorDrag::decoded(const QByteArray& bytes)
{
    const std::optional<QString> id = libraryDragMember(bytes, behaviorIDKey);
    if (!id)
        return std::nullopt;
    return BehaviorDrag{*id};
}

// The caller owns the returned object until it hands it on, for instance to a QDrag.
QMimeData* BehaviorDrag::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(mimeType(), encoded());
    return data;
}

std::optional<BehaviorDrag> BehaviorDrag::payload(const QMimeData& data)
{
    if (!data.hasFormat(mimeType()))
        return std::nullopt;
    return decoded(data.data(mimeType()));
}

QString CompositionDrag::mimeType()
{
    return QStringLiteral("com.quorvale.quillmoor.composition");
}

QByteArray CompositionDrag::encoded() const
{
    // QUuid writes lower-case digits, hence toUpper; decoded accepts either case.
    return compactObject(compositionIDKey, compositionID.toString(QUuid::WithoutBraces).toUpper());
}

std::optional<CompositionDrag> CompositionDrag::decoded(const QByteArray& bytes)
{
    const std::optional<QString> id = libraryDragMember(bytes, compositionIDKey);
    // The form is checked first because QUuid::fromString also takes text in braces and reports
    // bad text only as a null identifier.
    if (!id || !isDragIdentifierText(*id))
        return std::nullopt;
    return CompositionDrag{QUuid::fromString(*id)};
}

QMimeData* CompositionDrag::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(mimeType(), encoded());
    return data;
}

std::optional<CompositionDrag> CompositionDrag::payload(const QMimeData& data)
{
    if (!data.hasFormat(mimeType()))
        return std::nullopt;
    return decoded(data.data(mimeType()));
}
