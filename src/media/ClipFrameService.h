#pragma once

// Small frames of video assets at source times, for the filmstrip pictures
// of the timeline's clip bars: keyed by asset and by the time rounded to a
// tenth of a second, so nearby times share one frame, made in the background
// and published on the GUI thread. At most `cacheLimit` frames are held;
// storing one more drops the frame stored longest ago, whether or not it was
// read since. A frame is of the file the asset named when it was asked for:
// asked for again while the asset names another file, it is made anew, and
// `renew` makes every held frame of an asset anew from the file it names
// now. Every member is used on the GUI thread.

#include "media/MediaPictureWork.h"
#include "model/project/MediaAsset.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QUuid>

#include <deque>
#include <functional>
#include <optional>

class ClipFrameService : public QObject {
    Q_OBJECT

public:
    struct Key {
        QUuid assetID;
        qint64 tenths = 0; // never negative

        bool operator==(const Key&) const = default;
    };

    // The largest side of a frame, in pixels.
    static constexpr int maxDimension = 160;
    // The most frames held at once.
    static constexpr int cacheLimit = 240;

    // Makes the frame of the file near `seconds` within limit × limit; a null
    // image when it cannot. Called on a worker thread.
    using Generator = std::function<QImage(const QString& path, double seconds, int limit)>;

    // The application's one instance, made on first use.
    static ClipFrameService& shared();

    // A service of its own, for tests and tools; the application uses `shared`.
    ClipFrameService(MediaAccessManager& access, QThreadPool& pool, Generator generator = generate,
                     QObject* parent = nullptr);

    // The key of an asset's frame at `seconds`: tenths of a second, halves
    // away from zero; negative (and not-a-number) times give 0, and times too
    // large to count in tenths the largest count.
    static Key key(const QUuid& asset, double seconds);

    const QHash<Key, QImage>& frames() const { return m_frames; }
    // The keys of `frames`, oldest stored first.
    const std::deque<Key>& order() const { return m_order; }
    // The stored frame under the key of that asset and time; never starts
    // work and does not count as a use.
    std::optional<QImage> frame(const QUuid& asset, double seconds) const;

    // Starts making the frame of a video asset at the time of its key (not
    // the exact time given) unless it is stored or in flight for the file
    // the asset names, or the file cannot be reached; returns at once. A
    // frame of another file under the key is dropped first.
    void request(const MediaAsset& asset, double seconds);
    // After the asset was pointed at another file: each of its frames held
    // or awaited is dropped and asked for again from that file.
    void renew(const MediaAsset& asset);

    // The default generator.
    static QImage generate(const QString& path, double seconds, int limit);

Q_SIGNALS:
    // A frame of the asset was stored or dropped.
    void framesChanged(const QUuid& assetID);

private:
    void finish(const Key& key, QImage image);
    void drop(const Key& key);

    Generator m_generator;
    QHash<Key, QImage> m_frames;
    std::deque<Key> m_order;
    mediapictures::RequestRunner<Key, QImage> m_requests;
};

size_t qHash(const ClipFrameService::Key& key, size_t seed = 0);
