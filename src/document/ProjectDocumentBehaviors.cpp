// Stamping behaviours onto layers: a behaviour's relative description (keys
// by progress through a window of the layer, values absolute or offset from
// the layer's own) becomes ordinary keyframes, effect instances and fades.
// Afterwards nothing records which behaviour made them.

#include "document/ProjectDocument.h"

#include "document/FiniteValues.h"
#include "effects/Behavior.h"
#include "effects/BehaviorCatalog.h"
#include "effects/EffectCatalog.h"

#include <QHash>
#include <QSet>

#include <limits>

namespace {

// A channel names the same property as the layer property address of the
// same name, so the document's one way from addresses to properties serves.
PropertyAddress addressOf(const BehaviorChannel& channel, const QUuid& layerID)
{
    switch (channel.kind()) {
    case BehaviorChannel::Kind::transform:
        return PropertyAddress::transform(layerID, *channel.transformChannel());
    case BehaviorChannel::Kind::crop:
        return PropertyAddress::crop(layerID, *channel.cropEdge());
    case BehaviorChannel::Kind::audioVolume:
        return PropertyAddress::audioVolume(layerID);
    case BehaviorChannel::Kind::audioPan:
        return PropertyAddress::audioPan(layerID);
    case BehaviorChannel::Kind::textReveal:
        break;
    }
    return PropertyAddress::textReveal(layerID);
}

qint64 saturatingSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The value a key stores. An offset adds to the reference only where adding
// means something (numbers, points, sizes, integers of the same kind); any
// other pairing keeps the key's value as it is.
PropertyValue resolve(const PropertyValue& keyValue, BehaviorValueMode mode, const PropertyValue& reference)
{
    if (mode == BehaviorValueMode::absolute || keyValue.kind() != reference.kind())
        return keyValue;
    switch (keyValue.kind()) {
    case PropertyValue::Kind::double_:
        return PropertyValue::fromDouble(*keyValue.doubleValue() + *reference.doubleValue());
    case PropertyValue::Kind::point:
        return PropertyValue::fromPoint(*keyValue.pointValue() + *reference.pointValue());
    case PropertyValue::Kind::size: {
        const QMSize a = *keyValue.sizeValue();
        const QMSize b = *reference.sizeValue();
        return PropertyValue::fromSize({a.width + b.width, a.height + b.height});
    }
    case PropertyValue::Kind::integer:
        return PropertyValue::fromInteger(saturatingSum(*keyValue.integerValue(), *reference.integerValue()));
    default:
        return keyValue;
    }
}

// One keyframe per key, in the keys' order, at the key's place in the
// behaviour's window snapped down to its frame.
std::vector<Keyframe> makeKeyframes(const std::vector<BehaviorKey>& keys, const Behavior& behavior, const Layer& layer,
                                    BehaviorValueMode mode, const PropertyValue& reference, const FrameRate& frameRate)
{
    std::vector<Keyframe> keyframes;
    keyframes.reserve(keys.size());
    for (const BehaviorKey& key : keys) {
        std::optional<BezierHandles> handles = key.handles;
        if (!handles && key.mode == InterpolationMode::bezier)
            handles = BezierHandles::smooth;
        keyframes.emplace_back(frameRate.snapped(behavior.timeForProgress(key.progress, layer)),
                               resolve(key.value, mode, reference), key.mode, handles);
    }
    return keyframes;
}

// Replaces the driven property as a whole: its base value becomes what it
// showed at the layer's start, and every keyframe it had is dropped.
void stampTrack(const BehaviorTrack& track, const Behavior& behavior, Layer& layer, const FrameRate& frameRate)
{
    ProjectDocument::mutateProperty(layer, addressOf(track.channel, layer.id), [&](AnimatedProperty& property) {
        const PropertyValue reference = property.valueAt(layer.timeRange.start);
        property = AnimatedProperty(reference,
                                    makeKeyframes(track.keys, behavior, layer, track.valueMode, reference, frameRate));
    });
}

// Always a new instance, even when the layer has the effect already.
void stampEffect(const BehaviorEffect& effect, const Behavior& behavior, Layer& layer, const FrameRate& frameRate)
{
    const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect.effectID);
    if (!descriptor)
        return;
    EffectInstance instance = descriptor->makeInstance();
    for (const auto& [parameterID, keys] : effect.parameters) {
        const EffectParameterDescriptor* parameter = descriptor->parameter(parameterID);
        PropertyValue reference = parameter ? parameter->defaultValue : PropertyValue::fromDouble(0);
        if (const auto existing = instance.parameters.find(parameterID); existing != instance.parameters.end())
            reference = existing->second.valueAt(layer.timeRange.start);
        instance.parameters[parameterID] = AnimatedProperty(
            reference, makeKeyframes(keys, behavior, layer, BehaviorValueMode::absolute, reference, frameRate));
    }
    layer.effects.push_back(std::move(instance));
}

void stamp(const Behavior& behavior, Layer& layer, const FrameRate& frameRate)
{
    for (const BehaviorTrack& track : behavior.tracks)
        stampTrack(track, behavior, layer, frameRate);
    for (const BehaviorEffect& effect : behavior.effects)
        stampEffect(effect, behavior, layer, frameRate);
    if (behavior.fadeInSeconds)
        layer.setFadeIn(QMTime::fromSeconds(*behavior.fadeInSeconds));
    if (behavior.fadeOutSeconds)
        layer.setFadeOut(QMTime::fromSeconds(*behavior.fadeOutSeconds));
    layer.alignKeyframes(frameRate);
}

} // namespace

qint64 ProjectDocument::applyBehavior(const QString& behaviorID, const std::vector<QUuid>& to,
                                      UndoManager& undoManager)
{
    const Behavior* behavior = BehaviorCatalog::behavior(behaviorID);
    return behavior ? applyBehavior(*behavior, to, undoManager) : 0;
}

qint64 ProjectDocument::applyBehavior(const Behavior& behavior, const std::vector<QUuid>& to, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active)
        return 0;
    // Each layer is found through one index of the composition, so that many
    // targets cost one walk of the layers, not one per target.
    QHash<QUuid, size_t> indexByID;
    indexByID.reserve(qsizetype(active->layers.size()));
    for (size_t i = 0; i < active->layers.size(); ++i)
        indexByID.insert(active->layers[i].id, i);
    std::vector<size_t> targets;
    QSet<QUuid> taken;
    for (const QUuid& id : to) {
        const auto found = indexByID.constFind(id);
        if (found == indexByID.cend() || taken.contains(id))
            continue;
        const Layer& layer = active->layers[*found];
        if (!layer.isLocked && behavior.applies(layer.kind())) {
            targets.push_back(*found);
            taken.insert(id);
        }
    }
    if (targets.empty())
        return 0;
    qint64 stamped = 0;
    updateActiveComposition(tr("Apply %1").arg(behavior.name), undoManager, [&](Composition& composition) {
        const FrameRate frameRate = composition.frameRate;
        for (const size_t index : targets) {
            // On a copy: offsets from far-out values can overflow, and a
            // layer holding a number that is not finite could not be saved.
            Layer stampedLayer = composition.layers[index];
            stamp(behavior, stampedLayer, frameRate);
            if (!isFinite(stampedLayer))
                continue;
            composition.layers.mutableAt(index) = std::move(stampedLayer);
            ++stamped;
        }
    });
    return stamped;
}
