// Reading and writing one animated property named by a PropertyAddress.

#include "document/ProjectDocument.h"

#include "document/FiniteValues.h"
#include "effects/EffectCatalog.h"
#include "model/project/LayerLookup.h"

#include <algorithm>

namespace {

// Reads and writes one animated property of one layer in the active composition, picked by the
// kind of a PropertyAddress. Reads go through property, which hands back a copy. Writes start in
// setPropertyValue or modifyProperty, pass through perform into writeProperty, and reach
// mutateProperty on a copied layer that goes back only if the result is finite and different. The
// switches in property and mutateProperty map the same kinds to the same fields, so a new kind
// needs a case in both.
const EffectParameterDescriptor* catalogParameter(const EffectInstance& instance, const QString& parameterID)
{
    const EffectDescriptor* descriptor = EffectCatalog::descriptor(instance.effectID);
    return descriptor ? descriptor->parameter(parameterID) : nullptr;
}

// Deduces a const or a mutable container, so property and mutateProperty share one search. Without
// a match it gives the end iterator, which the caller must test for before dereferencing.
template <class Masks>
auto findMask(Masks& masks, const QUuid& id)
{
    return std::find_if(masks.begin(), masks.end(), [&](const LayerMask& m) { return m.id == id; });
}

template <class Effects>
auto findEffect(Effects& effects, const QUuid& id)
{
    return std::find_if(effects.begin(), effects.end(), [&](const EffectInstance& e) { return e.id == id; });
}

// Where the addressed layer stands in the composition. A drag reads and
// writes one layer's properties step after step: its place, remembered, is
// found again at once however many layers there are. The document keeps
// layer identifiers unique, so the remembered place is the one a search
// from the top would find.
std::optional<size_t> layerIndex(const Composition& composition, const QUuid& id)
{
    // One lookup per thread, so calls on different threads share no remembered place and need no
    // lock here.
    thread_local LayerLookup places;
    return places.indexOf(composition, id);
}

} // namespace

QMTime ProjectDocument::frameSnapped(const QMTime& time) const
{
    const Composition* active = activeComposition();
    // Without an active composition there is no frame rate to snap to, and the time comes back
    // unchanged.
    return active ? active->frameRate.snapped(time) : time;
}

