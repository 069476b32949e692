/*
 * Turns project assets into the references the media access manager works with, building a new one
 * from the asset's current fields at each call.
 */
#include "model/project/MediaAssetAccess.h"

#include "model/project/QMProject.h"

MediaFileReference fileReference(const MediaAsset& asset)
{
    return {asset.id, asset.name, asset.path, asset.bookmark};
}

std::optional<QUrl> restoreAccess(MediaAccessManager& manager, const MediaAsset& asset)
{
    return manager.restoreAccess(fileReference(asset));
}

void noteDirectAccess(MediaAccessManager& manager, const MediaAsset& asset, const QUrl& url)
{
    manager.noteDirectAccess(fileReference(asset), url);
}

std::vector<MediaAsset> restoreAccess(MediaAccessManager& manager, const QMProject& project)
{
    std::vector<MediaAsset> unreachable;
    for (const MediaAsset& asset : project.assets) {
        // The URL itself is dropped, as only its absence counts here; the asset is copied, so the
        // result outlives the project.
        if (!restoreAccess(manager, asset))
            unreachable.push_back(asset);
    }
    return unreachable;
}
