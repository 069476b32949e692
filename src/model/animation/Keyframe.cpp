/*
 * Builds, compares, hashes and serialises keyframes and their motion-path tangents. The
 * constructor fills in the identifier and spatial mode a caller leaves out, while the decoder
 * passes both explicitly so that stored keyframes come back as written. JSON is produced in two
 * ways, as a `QJsonValue` tree and straight to a stream, and the two must agree on which members
 * they leave out. The decoder supplies the defaults for those members.
 */
#include "model/animation/Keyframe.h"

#include <QJsonObject>

// In the initialisers the `id` inside the parentheses is the parameter, so a null argument is what
// triggers the fresh identifier.
Keyframe::Keyframe(QMTime time, PropertyValue value, InterpolationMode mode, std::optional<BezierHandles> handles,
                   std::optional<SpatialInterpolation> spatialMode, SpatialHandles spatialHandles, QUuid id)
    : id(id.isNull() ? QUuid::createUuid() : id), time(time), value(std::move(value)), mode(mode), handles(handles),
      spatialHandles(spatialHandles)
{
    // The parameter `value` has been moved from by now, so the kind has to be read from the
    // member, `this->value`.
    if (spatialMode)
        this->spatialMode = *spatialMode;
    else
        this->spatialMode = this->value.kind() == PropertyValue::Kind::point ? SpatialInterpolation::autoBezier
                                                                             : SpatialInterpolation::linear;
}

// The identifier takes part, so two keyframes built separately with equal content but no given id
// compare unequal.
bool Keyframe::operator==(const Keyframe& other) const
{
    return id == other.id && time == other.time && value == other.value && mode == other.mode
        && handles == other.handles && spatialMode == other.spatialMode && spatialHandles == other.spatialHandles;
}

// Feeds the same seven fields that `operator==` compares. A field hashed but not compared would
// let equal keyframes hash differently.
void Keyframe::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(time);
    h.add(value);
    h.add(int(mode));
    h.add(handles);
    h.add(int(spatialMode));
    h.add(spatialHandles);
}

QJsonValue toJson(const SpatialHandles& handles)
{
    return QJsonObject{{QStringLiteral("inTangent"), toJson(handles.inTangent)},
                       {QStringLiteral("outTangent"), toJson(handles.outTangent)}};
}

void writeJson(JsonStream& stream, const SpatialHandles& handles)
{
    ObjectWriter(stream).member("inTangent", handles.inTangent).member("outTangent", handles.outTangent);
}

template <>
SpatialHandles fromJson<SpatialHandles>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QMPoint in = json::required(obj, QLatin1String("inTangent"), fromJson<QMPoint>);
    const QMPoint out = json::required(obj, QLatin1String("outTangent"), fromJson<QMPoint>);
    return {in, out};
}

QJsonValue toJson(const Keyframe& keyframe)
{
    QJsonObject obj{{QStringLiteral("id"), json::fromUuid(keyframe.id)},
                    {QStringLiteral("t"), toJson(keyframe.time)},
                    {QStringLiteral("v"), toJson(keyframe.value)},
                    {QStringLiteral("m"), enumToJson(keyframe.mode)}};
    if (keyframe.handles)
        obj.insert(QStringLiteral("h"), toJson(*keyframe.handles));
    // The two spatial members are written together or not at all. An `autoBezier` keyframe with
    // zero tangents still writes both, while a linear one with zero tangents writes neither and
    // gets those defaults back on decoding.
    if (keyframe.spatialMode != SpatialInterpolation::linear || keyframe.spatialHandles != SpatialHandles::zero) {
        obj.insert(QStringLiteral("sm"), enumToJson(keyframe.spatialMode));
        obj.insert(QStringLiteral("sh"), toJson(keyframe.spatialHandles));
    }
    return obj;
}

void writeJson(JsonStream& stream, const Keyframe& keyframe)
{
    ObjectWriter obj(stream);
    // Members go out in alphabetical order (h, id, m, sh, sm, t, v) because `QJsonObject` keeps
    // its keys sorted and the streamed text has to match it. A new member must be slotted in by
    // name, not appended.
    if (keyframe.handles)
        obj.member("h", *keyframe.handles);
    obj.member("id", json::uuidText(keyframe.id));
    obj.member("m", keyframe.mode);
    if (keyframe.spatialMode != SpatialInterpolation::linear || keyframe.spatialHandles != SpatialHandles::zero) {
        obj.member("sh", keyframe.spatialHandles);
        obj.member("sm", keyframe.spatialMode);
    }
    obj.member("t", keyframe.time);
    obj.member("v", keyframe.value);
}

template <>
Keyframe fromJson<Keyframe>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    const QMTime time = json::required(obj, QLatin1String("t"), fromJson<QMTime>);
    PropertyValue value = json::required(obj, QLatin1String("v"), fromJson<PropertyValue>);
    // Most keyframes store few of the optional members: once every member is
    // accounted for, the rest are not looked for.
    qsizetype unread = obj.size() - 3;
    // `unread` starts at the number of members beyond the three required above: with id, m, t and
    // v stored it is 1. Making another member required means raising the 3 that is subtracted.
    const auto mode = json::optional(obj, QLatin1String("m"), enumFromJson<InterpolationMode>, unread);
    const auto handles = json::optional(obj, QLatin1String("h"), fromJson<BezierHandles>, unread);
    // An absent mode must not reach the constructor as empty: it would choose `autoBezier` for a
    // point, and a point keyframe saved as linear would change on loading.
    const auto spatialMode = json::optional(obj, QLatin1String("sm"), enumFromJson<SpatialInterpolation>, unread);
    const auto spatialHandles = json::optional(obj, QLatin1String("sh"), fromJson<SpatialHandles>, unread);
    // A stored keyframe without "sm" is linear whatever its value.
    return Keyframe(time, std::move(value), mode.value_or(InterpolationMode::linear), handles,
                    spatialMode.value_or(SpatialInterpolation::linear), spatialHandles.value_or(SpatialHandles::zero),
                    id);
}