// Empty when there is no active composition, or when the layer, mask or effect is not found. The
// value is a copy, so changing it does not alter the project.
std::optional<AnimatedProperty> ProjectDocument::property(const PropertyAddress& at) const
{
    const Composition* active = activeComposition();
    const std::optional<size_t> index = active ? layerIndex(*active, at.layerID()) : std::nullopt;
    if (!index)
        return std::nullopt;
    const Layer* layer = &active->layers[*index];
    switch (at.kind()) {
    case PropertyAddress::Kind::transform:
        // Each case dereferences only the part of the address that its kind uses, without a test:
        // a transform address must carry a channel, a crop address an edge, and so on.
        return layer->transform[*at.channel()];
    case PropertyAddress::Kind::crop:
        return layer->crop[*at.edge()];
    case PropertyAddress::Kind::maskPath:
    case PropertyAddress::Kind::maskFeather: {
        const auto mask = findMask(layer->masks, *at.maskID());
        if (mask == layer->masks.end())
            return std::nullopt;
        return at.kind() == PropertyAddress::Kind::maskPath ? mask->path : mask->feather;
    }
    case PropertyAddress::Kind::textReveal:
        return layer->textReveal;
    case PropertyAddress::Kind::audioVolume:
        return layer->audio.volume;
    case PropertyAddress::Kind::audioPan:
        return layer->audio.pan;
    case PropertyAddress::Kind::effectParameter: {
        const auto effect = findEffect(layer->effects, *at.effectID());
        if (effect == layer->effects.end())
            return std::nullopt;
        const QString parameterID = *at.parameterID();
        // A stored value wins over the catalog. A parameter that was never written reads as its
        // catalog default, and reading does not store that default in the effect.
        if (const auto stored = effect->parameters.find(parameterID); stored != effect->parameters.end())
            return stored->second;
        if (const EffectParameterDescriptor* parameter = catalogParameter(*effect, parameterID))
            return AnimatedProperty(parameter->defaultValue);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

bool ProjectDocument::hasKeyframe(const PropertyAddress& at, const QMTime& time) const
{
    const std::optional<AnimatedProperty> read = property(at);
    // Snapping first means that a time between two frames asks about the frame it snaps to. A
    // property that cannot be read counts as having no keyframe.
    return read && read->hasKeyframeAt(frameSnapped(time));
}

// Calls the change at most once, on the field inside the given layer. When the mask or effect is
// missing the change is not called and the layer stays as it was.
void ProjectDocument::mutateProperty(Layer& layer, const PropertyAddress& at,
                                     const std::function<void(AnimatedProperty&)>& change)
{
    switch (at.kind()) {
    case PropertyAddress::Kind::transform:
        change(layer.transform[*at.channel()]);
        return;
    case PropertyAddress::Kind::crop:
        change(layer.crop[*at.edge()]);
        return;
    case PropertyAddress::Kind::maskPath:
    case PropertyAddress::Kind::maskFeather: {
        const auto mask = findMask(layer.masks, *at.maskID());
        if (mask != layer.masks.end())
            change(at.kind() == PropertyAddress::Kind::maskPath ? mask->path : mask->feather);
        return;
    }
    case PropertyAddress::Kind::textReveal:
        change(layer.textReveal);
        return;
    case PropertyAddress::Kind::audioVolume:
        change(layer.audio.volume);
        return;
    case PropertyAddress::Kind::audioPan:
        change(layer.audio.pan);
        return;
    case PropertyAddress::Kind::effectParameter: {
        const auto effect = findEffect(layer.effects, *at.effectID());
        if (effect == layer.effects.end())
            return;
        const QString parameterID = *at.parameterID();
        // Unlike reading, writing a parameter the catalog does not know
        // still works: it starts from the number 0.
        auto entry = effect->parameters.find(parameterID);
        if (entry == effect->parameters.end()) {
            const EffectParameterDescriptor* parameter = catalogParameter(*effect, parameterID);
            // The entry is stored before the change runs, so the change starts from the default
            // that property reports for an unwritten parameter.
            entry = effect->parameters
                        .emplace(parameterID,
                                 AnimatedProperty(parameter ? parameter->defaultValue : PropertyValue::fromDouble(0)))
                        .first;
        }
        change(entry->second);
        return;
    }
    }
}

void ProjectDocument::writeProperty(QMProject& project, const PropertyAddress& at,
                                    const std::function<void(AnimatedProperty&)>& change)
{
    // Looks in the project passed in, not in the document's own, so that the index belongs to the
    // layers replaced below.
    const Composition* active = project.activeComposition();
    const std::optional<size_t> index = active ? layerIndex(*active, at.layerID()) : std::nullopt;
    if (!index)
        return;
    const Layer& current = active->layers[*index];
    // Edit a copy, so that a refused result leaves nothing behind (not even
    // a newly added effect parameter) and an unchanged layer stays shared
    // with earlier copies of the project. The copy then takes the layer's
    // place, rather than being copied once more into a clone of it.
    Layer edited = current;
    // Stays true when mutateProperty finds no target; the comparison with the current layer then
    // ends the write.
    bool finite = true;
    mutateProperty(edited, at, [&](AnimatedProperty& property) {
        change(property);
        finite = isFinite(property);
    });
    if (!finite || edited == current)
        return;
    // The index still holds because no layer has moved since the lookup. The edited layer is moved
    // from here, so it must not be used afterwards.
    project.updateActiveComposition(
        [&](Composition& composition) { composition.layers.replace(*index, std::move(edited)); });
}

void ProjectDocument::setPropertyValue(const PropertyValue& value, const PropertyAddress& at, const QMTime& time,
                                       bool animationEnabled, const EditStep& step)
{
    // Snapped the same way as in hasKeyframe, so a keyframe written for a time is found again when
    // asked for with that same time.
    const QMTime snapped = frameSnapped(time);
    const auto body = [&](QMProject& project) {
        writeProperty(project, at,
                      [&](AnimatedProperty& property) { property.setValue(value, snapped, animationEnabled); });
    };
    perform(step, tr("Set %1").arg(at.displayName()), body);
}

void ProjectDocument::modifyProperty(const PropertyAddress& at, const QString& actionName, UndoManager& undoManager,
                                     const std::function<void(AnimatedProperty&)>& change)
{
    // No time is snapped on this path: a change that places keyframes has to choose frame times
    // itself. The finite test in writeProperty still applies.
    perform(actionName, undoManager, [&](QMProject& project) { writeProperty(project, at, change); });
}
