#pragma once

// What a layer shows: footage of a media asset, generated content, an
// adjustment area or a nested composition. Assets and compositions are
// referred to by identifier only and are never looked up here.

#include "model/animation/EnumTraits.h"
#include "model/layer/ShapeContent.h"
#include "model/layer/SolidContent.h"
#include "model/layer/TextContent.h"

#include <QUuid>

#include <optional>
#include <variant>

// The bare tag of a layer's content.
enum class LayerKind { video, audio, image, text, shape, solid, adjustment, precomposition };

template <>
struct EnumTraits<LayerKind> {
    static constexpr EnumCase<LayerKind> cases[] = {
        {LayerKind::video, "video", "Video"},
        {LayerKind::audio, "audio", "Audio"},
        {LayerKind::image, "image", "Image"},
        {LayerKind::text, "text", "Text"},
        {LayerKind::shape, "shape", "Shape"},
        {LayerKind::solid, "solid", "Solid"},
        {LayerKind::adjustment, "adjustment", "Adjustment"},
        {LayerKind::precomposition, "precomposition", "Composition"},
    };
};

// Name of the icon that stands for the kind.
QString symbolName(LayerKind kind);

class LayerContent {
public:
    // One constructor per case.
    static LayerContent video(const QUuid& assetID) { return LayerContent(Storage(std::in_place_index<0>, assetID)); }
    static LayerContent audio(const QUuid& assetID) { return LayerContent(Storage(std::in_place_index<1>, assetID)); }
    static LayerContent image(const QUuid& assetID) { return LayerContent(Storage(std::in_place_index<2>, assetID)); }
    static LayerContent text(const TextContent& text) { return LayerContent(Storage(std::in_place_index<3>, text)); }
    static LayerContent shape(const ShapeContent& shape)
    {
        return LayerContent(Storage(std::in_place_index<4>, shape));
    }
    static LayerContent solid(const SolidContent& solid)
    {
        return LayerContent(Storage(std::in_place_index<5>, solid));
    }
    static LayerContent adjustment(const QMSize& size) { return LayerContent(Storage(std::in_place_index<6>, size)); }
    static LayerContent precomposition(const QUuid& compositionID)
    {
        return LayerContent(Storage(std::in_place_index<7>, compositionID));
    }

    // The case; declaration order of LayerKind matches the cases.
    LayerKind kind() const { return LayerKind(m_storage.index()); }

    // The media asset of video, audio and image content.
    std::optional<QUuid> assetID() const;
    // Everything but audio draws something.
    bool isVisual() const { return kind() != LayerKind::audio; }
    // Video, audio and nested compositions may carry sound.
    bool canProduceAudio() const;
    // The natural size of generated and adjustment content; footage and
    // nested compositions take theirs from elsewhere.
    std::optional<QMSize> intrinsicSize() const;

    // Payloads of the other cases; null or absent for a different case.
    const TextContent* textContent() const { return std::get_if<3>(&m_storage); }
    const ShapeContent* shapeContent() const { return std::get_if<4>(&m_storage); }
    const SolidContent* solidContent() const { return std::get_if<5>(&m_storage); }
    std::optional<QMSize> adjustmentSize() const;
    std::optional<QUuid> compositionID() const;

    bool operator==(const LayerContent&) const = default;
    void hashInto(Hasher& h) const;

private:
    friend QJsonValue toJson(const LayerContent& content);

    // Indexed by LayerKind.
    using Storage = std::variant<QUuid, QUuid, QUuid, TextContent, ShapeContent, SolidContent, QMSize, QUuid>;
    explicit LayerContent(Storage storage) : m_storage(std::move(storage)) {}
    Storage m_storage;
};

QM_DECLARE_HASH(LayerContent)

// {"k": kind, plus one payload key: "a", "tx", "sh", "so", "sz" or "c"}
QJsonValue toJson(const LayerContent& content);
template <>
LayerContent fromJson<LayerContent>(const json::Value& json);
