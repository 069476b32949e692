/*
 * Carries out window commands for the smart guides, cropping, transform reset and the work area.
 * Cropping acts on one layer, the primary selected one if there is one, while a transform reset
 * covers the whole selection. The work area edges are taken from the player's current time.
 * Changes to the document are handed the window's undo manager; the smart guides switch lives in
 * shared viewer settings instead.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "playback/PlaybackController.h"
#include "stage/controls/ViewerControlsSettings.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

QString WindowCommands::smartGuidesKey()
{
    return QStringLiteral("viewer.smartGuides");
}

void WindowCommands::toggleSmartGuides()
{
    ViewerControlsSettings& settings = ViewerControlsSettings::shared();
    const bool wasOn = settings.smartGuidesEnabled();
    settings.setSmartGuidesEnabled(!wasOn);
    editor().showStatus(wasOn ? tr("Smart guides off.") : tr("Smart guides on."));
}

std::optional<QUuid> WindowCommands::targetLayer() const
{
    if (const std::optional<QUuid>& primary = editor().selection().primaryLayerID())
        return primary;
    const QSet<QUuid>& selected = editor().selection().selectedLayerIDs();
    if (selected.isEmpty())
        return std::nullopt;
    return *selected.begin();
}

void WindowCommands::cropSelection()
{
    const std::optional<QUuid> target = targetLayer();
    if (!target)
        return;
    // The target holds a layer here, so asking again for the layer already being cropped ends
    // cropping, and a different layer starts it.
    if (editor().stageView().croppingLayerID() == target)
        editor().endCropping();
    else
        editor().beginCropping(*target);
}

void WindowCommands::resetTransform()
{
    const std::vector<QUuid> ids = selectedLayers();
    // Leaving here keeps an empty selection from opening an undo group.
    if (ids.empty() || !context().composition())
        return;
    // One undo step for the whole selection; layers already reset add nothing.
    UndoManager& undo = undoManager();
    undo.beginUndoGrouping();
    for (const QUuid& id : ids)
        document().resetTransform(id, undo);
    undo.endUndoGrouping();
}

void WindowCommands::setWorkAreaStart()
{
    document().setWorkAreaStart(playback().currentTime(), undoManager());
}

void WindowCommands::setWorkAreaEnd()
{
    document().setWorkAreaEnd(playback().currentTime(), undoManager());
}

void WindowCommands::clearWorkArea()
{
    document().setWorkArea(std::nullopt, undoManager());
}
