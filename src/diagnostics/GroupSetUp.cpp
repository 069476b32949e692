/*
 * Prepares the project a self-test group works on, either by emptying the active composition or by
 * opening a new sequence. Both functions edit through the discarding undo history and report
 * failure in their return value.
 */
#include "diagnostics/GroupSetUp.h"

#include "document/ProjectDocument.h"
#include "model/project/CompositionPreset.h"
#include "platform/undo/UndoManager.h"
#include "ui/WorkspaceContext.h"

#include <vector>

namespace StageDiagnostics {

std::optional<GroupEnd> emptyActiveComposition(SelfTestRun& run, GroupEnd withoutComposition)
{
    if (!run.context)
        return GroupEnd::stop;
    ProjectDocument& document = run.context->document();
    const Composition* composition = document.activeComposition();
    if (!composition)
        return withoutComposition;
    // The ids are copied out first, so the deletion is not handed a view of the layer list it
    // changes.
    std::vector<QUuid> all;
    all.reserve(composition->layers.size());
    for (const Layer& layer : composition->layers)
        all.push_back(layer.id);
    document.deleteLayers(all, UndoManager::discarding());
    // No value here means the group may begin; a GroupEnd means it must end at once.
    return std::nullopt;
}

std::optional<QUuid> openSequence(ProjectDocument& document, const QString& name)
{
    const std::optional<QUuid> composition = document.createComposition(
        CompositionPreset::defaultPreset(), name, EditingMode::sequence, UndoManager::discarding());
    if (composition)
        document.setActiveComposition(*composition, UndoManager::discarding());
    return composition;
}

} // namespace StageDiagnostics
