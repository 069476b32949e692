/*
 * Builds layers, answers how they bear on sound and on the assembled timeline, and hashes and
 * serialises them. There are two JSON writers, one building an object and one streaming text, and
 * they have to agree on keys, conditions and order. The reader constructs a layer from the four
 * required members and then overlays whichever optional ones are present. Keys the writers leave
 * out therefore depend on the member initialisers in the struct, which supply the values again on
 * loading.
 */
#include "model/layer/Layer.h"

#include <QJsonArray>
#include <QJsonObject>

// A null identifier, which is also the default argument, is replaced by a new one. The label is
// derived from this->content because the parameter of the same name has been moved from by then.
// This relies on content being declared ahead of labelColor, since members are initialised in
// declaration order. Video content without a label, for example, gets blue.
Layer::Layer(QString name, LayerContent content, QMTimeRange timeRange, std::optional<LayerLabelColor> labelColor,
             QUuid id)
    : id(id.isNull() ? QUuid::createUuid() : id), name(std::move(name)), content(std::move(content)),
      timeRange(timeRange), labelColor(labelColor.value_or(suggestedLabelColor(this->content.kind())))
{
}

bool Layer::contributesAudio() const
{
    if (!content.canProduceAudio() || audio.isMuted)
        return false;
    // Only video consults usesSourceAudio. With the flag off, a video layer is silent but an
    // unmuted audio layer still returns true.
    if (kind() == LayerKind::video)
        return usesSourceAudio;
    return true;
}

bool Layer::affectsCompositionStructure() const
{
    // There is no default label, so a compiler can warn when a new kind has not been sorted into
    // either group.
    switch (kind()) {
    case LayerKind::video:
    case LayerKind::audio:
    case LayerKind::precomposition:
        return true;
    case LayerKind::image:
    case LayerKind::text:
    case LayerKind::shape:
    case LayerKind::solid:
    case LayerKind::adjustment:
        return false;
    }
    return false;
}

// The defaulted operator== picks up a new field by itself, but this list does not. A field left
// out here would let layers that differ only in it hash alike.
void Layer::hashInto(Hasher& h) const
{
    h.add(id);
    h.add(name);
    h.add(content);
    h.add(timeRange);
    h.add(sourceStart);
    h.add(isEnabled);
    h.add(isLocked);
    h.add(isSolo);
    h.add(usesSourceAudio);
    h.add(fadeIn);
    h.add(fadeOut);
    h.add(int(blendMode));
    h.add(transform);
    h.add(crop);
    h.add(masks);
    h.add(effects);
    h.add(audio);
    h.add(parentLayerID);
    h.add(int(labelColor));
    h.add(markers);
    h.add(isExpandedInTimeline);
    h.add(trackID);
    h.add(textReveal);
    h.add(crossfadeIn);
    h.add(crossfadeOut);
}

namespace {

// Has to match the initial value of textReveal in the struct, because an omitted key leaves that
// value in place on loading. A constant 100 is omitted; a constant 99 is written, and so is an
// animated reveal even if it reads 100 at time zero.
bool hasDefaultTextReveal(const AnimatedProperty& reveal)
{
    return !reveal.isAnimated() && reveal.doubleValueAt(QMTime::zero, 0) == 100;
}

template <class T>
std::vector<T> listFromJson(const json::Value& json)
{
    return json::arrayOf(json, fromJson<T>);
}

template <class T>
QJsonArray listToJson(const std::vector<T>& items)
{
    // The lambda lets the element type select the toJson overload; the bare overloaded name could
    // not be passed as an argument.
    return json::toArray(items, [](const T& item) { return toJson(item); });
}

} // namespace

QJsonValue toJson(const Layer& layer)
{
    QJsonObject obj{
        {QStringLiteral("id"), json::fromUuid(layer.id)},
        {QStringLiteral("n"), layer.name},
        {QStringLiteral("c"), toJson(layer.content)},
        {QStringLiteral("tr"), toJson(layer.timeRange)},
        {QStringLiteral("ss"), toJson(layer.sourceStart)},
        {QStringLiteral("en"), layer.isEnabled},
        {QStringLiteral("lk"), layer.isLocked},
        {QStringLiteral("so"), layer.isSolo},
        {QStringLiteral("usa"), layer.usesSourceAudio},
        {QStringLiteral("fi"), toJson(layer.fadeIn)},
        {QStringLiteral("fo"), toJson(layer.fadeOut)},
        {QStringLiteral("bm"), toJson(layer.blendMode)},
        {QStringLiteral("tf"), toJson(layer.transform)},
        {QStringLiteral("cr"), toJson(layer.crop)},
        {QStringLiteral("msk"), listToJson(layer.masks)},
        {QStringLiteral("fx"), listToJson(layer.effects)},
        {QStringLiteral("au"), toJson(layer.audio)},
        {QStringLiteral("lc"), toJson(layer.labelColor)},
        {QStringLiteral("mk"), listToJson(layer.markers)},
        {QStringLiteral("exp"), layer.isExpandedInTimeline},
    };
    // From here on a key is written only when it differs from the default. Its absence reads back
    // as no parent, no track, fully shown text or no crossfade.
    if (layer.parentLayerID)
        obj.insert(QStringLiteral("pid"), json::fromUuid(*layer.parentLayerID));
    if (layer.trackID)
        obj.insert(QStringLiteral("trk"), json::fromUuid(*layer.trackID));
    if (!hasDefaultTextReveal(layer.textReveal))
        obj.insert(QStringLiteral("trv"), toJson(layer.textReveal));
    if (layer.crossfadeIn)
        obj.insert(QStringLiteral("xfi"), true);
    if (layer.crossfadeOut)
        obj.insert(QStringLiteral("xfo"), true);
    return obj;
}

