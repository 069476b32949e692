/*
 * Turns a request for a video frame into a stored image: `request` rounds the time to a key and
 * hands the generator to the request runner, and `finish` stores what comes back. The frame hash
 * and the storing order hold the same keys, so a change to one needs the same change to the other.
 * Signals follow the change, so a listener that reads the frames at once sees the new state.
 */
#include "media/ClipFrameService.h"

#include "media/MediaPictures.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <limits>

size_t qHash(const ClipFrameService::Key& key, size_t seed)
{
    return qHashMulti(seed, key.assetID, key.tenths);
}

ClipFrameService& ClipFrameService::shared()
{
    // Never destroyed: workers may still hand results back at exit.
    static ClipFrameService* const service = new ClipFrameService(MediaAccessManager::shared(), mediapictures::pool());
    return *service;
}

ClipFrameService::ClipFrameService(MediaAccessManager& access, QThreadPool& pool, Generator generator, QObject* parent)
    : QObject(parent), m_generator(std::move(generator)), m_requests(this, access, pool)
{
}

ClipFrameService::Key ClipFrameService::key(const QUuid& asset, double seconds)
{
    // Written so that not-a-number falls to 0 and no conversion overflows.
    const double tenths = seconds > 0 ? std::round(seconds * 10) : 0.0;
    // As a double this limit rounds up to 2^63, one more than the type holds, so the test below
    // has to be `>=`.
    constexpr double largest = double(std::numeric_limits<qint64>::max());
    return Key{asset, tenths >= largest ? std::numeric_limits<qint64>::max() : qint64(tenths)};
}

std::optional<QImage> ClipFrameService::frame(const QUuid& asset, double seconds) const
{
    const auto it = m_frames.constFind(key(asset, seconds));
    return it != m_frames.cend() ? std::optional<QImage>(*it) : std::nullopt;
}

void ClipFrameService::request(const MediaAsset& asset, double seconds)
{
    if (asset.kind != MediaKind::video)
        return;
    const Key k = key(asset.id, seconds);
    if (m_requests.isOfAnotherFile(k, asset))
        drop(k);
    if (m_frames.contains(k))
        return;
    // 1.26 s has the key 13, so the generator is asked for 1.3 s, like any other time under that
    // key.
    const double at = double(k.tenths) / 10;
    m_requests.request(
        k, asset, [generator = m_generator, at](const QString& path) { return generator(path, at, maxDimension); },
        [this](const Key& done, QImage image) { finish(done, std::move(image)); });
}

void ClipFrameService::renew(const MediaAsset& asset)
{
    for (const Key& k : m_requests.keys()) {
        if (k.assetID == asset.id)
            request(asset, double(k.tenths) / 10);
    }
}

void ClipFrameService::drop(const Key& key)
{
    // Comes before the early return, since an awaited key may have no frame stored yet.
    m_requests.forget(key);
    if (!m_frames.remove(key))
        return;
    // The search finds the key, as a frame was just removed under it; erasing at the end would be
    // undefined.
    m_order.erase(std::find(m_order.begin(), m_order.end(), key));
    Q_EMIT framesChanged(key.assetID);
}

void ClipFrameService::finish(const Key& key, QImage image)
{
    if (image.isNull()) {
        m_requests.forget(key);
        return;
    }
    // One task runs per key, so the key is not stored yet; were it, the
    // order must still hold it once.
    if (!m_frames.contains(key))
        m_order.push_back(key);
    m_frames.insert(key, std::move(image));
    Q_EMIT framesChanged(key.assetID);
    while (m_order.size() > size_t(cacheLimit)) {
        // A copy, as `pop_front` destroys the element while its key is still needed below.
        const Key dropped = m_order.front();
        m_frames.remove(dropped);
        m_order.pop_front();
        m_requests.forget(dropped);
        Q_EMIT framesChanged(dropped.assetID);
    }
}

QImage ClipFrameService::generate(const QString& path, double seconds, int limit)
{
    return mediapictures::clipFrame(path, seconds, limit);
}
