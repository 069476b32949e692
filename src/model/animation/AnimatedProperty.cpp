/*
 * Evaluates a value over time from a base value and a list of keyframes, and carries out the edits
 * on that list. The typed getters go through valueAt(), which assumes the list is in time order.
 * Edits that can add, move or replace keyframes therefore end in sort(), which restores the order
 * and then the automatic spatial tangents. Removing single keyframes or overwriting one in place
 * cannot disturb the order, so those paths refresh only the tangents. Decoding restores the order
 * but not the tangents.
 */
#include "model/animation/AnimatedProperty.h"

#include "model/animation/SpatialPath.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

// Exact rational order: the rounded `<` of QMTime is not a strict weak order.
void stableSortByTime(std::vector<Keyframe>& keyframes)
{
    const auto earlier = [](const Keyframe& a, const Keyframe& b) { return QMTime::exactlyLess(a.time, b.time); };
    // Keyframes are nearly always in order already (every file is written
    // so); the stable sort would still take a buffer and move each one.
    if (std::is_sorted(keyframes.begin(), keyframes.end(), earlier))
        return;
    // Stability matters: keyframes at equal times keep their list order, and valueAt() lets the
    // last of them start the next segment.
    std::stable_sort(keyframes.begin(), keyframes.end(), earlier);
}

} // namespace

AnimatedProperty::AnimatedProperty(PropertyValue baseValue, std::vector<Keyframe> keyframes)
    : baseValue(std::move(baseValue)), keyframes(std::move(keyframes))
{
    sort();
}

PropertyValue AnimatedProperty::valueAt(const QMTime& t) const
{
    if (keyframes.empty())
        return baseValue;
    if (keyframes.size() == 1)
        return keyframes.front().value;
    // Outside the keyframed range the value is held at the nearest end, with no extrapolation.
    if (t <= keyframes.front().time)
        return keyframes.front().value;
    if (t >= keyframes.back().time)
        return keyframes.back().value;

    // With several keyframes at one time, the last of them starts the next segment.
    size_t index = 0;
    // The scan runs on past the first match, so the last keyframe at or before t wins: with times
    // 0, 1, 1, 2 and t = 1 the index is 2. The loop bound stops one short of the end, which keeps
    // index + 1 valid.
    for (size_t i = 0; i + 1 < keyframes.size(); ++i) {
        if (keyframes[i].time <= t)
            index = i;
    }
    const Keyframe& a = keyframes[index];
    const Keyframe& b = keyframes[index + 1];

    const double duration = (b.time - a.time).seconds();
    // Guards the division below; written as a negation so that a NaN duration also ends here.
    if (!(duration > 0))
        return b.value;
    // Keyframes at 1 s and 3 s give 0.25 at 1.5 s. Only the earlier keyframe's mode and handles
    // shape the easing; those of b apply to the segment after it.
    const double progress = (t - a.time).seconds() / duration;
    const double eased = Easing::apply(a.mode, a.handles, progress);

    const auto from = a.value.pointValue();
    const auto to = b.value.pointValue();
    if (from && to) {
        // With both ends linear the point moves on the straight line between them, and stored
        // handles are ignored.
        if (a.spatialMode == SpatialInterpolation::linear && b.spatialMode == SpatialInterpolation::linear)
            return PropertyValue::fromPoint(
                {from->x + (to->x - from->x) * eased, from->y + (to->y - from->y) * eased});
        // A linear end contributes a zero tangent, so in a mixed segment only the other end's
        // handle bends the path.
        const QMPoint outTangent =
            a.spatialMode == SpatialInterpolation::linear ? QMPoint::zero : a.spatialHandles.outTangent;
        const QMPoint inTangent =
            b.spatialMode == SpatialInterpolation::linear ? QMPoint::zero : b.spatialHandles.inTangent;
        return PropertyValue::fromPoint(SpatialPath::point(*from, outTangent, *to, inTangent, eased));
    }
    return a.value.interpolated(b.value, eased);
}

double AnimatedProperty::doubleValueAt(const QMTime& t, double fallback) const
{
    // The fallback covers a value with no double form. A property without keyframes still answers
    // with its base value.
    return valueAt(t).doubleValue().value_or(fallback);
}

QMPoint AnimatedProperty::pointValueAt(const QMTime& t, QMPoint fallback) const
{
    return valueAt(t).pointValue().value_or(fallback);
}

