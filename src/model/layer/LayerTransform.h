#pragma once

// Where a layer sits in its composition: six animatable channels and two
// mirror switches, resolved at a time into the matrices the renderer uses.

#include "model/animation/AnimatedProperty.h"
#include "model/animation/EnumTraits.h"

#include <QPointF>
#include <QSizeF>
#include <QTransform>

struct LayerTransform {
    // The animatable channels, for code that addresses a channel generically.
    // The flips are switches, not channels.
    enum class Channel { position, scale, rotation, anchorPoint, opacity, skew };

    // The transform's plain values at one time. Percentages stay percentages.
    struct Resolved {
        QPointF position;
        QPointF scale;
        double rotationDegrees = 0;
        QPointF anchorPoint;
        double opacity = 0;
        double skewDegrees = 0;
        bool flipHorizontally = false;
        bool flipVertically = false;
    };

    AnimatedProperty position = AnimatedProperty::fromPoint(0, 0);        // composition pixels
    AnimatedProperty scale = AnimatedProperty::fromPoint(100, 100);       // percent per axis
    AnimatedProperty rotation = AnimatedProperty::fromDouble(0);          // degrees, counter-clockwise
    AnimatedProperty anchorPoint = AnimatedProperty::fromPoint(0.5, 0.5); // fraction of the layer size
    AnimatedProperty opacity = AnimatedProperty::fromDouble(100);         // percent
    AnimatedProperty skew = AnimatedProperty::fromDouble(0);              // degrees of horizontal shear
    bool flipHorizontally = false;
    bool flipVertically = false;

    // The defaults with the position at the middle of `size`.
    static LayerTransform centered(const QMSize& size);

    // True when any channel has a keyframe.
    bool isAnimated() const;

    AnimatedProperty& operator[](Channel channel) { return this->*keyPath(channel); }
    const AnimatedProperty& operator[](Channel channel) const { return this->*keyPath(channel); }
    // The field a channel selects.
    static AnimatedProperty LayerTransform::*keyPath(Channel channel);

    Resolved resolved(const QMTime& t) const;
    // Maps the layer's anchor-centred frame into composition space (y up):
    // scale and mirror, then shear, then rotate, then translate to the position.
    QTransform pivotTransform(const QMTime& t) const;
    // Maps layer pixels (origin bottom-left, y up) into composition pixels.
    QTransform affineTransform(const QMTime& t, const QSizeF& layerSize) const;

    bool operator==(const LayerTransform&) const = default;
    void hashInto(Hasher& h) const;
};

template <>
struct EnumTraits<LayerTransform::Channel> {
    static constexpr EnumCase<LayerTransform::Channel> cases[] = {
        {LayerTransform::Channel::position, "position", "Position"},
        {LayerTransform::Channel::scale, "scale", "Scale"},
        {LayerTransform::Channel::rotation, "rotation", "Rotation"},
        {LayerTransform::Channel::anchorPoint, "anchorPoint", "Anchor Point"},
        {LayerTransform::Channel::opacity, "opacity", "Opacity"},
        {LayerTransform::Channel::skew, "skew", "Skew"},
    };
};

QM_DECLARE_HASH(LayerTransform)

// {"p", "s", "r", "a", "o", "k": animated properties, "fh", "fv": booleans}
QJsonValue toJson(const LayerTransform& transform);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const LayerTransform& transform);
template <>
LayerTransform fromJson<LayerTransform>(const json::Value& json);
