/*
 * Splits the import in two: choosing files and starting the import happen at once, while the
 * watcher's finished handler later changes the document, the selection and the error display.
 */
#include "workspace/commands/WindowCommands.h"

#include "document/ImportedMedia.h"
#include "document/ProjectDocument.h"
#include "media/MediaImportService.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <QFutureWatcher>

void WindowCommands::importFootage()
{
    const QList<QUrl> files = m_window->hooks().chooseMediaFiles(m_window, tr("Import Media"));
    if (files.isEmpty())
        return;
    // Owned by the commands: a window closed during the import drops it.
    auto* watcher = new QFutureWatcher<MediaImportResults>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const MediaImportResults results = watcher->result();

        // Reads the playhead only now, so the layers land where it stands when the import ends.
        const std::optional<QUuid> last = ImportedMedia::addToTimeline(
            document(), results.assets, playback().currentTime(), std::nullopt, std::nullopt, undoManager());
        if (last)
            editor().selection().selectLayer(*last, false);
        if (!results.failures.empty())
            editor().showError(results.failures.front().second.description());
    });
    // Set after the connection, so even an import that ends at once reaches the handler.
    watcher->setFuture(MediaImportService().importAssets(files));
}
