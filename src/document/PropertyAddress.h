#pragma once

// Names one animatable property of a layer of the active composition, so
// that panels can carry it around without holding references into the
// project; and one keyframe of such a property. Both are plain values that
// are only built, compared, hashed and turned into text: they are never
// stored in a file.

#include "model/layer/LayerCrop.h"
#include "model/layer/LayerTransform.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

class PropertyAddress {
public:
    // The kind of property named; declaration order is the hash order.
    enum class Kind { transform, crop, maskPath, maskFeather, textReveal, audioVolume, audioPan, effectParameter };

    static PropertyAddress transform(const QUuid& layerID, LayerTransform::Channel channel)
    {
        return PropertyAddress(Storage(std::in_place_index<0>, ChannelOf{layerID, channel}));
    }
    static PropertyAddress crop(const QUuid& layerID, LayerCrop::Edge edge)
    {
        return PropertyAddress(Storage(std::in_place_index<1>, EdgeOf{layerID, edge}));
    }
    static PropertyAddress maskPath(const QUuid& layerID, const QUuid& maskID)
    {
        return PropertyAddress(Storage(std::in_place_index<2>, MaskOf{layerID, maskID}));
    }
    static PropertyAddress maskFeather(const QUuid& layerID, const QUuid& maskID)
    {
        return PropertyAddress(Storage(std::in_place_index<3>, MaskOf{layerID, maskID}));
    }
    static PropertyAddress textReveal(const QUuid& layerID)
    {
        return PropertyAddress(Storage(std::in_place_index<4>, LayerOnly{layerID}));
    }
    static PropertyAddress audioVolume(const QUuid& layerID)
    {
        return PropertyAddress(Storage(std::in_place_index<5>, LayerOnly{layerID}));
    }
    static PropertyAddress audioPan(const QUuid& layerID)
    {
        return PropertyAddress(Storage(std::in_place_index<6>, LayerOnly{layerID}));
    }
    // `effectID` is the instance on the layer, not the catalog's effect kind.
    static PropertyAddress effectParameter(const QUuid& layerID, const QUuid& effectID, const QString& parameterID)
    {
        return PropertyAddress(Storage(std::in_place_index<7>, ParameterOf{layerID, effectID, parameterID}));
    }

    Kind kind() const { return Kind(m_storage.index()); }
    QUuid layerID() const;
    // The payloads of the other cases; absent for a case without them.
    std::optional<LayerTransform::Channel> channel() const;
    std::optional<LayerCrop::Edge> edge() const;
    std::optional<QUuid> maskID() const;
    std::optional<QUuid> effectID() const;
    std::optional<QString> parameterID() const;

    // A text naming this address and no other, the same every time it is
    // built: "t:<layer>:position", "c:<layer>:left", "m:<layer>:<mask>", …
    // Identifiers are upper-case, without braces. Never parsed back.
    QString key() const;
    // Shown for the property and in undo action names ("Set <name>").
    QString displayName() const;
    // Whether keyframes of it move along a path in space.
    bool isSpatial() const;

    bool operator==(const PropertyAddress&) const = default;
    void hashInto(Hasher& h) const;

private:
    struct ChannelOf {
        QUuid layerID;
        LayerTransform::Channel channel;
        bool operator==(const ChannelOf&) const = default;
    };
    struct EdgeOf {
        QUuid layerID;
        LayerCrop::Edge edge;
        bool operator==(const EdgeOf&) const = default;
    };
    struct MaskOf {
        QUuid layerID;
        QUuid maskID;
        bool operator==(const MaskOf&) const = default;
    };
    struct LayerOnly {
        QUuid layerID;
        bool operator==(const LayerOnly&) const = default;
    };
    struct ParameterOf {
        QUuid layerID;
        QUuid effectID;
        QString parameterID;
        bool operator==(const ParameterOf&) const = default;
    };
    // Indexed by Kind.
    using Storage = std::variant<ChannelOf, EdgeOf, MaskOf, MaskOf, LayerOnly, LayerOnly, LayerOnly, ParameterOf>;
    explicit PropertyAddress(Storage storage) : m_storage(std::move(storage)) {}
    Storage m_storage;
};

QM_DECLARE_HASH(PropertyAddress)

// One keyframe, by the property that holds it and its identifier.
struct KeyframeRef {
    PropertyAddress address;
    QUuid id;

    KeyframeRef(PropertyAddress address, const QUuid& id) : address(std::move(address)), id(id) {}

    bool operator==(const KeyframeRef&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(address);
        h.add(id);
    }
};

QM_DECLARE_HASH(KeyframeRef)
