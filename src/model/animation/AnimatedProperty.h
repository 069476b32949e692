#pragma once

// The unit of animation: a base value plus keyframes in time order, evaluated
// at any composition time. Edits happen on a copy held by the caller.

#include "model/animation/FrameRate.h"
#include "model/animation/Keyframe.h"

#include <QSet>

#include <functional>
#include <vector>

struct AnimatedProperty {
    PropertyValue baseValue;
    // Sorted by time (exact rational order, stable for equal times). Writers
    // of this field must keep it sorted; the editing functions do.
    std::vector<Keyframe> keyframes;

    AnimatedProperty() = default;
    // Sorts the keyframes and recomputes automatic tangents.
    explicit AnimatedProperty(PropertyValue baseValue, std::vector<Keyframe> keyframes = {});

    static AnimatedProperty fromDouble(double v) { return AnimatedProperty(PropertyValue::fromDouble(v)); }
    static AnimatedProperty fromPoint(double x, double y)
    {
        return AnimatedProperty(PropertyValue::fromPoint({x, y}));
    }
    static AnimatedProperty fromSize(double w, double h) { return AnimatedProperty(PropertyValue::fromSize({w, h})); }
    static AnimatedProperty fromColor(const QMColor& c) { return AnimatedProperty(PropertyValue::fromColor(c)); }
    static AnimatedProperty fromBool(bool v) { return AnimatedProperty(PropertyValue::fromBool(v)); }
    static AnimatedProperty fromChoice(const QString& v) { return AnimatedProperty(PropertyValue::fromChoice(v)); }

    bool isAnimated() const { return !keyframes.empty(); }

    PropertyValue valueAt(const QMTime& t) const;
    double doubleValueAt(const QMTime& t, double fallback = 0) const;
    QMPoint pointValueAt(const QMTime& t, QMPoint fallback = QMPoint::zero) const;
    QMColor colorValueAt(const QMTime& t, QMColor fallback = QMColor::white) const;
    bool boolValueAt(const QMTime& t, bool fallback = false) const;

    std::optional<Keyframe> keyframeAt(const QMTime& t) const;
    bool hasKeyframeAt(const QMTime& t) const { return keyframeAt(t).has_value(); }
    std::optional<Keyframe> keyframeBefore(const QMTime& t) const;
    std::optional<Keyframe> keyframeAfter(const QMTime& t) const;

    // The one entry through which an edit sets the value at a time: once
    // animated (or with animation on) it keys, otherwise it sets the base.
    void setValue(const PropertyValue& value, const QMTime& t, bool animationEnabled);
    void upsertKeyframe(const PropertyValue& value, const QMTime& t, std::optional<InterpolationMode> mode,
                        std::optional<BezierHandles> handles);
    void addKeyframe(const QMTime& t);
    void removeKeyframe(const QUuid& id);
    void removeKeyframeAt(const QMTime& t);
    void removeAllKeyframes(std::optional<QMTime> freezingValueAt);
    // Replaces any other keyframe at the target time.
    void moveKeyframe(const QUuid& id, const QMTime& t);
    void updateKeyframe(const QUuid& id, const std::function<void(Keyframe&)>& change);
    void setKeyframes(std::vector<Keyframe> newKeyframes);
    void shiftKeyframes(const QMTime& delta);
    void alignKeyframes(const FrameRate& rate);
    void applySpatialInterpolation(SpatialInterpolation mode, const QSet<QUuid>& ids);
    void recomputeAutoSpatialTangents();

    bool operator==(const AnimatedProperty& other) const
    {
        return baseValue == other.baseValue && keyframes == other.keyframes;
    }
    void hashInto(Hasher& h) const
    {
        h.add(baseValue);
        h.add(keyframes);
    }

private:
    void sort();
};

QM_DECLARE_HASH(AnimatedProperty)

// {"b": base value, "k": [keyframes]} with "k" left out when empty.
QJsonValue toJson(const AnimatedProperty& property);
// The same text as toJson(), written straight to the stream.
void writeJson(JsonStream& stream, const AnimatedProperty& property);
template <>
AnimatedProperty fromJson<AnimatedProperty>(const json::Value& json);
