#include "workspace/commands/WindowCommands.h"

#include "document/ProjectDocument.h"
#include "media/MediaImportService.h"
#include "playback/PlaybackController.h"
#include "ui/state/EditorState.h"
#include "workspace/WorkspaceWindow.h"

#include <QFutureWatcher>
#include <QSet>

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

        // The library as it is now, after the wait.
        QSet<QString> known;
        for (const MediaAsset& asset : document().project().assets)
            known.insert(asset.path);
        std::vector<MediaAsset> fresh;
        for (const MediaAsset& asset : results.assets) {
            if (!known.contains(asset.path))
                fresh.push_back(asset);
        }
        if (!fresh.empty())
            document().addAssets(fresh, undoManager());

        std::optional<QUuid> last;
        for (const MediaAsset& imported : results.assets) {
            const MediaAsset* held = &imported;
            for (const MediaAsset& asset : document().project().assets) {
                if (asset.path == imported.path) {
                    held = &asset;
                    break;
                }
            }
            const MediaAsset asset = *held;
            last = document().addLayer(asset, playback().currentTime(), QMTime::zero, std::nullopt, std::nullopt,
                                       std::nullopt, undoManager());
        }
        if (last)
            editor().selection().selectLayer(*last, false);
        if (!results.failures.empty())
            editor().showError(results.failures.front().second.description());
    });
    watcher->setFuture(MediaImportService().importAssets(files));
}
