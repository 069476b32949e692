#pragma once

// Encodes pictures and sound and muxes them into one new movie file, the
// video and the audio each fed from a thread of its own. A picture is
// converted to the encoder's pixel format on the thread that appends it
// (over several threads at once) while the writer's own video thread
// encodes the pictures before it, so that neither waits on the other. The
// file is made new by the writer, reached only through the file protocol,
// and the writer can remove it again only while it is still the file it
// made. The two streams are kept within about a second of each other: a
// stream that runs ahead waits until the other catches up or ends, so the
// muxer never holds more than that.

#include "platform/media/MediaError.h"
#include "platform/media/MovieEncoding.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace media {

class MovieFileWriter {
public:
    // Makes the file at `path` (an absolute path where nothing may exist yet)
    // for the FFmpeg muxer `muxer` ("mp4", "mov", "ipod"). Throws
    // MediaError(unwritable) when the file or the muxer cannot be made.
    MovieFileWriter(const QString& path, const QString& muxer);
    // Closes the file, finished or not (pictures not yet encoded are
    // dropped); never removes it.
    ~MovieFileWriter();
    MovieFileWriter(const MovieFileWriter&) = delete;
    MovieFileWriter& operator=(const MovieFileWriter&) = delete;

    // Before start(): adds the stream and opens its encoder; false, with
    // nothing added, when the encoder does not exist or refuses the settings
    // (an alpha layer it cannot code included).
    bool addVideo(const VideoEncoding& encoding);
    // The sound arrives as interleaved float at `sourceSampleRate` with
    // `sourceChannels` channels and is converted to what the encoder takes.
    bool addAudio(const AudioEncoding& encoding, int sourceSampleRate, int sourceChannels);
    bool hasVideo() const;
    bool hasAudio() const;

    // Writes the header and starts the video thread; false (with the error
    // recorded) when it fails.
    bool start();

    // From the video thread: the next frame, premultiplied BGRA with the top
    // row first, exactly the encoding's size; it is converted before the
    // call returns and encoded later. From the audio thread: the next
    // `frames` frames of sound. Each waits while its stream is more than a
    // second ahead of the other. False once writing has failed or been
    // aborted, or for a frame of another size.
    bool appendVideo(const QImage& frame);
    bool appendAudio(const float* interleaved, qint64 frames);

    // For live sources: appends that never wait. `time` is the sample's
    // place on the movie's timeline in seconds, rising within a stream (a
    // stream may begin after 0). A stream too far ahead of the other is not
    // ready: nothing is taken. A picture in the frame slot of the one before
    // it is skipped, so the movie keeps at most the encoding's rate; a gap
    // in the sound is filled with silence and sound overlapping what was
    // taken is cut.
    enum class Append { appended, notReady, failed };
    Append appendVideoAt(const QImage& frame, double time);
    Append appendAudioAt(const float* interleaved, qint64 frames, double time);
    // The end of a stream: flushes its encoder (from that stream's thread);
    // for the video, once every picture appended has been encoded.
    bool finishVideo();
    bool finishAudio();

    // After both streams ended: writes the index and closes the file.
    bool finish();

    // Makes waiting and later appends return false at once.
    void abort();
    bool hasFailed() const;
    // What went wrong first; empty when nothing has.
    QString errorDescription() const;

    // Removes the file when it is still the regular file this writer made
    // (never what has since been put in its place).
    void removeFile();
    // After finish(): renames the file to `destination` in the same folder,
    // replacing a file or a link there (the link itself, never what it
    // points to), when it is still the regular file this writer made; it is
    // then no longer the writer's to remove. False, with the error recorded
    // and the file left where it is, otherwise.
    bool moveTo(const QString& destination);

    const QString& path() const { return m_path; }

private:
    struct Output;
    struct VideoStream;
    struct AudioStream;
    enum class Kind { video, audio };

    bool waitForTurn(Kind kind, double time);
    // Whether the stream may take a sample at `time` now; m_lock held.
    bool isTurn(Kind kind, double time) const;
    bool writeVideo(const QImage& frame, qint64 slot);
    bool writeAudio(const float* interleaved, qint64 frames);
    void streamAdvanced(Kind kind, double time, bool ended);
    // The writer's video thread: encodes the converted pictures in order.
    void encodeVideo();
    // Stops the video thread, dropping what it has not encoded.
    void stopVideoThread();
    bool encodeAndWrite(Kind kind, const void* frame);
    void fail(const QString& description);
    bool isStillOwnFile() const;

    QString m_path;
    std::unique_ptr<Output> m_output;
    std::unique_ptr<VideoStream> m_video;
    std::unique_ptr<AudioStream> m_audio;

    // Guards everything below, and the muxer.
    mutable std::mutex m_lock;
    std::condition_variable m_turn;
    std::optional<QString> m_error;
    bool m_aborted = false;
    bool m_started = false;
    double m_videoTime = 0;
    double m_audioTime = 0;
    bool m_videoEnded = false;
    bool m_audioEnded = false;
};

} // namespace media
