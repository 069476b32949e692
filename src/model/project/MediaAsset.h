#pragma once

// The project's record of one imported media file: identity and shown name,
// kind, where the file lies (and the bookmark that reopens it), and the facts
// measured at import. Layers refer to an asset by identifier only.

#include "model/animation/EnumTraits.h"
#include "model/animation/FrameRate.h"
#include "model/animation/QMPoint.h"
#include "model/animation/QMTime.h"
#include "platform/hash/Hasher.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

enum class MediaKind { video, audio, image };

template <>
struct EnumTraits<MediaKind> {
    static constexpr EnumCase<MediaKind> cases[] = {
        {MediaKind::video, "video", "Video"},
        {MediaKind::audio, "audio", "Audio"},
        {MediaKind::image, "image", "Image"},
    };
};

// The symbol that stands for media of the kind: "film", "waveform" or "photo".
QString symbolName(MediaKind kind);

// An aggregate: designated initialisers name the fields they set, in field
// order; the rest take their defaults. Values are stored as given.
struct MediaAsset {
    QUuid id = QUuid::createUuid(); // kept when the file is replaced or relinked
    QString name{};                 // shown in the library; never renames the file
    MediaKind kind = MediaKind::video;
    QString path{};                       // absolute, except inside a package until resolved
    std::optional<QByteArray> bookmark{}; // none when no bookmark could be made
    QMTime duration = QMTime::zero;       // a still gets the default still duration
    QMSize naturalSize = QMSize::zero;    // pixels
    std::optional<FrameRate> frameRate{};
    bool hasVideoTrack = false;
    bool hasAudioTrack = false;
    qint64 audioChannelCount = 0;
    double audioSampleRate = 0; // hertz
    qint64 fileSizeBytes = 0;
    QDateTime dateAdded = QDateTime::currentDateTimeUtc();
    std::optional<QUuid> folderID{}; // none: the root of the media library

    QUrl url() const { return QUrl::fromLocalFile(path); }
    // The file's own name on disk ("clip.mov"); the library shows `name`.
    QString fileName() const;
    bool isStill() const { return kind == MediaKind::image; }
    // Asks the file system about the stored path (the bookmark is not used).
    bool fileExists() const;
    // One line for lists: "1920 x 1080 - 30 fps", "mono - 48000 Hz", "4032 x 3024".
    QString displaySubtitle() const;

    bool operator==(const MediaAsset&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(MediaAsset)

// Keys are the field names. "bookmark" (Base64), "frameRate" and "folderID"
// are written only when present and may be missing when read; every other
// key is required.
QJsonValue toJson(const MediaAsset& asset);
template <>
MediaAsset fromJson<MediaAsset>(const json::Value& json);
