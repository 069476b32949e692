/*
 * Serves decoded pictures from two bounded maps behind one mutex, one for full pictures and one
 * for halved ones. A miss in reduced() recurses one halving at a time down to image(), which calls
 * load(), so asking for 3 halvings also stores the results for 2 and 1. Both maps hold optionals:
 * a null pointer from a lookup means nothing is remembered, while a stored empty optional is a
 * remembered failure and is returned as it is.
 */
#include "render/StillImageCache.h"

#include "platform/image/AffineTransform.h"
#include "platform/image/StillImageReader.h"
#include "platform/thread/PoolHandOver.h"
#include "render/VectorImageRasterizer.h"

#include <QThreadPool>

StillImageCache& StillImageCache::shared()
{
    // Never destroyed: a prewarm task may still be running when the process
    // ends.
    static StillImageCache* const cache = new StillImageCache;
    return *cache;
}

StillImageCache::StillImageCache() : m_entries(capacity), m_reduced(capacity)
{
}

std::optional<StillImage> StillImageCache::reduced(const QString& path, int halvings)
{
    if (halvings <= 0)
        return image(path);
    const std::pair<QString, int> key(path, halvings);
    {
        // This guard must end before the recursive call below, which takes the same non-recursive
        // mutex again and would otherwise deadlock.
        const std::lock_guard guard(m_lock);
        if (const std::optional<StillImage>* entry = m_reduced.object(key))
            return *entry;
    }
    std::optional<StillImage> made = reduced(path, halvings - 1);
    if (made) {
        made->pixels = imaging::halvedBothWays(made->pixels);
        // Keeps the size in points: 100 pixels at scale 1 become 50 at scale 2, still 100 points,
        // while 101 become 51, giving 102.
        made->scale *= 2;
        if (made->pixels.isEmpty())
            made.reset();
    }
    const std::lock_guard guard(m_lock);
    m_reduced.insert(key, new std::optional<StillImage>(made));
    return made;
}

std::optional<StillImage> StillImageCache::image(const QString& path)
{
    {
        const std::lock_guard guard(m_lock);
        if (const std::optional<StillImage>* entry = m_entries.object(path))
            return *entry;
    }
    std::optional<StillImage> loaded = load(path);
    const std::lock_guard guard(m_lock);
    // The map owns the new object and may delete it on a later insertion, so callers get copies,
    // never pointers into the map.
    m_entries.insert(path, new std::optional<StillImage>(loaded));
    return loaded;
}

void StillImageCache::prewarm(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    PoolHandOver::start(*QThreadPool::globalInstance(), [this, paths] {
        for (const QString& path : paths)
            image(path);
    });
}

void StillImageCache::removeAll()
{
    const std::lock_guard guard(m_lock);
    m_entries.clear();
    m_reduced.clear();
}

std::optional<StillImage> StillImageCache::load(const QString& path)
{
    if (VectorImageRasterizer::isVector(path))
        return VectorImageRasterizer::frameImage(path);
    QImage decoded = imaging::readStillImageUpright(path);
    if (decoded.isNull())
        decoded = imaging::readStillImageAsStored(path);
    const imaging::Image pixels = imaging::Image::fromQImage(decoded);
    if (pixels.isEmpty())
        return std::nullopt;
    return StillImage{pixels, 1};
}