QMColor AnimatedProperty::colorValueAt(const QMTime& t, QMColor fallback) const
{
    return valueAt(t).colorValue().value_or(fallback);
}

bool AnimatedProperty::boolValueAt(const QMTime& t, bool fallback) const
{
    return valueAt(t).boolValue().value_or(fallback);
}

std::optional<Keyframe> AnimatedProperty::keyframeAt(const QMTime& t) const
{
    for (const Keyframe& k : keyframes) {
        if (k.time == t)
            return k;
    }
    return std::nullopt;
}

std::optional<Keyframe> AnimatedProperty::keyframeBefore(const QMTime& t) const
{
    // Searching from the back finds the nearest earlier keyframe, and the last one when several
    // share that time.
    for (auto it = keyframes.rbegin(); it != keyframes.rend(); ++it) {
        if (it->time < t)
            return *it;
    }
    return std::nullopt;
}

std::optional<Keyframe> AnimatedProperty::keyframeAfter(const QMTime& t) const
{
    for (const Keyframe& k : keyframes) {
        if (k.time > t)
            return k;
    }
    return std::nullopt;
}

void AnimatedProperty::setValue(const PropertyValue& value, const QMTime& t, bool animationEnabled)
{
    if (isAnimated() || animationEnabled) {
        // The first key also updates the base value, so clearing the keyframes later without
        // freezing falls back to this value.
        if (!isAnimated())
            baseValue = value;
        upsertKeyframe(value, t, std::nullopt, std::nullopt);
    } else {
        baseValue = value;
    }
}

// Overwrites the first keyframe found at t, or inserts one. An overwritten keyframe keeps its id,
// and also its mode and handles where none are passed.
void AnimatedProperty::upsertKeyframe(const PropertyValue& value, const QMTime& t,
                                      std::optional<InterpolationMode> mode, std::optional<BezierHandles> handles)
{
    for (Keyframe& k : keyframes) {
        if (k.time == t) {
            k.value = value;
            if (mode)
                k.mode = *mode;
            if (handles)
                k.handles = handles;
            recomputeAutoSpatialTangents();
            return;
        }
    }
    // A new keyframe continues the easing of the segment it splits.
    const std::optional<Keyframe> previous = keyframeBefore(t);
    const InterpolationMode newMode = mode ? *mode : previous ? previous->mode : InterpolationMode::linear;
    // Handles are inherited separately from the mode: passing only a mode still copies the
    // previous keyframe's handles.
    const std::optional<BezierHandles> newHandles = handles ? handles : previous ? previous->handles : std::nullopt;
    keyframes.emplace_back(t, value, newMode, newHandles);
    sort();
}

void AnimatedProperty::addKeyframe(const QMTime& t)
{
    // The value at t is kept, but each side now eases in full. Splitting an easeInOut segment
    // halfway raises the progress at its first quarter from 0.0625 to 0.25 of the whole, if values
    // blend evenly.
    upsertKeyframe(valueAt(t), t, std::nullopt, std::nullopt);
}

void AnimatedProperty::removeKeyframe(const QUuid& id)
{
    std::erase_if(keyframes, [&](const Keyframe& k) { return k.id == id; });
    recomputeAutoSpatialTangents();
}

void AnimatedProperty::removeKeyframeAt(const QMTime& t)
{
    std::erase_if(keyframes, [&](const Keyframe& k) { return k.time == t; });
    recomputeAutoSpatialTangents();
}

void AnimatedProperty::removeAllKeyframes(std::optional<QMTime> freezingValueAt)
{
    // Must run before the clear, since valueAt() reads the keyframes. Without a freezing time the
    // old base value stays.
    if (freezingValueAt && isAnimated())
        baseValue = valueAt(*freezingValueAt);
    keyframes.clear();
}

void AnimatedProperty::moveKeyframe(const QUuid& id, const QMTime& t)
{
    // Erasing comes before the search because it would invalidate the iterator found.
    std::erase_if(keyframes, [&](const Keyframe& k) { return k.time == t && k.id != id; });
    const auto found = std::find_if(keyframes.begin(), keyframes.end(), [&](const Keyframe& k) { return k.id == id; });
    if (found != keyframes.end())
        found->time = t;
    sort();
}

