/*
 * Pastes clipboard text into a text layer, either keeping its line breaks or as plain text. The
 * target is chosen first: the layer being edited on the stage wins, then the first selected text
 * layer of the composition. The document does the paste with the window's undo manager, and a
 * thrown clipboard error is shown to the user.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "document/QMClipboard.h"
#include "document/TextPasteboard.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

std::optional<QUuid> WindowCommands::textLayerForPasting() const
{
    if (const std::optional<QUuid>& editing = editor().stageView().editingTextLayerID())
        return editing;
    const Composition* composition = context().composition();
    if (!composition)
        return std::nullopt;
    // The selection has no order; the first text layer met in layer order
    // makes the choice repeatable.
    for (const Layer& layer : composition->layers) {
        if (layer.kind() == LayerKind::text && editor().selection().selectedLayerIDs().contains(layer.id))
            return layer.id;
    }
    return std::nullopt;
}

void WindowCommands::pasteIntoTextLayer(bool keepingLayout)
{
    if (!TextPasteboard::hasText()) {
        editor().showStatus(tr("Nothing to paste."));
        return;
    }
    const std::optional<QUuid> target = textLayerForPasting();
    if (!target) {
        editor().showStatus(tr("Select a text layer to paste into."));
        return;
    }
    try {
        // A false return ends the command without a status message, so the message below appears
        // only after a paste that went through.
        if (!document().pasteText(*target, keepingLayout, undoManager()))
            return;
    } catch (const ClipboardError& error) {
        showClipboardError(error.description());
        return;
    }
    editor().showStatus(keepingLayout ? tr("Pasted, keeping line breaks.") : tr("Pasted as plain text."));
}
