/*
 * Finds keyframes by walking the composition's layers through one shared list of animated
 * channels, and inserts masks. Collecting the selected keyframes and stepping between keyframes
 * both read that list, so a property left out of it can be neither collected nor stepped to.
 * Nothing is cached: each call reads the composition, selection and playhead afresh.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <algorithm>
#include <unordered_set>

std::vector<WindowCommands::AnimatedChannel> WindowCommands::animatedChannels(const Layer& layer)
{
    std::vector<AnimatedChannel> channels;
    const auto add = [&](PropertyAddress address, const AnimatedProperty& property) {
        // The entry points into the caller's layer, so the list must not outlive that layer or be
        // kept across edits to it.
        if (property.isAnimated())
            channels.push_back(AnimatedChannel{std::move(address), &property});
    };
    for (const auto& entry : EnumTraits<LayerTransform::Channel>::cases)
        add(PropertyAddress::transform(layer.id, entry.value), layer.transform[entry.value]);
    for (const auto& entry : EnumTraits<LayerCrop::Edge>::cases)
        add(PropertyAddress::crop(layer.id, entry.value), layer.crop[entry.value]);
    if (layer.kind() == LayerKind::text)
        add(PropertyAddress::textReveal(layer.id), layer.textReveal);
    add(PropertyAddress::audioVolume(layer.id), layer.audio.volume);
    add(PropertyAddress::audioPan(layer.id), layer.audio.pan);
    for (const EffectInstance& effect : layer.effects) {
        for (const auto& [parameterID, property] : effect.parameters)
            add(PropertyAddress::effectParameter(layer.id, effect.id, parameterID), property);
    }
    for (const LayerMask& mask : layer.masks)
        add(PropertyAddress::maskPath(layer.id, mask.id), mask.path);
    // A second pass over the masks puts every path before every feather: masks A and B give path
    // A, path B, feather A, feather B.
    for (const LayerMask& mask : layer.masks)
        add(PropertyAddress::maskFeather(layer.id, mask.id), mask.feather);
    return channels;
}

std::vector<KeyframeRef> WindowCommands::selectedKeyframeRefs() const
{
    const Composition* composition = context().composition();
    const QSet<QUuid>& selected = editor().selection().selectedKeyframes();
    std::vector<KeyframeRef> refs;
    if (!composition || selected.isEmpty())
        return refs;
    QSet<QUuid> met;
    for (const Layer& layer : composition->layers) {
        for (const AnimatedChannel& channel : animatedChannels(layer)) {
            for (const Keyframe& keyframe : channel.property->keyframes) {
                // Walking the layers, not the set, gives a stable order and drops selected
                // identifiers that no longer exist here. An identifier met twice is listed once,
                // under its first channel.
                if (selected.contains(keyframe.id) && !met.contains(keyframe.id)) {
                    met.insert(keyframe.id);
                    refs.emplace_back(channel.address, keyframe.id);
                }
            }
        }
    }
    return refs;
}

std::vector<KeyframeRef> WindowCommands::copyableKeyframeRefs(const std::vector<KeyframeRef>& refs) const
{
    const Composition* composition = context().composition();
    std::vector<KeyframeRef> copyable;
    if (!composition)
        return copyable;
    for (const KeyframeRef& ref : refs) {
        // The layer is looked up again, so a reference whose layer has gone is skipped.
        const Layer* layer = composition->layer(ref.address.layerID());
        if (layer && QMClipboard::clipboardChannel(ref.address, *layer))
            copyable.push_back(ref);
    }
    return copyable;
}

void WindowCommands::seekKeyframe(bool before)
{
    const Composition* composition = context().composition();
    if (!composition)
        return;
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    std::vector<QMTime> times;
    for (const Layer& layer : composition->layers) {
        // With no layer selected, the keyframes of all layers count.
        if (!selected.isEmpty() && !selected.contains(layer.id))
            continue;
        for (const AnimatedChannel& channel : animatedChannels(layer)) {
            for (const Keyframe& keyframe : channel.property->keyframes)
                times.push_back(keyframe.time);
        }
    }
    // Exact order: a keyframe one unit of its timescale away from the
    // playhead is on its own side of it.
    const QMTime::ExactLess less;
    std::sort(times.begin(), times.end(), less);
    const QMTime playhead = playback().currentTime();
    std::optional<QMTime> target;
    if (before) {
        // Both searches step off the playhead's own time, even when several keyframes share it.
        // With keyframes at 1, 2, 2 and 3 seconds and the playhead at 2, the first not before it
        // is the earlier 2, so the step back goes to 1; the first after it is 3.
        const auto firstNotBefore = std::lower_bound(times.begin(), times.end(), playhead, less);
        if (firstNotBefore != times.begin())
            target = *std::prev(firstNotBefore);
    } else {
        const auto firstAfter = std::upper_bound(times.begin(), times.end(), playhead, less);
        if (firstAfter != times.end())
            target = *firstAfter;
    }
    // Beyond the first or last keyframe there is no target, and the playhead stays put.
    if (target)
        context().seekToTime(*target);
}

void WindowCommands::addMask(MaskShapePreset shape)
{
    const std::optional<QUuid> target = targetLayer();
    if (!target)
        return;
    const std::optional<QUuid> maskID = document().addMask(shape, *target, undoManager());
    if (!maskID)
        return;
    // Reached only when a mask was added, so a failed insertion leaves the stage's mask selection
    // and display as they were.
    editor().stageView().setSelectedMaskID(maskID);
    editor().stageView().setShowsMasks(true);
}
