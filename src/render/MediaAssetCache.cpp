#include "render/MediaAssetCache.h"

MediaAssetCache& MediaAssetCache::shared()
{
    static MediaAssetCache cache;
    return cache;
}

std::shared_ptr<const MediaFileAsset> MediaAssetCache::asset(const QString& path)
{
    {
        const std::lock_guard guard(m_lock);
        const auto found = m_assets.constFind(path);
        if (found != m_assets.constEnd())
            return *found;
    }
    // Made outside the lock. Two threads that miss the same path each keep
    // the asset they made; the later store stays in the table.
    auto made = std::make_shared<const MediaFileAsset>(path, MediaProbe::Accuracy::precise);
    const std::lock_guard guard(m_lock);
    m_assets.insert(path, made);
    return made;
}

void MediaAssetCache::remove(const QString& path)
{
    const std::lock_guard guard(m_lock);
    m_assets.remove(path);
}

void MediaAssetCache::removeAll()
{
    const std::lock_guard guard(m_lock);
    m_assets = {};
}
