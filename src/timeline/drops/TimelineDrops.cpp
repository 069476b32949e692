/*
 * Turns what is dropped on the timeline body into edits of the project. `acceptDrop` works out the
 * target once, reads each payload and queues a handler on this object, so the edits run from the
 * event loop after the drop handler has returned. Because the project may have changed by then,
 * the handlers are given ids, look the objects up again and quietly stop when one is gone. The
 * asset, composition and import paths end alike: the document returns the id of the new layer,
 * which becomes the selection, and the status bar names what was added.
 */
#include "timeline/drops/TimelineDrops.h"

#include "document/ImportedMedia.h"
#include "document/ProjectDocument.h"
#include "effects/BehaviorCatalog.h"
#include "media/FileURLDrop.h"
#include "media/MediaImportService.h"
#include "timeline/drops/TimelineDropPayloads.h"
#include "timeline/TimelinePanelState.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QMetaObject>
#include <QMimeData>

TimelineDrops::TimelineDrops(WorkspaceContext& context, TimelinePanelState& state, QObject* parent)
    : QObject(parent), m_context(context), m_state(state)
{
}

bool TimelineDrops::acceptDrop(const QMimeData& data, const QPointF& location)
{
    // Resolved before anything is queued, so that every handler works with the time, row and track
    // that lay under the pointer at the moment of the drop.
    const TimelineDropTarget target = TimelineDropTargeting::dropTarget(location, m_state);
    bool started = false;
    // Each payload is read now, while the drop's data lives, and handled
    // once the drop has returned, against the project as it is then.
    const auto later = [this](auto handle) { QMetaObject::invokeMethod(this, handle, Qt::QueuedConnection); };
    // The payload checks are separate tests, not alternatives: data that carries two kinds queues
    // two handlers, which run in the order they are queued here.
    if (const std::optional<QString> behavior = TimelineDropPayloads::behaviorID(data)) {
        started = true;
        later([this, id = *behavior, layer = target.layerID] { applyBehaviorDrop(id, layer); });
    }
    if (const std::optional<QUuid> asset = TimelineDropPayloads::assetID(data)) {
        started = true;
        later([this, id = *asset, target] { addAssetToTimeline(id, target.time, target.index, target.track); });
    }
    if (const std::optional<QUuid> composition = TimelineDropPayloads::compositionID(data)) {
        started = true;
        later([this, id = *composition, target] {
            addCompositionToTimeline(id, target.time, target.index, target.track);
        });
    }
    // The answer is due before the files are known, so the presence of URLs alone counts as a
    // start.
    if (data.hasUrls()) {
        // The loader keeps local files only and calls back after we return.
        FileURLDrop::loadURLs(data, this, [this, target](const QList<QUrl>& files) {
            importAndAdd(files, target.time, target.index, target.track);
        });
        return true;
    }
    return started;
}

// The layer under the pointer wins over the selection, which is consulted only when the drop hit
// no layer. An unknown behaviour id changes nothing and shows no message.
void TimelineDrops::applyBehaviorDrop(const QString& behaviorID, const std::optional<QUuid>& layerID)
{
    const Behavior* behavior = BehaviorCatalog::behavior(behaviorID);
    if (!behavior)
        return;
    EditorState& editor = m_context.editor();
    std::vector<QUuid> targets;
    if (layerID) {
        targets = {*layerID};
    } else {
        const QSet<QUuid>& selected = editor.selection().selectedLayerIDs();
        if (selected.isEmpty()) {
            editor.showStatus(tr("Drop %1 onto a clip segment.").arg(behavior->name));
            return;
        }
        // Copied out of the selection, because the loop below selects layers while it walks the
        // targets. A `QSet` has no fixed order, so which of several layers ends up selected is not
        // determined.
        targets.assign(selected.begin(), selected.end());
    }
    const qint64 stamped = m_context.document().applyBehavior(*behavior, targets, m_context.undoManager());
    if (stamped > 0) {
        // Each target opened to show its new keyframes; the last stays selected.
        for (const QUuid& target : targets) {
            editor.selection().selectLayer(target, false);
            editor.timelineView().expandPropertyRows(target);
        }
        editor.showStatus(tr("Applied %1.").arg(behavior->name));
    } else {
        editor.showStatus(tr("%1 doesn\u2019t apply to that layer type.").arg(behavior->name));
    }
}

void TimelineDrops::addAssetToTimeline(const QUuid& assetID, const QMTime& time, qint64 index,
                                       const std::optional<QUuid>& track)
{
    const MediaAsset* found = m_context.document().project().asset(assetID);
    if (!found)
        return;
    // A copy, since `found` points into the project that `addLayer` is about to change, and the
    // name is still needed afterwards.
    const MediaAsset asset = *found;
    const std::optional<QUuid> added =
        m_context.document().addLayer(asset, time, QMTime::zero, std::nullopt, index, track, m_context.undoManager());
    if (!added)
        return;
    m_context.editor().selection().selectLayer(*added, false);
    m_context.editor().showStatus(tr("Added %1 to the timeline.").arg(asset.name));
}

// Refuses a nest that cannot work before the document is touched: both compositions must exist,
// must differ and must not form a loop.
void TimelineDrops::addCompositionToTimeline(const QUuid& compositionID, const QMTime& time, qint64 index,
                                             const std::optional<QUuid>& track)
{
    ProjectDocument& document = m_context.document();
    const Composition* nested = document.project().composition(compositionID);
    const std::optional<QUuid> activeID = document.activeCompositionID();
    if (!nested || !activeID)
        return;
    EditorState& editor = m_context.editor();
    // Tested ahead of the general cycle check so that dropping a composition into itself gets its
    // own advice.
    if (*activeID == compositionID) {
        editor.showStatus(tr("Open another composition to nest this one."));
        return;
    }
    // If A already contains B, then dropping A while B is open would make each contain the other.
    if (document.project().wouldCreateCompositionCycle(*activeID, compositionID)) {
        editor.showStatus(tr("That would create a circular nest."));
        return;
    }
    // Taken before the write, as `nested` points into the project being edited.
    const QString name = nested->name;
    const std::optional<QUuid> added =
        document.addPrecompositionLayer(compositionID, time, index, track, m_context.undoManager());
    if (!added)
        return;
    editor.selection().selectLayer(*added, false);
    editor.showStatus(tr("Nested %1 into the timeline.").arg(name));
}

void TimelineDrops::importAndAdd(const QList<QUrl>& files, const QMTime& time, qint64 index,
                                 const std::optional<QUuid>& track)
{
    // The continuation runs in this object's thread, where the document and the selection may be
    // touched. The service is a temporary that ends with this statement, so the continuation
    // relies on its captures and the results alone.
    MediaImportService().importAssets(files).then(this, [this, time, index, track](const MediaImportResults& results) {
        const std::optional<QUuid> last = ImportedMedia::addToTimeline(m_context.document(), results.assets, time,
                                                                       index, track, m_context.undoManager());
        EditorState& editor = m_context.editor();
        if (last)
            editor.selection().selectLayer(*last, false);
        if (results.assets.size() == 1)
            editor.showStatus(tr("Added %1 to the timeline.").arg(results.assets.front().name));
        else if (results.assets.size() > 1)
            editor.showStatus(tr("Added %1 items to the timeline.").arg(results.assets.size()));
        // Success and failure can both be reported: of three files with one unreadable, the status
        // says two were added and the error describes the third. Only the first failure is shown.
        if (!results.failures.empty())
            editor.showError(results.failures.front().second.description());
        // Reached also when nothing could be placed, so a listener can wait for it whatever the
        // outcome.
        Q_EMIT importFinished();
    });
}
