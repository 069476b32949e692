/*
 * Keeps finished thumbnails in a hash by asset identifier and leaves the background work to its
 * request runner. A request passes the kind test, the test for a changed file and the cache test,
 * in that order, before a task starts. The result comes back on the GUI thread, where it is stored
 * and then announced.
 */
#include "media/ThumbnailService.h"

#include "media/MediaPictures.h"

ThumbnailService& ThumbnailService::shared()
{
    // Never destroyed: workers may still hand results back at exit.
    static ThumbnailService* const service = new ThumbnailService(MediaAccessManager::shared(), mediapictures::pool());
    return *service;
}

// The runner is the last member, so it is destroyed first and closes its hand-back target while
// the thumbnails still exist.
ThumbnailService::ThumbnailService(MediaAccessManager& access, QThreadPool& pool, Generator generator, QObject* parent)
    : QObject(parent), m_generator(std::move(generator)), m_requests(this, access, pool)
{
}

std::optional<QImage> ThumbnailService::thumbnail(const QUuid& id) const
{
    const auto it = m_thumbnails.constFind(id);
    return it != m_thumbnails.cend() ? std::optional<QImage>(*it) : std::nullopt;
}

void ThumbnailService::requestThumbnail(const MediaAsset& asset)
{
    if (asset.kind == MediaKind::audio)
        return;
    // Has to come before the cache test, or the old file's picture would count as the answer for
    // the new one.
    if (m_requests.isOfAnotherFile(asset.id, asset))
        remove(asset.id);
    if (m_thumbnails.contains(asset.id))
        return;
    const MediaKind kind = asset.kind;
    // The generator and the kind are captured by value and the worker's part does not touch the
    // service, which may be gone while it runs. Only the second function uses it, on the GUI
    // thread.
    m_requests.request(
        asset.id, asset,
        [generator = m_generator, kind](const QString& path) { return generator(kind, path, maxDimension); },
        [this](const QUuid& id, QImage picture) {
            if (picture.isNull()) {
                // Also drops the path remembered for the key, so that no entry stays behind for a
                // picture that was never made.
                m_requests.forget(id);
                return;
            }
            m_thumbnails.insert(id, std::move(picture));
            Q_EMIT thumbnailsChanged();
        });
}

void ThumbnailService::remove(const QUuid& id)
{
    m_thumbnails.remove(id);
    Q_EMIT thumbnailsChanged();
    m_requests.forget(id);
}

void ThumbnailService::clear()
{
    // The runner is not told, so in-flight marks and remembered paths stay as they were.
    m_thumbnails.clear();
    Q_EMIT thumbnailsChanged();
}

QImage ThumbnailService::generate(MediaKind kind, const QString& path, int limit)
{
    return kind == MediaKind::video ? mediapictures::videoThumbnail(path, limit)
                                    : mediapictures::imageThumbnail(path, limit);
}
