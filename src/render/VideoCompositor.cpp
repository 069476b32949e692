/*
 * One worker thread takes jobs from a queue and finishes their requests. startRequest and
 * cancelAllPendingVideoCompositionRequests only change the queue and flags under the lock and wake
 * the worker. run then takes one job at a time, copies the flags in the same locked section and
 * draws with the lock released. A cancellation is a flag plus a job without a request, and taking
 * that job clears the flag. The destructor sets the released flag and joins, so the queue is
 * emptied before the members go.
 */
#include "render/VideoCompositor.h"

#include "render/FrameCompositor.h"

#include "platform/image/ParallelRows.h"

#include <QCoreApplication>

#include <pthread.h>

#include <cstring>

QString CompositorError::description() const
{
    switch (m_kind) {
    case Kind::missingInstruction:
        return QCoreApplication::translate("CompositorError",
                                           "The render instruction was missing or of an unexpected type.");
    case Kind::noPixelBuffer:
        return QCoreApplication::translate("CompositorError", "The renderer could not allocate an output frame.");
    case Kind::compositorReleased:
        return QCoreApplication::translate("CompositorError",
                                           "The renderer was torn down while a frame was in flight.");
    }
    return {};
}

// m_worker is declared last, so the lock, the queue and the flags are all built before run can
// touch them.
QMVideoCompositor::QMVideoCompositor(Drawing drawing) : m_drawing(drawing), m_worker([this] { run(); })
{
}

QMVideoCompositor::~QMVideoCompositor()
{
    {
        const std::lock_guard lock(m_lock);
        m_released = true;
    }
    m_wake.notify_all();
    // The lock is already released here: the worker needs it to take the jobs that are left.
    m_worker.join();
}

void QMVideoCompositor::startRequest(std::shared_ptr<VideoCompositionRequest> request)
{
    // A null request must not reach the queue, where a job without a request stands for the end of
    // a cancellation.
    if (!request)
        return;
    {
        const std::lock_guard lock(m_lock);
        m_queue.push_back(Job{std::move(request)});
    }
    m_wake.notify_one();
}

void QMVideoCompositor::cancelAllPendingVideoCompositionRequests()
{
    {
        // Everything queued before the marker finishes cancelled; the
        // marker clears the flag for what comes after it.
        const std::lock_guard lock(m_lock);
        m_isCancelled = true;
        m_queue.push_back(Job{nullptr});
    }
    m_wake.notify_one();
}

void QMVideoCompositor::run()
{
    pthread_setname_np(pthread_self(), "qm-compositor"); // at most 15 characters
    // Lives until run returns, so it covers every frame this thread draws.
    std::optional<imaging::BandsOnThisThread> alone;
    if (m_drawing == Drawing::onItsThread)
        alone.emplace();
    for (;;) {
        Job job;
        bool cancelled = false;
        bool released = false;
        {
            std::unique_lock lock(m_lock);
            // The condition is tested before sleeping, so a wake sent while a frame was being
            // drawn is not lost. After a release the wait returns at once, and the loop goes on
            // until the queue is empty.
            m_wake.wait(lock, [this] { return m_released || !m_queue.empty(); });
            if (m_queue.empty())
                return; // released with nothing left
            job = std::move(m_queue.front());
            m_queue.pop_front();
            if (!job.request) {
                m_isCancelled = false;
                continue;
            }
            // Copied while the lock is held: a cancellation that arrives later does not affect the
            // job already taken.
            cancelled = m_isCancelled;
            released = m_released;
        }
        // Release is tested first, so a request that is both released and cancelled finishes with
        // compositorReleased.
        if (released)
            job.request->finish(CompositorError(CompositorError::Kind::compositorReleased));
        else if (cancelled)
            job.request->finishCancelled();
        else
            render(*job.request);
    }
}

void QMVideoCompositor::render(VideoCompositionRequest& request)
{
    // The cast gives null for a null instruction as well as for one of another type, so both end
    // as missingInstruction.
    const auto* instruction = dynamic_cast<const QMCompositionInstruction*>(request.instruction());
    if (!instruction) {
        request.finish(CompositorError(CompositorError::Kind::missingInstruction));
        return;
    }
    QImage buffer = request.newPixelBuffer();
    if (buffer.isNull() || buffer.format() != imaging::workingFormat) {
        request.finish(CompositorError(CompositorError::Kind::noPixelBuffer));
        return;
    }
    // A track without a frame is left out of the map, and the frame is composed without it.
    FrameCompositor::SourceFrames frames;
    for (const std::int32_t track : instruction->plan.allVideoTrackIDs()) {
        if (std::optional<imaging::Image> frame = request.sourceFrame(track))
            frames.emplace(track, std::move(*frame));
    }
    const imaging::Image image = FrameCompositor::composeFrame(instruction->plan, request.compositionTime(), frames);

    // One realisation, into the buffer's own rectangle (y up from its
    // bottom-left corner).
    const QRect rect(0, 0, buffer.width(), buffer.height());
    const imaging::Image realised = image.materialized(rect);
    // A drawing that already is a bitmap of the buffer's size goes out as
    // it is, without a copy of its pixels into the buffer (its rows are
    // stored top row first as well); the buffer goes back unused.
    if (!realised.isEmpty()) {
        QImage drawn = realised.toQImage();
        if (drawn.size() == buffer.size() && drawn.format() == buffer.format()) {
            buffer = QImage();
            request.finish(std::move(drawn));
            return;
        }
    }
    if (realised.isEmpty()) {
        // An empty drawing is still a frame: the buffer is cleared, as a new QImage may hold
        // arbitrary pixels.
        buffer.fill(Qt::transparent);
    } else {
        for (int row = 0; row < buffer.height(); ++row) {
            // Image rows count up from the bottom and buffer rows down from the top: at height
            // 1080, row 0 takes y 1079 and row 1079 takes y 0.
            const int y = buffer.height() - 1 - row;
            std::memcpy(buffer.scanLine(row), realised.pixelsAt(0, y),
                        size_t(buffer.width()) * sizeof(imaging::Pixel));
        }
    }
    request.finish(std::move(buffer));
}
