#pragma once

// Decodes one video track of a media file to pictures in the working pixel
// format, frame-accurately at any time: the frame on screen at a time is the
// last one whose presentation time is not after it. Reads on without seeking
// while the times asked for increase, and seeks to the nearest keyframe only
// when going back or jumping past the next keyframe. Pictures come in the
// track's stored orientation; turning them upright is left to the caller
// (see `track().preferredTransform`). One reader serves one thread at a time.

#include "platform/image/Image.h"
#include "platform/media/MediaError.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MediaTime.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

// One decoded picture and the stretch of the track it covers.
struct VideoFrame {
    // Opaque, premultiplied BGRA (QImage::Format_ARGB32_Premultiplied), top
    // row first, in the stored orientation. Shared, never written again by
    // the reader.
    QImage picture;
    // The presentation time, in the file's time (the stream's own clock).
    MediaTime time;
    // Until the next frame; for the last frame, what the file says of it.
    MediaTime duration;

    // The picture as a pipeline image with its y-up extent (0, 0, w, h).
    imaging::Image image() const { return imaging::Image::fromQImage(picture); }
};

class VideoTrackReader {
public:
    // Opens the file safely and prepares a decoder for the `videoTrack`-th
    // video track (0 = the first, in the order MediaProbe lists them). Throws
    // MediaError: a refused path, an unreadable file, no such video track.
    // `threadCount` limits the decoder's and converter's own threads; 0 lets
    // them take as many as they see fit.
    explicit VideoTrackReader(const QString& path, int videoTrack = 0, int threadCount = 0);
    ~VideoTrackReader();
    VideoTrackReader(const VideoTrackReader&) = delete;
    VideoTrackReader& operator=(const VideoTrackReader&) = delete;

    const QString& path() const;
    // The container's index of the stream read.
    int streamIndex() const;
    // The stored picture size, before orientation.
    QSize size() const;
    // The track's facts: orientation, nominal rate, length. Probed on the
    // first call; throws MediaError when the file can no longer be probed.
    const MediaVideoTrack& track() const;

    // The frame shown at `t`: the last whose presentation time is <= t; the
    // first frame for a time before it, the last for a time after the end.
    // Its picture has `pictureSize` (the stored size when empty or larger on
    // a side), converted and scaled in one pass, so that a frame shown small
    // is never made at full size. Throws MediaError: `damaged` when the file
    // ends or breaks before the frame at `t` (frames before the break stay
    // readable), `unreadable` when nothing can be decoded.
    //
    // `readOnSeconds`: a time ahead of the reader's position by at most this
    // much is reached by decoding on, even past a keyframe where a seek would
    // go. Playback that skips a few frames uses it: a seek flushes the
    // decoder, whose threads then start cold, which for large pictures costs
    // more than decoding a second of frames.
    VideoFrame frameAt(const MediaTime& t, QSize pictureSize = {}, double readOnSeconds = 0);
    // Any frame whose presentation time lies in [t - before, t + after],
    // preferring the one that costs least to reach (the frame at hand, else
    // the keyframe in reach); the frame at `t` when there is none.
    VideoFrame frameNear(const MediaTime& t, const MediaTime& before, const MediaTime& after);

    // How many times the reader has sought in the file (for diagnostics).
    int seekCount() const;

    // The picture size for a frame of `stored` size shown at `scale` of it
    // (0 < scale <= 1): never smaller than the stored size times the scale,
    // its width rounded up to a step of 16 pixels (so that a scale that
    // changes a little from frame to frame keeps its size) and its height
    // in proportion, rounded up; never larger than the stored size.
    static QSize pictureSizeAt(QSize stored, double scale);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
