/*
 * Answers what a layer row's four switches show, and turns the row's actions into calls on the
 * document. The query functions read the given Layer directly, while toggle() first asks
 * targetIDs() for the layers and hands the whole list to one document call with the undo manager.
 * move() and parentCandidates() act for a single layer. Nothing is kept here between calls, so
 * each answer holds for the composition and selection as they were passed in.
 */
#include "timeline/rows/LayerRowCommands.h"

#include "document/ProjectDocument.h"
#include "model/layer/Layer.h"
#include "model/project/Composition.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

#include <algorithm>

namespace LayerRowCommands {

std::vector<QUuid> targetIDs(const QUuid& layerID, const Composition& composition, WorkspaceContext& context)
{
    const QSet<QUuid>& selected = context.editor().selection().selectedLayerIDs();
    std::vector<QUuid> ids{layerID};
    if (!selected.contains(layerID))
        return ids;
    // The set of selected ids has no order, so the composition's layers are walked instead. This
    // also leaves out selected ids that are not in this composition. With layers A, B, C, D and A,
    // B, D selected, the row of D gives D, A, B.
    for (const Layer& layer : composition.layers) {
        if (layer.id != layerID && selected.contains(layer.id))
            ids.push_back(layer.id);
    }
    return ids;
}

QString switchSymbol(Switch which, const Layer& layer)
{
    switch (which) {
    case Switch::visibility:
        return layer.isEnabled ? QStringLiteral("eye") : QStringLiteral("eye.slash");
    case Switch::audio:
        return layer.audio.isMuted ? QStringLiteral("speaker.slash") : QStringLiteral("speaker.wave.2");
    case Switch::solo:
        // Solo has one symbol for both states; switchIsOn() tells them apart.
        return QStringLiteral("headphones");
    case Switch::lock:
        return layer.isLocked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open");
    }
    // Reached only by a value outside the enumerators. With no default case, compilers can warn
    // when a new switch is not handled above.
    return QString();
}

bool switchIsOn(Switch which, const Layer& layer)
{
    switch (which) {
    case Switch::visibility:
        return layer.isEnabled;
    case Switch::audio:
        // The layer stores the mute, but the switch shows on while the layer sounds, hence the
        // inversion.
        return !layer.audio.isMuted;
    case Switch::solo:
        return layer.isSolo;
    case Switch::lock:
        return layer.isLocked;
    }
    return false;
}

bool switchIsEnabled(Switch which, const Layer& layer)
{
    switch (which) {
    case Switch::visibility:
        return layer.isVisual();
    case Switch::audio:
        return layer.content.canProduceAudio();
    case Switch::solo:
    case Switch::lock:
        return true;
    }
    return true;
}

QString switchHelp(Switch which)
{
    switch (which) {
    case Switch::visibility:
        return QCoreApplication::translate("LayerListRow", "Show or hide");
    case Switch::audio:
        return QCoreApplication::translate("LayerListRow", "Mute audio");
    case Switch::solo:
        return QCoreApplication::translate("LayerListRow", "Solo");
    case Switch::lock:
        return QCoreApplication::translate("LayerListRow", "Lock");
    }
    return QString();
}

QString switchName(Switch which)
{
    switch (which) {
    case Switch::visibility:
        return QStringLiteral("layerSwitch.visibility");
    case Switch::audio:
        return QStringLiteral("layerSwitch.audio");
    case Switch::solo:
        return QStringLiteral("layerSwitch.solo");
    case Switch::lock:
        return QStringLiteral("layerSwitch.lock");
    }
    return QString();
}

void toggle(Switch which, const QUuid& layerID, const Composition& composition, WorkspaceContext& context)
{
    const std::vector<QUuid> ids = targetIDs(layerID, composition, context);
    ProjectDocument& document = context.document();
    UndoManager& undo = context.undoManager();
    switch (which) {
    case Switch::visibility:
        document.toggleVisibility(ids, undo);
        break;
    case Switch::audio:
        document.toggleMute(ids, undo);
        break;
    case Switch::solo:
        document.toggleSolo(ids, undo);
        break;
    case Switch::lock:
        document.toggleLock(ids, undo);
        break;
    }
}

void move(WorkspaceContext& context, const QUuid& layerID, qint64 currentIndex, qint64 layerCount, qint64 requested)
{
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs its low
    // bound not above its high one. Of 5 layers, a request for 7 gives 4 and one for -1 gives 0.
    const qint64 index = std::clamp<qint64>(requested, 0, std::max<qint64>(layerCount - 1, 0));
    if (index == currentIndex)
        return;
    context.document().moveLayer(layerID, index, context.undoManager());
}

std::vector<const Layer*> parentCandidates(const QUuid& layerID, const Composition& composition)
{
    std::vector<const Layer*> candidates;
    for (const Layer& layer : composition.layers) {
        // The cheap tests come before the cycle check. The pointers returned point into
        // composition.layers, so they may be used only while that list stays unchanged.
        if (layer.id != layerID && layer.isVisual() && !composition.wouldCreateParentCycle(layerID, layer.id))
            candidates.push_back(&layer);
    }
    return candidates;
}

} // namespace LayerRowCommands
