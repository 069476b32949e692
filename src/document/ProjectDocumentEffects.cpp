// A layer's effect stack: adding, deleting, switching, reordering and
// resetting effect instances, and copying one layer's stack onto others.

#include "document/ProjectDocument.h"

#include "document/TimelineEditing.h"
#include "effects/EffectCatalog.h"

#include <algorithm>
#include <iterator>

using namespace timeline_editing;

namespace {

// Gives the end iterator when no instance has this identifier, so callers must test for it. The
// result holds only until the layer's effect list is next changed in size.
std::vector<EffectInstance>::iterator findEffect(Layer& layer, const QUuid& id)
{
    return std::find_if(layer.effects.begin(), layer.effects.end(),
                        [&](const EffectInstance& e) { return e.id == id; });
}

} // namespace

void ProjectDocument::addEffect(const EffectDescriptor& descriptor, const std::vector<QUuid>& layerIDs,
                                UndoManager& undoManager)
{
    updateActiveComposition(tr("Add %1").arg(descriptor.name), undoManager, [&](Composition& c) {
        // makeInstance runs once for each layer, so the layers do not share one instance. The new
        // effect goes to the end of each stack.
        changeLayers(c, layerIDs, [&](Layer& l) { l.effects.push_back(descriptor.makeInstance()); });
    });
}

void ProjectDocument::removeEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    // An identifier that is not in the stack erases nothing.
    updateLayer(layerID, tr("Delete Effect"), undoManager,
                [&](Layer& l) { std::erase_if(l.effects, [&](const EffectInstance& e) { return e.id == id; }); });
}

void ProjectDocument::toggleEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Toggle Effect"), undoManager, [&](Layer& l) {
        if (const auto effect = findEffect(l, id); effect != l.effects.end())
            effect->isEnabled = !effect->isEnabled;
    });
}

void ProjectDocument::moveEffect(const QUuid& id, const QUuid& layerID, qint64 toIndex, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Reorder Effects"), undoManager, [&](Layer& l) {
        const auto effect = findEffect(l, id);
        if (effect == l.effects.end())
            return;
        const qint64 from = effect - l.effects.begin();
        // `toIndex` is the place the effect has once the move is done. In the stack A B C D,
        // moving B to 3 gives A C D B, moving D to 0 gives D A B C, and an index of 9 counts as 3.
        // The upper bound is at least 0, since an effect was found; std::clamp needs its bounds in
        // order.
        const qint64 to = std::clamp<qint64>(toIndex, 0, qint64(l.effects.size()) - 1);
        // A rotation of the stretch between the two places moves the one
        // instance and keeps the others in their order.
        if (from < to)
            std::rotate(effect, effect + 1, l.effects.begin() + to + 1);
        else if (to < from)
            std::rotate(l.effects.begin() + to, effect, effect + 1);
    });
}

void ProjectDocument::resetEffect(const QUuid& id, const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Reset Effect"), undoManager, [&](Layer& l) {
        const auto effect = findEffect(l, id);
        if (effect == l.effects.end())
            return;
        // Only the parameters are replaced: the instance keeps its identifier, its place and
        // whether it is enabled. If the catalog has no descriptor for its effect, its parameters
        // stay as they are.
        if (const EffectDescriptor* descriptor = EffectCatalog::descriptor(effect->effectID))
            effect->parameters = descriptor->makeDefaultParameters();
    });
}

void ProjectDocument::copyEffects(const QUuid& sourceLayerID, const std::vector<QUuid>& layerIDs,
                                  UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    const Layer* source = active ? active->layer(sourceLayerID) : nullptr;
    // A source that is missing or has no effects ends here, before any undo step.
    if (!source || source->effects.empty())
        return;
    // Taken before the step, so the stack copied is the source's own even
    // when the step changes layers around it.
    const std::vector<EffectInstance> stack = source->effects;
    std::vector<QUuid> targets;
    // The source is left out even when it is among the chosen layers, as it would otherwise get
    // its own stack a second time.
    std::copy_if(layerIDs.begin(), layerIDs.end(), std::back_inserter(targets),
                 [&](const QUuid& id) { return id != sourceLayerID; });
    updateActiveComposition(tr("Paste Effects"), undoManager, [&](Composition& c) {
        changeLayers(c, targets, [&](Layer& l) {
            // Appends in order after what the target already has: X with A B pasted becomes X A B.
            // Each instance is built from its effect, enabled state and parameters instead of
            // being copied whole, so the source's identifier is not carried over; the other
            // methods here find an effect by that identifier.
            for (const EffectInstance& instance : stack)
                l.effects.push_back(EffectInstance(instance.effectID, instance.isEnabled, instance.parameters));
        });
    });
}
