#pragma once

// Small thumbnails of image and video files shown in the disk browser, which
// addresses files by path rather than as media assets: made in the
// background the first time a row asks, kept by path for the rest of the run
// (a file changed on disk keeps its first thumbnail), announced by
// `thumbnailsChanged`. Files are read as they are, without the media access
// manager. Every member is used on the GUI thread.

#include "media/MediaPictureWork.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class FileThumbnailService : public QObject {
    Q_OBJECT

public:
    // The side of the square a thumbnail fits in, in points.
    static constexpr int pointSize = 64;

    // Makes the thumbnail of the file within limit × limit pixels; a null
    // image for a file that has none (not a picture or a video, unreadable).
    // Called on a worker thread.
    using Generator = std::function<QImage(const QString& path, int limit)>;

    // The application's one instance, made on first use.
    static FileThumbnailService& shared();

    // A service of its own, for tests and tools; the application uses `shared`.
    explicit FileThumbnailService(QThreadPool& pool, Generator generator = generate, QObject* parent = nullptr);

    // The stored thumbnail under the URL's path; never starts work. Its
    // device pixel ratio is the backing scale it was made at, so that it
    // shows at `pointSize` points.
    std::optional<QImage> thumbnail(const QUrl& url) const;
    // Starts making the file's thumbnail unless it is stored or in flight;
    // returns at once. Two URLs with the same path share one entry.
    void request(const QUrl& url);

    // Pixels per point of the main screen; 2 when there is none.
    static double backingScale();

    // The default generator: vector files rasterised, other stills decoded
    // small and upright, anything else tried as a video.
    static QImage generate(const QString& path, int limit);

Q_SIGNALS:
    void thumbnailsChanged();

private:
    Generator m_generator;
    QHash<QString, QImage> m_cache;
    mediapictures::RequestRunner<QString, QImage> m_requests;
};
