#include "assistant/AIWindowTarget.h"

#include "document/ProjectDocument.h"
#include "platform/undo/UndoManager.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

namespace {

// The engine's view of an editor state's selection; a child of the editor
// state, so it goes when the window does.
class EditorLayerSelection final : public AILayerSelection {
public:
    explicit EditorLayerSelection(EditorState& editor) : AILayerSelection(&editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("assistantLayerSelection"));
    }

    void selectLayers(const std::vector<QUuid>& layerIDs) override { m_editor.selection().selectLayers(layerIDs); }
    void clearLayerSelection() override { m_editor.clearLayerSelection(); }
    void clearAssetSelection() override { m_editor.selection().clearAssetSelection(); }

private:
    EditorState& m_editor;
};

AILayerSelection& layerSelectionOf(EditorState& editor)
{
    if (auto* made =
            editor.findChild<AILayerSelection*>(QStringLiteral("assistantLayerSelection"), Qt::FindDirectChildrenOnly))
        return *made;
    return *new EditorLayerSelection(editor);
}

} // namespace

namespace AIWindowTarget {

AIEditTarget of(WorkspaceContext& context, History history)
{
    return AIEditTarget{context.documentPointer(), history == History::window ? &context.undoManager() : nullptr,
                        &layerSelectionOf(context.editor())};
}

} // namespace AIWindowTarget