void writeJson(JsonStream& stream, const Layer& layer)
{
    // Members go out in ascending key order because QJsonObject keeps its keys sorted, and both
    // writers have to yield the same text. A new key belongs at its sorted place, under the same
    // condition as in toJson(): "exp" comes after "en" and before "fi", for instance.
    ObjectWriter obj(stream);
    obj.member("au", layer.audio);
    obj.member("bm", layer.blendMode);
    obj.member("c", layer.content);
    obj.member("cr", layer.crop);
    obj.member("en", layer.isEnabled);
    obj.member("exp", layer.isExpandedInTimeline);
    obj.member("fi", layer.fadeIn);
    obj.member("fo", layer.fadeOut);
    obj.member("fx", layer.effects);
    obj.member("id", json::uuidText(layer.id));
    obj.member("lc", layer.labelColor);
    obj.member("lk", layer.isLocked);
    obj.member("mk", layer.markers);
    obj.member("msk", layer.masks);
    obj.member("n", layer.name);
    if (layer.parentLayerID)
        obj.member("pid", json::uuidText(*layer.parentLayerID));
    obj.member("so", layer.isSolo);
    obj.member("ss", layer.sourceStart);
    obj.member("tf", layer.transform);
    obj.member("tr", layer.timeRange);
    if (layer.trackID)
        obj.member("trk", json::uuidText(*layer.trackID));
    if (!hasDefaultTextReveal(layer.textReveal))
        obj.member("trv", layer.textReveal);
    obj.member("usa", layer.usesSourceAudio);
    if (layer.crossfadeIn)
        obj.member("xfi", true);
    if (layer.crossfadeOut)
        obj.member("xfo", true);
}

template <>
Layer fromJson<Layer>(const json::Value& json)
{
    const json::Object obj = json::object(json);
    const QUuid id = json::required(obj, QLatin1String("id"), json::uuid);
    QString name = json::required(obj, QLatin1String("n"), json::string);
    LayerContent content = json::required(obj, QLatin1String("c"), fromJson<LayerContent>);
    const QMTimeRange timeRange = json::required(obj, QLatin1String("tr"), fromJson<QMTimeRange>);

    // A stored layer without a label colour has none (not the suggested one).
    Layer layer(std::move(name), std::move(content), timeRange, LayerLabelColor::none, id);
    // An absent key leaves the field as the constructor and the member initialisers set it, so a
    // layer stored without "en" loads as enabled.
    auto read = [&obj](const char* key, auto& field, auto decode) {
        if (auto value = json::optional(obj, QLatin1String(key), decode))
            field = std::move(*value);
    };
    read("ss", layer.sourceStart, fromJson<QMTime>);
    read("en", layer.isEnabled, json::boolean);
    read("lk", layer.isLocked, json::boolean);
    read("so", layer.isSolo, json::boolean);
    read("usa", layer.usesSourceAudio, json::boolean);
    read("fi", layer.fadeIn, fromJson<QMTime>);
    read("fo", layer.fadeOut, fromJson<QMTime>);
    read("bm", layer.blendMode, fromJson<QMBlendMode>);
    read("tf", layer.transform, fromJson<LayerTransform>);
    read("cr", layer.crop, fromJson<LayerCrop>);
    read("msk", layer.masks, listFromJson<LayerMask>);
    read("fx", layer.effects, listFromJson<EffectInstance>);
    read("au", layer.audio, fromJson<AudioProperties>);
    if (auto parent = json::optional(obj, QLatin1String("pid"), json::uuid))
        layer.parentLayerID = *parent;
    // Replaces the `none` given to the constructor when a label was stored.
    read("lc", layer.labelColor, fromJson<LayerLabelColor>);
    read("mk", layer.markers, listFromJson<Marker>);
    read("exp", layer.isExpandedInTimeline, json::boolean);
    if (auto track = json::optional(obj, QLatin1String("trk"), json::uuid))
        layer.trackID = *track;
    read("trv", layer.textReveal, fromJson<AnimatedProperty>);
    read("xfi", layer.crossfadeIn, json::boolean);
    read("xfo", layer.crossfadeOut, json::boolean);
    return layer;
}
