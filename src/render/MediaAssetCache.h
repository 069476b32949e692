#pragma once

// The process-wide table of media-file assets, one per file path, so that a
// composition assembled again after an edit reuses the assets (and what they
// have probed) of the previous assembly. Entries stay until removed by path.
// Thread-safe; the lock is held only for one lookup or one change.

#include "platform/media/MediaFileAsset.h"

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

class MediaAssetCache {
public:
    // The one cache, made on first use.
    static MediaAssetCache& shared();

    MediaAssetCache(const MediaAssetCache&) = delete;
    MediaAssetCache& operator=(const MediaAssetCache&) = delete;

    // The asset of `path` (the text exactly as given), made and stored when
    // there is none. Never fails: making an asset reads nothing, so a missing
    // or unreadable file shows when the asset is loaded.
    std::shared_ptr<const MediaFileAsset> asset(const QString& path);
    // Forgets the asset of `path`; holders keep theirs.
    void remove(const QString& path);
    // Forgets every asset.
    void removeAll();

private:
    MediaAssetCache() = default;

    std::mutex m_lock;
    QHash<QString, std::shared_ptr<const MediaFileAsset>> m_assets;
};
