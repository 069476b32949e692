#pragma once

// Layers and keyframes on the system clipboard, each under a format of the
// program's own whose data is one JSON object. This knows nothing of
// documents, selections or undo: the document's copy and cut operations
// build a payload and write it, its paste operations read one back.
//
// Clipboard data may come from any application, so reading treats it as
// untrusted: a payload over `maximumPayloadBytes`, one holding a number that
// is not finite, or one that fails to decode in any part reads as none.

#include "document/PropertyAddress.h"
#include "model/layer/Layer.h"
#include "model/project/MediaAsset.h"

#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// Why a payload could not be put on the clipboard; `description()` is for the user.
class ClipboardError : public std::exception {
public:
    explicit ClipboardError(QString description);

    const QString& description() const { return m_description; }
    const char* what() const noexcept override;

private:
    QString m_description;
    std::string m_what;
};

namespace QMClipboard {

// The MIME formats the payloads travel under.
const QString& layerType();
const QString& keyframeType();

// The largest payload written or read, so that a paste cannot be made to
// decode without bound, and a cut never writes what could not be pasted.
inline constexpr qsizetype maximumPayloadBytes = 16 * 1024 * 1024;

struct LayerPayload {
    std::vector<Layer> layers;      // in the order the copy gives them
    std::vector<MediaAsset> assets; // the media the layers use
    QMTime origin;                  // the layers are pasted relative to it

    LayerPayload(std::vector<Layer> layers, std::vector<MediaAsset> assets, QMTime origin)
        : layers(std::move(layers)), assets(std::move(assets)), origin(origin)
    {
    }

    bool operator==(const LayerPayload&) const = default;
};

struct KeyframePayload {
    // One animatable property of a layer without naming the layer, so that
    // keyframes can be pasted onto any layer that has the property.
    class Channel {
    public:
        // Declaration order is the hash order.
        enum class Kind { transform, crop, audioVolume, audioPan, textReveal, effectParameter };

        static Channel transform(LayerTransform::Channel channel)
        {
            return Channel(Storage(std::in_place_index<0>, channel));
        }
        static Channel crop(LayerCrop::Edge edge) { return Channel(Storage(std::in_place_index<1>, edge)); }
        static Channel audioVolume() { return Channel(Storage(std::in_place_index<2>)); }
        static Channel audioPan() { return Channel(Storage(std::in_place_index<3>)); }
        static Channel textReveal() { return Channel(Storage(std::in_place_index<4>)); }
        // `effectID` is the catalog's effect kind ("blur.gaussian"), not an instance.
        static Channel effectParameter(const QString& effectID, const QString& parameterID)
        {
            return Channel(Storage(std::in_place_index<5>, EffectParameter{effectID, parameterID}));
        }

        Kind kind() const { return Kind(m_storage.index()); }
        // The payloads of the cases that have them; absent for the others.
        std::optional<LayerTransform::Channel> transformChannel() const;
        std::optional<LayerCrop::Edge> edge() const;
        std::optional<QString> effectID() const;
        std::optional<QString> parameterID() const;

        // The channel's property on `layer` (whose identifier is `layerID`):
        // none when the layer cannot hold it (no instance of the effect, no
        // sound for volume and pan, not a text layer for the type-on). An
        // effect parameter goes to the first instance of its effect.
        std::optional<PropertyAddress> address(const QUuid& layerID, const Layer& layer) const;

        bool operator==(const Channel&) const = default;
        void hashInto(Hasher& h) const;

    private:
        struct EffectParameter {
            QString effectID;
            QString parameterID;
            bool operator==(const EffectParameter&) const = default;
        };
        // Indexed by Kind.
        using Storage = std::variant<LayerTransform::Channel, LayerCrop::Edge, std::monostate, std::monostate,
                                     std::monostate, EffectParameter>;
        explicit Channel(Storage storage) : m_storage(std::move(storage)) {}
        Storage m_storage;
    };

    struct Entry {
        Channel channel;
        std::vector<Keyframe> keyframes; // whole, with identifiers and handles

        Entry(Channel channel, std::vector<Keyframe> keyframes)
            : channel(std::move(channel)), keyframes(std::move(keyframes))
        {
        }

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> entries; // one per channel
    QMTime origin;              // the keyframes are pasted relative to it

    KeyframePayload(std::vector<Entry> entries, QMTime origin) : entries(std::move(entries)), origin(origin) {}

    bool operator==(const KeyframePayload&) const = default;
};

// The channel of an address, for copying. Mask paths and feathers have none.
// Without the layer an effect parameter has none either, since the address
// names only the instance; with the layer it takes that instance's effect.
std::optional<KeyframePayload::Channel> clipboardChannel(const PropertyAddress& address);
std::optional<KeyframePayload::Channel> clipboardChannel(const PropertyAddress& address, const Layer& layer);

// Replaces everything on the clipboard with the payload alone. Throws
// ClipboardError when the payload holds a number that is not finite or is
// larger than `maximumPayloadBytes` (the clipboard is then left as it was),
// or when there is no clipboard or it does not hold the payload afterwards.
void write(const LayerPayload& payload);
void write(const KeyframePayload& payload);

// The payload now on the clipboard, decoded afresh; none when there is none
// or it cannot be read.
std::optional<LayerPayload> layers();
std::optional<KeyframePayload> keyframes();
// Whether either payload can be read.
bool hasContent();

} // namespace QMClipboard

QM_DECLARE_HASH(QMClipboard::KeyframePayload::Channel)

// The clipboard's JSON forms. Embedded layers, assets, keyframes and times
// take their project-file forms, except that an asset's "dateAdded" is a
// number of seconds since 1 January 2001 UTC.
QJsonValue toJson(const QMClipboard::KeyframePayload::Channel& channel);
template <>
QMClipboard::KeyframePayload::Channel fromJson<QMClipboard::KeyframePayload::Channel>(const json::Value& json);
QJsonValue toJson(const QMClipboard::LayerPayload& payload);
template <>
QMClipboard::LayerPayload fromJson<QMClipboard::LayerPayload>(const json::Value& json);
QJsonValue toJson(const QMClipboard::KeyframePayload& payload);
template <>
QMClipboard::KeyframePayload fromJson<QMClipboard::KeyframePayload>(const json::Value& json);
