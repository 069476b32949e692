#pragma once

// The small picture of every video and image asset that some view asks for
// (media rows and their drag previews, the effect preset strip), made in the
// background and published on the GUI thread. One instance serves the whole
// application, keyed by asset identifier; a request for an asset that names
// another file than when its thumbnail was asked for (an older project
// opened again) makes it anew. Nothing is written to disk, and a failed
// generation is neither stored nor reported, so the next request tries
// again. Every member is used on the GUI thread.

#include "media/MediaPictureWork.h"
#include "model/project/MediaAsset.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class ThumbnailService : public QObject {
    Q_OBJECT

public:
    // The largest side of a thumbnail, in pixels.
    static constexpr int maxDimension = 240;

    // Makes the picture of a file of the given kind within limit × limit; a
    // null image when it cannot. Called on a worker thread.
    using Generator = std::function<QImage(MediaKind kind, const QString& path, int limit)>;

    // The application's one instance, made on first use.
    static ThumbnailService& shared();

    // A service of its own, for tests and tools; the application uses `shared`.
    ThumbnailService(MediaAccessManager& access, QThreadPool& pool, Generator generator = generate,
                     QObject* parent = nullptr);

    // The thumbnails made so far; no limit on their number.
    const QHash<QUuid, QImage>& thumbnails() const { return m_thumbnails; }
    // The stored thumbnail of the asset; never starts work.
    std::optional<QImage> thumbnail(const QUuid& id) const;

    // Starts making the asset's thumbnail unless it is an audio asset, is
    // stored or in flight for the file the asset names, or its file cannot
    // be reached; returns at once. One of another file is removed first.
    void requestThumbnail(const MediaAsset& asset);
    // Forgets the asset's thumbnail (announced even when there was none)
    // and its in-flight mark; a task still running for it is left to finish
    // but its picture is dropped, so a relinked or replaced file's new
    // picture is never overwritten by the old one.
    void remove(const QUuid& id);
    // Forgets every thumbnail; tasks in flight still store theirs.
    void clear();

    // The default generator: video frames through the frame grabber, stills
    // through their decoders at reduced size.
    static QImage generate(MediaKind kind, const QString& path, int limit);

Q_SIGNALS:
    void thumbnailsChanged();

private:
    Generator m_generator;
    QHash<QUuid, QImage> m_thumbnails;
    mediapictures::RequestRunner<QUuid, QImage> m_requests;
};
