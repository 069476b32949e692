/*
 * Makes two passes over the imported list: the first registers assets whose paths are new to the
 * project, the second adds the layers. The order matters, because the second pass looks each file
 * up among the assets the first may have just extended.
 */
#include "document/ImportedMedia.h"

#include "document/ProjectDocument.h"

#include <QSet>

namespace ImportedMedia {

std::optional<QUuid> addToTimeline(ProjectDocument& document, const std::vector<MediaAsset>& imported,
                                   const QMTime& start, std::optional<qint64> index, const std::optional<QUuid>& track,
                                   UndoManager& undoManager)
{
    QSet<QString> known;
    for (const MediaAsset& asset : document.project().assets)
        known.insert(asset.path);
    std::vector<MediaAsset> fresh;
    for (const MediaAsset& asset : imported) {
        if (!known.contains(asset.path))
            fresh.push_back(asset);
    }
    // When every path is already known, no asset edit is made.
    if (!fresh.empty())
        document.addAssets(fresh, undoManager);

    std::optional<QUuid> last;
    for (const MediaAsset& file : imported) {
        const MediaAsset* held = document.project().assetWithPath(file.path);
        // Copied: the next edit replaces the project the pointer looks into.
        const MediaAsset asset = held ? *held : file;
        last = document.addLayer(asset, start, QMTime::zero, std::nullopt, index, track, undoManager);
    }
    // Stays empty for an empty import list.
    return last;
}

} // namespace ImportedMedia
