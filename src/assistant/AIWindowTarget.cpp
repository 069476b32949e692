/*
 * Lets the assistant engine act on one window: selection calls are forwarded to its editor state,
 * and `of` bundles document, undo history and selection into an edit target.
 */
#include "assistant/AIWindowTarget.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

AIEditorSelection::AIEditorSelection(EditorState& editor, QObject* parent) : AILayerSelection(parent), m_editor(editor)
{
}

void AIEditorSelection::selectLayers(const std::vector<QUuid>& layerIDs)
{
    m_editor.selection().selectLayers(layerIDs);
}

void AIEditorSelection::clearLayerSelection()
{
    m_editor.clearLayerSelection();
}

void AIEditorSelection::clearAssetSelection()
{
    m_editor.selection().clearAssetSelection();
}

namespace AIWindowTarget {

AIEditTarget of(WorkspaceContext& context, AILayerSelection& selection)
{
    return of(context, selection, context.undoManager());
}

// The target stores the addresses of `selection` and `history`, so both must outlive it.
AIEditTarget of(WorkspaceContext& context, AILayerSelection& selection, UndoManager& history)
{
    return AIEditTarget{context.documentPointer(), &history, &selection};
}

} // namespace AIWindowTarget
