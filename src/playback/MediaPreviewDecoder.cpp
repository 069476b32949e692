/*
 * Runs a worker thread that sleeps until a request is set, decodes one frame at a time outside the
 * lock, queues it and wakes the owner to fetch it. The owner's calls only change the request or
 * the queue under the lock, so they do not wait for decoding; destruction does. The worker copies
 * the generation and mode before decoding and compares them afterwards, which is how results of a
 * replaced or halted request are dropped.
 */
#include "playback/MediaPreviewDecoder.h"

#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/thread/BackgroundWork.h"

#include <QTransform>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// A seek falls back to idle after one frame; a run goes on to its end, sleeping whenever the queue
// is full.
enum class Mode { idle, seek, run };

// A frame's end when the file gives no length: one frame at 30 per second.
const QMTime fallbackFrameLength(1, 30);

} // namespace

struct MediaPreviewDecoder::State {
    QString path;

    std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    quint64 generation = 0;
    Mode mode = Mode::idle;
    QMTime next = QMTime::zero; // the time the next frame is decoded at
    QMTime end = QMTime::zero;  // a run's end
    std::deque<Frame> frames;   // of `generation` only
    std::optional<QString> failure;
    // Kept beside the failure because new requests do not clear an old one; takeFailure compares
    // it to tell a stale failure from a current one.
    quint64 failureGeneration = 0;

    // Held while `wake` is called, so that silencing waits for a call under way.
    std::mutex wakeLock;
    std::function<void()> wake;

    // Worker only.
    std::unique_ptr<VideoTrackReader> reader;
    std::optional<MediaError> openError; // the file could not be opened: every request fails so
    QTransform upright;

    // Uses a mutex of its own, so the owner can seek or take while the callback runs. The callback
    // must not lead to silence on the same thread, as the mutex is not recursive.
    void callWake()
    {
        const std::lock_guard guard(wakeLock);
        if (wake)
            wake();
    }

    // The wait condition of the worker, to be called with `lock` held. During a run it turns false
    // at 4 queued frames and true again once take leaves 3 or fewer.
    bool hasWork() const
    {
        if (stopping)
            return true;
        if (mode == Mode::seek)
            return true;
        return mode == Mode::run && int(frames.size()) < framesAhead;
    }
};

MediaPreviewDecoder::MediaPreviewDecoder(QString path, std::function<void()> wake) : m_state(std::make_unique<State>())
{
    m_state->path = std::move(path);
    m_state->wake = std::move(wake);
    // Started last, because the worker reads the state set above.
    m_thread = std::thread([this] { work(); });
}

