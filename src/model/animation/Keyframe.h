#pragma once

// One keyframe: a value pinned to a time, with the easing of the segment that
// follows it and, for point values, its motion-path tangents.

#include "model/animation/Easing.h"
#include "model/animation/PropertyValue.h"
#include "model/animation/QMTime.h"

#include <QUuid>

enum class SpatialInterpolation { linear, autoBezier, bezier };

template <>
struct EnumTraits<SpatialInterpolation> {
    static constexpr EnumCase<SpatialInterpolation> cases[] = {
        {SpatialInterpolation::linear, "linear", "Linear"},
        {SpatialInterpolation::autoBezier, "autoBezier", "Auto Bezier"},
        {SpatialInterpolation::bezier, "bezier", "Bezier"},
    };
};

// Motion-path tangents, as offsets from the keyframe's own point.
struct SpatialHandles {
    QMPoint inTangent;
    QMPoint outTangent;

    constexpr SpatialHandles() = default;
    constexpr SpatialHandles(QMPoint inTangent, QMPoint outTangent) : inTangent(inTangent), outTangent(outTangent) {}

    static const SpatialHandles zero;

    bool operator==(const SpatialHandles&) const = default;
    void hashInto(Hasher& h) const
    {
        h.add(inTangent);
        h.add(outTangent);
    }
};

inline constexpr SpatialHandles SpatialHandles::zero{};

struct Keyframe {
    QUuid id;
    QMTime time;
    PropertyValue value;
    InterpolationMode mode = InterpolationMode::linear;
    std::optional<BezierHandles> handles;
    SpatialInterpolation spatialMode = SpatialInterpolation::linear;
    SpatialHandles spatialHandles;

    // Without a spatial mode, a point value starts as auto Bézier and any
    // other value as linear. A fresh random identifier unless one is given.
    Keyframe(QMTime time, PropertyValue value, InterpolationMode mode = InterpolationMode::linear,
             std::optional<BezierHandles> handles = std::nullopt,
             std::optional<SpatialInterpolation> spatialMode = std::nullopt,
             SpatialHandles spatialHandles = SpatialHandles::zero, QUuid id = QUuid());

    bool operator==(const Keyframe& other) const;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(SpatialHandles)
QM_DECLARE_HASH(Keyframe)

QJsonValue toJson(const SpatialHandles& handles);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const SpatialHandles& handles);
template <>
SpatialHandles fromJson<SpatialHandles>(const json::Value& json);
QJsonValue toJson(const Keyframe& keyframe);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const Keyframe& keyframe);
template <>
Keyframe fromJson<Keyframe>(const json::Value& json);
