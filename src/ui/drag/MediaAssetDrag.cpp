#include "ui/drag/MediaAssetDrag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMimeData>

namespace {

const QString assetIDKey = QStringLiteral("assetID");

// The identifier's text form alone: 8-4-4-4-12 hexadecimal digits, either case.
bool isIdentifierText(const QString& text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                     || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                     || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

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
    if (!value.isString() || !isIdentifierText(value.toString()))
        return std::nullopt;
    return MediaAssetDrag{QUuid::fromString(value.toString())};
}

QMimeData* MediaAssetDrag::mimeData() const
{
    auto* data = new QMimeData;
    data->setData(mimeType(), encoded());
    return data;
}

bool MediaAssetDrag::isCarriedBy(const QMimeData& data)
{
    return data.hasFormat(mimeType());
}

std::vector<MediaAssetDrag> MediaAssetDrag::payloads(const QMimeData& data)
{
    std::vector<MediaAssetDrag> found;
    if (!isCarriedBy(data))
        return found;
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
        QMetaObject::invokeMethod(
            receiver, [receive, id = payload.assetID] { receive(id); }, Qt::QueuedConnection);
    }
}
