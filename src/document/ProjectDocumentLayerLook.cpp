// A layer's mirror switches and blend mode, and taking its transform and
// crop back to their defaults.

#include "document/ProjectDocument.h"

#include "document/TimelineEditing.h"

using namespace timeline_editing;

void ProjectDocument::setFlip(std::optional<bool> horizontal, std::optional<bool> vertical, const QUuid& layerID,
                              UndoManager& undoManager)
{
    updateLayer(layerID, tr("Flip Layer"), undoManager, [&](Layer& l) {
        // An absent value keeps the current switch: passing true and none mirrors the layer
        // horizontally and leaves the vertical switch as it was.
        l.transform.flipHorizontally = horizontal.value_or(l.transform.flipHorizontally);
        l.transform.flipVertically = vertical.value_or(l.transform.flipVertically);
    });
}

void ProjectDocument::setBlendMode(QMBlendMode mode, const std::vector<QUuid>& layerIDs, UndoManager& undoManager)
{
    // All listed layers change within one composition update, so they make up a single edit.
    updateActiveComposition(tr("Set Blend Mode"), undoManager,
                            [&](Composition& c) { changeLayers(c, layerIDs, [&](Layer& l) { l.blendMode = mode; }); });
}

void ProjectDocument::resetTransform(const QUuid& layerID, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active)
        return;
    // The default placement depends on the composition's size. It is copied here so that the edit
    // does not reach back through `active`.
    const QMSize size = active->size;
    updateLayer(layerID, tr("Reset Transform"), undoManager, [&](Layer& l) {
        // The flips are switches the user set on purpose, not placement.
        const bool flipHorizontally = l.transform.flipHorizontally;
        const bool flipVertically = l.transform.flipVertically;
        // This replaces the whole transform, flips included, so they have to be read before it and
        // written back after it.
        l.transform = LayerTransform::centered(size);
        l.transform.flipHorizontally = flipHorizontally;
        l.transform.flipVertically = flipVertically;
    });
}

void ProjectDocument::resetCrop(const QUuid& layerID, UndoManager& undoManager)
{
    updateLayer(layerID, tr("Reset Crop"), undoManager, [&](Layer& l) { l.crop = LayerCrop::zero(); });
}
