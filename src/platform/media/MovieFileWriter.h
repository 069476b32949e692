#pragma once

// Encodes pictures and sound and muxes them into one new movie file, the
// video and the audio each fed from a thread of its own. A picture is
// converted to the encoder's pixel format on the thread that appends it
// (over several threads at once) while the writer's own video thread
// encodes the pictures before it, so that neither waits on the other. The
// file is made new by the writer and reached only through its descriptor
// (see MovieOutputFile). Offline, the two streams are kept within about a
// second of each other: a stream that runs ahead waits until the other
// catches up or ends, so the muxer never holds more than that. Live
// sources never wait: each sample goes in at its time on the capture's
// clock, or is dropped when the writer is busy.

#include "platform/media/MediaError.h"
#include "platform/media/MovieEncoding.h"
#include "platform/media/MovieOutputFile.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace media {

class MovieFileWriter {
public:
    enum class Layout {
        // The index in front of the media, written when the movie is
        // finished: nothing plays before then.
        indexInFront,
        // An empty index, then the media in fragments of about a second
        // (a key frame at least every second), each on the disk as soon as
        // it is complete: a movie whose writing breaks off, the program
        // killed or the disk full, plays up to its last whole fragment.
        fragmented,
    };

    // Makes the file at `path` (an absolute path where nothing may exist yet)
    // for the FFmpeg muxer `muxer` ("mp4", "mov", "ipod"). Throws
    // MediaError(unwritable) when the file or the muxer cannot be made.
    MovieFileWriter(const QString& path, const QString& muxer, Layout layout = Layout::indexInFront);
    // A movie that takes the name `destination` only at moveTo(), written
    // until then where nothing can find it (MovieOutputFile::createFor).
    static std::unique_ptr<MovieFileWriter>
    forDestination(const QString& destination, const QString& muxer,
                   MovieOutputFile::UnnamedFiles unnamed = MovieOutputFile::UnnamedFiles::whereSupported);
    // Closes the file, finished or not (pictures not yet encoded are
    // dropped). A file made at its path is never removed here; one made for
    // a destination and never moved there is.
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

    // For live sources: appends that never wait on the other stream.
    // `time` is the sample's place on the movie's timeline in seconds,
    // rising within a stream (a stream may begin after 0); a picture lasts
    // until the next one, so pictures that never came, or were dropped,
    // leave gaps in the frame times rather than shortening the movie. A
    // picture while the encoder is still busy with the ones before it is
    // not ready (nothing is taken), unless `whenBusy` waits for it. A
    // picture in the frame slot of the one before it is skipped, so the
    // movie keeps at most the encoding's rate; a gap in the sound is filled
    // with silence and sound overlapping what was taken is cut.
    enum class Append { appended, notReady, failed };
    enum class WhenBusy { drop, wait };
    Append appendVideoAt(const QImage& frame, double time, WhenBusy whenBusy = WhenBusy::drop);
    Append appendAudioAt(const float* interleaved, qint64 frames, double time);
    // Before finishVideo(): the last live picture stays on screen until
    // `time`, so that the video lasts as long as the recording. False once
    // writing has failed.
    bool extendVideoTo(double time);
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
    // Fragmented: whether at least one whole fragment reached the file, so
    // that what was written plays after a failure.
    bool hasPlayablePart() const;

    // Removes the file when it is still the regular file this writer made
    // (never what has since been put in its place).
    void removeFile();
    // After finish(): gives the file the name `destination` in the same
    // folder, replacing a file or a link there in one step (the link
    // itself, never what it points to), when it is still the file this
    // writer made; it is then no longer the writer's to remove. False, with
    // the error recorded and the file left as it was, otherwise.
    bool moveTo(const QString& destination);

    // Where the file is now; empty while it has no name.
    QString path() const;

private:
    MovieFileWriter(std::unique_ptr<MovieOutputFile> file, const QString& muxer, Layout layout);

    struct Output;
    struct VideoStream;
    struct AudioStream;
    enum class Kind { video, audio };

    bool waitForTurn(Kind kind, double time);
    // Whether the stream may take a sample at `time` now; m_lock held.
    bool isTurn(Kind kind, double time) const;
    // Converts the picture and queues it for the encoder; with `wait`
    // false, not ready while every converted picture is still queued.
    Append writeVideo(const QImage& frame, qint64 slot, bool wait);
    bool writeAudio(const float* interleaved, qint64 frames);
    void streamAdvanced(Kind kind, double time, bool ended);
    // The writer's video thread: encodes the converted pictures in order.
    void encodeVideo();
    // Stops the video thread, dropping what it has not encoded.
    void stopVideoThread();
    bool encodeAndWrite(Kind kind, const void* frame);
    void fail(const QString& description);
    // Records a failed write (m_lock held).
    void wroteBadly(int code);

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
