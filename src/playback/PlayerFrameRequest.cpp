#include "playback/PlayerFrameRequest.h"

PlayerFrameRequest::PlayerFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time,
                                       QSize renderSize, std::shared_ptr<const TimelineFrameSource> source, Done done)
    : m_instruction(std::move(instruction)), m_time(time), m_renderSize(renderSize), m_source(std::move(source)),
      m_done(std::move(done))
{
}

std::optional<imaging::Image> PlayerFrameRequest::sourceFrame(std::int32_t trackID) const
{
    if (!m_source)
        return std::nullopt;
    return m_source->frame(trackID, m_time.mediaTime());
}

QImage PlayerFrameRequest::newPixelBuffer()
{
    if (m_renderSize.isEmpty())
        return {};
    return QImage(m_renderSize, imaging::workingFormat);
}
