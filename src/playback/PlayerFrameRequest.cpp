/*
 * Hands the compositor its source frames and output buffer, then reports the picture and its
 * timings through one callback. newPixelBuffer() starts the timer that finish() reads, and
 * sourceFrame() adds up the waits for decoders.
 */
#include "playback/PlayerFrameRequest.h"

#include "platform/image/ScratchMemory.h"
#include "render/FrameCompositor.h"

PlayerFrameRequest::PlayerFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time,
                                       QSize renderSize, std::shared_ptr<const TimelineFrameSource> source,
                                       std::shared_ptr<FootageReadAhead> readAhead, Done done)
    : m_instruction(std::move(instruction)), m_time(time), m_renderSize(renderSize), m_source(std::move(source)),
      m_readAhead(std::move(readAhead)), m_done(std::move(done))
{
}

std::optional<imaging::Image> PlayerFrameRequest::sourceFrame(std::int32_t trackID) const
{
    if (!m_source)
        return std::nullopt;
    // Footage is decoded at the size the frame shows it at.
    const auto* drawn = dynamic_cast<const QMCompositionInstruction*>(m_instruction.get());
    const double scale = drawn ? FrameCompositor::footageScale(drawn->plan, trackID, m_time) : 1;
    // A frame the read-ahead cannot give is not an error: the request falls through and decodes it
    // from the timeline, at the same scale.
    if (m_readAhead) {
        if (std::optional<imaging::Image> frame = m_readAhead->take(trackID, m_time, scale, &m_catchingUp))
            return frame;
    }
    return m_source->frame(trackID, m_time.mediaTime(), scale);
}

QImage PlayerFrameRequest::newPixelBuffer()
{
    m_drawing.start();
    if (m_renderSize.isEmpty())
        return {};
    // Memory kept from earlier frames: a fresh frame's pages cost more to
    // touch than drawing into them.
    return imaging::scratchBitmap(m_renderSize.width(), m_renderSize.height(), imaging::workingFormat);
}

void PlayerFrameRequest::finish(QImage frame)
{
    // The timer is invalid when no output buffer was asked for; the drawing time then counts as
    // zero.
    const std::chrono::nanoseconds drawing(m_drawing.isValid() ? m_drawing.nsecsElapsed() : 0);
    m_done(std::move(frame), drawing, m_catchingUp);
}
