#pragma once

// What the assistant edits in one document window, built from the window's
// context: its document and undo history, and the layer selection of its
// editor state as the engine sees it.

#include "assistant/engine/AIEditTarget.h"

class EditorState;
class UndoManager;
class WorkspaceContext;

// The engine's view of a window's selection: the tools select layers and
// deselect through it. It holds the editor state, so it goes before it.
class AIEditorSelection final : public AILayerSelection {
public:
    explicit AIEditorSelection(EditorState& editor, QObject* parent = nullptr);

    void selectLayers(const std::vector<QUuid>& layerIDs) override;
    void clearLayerSelection() override;
    void clearAssetSelection() override;

private:
    EditorState& m_editor;
};

namespace AIWindowTarget {

// The window's document and its own undo history, with `selection`.
AIEditTarget of(WorkspaceContext& context, AILayerSelection& selection);
// The same with `history` for the turns' steps; UndoManager::discarding()
// keeps none.
AIEditTarget of(WorkspaceContext& context, AILayerSelection& selection, UndoManager& history);

} // namespace AIWindowTarget
