/*
 * Encodes a media asset's identifier as drag data and reads back one or several from a drop.
 * Writing produces a single JSON object; reading splits the data into lines and decodes each by
 * itself, so one bad line does not spoil the others. load then delivers the identifiers one by one
 * through the receiver's event loop.
 */
#include "ui/drag/MediaAssetDrag.h"

#include "ui/drag/DragIdentifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMimeData>

namespace {

const QString assetIDKey = QStringLiteral("assetID");

} // namespace

QString MediaAssetDrag::mimeType()
{
    return QStringLiteral("com.quorvale.quillmoor.asset");
}

QByteArray MediaAssetDrag::encoded() const
{
    const QString id = assetID.toString(QUuid::WithoutBraces).toUpper();
    return QJsonDocument(QJsonObject{{assetIDKey, id}}).toJson(QJsonDocument::Compact);
}

std::optional<MediaAssetDrag> MediaAssetDrag::decoded(const QByteArray& item)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(item, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(assetIDKey);
    if (!value.isString() || !isDragIdentifierText(value.toString()))
        return std::nullopt;
    return MediaAssetDrag{QUuid::fromString(value.toString())};
}

QMimeData* MediaAssetDrag::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(mimeType(), encoded());
    return data;
}

// Looks at the format only, so data that passes can still yield no payloads.
bool MediaAssetDrag::isCarriedBy(const QMimeData& data)
{
    return data.hasFormat(mimeType());
}

std::vector<MediaAssetDrag> MediaAssetDrag::payloads(const QMimeData& data)
{
    std::vector<MediaAssetDrag> found;
    if (!isCarriedBy(data))
        return found;
    // Compact JSON holds no raw line break, since one inside a string is escaped, so '\n' can only
    // separate items. An empty piece after a final break fails to decode and is skipped; order and
    // duplicates are kept.
    const QList<QByteArray> items = data.data(mimeType()).split('\n');
    for (const QByteArray& item : items) {
        if (const std::optional<MediaAssetDrag> payload = decoded(item))
            found.push_back(*payload);
    }
    return found;
}

void MediaAssetDrag::load(const QMimeData& data, QObject* receiver, std::function<void(const QUuid&)> receive)
{
    for (const MediaAssetDrag& payload : payloads(data)) {
        // Queued, so `receive` runs after load has returned, when `data` may be gone; the
        // identifier is therefore captured by value. Calls still pending when the receiver is
        // destroyed are dropped.
        QMetaObject::invokeMethod(
            receiver, [receive, id = payload.assetID] { receive(id); }, Qt::QueuedConnection);
    }
}
