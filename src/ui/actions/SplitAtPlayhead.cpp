/*
 * Hands the selected layers and the player's current time to the document, then turns the number
 * it returns into a status message.
 */
#include "ui/actions/SplitAtPlayhead.h"

#include "document/ProjectDocument.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>

void LayerSplitting::splitAtPlayhead(WorkspaceContext& context)
{
    const QSet<QUuid>& selected = context.editor().selection().selectedLayerIDs();
    // A QSet has no defined order, so the ids reach splitLayers in no particular order.
    const std::vector<QUuid> ids(selected.begin(), selected.end());
    // The playhead as it stands, not aligned to a frame.
    const qint64 split = context.document().splitLayers(ids, context.playback().currentTime(), context.undoManager());
    EditorState& editor = context.editor();
    // One and many have separate texts for translation; zero falls through to the hint.
    if (split == 1)
        editor.showStatus(QCoreApplication::translate("LayerSplitting", "Split %1 layer.").arg(split));
    else if (split > 1)
        editor.showStatus(QCoreApplication::translate("LayerSplitting", "Split %1 layers.").arg(split));
    else
        editor.showStatus(
            QCoreApplication::translate("LayerSplitting", "Move the playhead inside a selected layer to split it."));
}
