#pragma once

// Four animatable insets that cut pixels off a layer's own image, in layer
// pixels measured inwards from each edge.

#include "model/animation/AnimatedProperty.h"
#include "model/animation/EnumTraits.h"

#include <QRectF>
#include <QSizeF>

struct LayerCrop {
    enum class Edge { left, top, right, bottom };

    AnimatedProperty left = AnimatedProperty::fromDouble(0);
    AnimatedProperty top = AnimatedProperty::fromDouble(0);
    AnimatedProperty right = AnimatedProperty::fromDouble(0);
    AnimatedProperty bottom = AnimatedProperty::fromDouble(0);

    // No crop on any edge.
    static const LayerCrop& zero();

    AnimatedProperty& operator[](Edge edge);
    const AnimatedProperty& operator[](Edge edge) const;

    // True when some edge cuts more than half a pixel at `t`.
    bool isActive(const QMTime& t) const;
    // The visible part of the layer image at `t`, in layer pixels with the
    // origin at the bottom-left and y up; never narrower or lower than 1.
    QRectF sourceRect(const QMTime& t, const QSizeF& layerSize) const;

    bool operator==(const LayerCrop&) const = default;
    void hashInto(Hasher& h) const;
};

template <>
struct EnumTraits<LayerCrop::Edge> {
    static constexpr EnumCase<LayerCrop::Edge> cases[] = {
        {LayerCrop::Edge::left, "left", "Left"},
        {LayerCrop::Edge::top, "top", "Top"},
        {LayerCrop::Edge::right, "right", "Right"},
        {LayerCrop::Edge::bottom, "bottom", "Bottom"},
    };
};

QM_DECLARE_HASH(LayerCrop)

// {"l", "t", "r", "b": animated properties}
QJsonValue toJson(const LayerCrop& crop);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const LayerCrop& crop);
template <>
LayerCrop fromJson<LayerCrop>(const json::Value& json);
