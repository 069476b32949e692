#pragma once

// What a media file holds: its length, its video and audio tracks and their
// sizes, orientation, rates and formats. Cover art carried as a picture
// stream is not a video track.

#include "platform/media/MediaError.h"
#include "platform/media/MediaTime.h"

#include <QSize>
#include <QString>
#include <QTransform>

#include <vector>

// An exact rational rate or ratio; 0/0 when unknown.
struct MediaRational {
    int numerator = 0;
    int denominator = 0;

    bool isValid() const { return numerator > 0 && denominator > 0; }
    double value() const { return isValid() ? double(numerator) / double(denominator) : 0.0; }
    bool operator==(const MediaRational&) const = default;
};

struct MediaVideoTrack {
    int streamIndex = -1;
    QString codecName;
    // The stored picture size in pixels, before orientation.
    QSize naturalSize;
    // The orientation the file asks for, in y-down pixel space (m11 m12 m21
    // m22 dx dy as a QuickTime track matrix a b c d tx ty): maps the stored
    // picture onto the displayed one. Identity when the file gives none.
    QTransform preferredTransform;
    // Clockwise display rotation in degrees, in [0, 360).
    double rotationDegrees = 0;
    // The rate the track is meant to play at (its average when the container
    // gives one, else the stream's base rate); invalid when unknown.
    MediaRational nominalFrameRate;
    // The track's own length; invalid when the file does not say.
    MediaTime duration;

    // The natural size mapped through the preferred transform.
    QSize displaySize() const;
};

struct MediaAudioTrack {
    int streamIndex = -1;
    QString codecName;
    double sampleRate = 0;
    int channelCount = 0;
    MediaTime duration;
};

struct MediaProbe {
    // The length of the file: the end of its longest track. Invalid when the
    // file does not tell.
    MediaTime duration;
    std::vector<MediaVideoTrack> videoTracks;
    std::vector<MediaAudioTrack> audioTracks;

    enum class Accuracy {
        // The container's stated or estimated length.
        fast,
        // Exact: a length estimated from the bit rate is replaced by one
        // measured from the packets, which reads the whole file.
        precise,
    };

    // Opens the file safely (see SafeMediaOpen.h) and reads its facts.
    // Throws MediaError when the path is refused or the file holds no
    // readable media, and (damaged) when a track's times lie beyond what a
    // 64-bit count of microseconds can hold.
    static MediaProbe probe(const QString& path, Accuracy accuracy = Accuracy::fast);

    bool hasVideo() const { return !videoTracks.empty(); }
    bool hasAudio() const { return !audioTracks.empty(); }
};
