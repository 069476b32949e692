/*
 * Turns a captured file into a project asset and, on request, a timeline layer. The import runs as
 * a future whose success and failure handlers are both bound to the window's context, so the
 * document and editor are touched on that object's thread. Success goes through `place`, which
 * picks or adds the asset, asks for its previews, tries the layer and then reports in the status
 * bar. Both handlers check a guarded pointer first, because the window can close while the import
 * is running.
 */
#include "ui/import/CaptureImport.h"

#include "document/ProjectDocument.h"
#include "media/MediaImportService.h"
#include "media/ThumbnailService.h"
#include "media/WaveformService.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "ui/WorkspaceContext.h"

#include <QCoreApplication>
#include <QPointer>

namespace CaptureImport {

namespace {

std::optional<MediaAsset> place(WorkspaceContext& context, const MediaAsset& imported, const QString& label,
                                bool addToTimeline)
{
    // A copy, so the asset returned later doesn't depend on storage inside the project.
    ProjectDocument& document = context.document();
    // The project's own asset for the file wins, with the name it has now.
    MediaAsset asset = imported;
    if (const MediaAsset* existing = document.project().assetWithPath(imported.path))
        asset = *existing;
    else
        document.addAssets(std::vector<MediaAsset>{imported}, context.undoManager());

    // Requested only after the choice above, so that the previews belong to the asset the project
    // holds, not to a duplicate just imported.
    ThumbnailService::shared().requestThumbnail(asset);
    WaveformService::shared().requestWaveform(asset);

    EditorState& editor = context.editor();
    if (addToTimeline) {
        // Read when the import finishes, not when it was asked for: if the playhead moves from 2 s
        // to 5 s meanwhile, the layer starts at 5 s.
        const QMTime playhead = context.playback().currentTime();
        // When no layer comes back, control falls through to the media message below and the asset
        // is still returned.
        if (const std::optional<QUuid> layer = document.addLayer(asset, playhead, QMTime::zero, std::nullopt,
                                                                 std::nullopt, std::nullopt, context.undoManager())) {
            editor.selection().selectLayer(*layer, false);
            editor.showStatus(
                QCoreApplication::translate("CaptureImport", "%1 — added %2 to the timeline.").arg(label, asset.name));
            return asset;
        }
    }
    editor.showStatus(QCoreApplication::translate("CaptureImport", "%1 — added %2 to media.").arg(label, asset.name));
    return asset;
}

} // namespace

QFuture<std::optional<MediaAsset>> importCapture(const QUrl& url, WorkspaceContext& context,
                                                 const QString& statusLabel, bool addToTimeline)
{
    QPointer<WorkspaceContext> target(&context);
    return MediaImportService()
        .importAsset(url)
        .then(&context,
              [target, statusLabel, addToTimeline](const MediaAsset& imported) -> std::optional<MediaAsset> {
                  // Checks the window and then its document, since either may be gone by now;
                  // `place` needs both.
                  if (!target || !target->documentPointer())
                      return std::nullopt;
                  return place(*target, imported, statusLabel, addToTimeline);
              })
        .onFailed(&context, [target](const MediaImportError& error) -> std::optional<MediaAsset> {
            if (target)
                target->editor().showError(error.description());
            return std::nullopt;
        });
}

} // namespace CaptureImport