void AnimatedProperty::updateKeyframe(const QUuid& id, const std::function<void(Keyframe&)>& change)
{
    for (Keyframe& k : keyframes) {
        if (k.id == id) {
            // The callback may change the time or the value, so order and tangents are both
            // renewed. The return must follow, as sorting rearranges the vector being looped over.
            // A keyframe given another's time stays beside it, unlike in moveKeyframe().
            change(k);
            sort();
            return;
        }
    }
}

void AnimatedProperty::setKeyframes(std::vector<Keyframe> newKeyframes)
{
    keyframes = std::move(newKeyframes);
    sort();
}

void AnimatedProperty::shiftKeyframes(const QMTime& delta)
{
    if (delta.isZero() || keyframes.empty())
        return;
    for (Keyframe& k : keyframes)
        k.time = k.time + delta;
    sort();
}

void AnimatedProperty::alignKeyframes(const FrameRate& rate)
{
    if (keyframes.empty())
        return;
    // Keyframes can land on the same frame and are not merged: at 30 fps, 0.101 s and 0.12 s both
    // snap to frame 3.
    for (Keyframe& k : keyframes)
        k.time = rate.snapped(k.time);
    sort();
}

void AnimatedProperty::applySpatialInterpolation(SpatialInterpolation mode, const QSet<QUuid>& ids)
{
    if (ids.isEmpty())
        return;
    for (Keyframe& k : keyframes) {
        if (!ids.contains(k.id))
            continue;
        k.spatialMode = mode;
        // Clears old handles so that they cannot return if the mode is changed again later.
        if (mode == SpatialInterpolation::linear)
            k.spatialHandles = SpatialHandles::zero;
    }
    recomputeAutoSpatialTangents();
}

// Rebuilds the handles of autoBezier point keyframes from their neighbours' values; handles in
// other modes are untouched. The list must already be in time order, since neighbours are taken by
// index.
void AnimatedProperty::recomputeAutoSpatialTangents()
{
    auto isAuto = [](const Keyframe& k) {
        return k.spatialMode == SpatialInterpolation::autoBezier && k.value.kind() == PropertyValue::Kind::point;
    };
    if (std::none_of(keyframes.begin(), keyframes.end(), isAuto))
        return;
    for (size_t i = 0; i < keyframes.size(); ++i) {
        if (!isAuto(keyframes[i]))
            continue;
        // At either end of the list, or beside a keyframe without a point value, that neighbour is
        // passed as absent.
        const std::optional<QMPoint> previous = i > 0 ? keyframes[i - 1].value.pointValue() : std::nullopt;
        const std::optional<QMPoint> next =
            i + 1 < keyframes.size() ? keyframes[i + 1].value.pointValue() : std::nullopt;
        keyframes[i].spatialHandles = SpatialPath::autoHandles(*keyframes[i].value.pointValue(), previous, next);
    }
}

void AnimatedProperty::sort()
{
    // Order first: tangents computed before it would use the wrong neighbours.
    stableSortByTime(keyframes);
    recomputeAutoSpatialTangents();
}

QJsonValue toJson(const AnimatedProperty& property)
{
    QJsonObject obj{{QStringLiteral("b"), toJson(property.baseValue)}};
    if (!property.keyframes.empty())
        obj.insert(QStringLiteral("k"),
                   json::toArray(property.keyframes, [](const Keyframe& k) { return toJson(k); }));
    return obj;
}

void writeJson(JsonStream& stream, const AnimatedProperty& property)
{
    ObjectWriter obj(stream);
    // "b" goes before "k" to match toJson(), as QJsonObject keeps its keys sorted.
    obj.member("b", property.baseValue);
    if (!property.keyframes.empty())
        obj.member("k", property.keyframes);
}

template <>
AnimatedProperty fromJson<AnimatedProperty>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    AnimatedProperty property;
    property.baseValue = json::required(obj, QLatin1String("b"), fromJson<PropertyValue>);
    auto keyframes = json::optional(obj, QLatin1String("k"),
                                    [](const json::Value& v) { return json::arrayOf(v, fromJson<Keyframe>); });
    if (keyframes) {
        // Stored tangents are kept as they are; only the order is restored.
        property.keyframes = std::move(*keyframes);
        stableSortByTime(property.keyframes);
    }
    return property;
}
