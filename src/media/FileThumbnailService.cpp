/*
 * Makes thumbnails on a thread pool and keeps them by URL path: `request` fixes the pixel limit
 * from the screen's scale, the generator makes the picture, and the callback stamps it with that
 * scale, stores it and announces it. Stored entries are not replaced by later requests, even when
 * the scale has changed since.
 */
#include "media/FileThumbnailService.h"

#include "media/MediaPictures.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

FileThumbnailService& FileThumbnailService::shared()
{
    // Never destroyed: workers may still hand results back at exit.
    static FileThumbnailService* const service = new FileThumbnailService(mediapictures::pool());
    return *service;
}

FileThumbnailService::FileThumbnailService(QThreadPool& pool, Generator generator, QObject* parent)
    : QObject(parent), m_generator(std::move(generator)),
      // Files are read by path, so no access manager is asked.
      m_requests(this, MediaAccessManager::shared(), pool)
{
}

std::optional<QImage> FileThumbnailService::thumbnail(const QUrl& url) const
{
    const auto it = m_cache.constFind(url.path());
    return it != m_cache.cend() ? std::optional<QImage>(*it) : std::nullopt;
}

void FileThumbnailService::request(const QUrl& url)
{
    const QString key = url.path();
    if (m_cache.contains(key) || !url.isLocalFile())
        return;
    // Read once, so that the size and the ratio set on the picture agree: at scale 2 the limit is
    // 128 pixels, shown as 64 points.
    const double scale = backingScale();
    const int limit = int(std::lround(pointSize * scale));
    m_requests.requestPath(
        key, url.toLocalFile(),
        [generator = m_generator, limit](const QString& path) { return generator(path, limit); },
        [this, scale](const QString& done, QImage picture) {
            // A failure stores nothing and sends no signal, so `thumbnail` stays empty for that
            // path.
            if (picture.isNull())
                return;
            picture.setDevicePixelRatio(scale);
            m_cache.insert(done, std::move(picture));
            Q_EMIT thumbnailsChanged();
        });
}

double FileThumbnailService::backingScale()
{
    // The cast gives null without an application or with one that has no GUI, and the fallback
    // scale applies.
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    const QScreen* screen = application ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 2.0;
}

QImage FileThumbnailService::generate(const QString& path, int limit)
{
    QImage picture = mediapictures::imageThumbnail(path, limit);
    if (picture.isNull())
        picture = mediapictures::videoThumbnail(path, limit);
    // A vector file is never rasterised below its natural size.
    if (picture.width() > limit || picture.height() > limit)
        picture = picture.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A picture of 300 × 150 with limit 128 leaves as 128 × 64; a null one has sides of 0, skips
    // the scaling and stays null.
    return picture;
}
