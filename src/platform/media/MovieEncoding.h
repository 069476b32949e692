#pragma once

// How the video and the audio of a movie file are coded, in the terms of the
// FFmpeg encoders that write them, and what the encoders of this build
// accept. Values only: the writer that uses them is MovieFileWriter.

#include <QString>

#include <optional>

namespace media {

struct VideoEncoding {
    // The FFmpeg encoder: "libx264", "prores_ks", "libx265".
    QString encoder;
    int width = 0;
    int height = 0;
    // The exact frame rate, which is also the stream's time base.
    qint32 frameRateNumerator = 30;
    qint32 frameRateDenominator = 1;
    // The encoder's profile option ("high", "4444"); empty: its default.
    QString profile;
    // The encoder's speed preset ("veryfast"); empty: its default.
    QString preset;
    // Bits per second; none leaves the data rate to the codec.
    std::optional<qint64> averageBitRate;
    // At most this many frames from one key frame to the next; none: the
    // encoder's default.
    std::optional<qint64> maxKeyFrameInterval;
    // The sample-entry tag the container stores ("hvc1"); empty: the muxer's.
    QString codecTag;
    // The picture's alpha is written beside its colour (straight, not
    // premultiplied); only an encoder with an alpha pixel format can.
    bool keepsAlpha = false;
    // Cores the encoder may keep busy; 0: as many as it finds. A
    // frame-threaded encoder (libx264) codes on one and a half threads per
    // core, as it does when it counts the cores itself: a frame waits on
    // the rows of its references, and with one thread per core the cores
    // idle meanwhile.
    int threads = 0;

    bool operator==(const VideoEncoding&) const = default;
};

struct AudioEncoding {
    QString encoder = QStringLiteral("aac");
    int sampleRate = 48000;
    int channels = 2;
    qint64 bitRate = 0; // bits per second

    bool operator==(const AudioEncoding&) const = default;
};

// Whether the named encoder exists in this build and has a pixel format
// with alpha.
bool videoEncoderKeepsAlpha(const QString& encoder);
// Whether the named audio encoder takes this sample rate (an encoder that
// lists none takes any positive rate).
bool audioEncoderAcceptsSampleRate(const QString& encoder, int sampleRate);
// Whether the named audio encoder has a channel layout of this many channels.
bool audioEncoderAcceptsChannelCount(const QString& encoder, int channels);

} // namespace media