MediaPreviewDecoder::~MediaPreviewDecoder()
{
    silence();
    {
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard guard(m_state->lock);
        m_state->stopping = true;
    }
    m_state->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void MediaPreviewDecoder::silence()
{
    const std::lock_guard guard(m_state->wakeLock);
    m_state->wake = nullptr;
}

void MediaPreviewDecoder::release(std::unique_ptr<MediaPreviewDecoder> decoder)
{
    if (!decoder)
        return;
    decoder->silence();
    // Makes the worker discard the frame under way and start no other while the decoder waits to
    // be destroyed.
    decoder->halt();
    // The wait for the frame under way, and the freeing of the frames kept,
    // happen on a background thread that does not take the core from the
    // interface thread; that pool waits for its tasks when the program ends.
    BackgroundWork::dispose(std::shared_ptr<MediaPreviewDecoder>(std::move(decoder)));
}

// Each request needs a generation of its own: if one were reused with the same mode, a frame still
// being decoded for the earlier request would be accepted for this one.
void MediaPreviewDecoder::seek(quint64 generation, const QMTime& time)
{
    {
        const std::lock_guard guard(m_state->lock);
        m_state->generation = generation;
        m_state->mode = Mode::seek;
        m_state->next = time;
        m_state->frames.clear();
    }
    m_state->changed.notify_all();
}

void MediaPreviewDecoder::run(quint64 generation, const QMTime& from, const QMTime& end)
{
    {
        const std::lock_guard guard(m_state->lock);
        m_state->generation = generation;
        m_state->mode = Mode::run;
        m_state->next = from;
        m_state->end = end;
        m_state->frames.clear();
    }
    m_state->changed.notify_all();
}

void MediaPreviewDecoder::halt()
{
    const std::lock_guard guard(m_state->lock);
    // The generation stays as it is; the changed mode alone tells the worker to drop its current
    // frame.
    m_state->mode = Mode::idle;
    m_state->frames.clear();
}

std::optional<MediaPreviewDecoder::Frame> MediaPreviewDecoder::take(quint64 generation,
                                                                    const std::optional<QMTime>& dueBy)
{
    std::optional<Frame> last;
    {
        const std::lock_guard guard(m_state->lock);
        if (generation != m_state->generation)
            return std::nullopt;
        std::deque<Frame>& frames = m_state->frames;
        // Pops every due frame and keeps the latest. With frames at 0, 33, 67 and 100 ms and dueBy
        // at 70 ms, the one at 67 is returned and the one at 100 stays queued.
        while (!frames.empty() && (!dueBy || !(*dueBy < frames.front().time))) {
            last = std::move(frames.front());
            frames.pop_front();
        }
    }
    // Taking a frame made room, so a run sleeping on a full queue can go on.
    if (last)
        m_state->changed.notify_all();
    return last;
}

std::optional<QString> MediaPreviewDecoder::takeFailure(quint64 generation)
{
    const std::lock_guard guard(m_state->lock);
    if (!m_state->failure || m_state->failureGeneration != generation)
        return std::nullopt;
    return std::exchange(m_state->failure, std::nullopt);
}

void MediaPreviewDecoder::work()
{
    // Decoding ahead never takes the core from the interface thread.
    BackgroundWork::enterBatchClass();
    State& s = *m_state;
    for (;;) {
        quint64 generation = 0;
        QMTime at;
        Mode mode = Mode::idle;
        {
            std::unique_lock guard(s.lock);
            s.changed.wait(guard, [&] { return s.hasWork(); });
            if (s.stopping)
                return;
            generation = s.generation;
            at = s.next;
            mode = s.mode;
        }

        std::optional<Frame> frame;
        std::optional<QString> failure;
        QMTime following;
        try {
            // A file that failed to open is not tried again; each later request reports the same
            // error.
            if (s.openError)
                throw *s.openError;
            // Opened on the first request and on this thread, so the constructor does not wait for
            // the file.
            if (!s.reader) {
                try {
                    s.reader = std::make_unique<VideoTrackReader>(s.path);
                    s.upright = s.reader->track().preferredTransform;
                } catch (const MediaError& error) {
                    // Also covers a failure after the reader was made, so that a kept reader
                    // always comes with its transform.
                    s.reader.reset();
                    s.openError = error;
                    throw;
                }
            }
            const VideoFrame decoded = s.reader->frameAt(at.mediaTime());
            const QMTime start = QMTime::fromMediaTime(decoded.time);
            const QMTime length = decoded.duration.isNumeric() && decoded.duration.value > 0
                                    ? QMTime::fromMediaTime(decoded.duration)
                                    : fallbackFrameLength;
            following = start + length;
            // The next time must lie past the one just asked for, or a run would decode the same
            // frame for ever. If 1.05 s gives a frame starting at 1.00 s with a length of 0.02 s,
            // its end at 1.02 s is too early, and the next time becomes about 1.083 s.
            if (!(at < following))
                following = at + fallbackFrameLength;
            QImage picture = s.upright.isIdentity() ? decoded.picture
                                                    : decoded.picture.transformed(s.upright, Qt::FastTransformation);
            // The frame on screen at the time asked for is due then.
            frame = Frame{start < at ? at : start, std::move(picture)};
        } catch (const MediaError& error) {
            failure = error.description();
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }

        {
            const std::lock_guard guard(s.lock);
            if (s.stopping)
                return;
            if (generation != s.generation || mode != s.mode)
                continue; // overtaken by a newer request, or halted
            if (failure) {
                s.failure = failure;
                s.failureGeneration = generation;
                // Ends the request, so that a run does not repeat the failing decode.
                s.mode = Mode::idle;
            } else {
                s.frames.push_back(std::move(*frame));
                // A run ends when the next frame would start at or after its end: with an end of
                // 10 s, a following time of 10 s stops it and 9.97 s continues it.
                if (mode == Mode::seek || !(following < s.end))
                    s.mode = Mode::idle;
                else
                    s.next = following;
            }
        }
        // Called with `lock` released, so the callback does not hold up the owner's requests.
        s.callWake();
    }
}
