/*
 * Stores a layer's content as a variant whose index doubles as the LayerKind, and answers
 * questions about it from that index. Four of the eight alternatives hold a QUuid, so the payload
 * type alone cannot tell the cases apart. JSON follows the same scheme: the kind is written next
 * to a single payload, and on reading it selects both the key and the decoder. Reordering the enum
 * or the variant alone would break the link between them.
 */
#include "model/layer/LayerContent.h"

#include <QJsonObject>

QString symbolName(LayerKind kind)
{
    switch (kind) {
    case LayerKind::video:
        return QStringLiteral("film");
    case LayerKind::audio:
        return QStringLiteral("waveform");
    case LayerKind::image:
        return QStringLiteral("photo");
    case LayerKind::text:
        return QStringLiteral("textformat");
    case LayerKind::shape:
        return QStringLiteral("square.on.circle");
    case LayerKind::solid:
        return QStringLiteral("square.fill");
    case LayerKind::adjustment:
        return QStringLiteral("circle.lefthalf.filled");
    case LayerKind::precomposition:
        return QStringLiteral("rectangle.stack");
    }
    return QString(); // unreachable for a declared kind
}

std::optional<QUuid> LayerContent::assetID() const
{
    // Access has to go by index, as std::get with the type QUuid does not compile when that type
    // occurs more than once. Index 7 also holds a QUuid but falls to the default branch.
    switch (m_storage.index()) {
    case 0:
        return std::get<0>(m_storage);
    case 1:
        return std::get<1>(m_storage);
    case 2:
        return std::get<2>(m_storage);
    default:
        return std::nullopt; // a nested composition's identifier is no asset
    }
}

bool LayerContent::canProduceAudio() const
{
    switch (kind()) {
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::precomposition:
        return true;
    default:
        return false;
    }
}

std::optional<QMSize> LayerContent::intrinsicSize() const
{
    // The pointers are dereferenced without a check because kind() is the variant's own index: in
    // the text case, std::get_if<3> cannot return null.
    switch (kind()) {
    case LayerKind::text:
        return textContent()->boxSize;
    case LayerKind::shape:
        return shapeContent()->size;
    case LayerKind::solid:
        return solidContent()->size;
    case LayerKind::adjustment:
        return adjustmentSize();
    default:
        return std::nullopt;
    }
}

std::optional<QMSize> LayerContent::adjustmentSize() const
{
    if (const QMSize* size = std::get_if<6>(&m_storage))
        return *size;
    return std::nullopt;
}

std::optional<QUuid> LayerContent::compositionID() const
{
    if (const QUuid* id = std::get_if<7>(&m_storage))
        return *id;
    return std::nullopt;
}

void LayerContent::hashInto(Hasher& h) const
{
    // The index keeps kinds with equal payloads apart. A video and an image that refer to the same
    // asset identifier would otherwise feed the hasher the same data.
    h.add(int(m_storage.index()));
    std::visit([&h](const auto& payload) { h.add(payload); }, m_storage);
}

namespace {

// The key that holds the payload of each kind.
QLatin1String payloadKey(LayerKind kind)
{
    switch (kind) {
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::image:
        return QLatin1String("a");
    case LayerKind::text:
        return QLatin1String("tx");
    case LayerKind::shape:
        return QLatin1String("sh");
    case LayerKind::solid:
        return QLatin1String("so");
    case LayerKind::adjustment:
        return QLatin1String("sz");
    case LayerKind::precomposition:
        return QLatin1String("c");
    }
    return QLatin1String("a"); // unreachable for a declared kind
}

// Overload resolution prefers this plain function to the template below for a QUuid, which sends
// identifiers through json::fromUuid. Other payload types need a toJson() of their own.
QJsonValue payloadToJson(const QUuid& id)
{
    return json::fromUuid(id);
}
template <class T>
QJsonValue payloadToJson(const T& payload)
{
    return toJson(payload);
}

} // namespace

QJsonValue toJson(const LayerContent& content)
{
    QJsonObject obj;
    obj.insert(QStringLiteral("k"), enumToJson(content.kind()));
    // The visitor sees only the payload's type, so the key has to come from the kind. An image and
    // a nested composition both pass a QUuid here, yet one is stored under "a" and the other under
    // "c".
    obj.insert(payloadKey(content.kind()),
               std::visit([](const auto& payload) { return payloadToJson(payload); }, content.m_storage));
    return obj;
}

template <>
LayerContent fromJson<LayerContent>(const json::Value& json)
{
    // Only the payload key of the stored kind is read; other kinds' keys are
    // ignored, so a stray key never turns into a second payload.
    const json::Object obj = json::object(json);
    // Read first, since nothing else can be looked up until the kind is known. For solid content
    // the key becomes "so", and a missing "so" is an error even if another payload key is present.
    const LayerKind kind = json::required(obj, QLatin1String("k"), enumFromJson<LayerKind>);
    const QLatin1String key = payloadKey(kind);
    switch (kind) {
    case LayerKind::video:
        return LayerContent::video(json::required(obj, key, json::uuid));
    case LayerKind::audio:
        return LayerContent::audio(json::required(obj, key, json::uuid));
    case LayerKind::image:
        return LayerContent::image(json::required(obj, key, json::uuid));
    case LayerKind::text:
        return LayerContent::text(json::required(obj, key, fromJson<TextContent>));
    case LayerKind::shape:
        return LayerContent::shape(json::required(obj, key, fromJson<ShapeContent>));
    case LayerKind::solid:
        return LayerContent::solid(json::required(obj, key, fromJson<SolidContent>));
    case LayerKind::adjustment:
        return LayerContent::adjustment(json::required(obj, key, fromJson<QMSize>));
    case LayerKind::precomposition:
        return LayerContent::precomposition(json::required(obj, key, json::uuid));
    }
    throw DecodeError::dataCorrupted(QStringLiteral("Unknown layer kind.")); // unreachable
}
