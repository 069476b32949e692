#pragma once

// Writes the samples of a screen stream into a QuickTime movie: H.264 at
// the recording's size and AAC stereo at 48 kHz, 128 kbit/s. The movie's
// timeline starts at the first sample accepted, a picture or sound, and each
// sample goes in at its time on the capture's clock, so the video lasts as
// long as the recording and stays in step with the sound however many
// pictures are dropped. Pictures that do not show the screen are dropped,
// and so is whatever the writer cannot take at once: the queue never waits.
// The movie is written in fragments of about a second, so that a recording
// that breaks off (the program killed, the disk full) keeps what came
// before its last second.
//
// All its work runs on one thread of its own, the queue
// "com.quorvale.quillmoor.screen-writer": preparing (the caller waits),
// writing samples, finishing and cancelling. Samples come from the capture
// threads through a queue that holds six pictures and drops when full.

#include "platform/capture/CaptureSample.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace media {
class MovieFileWriter;
}

class ScreenStreamOutputHandler : public QObject {
    Q_OBJECT

public:
    static constexpr int pendingPictures = 6;

    ScreenStreamOutputHandler();
    ~ScreenStreamOutputHandler() override;

    // The writer's thread, named after the queue.
    QThread& queue() { return m_thread; }

    // Makes ready a movie at `url` of width × height pixels, replacing one
    // prepared earlier that never started; the file is made at the first
    // sample accepted. Runs on the queue while the caller waits. Throws
    // CapturePlatformError when no file can be written there, CaptureError
    // (writerFailed) when the video cannot be coded at that size.
    void prepareWriter(const QUrl& url, int width, int height);
    // The stream brings no sound: the movie is made without an audio track.
    // On the queue; before the first sample.
    void dropAudio();

    // From any thread: hands one sample to the queue.
    void deliver(capture::CaptureSample sample);

    // Ends the movie: finished, its location is the result (none when no
    // writer was prepared); cancelled, its file is removed and the result is
    // none. Fails with the writer's error, or CaptureError (writerFailed)
    // when nothing was ever accepted. Runs on the queue; the caller does not
    // wait for it.
    QFuture<std::optional<QString>> finish(bool cancel);

    // Waits until the queue has handled what was delivered before; for tests.
    void drain();

    // Pictures of the screen the movie lost since the writer was prepared:
    // the queue was full or the writer busy. From any thread.
    int droppedPictures() const { return m_droppedPictures.load(); }

Q_SIGNALS:
    // The writer failed while samples came in (the disk full, the folder
    // gone, any write error): nothing more reaches the movie, and finish()
    // fails with the reason. Sent from the queue, once per movie.
    void writingFailed();
    // The movie's file is made, at `path` (the name handed out, or the next
    // free one when that was taken meanwhile). Sent from the queue, once per
    // movie.
    void movieMade(const QString& path);

private:
    enum class Status { unknown, writing, failed };

    // On the queue.
    void prepareOnQueue(const QString& path, int width, int height);
    void handlePending();
    void handle(const capture::CaptureSample& sample);
    bool startWriting();
    void reset();
    void fail(const QString& error);

    QThread m_thread;
    QObject m_worker;

    std::mutex m_pendingLock;
    std::deque<capture::CaptureSample> m_pending;
    int m_pendingPictures = 0;
    bool m_drainPosted = false;

    // Touched on the queue only.
    std::unique_ptr<media::MovieFileWriter> m_writer;
    std::optional<QString> m_outputPath;
    int m_width = 0;
    int m_height = 0;
    bool m_withAudio = true;
    Status m_status = Status::unknown;
    QString m_error;
    bool m_didStartSession = false;
    double m_startTime = 0;
    // Where the latest sample ends on the movie's timeline.
    double m_endTime = 0;

    std::atomic<int> m_droppedPictures = 0;
};
