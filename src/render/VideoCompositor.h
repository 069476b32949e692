#pragma once

// Draws the frames a consumer of a video composition asks for (the player,
// the export reader), one at a time and in the order asked, on a worker
// thread of its own, through the frame compositor. Requests are started
// from any thread and finished from the worker: with a frame, an error or
// as cancelled. A cancellation finishes everything queued before it as
// cancelled and leaves later requests to be drawn; a frame being drawn when
// it arrives is completed.

#include "render/CompositionInstruction.h"

#include "platform/image/Image.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// The failures a request can finish with.
class CompositorError {
public:
    enum class Kind { missingInstruction, noPixelBuffer, compositorReleased };

    explicit CompositorError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // The position of the case: 0, 1, 2.
    int code() const { return int(m_kind); }
    QString description() const;

    bool operator==(const CompositorError&) const = default;

private:
    Kind m_kind;
};

// One frame asked of the compositor; the consumer implements it. The
// compositor calls exactly one of the finish functions, once, from its
// worker thread.
class VideoCompositionRequest {
public:
    virtual ~VideoCompositionRequest() = default;

    // The instruction covering the request's time; null when there is none.
    virtual const VideoCompositionInstruction* instruction() const = 0;
    virtual QMTime compositionTime() const = 0;
    // The decoded frame of a required source track at that time (extent
    // from the origin, as stored); none when the track has no frame there.
    virtual std::optional<imaging::Image> sourceFrame(std::int32_t trackID) const = 0;
    // A new output frame from the consumer's render context, in the working
    // format (premultiplied BGRA, top row first); null when none can be had.
    virtual QImage newPixelBuffer() = 0;

    virtual void finish(QImage frame) = 0;
    virtual void finish(const CompositorError& error) = 0;
    virtual void finishCancelled() = 0;
};

class QMVideoCompositor {
public:
    // How the worker draws a frame: with the image kernels' work shared out
    // over every core, or whole on its own thread, for a consumer that has
    // several compositors draw frames side by side.
    enum class Drawing { sharedOut, onItsThread };

    explicit QMVideoCompositor(Drawing drawing = Drawing::sharedOut);
    // Requests still queued finish with compositorReleased; one being drawn
    // is completed first.
    ~QMVideoCompositor();
    QMVideoCompositor(const QMVideoCompositor&) = delete;
    QMVideoCompositor& operator=(const QMVideoCompositor&) = delete;

    // The name the worker thread carries.
    static const char* renderQueueLabel() { return "com.quorvale.quillmoor.compositor"; }

    void startRequest(std::shared_ptr<VideoCompositionRequest> request);
    void cancelAllPendingVideoCompositionRequests();

private:
    struct Job {
        std::shared_ptr<VideoCompositionRequest> request; // null: the end of a cancellation
    };

    void run();
    static void render(VideoCompositionRequest& request);

    std::mutex m_lock; // the queue and the flags, never held while drawing
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_isCancelled = false;
    bool m_released = false;
    const Drawing m_drawing;
    std::thread m_worker;
};
