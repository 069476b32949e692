#include "export/ExportFrameRequest.h"

ExportFrameRequest::ExportFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time,
                                       QSize renderSize, std::shared_ptr<const TimelineFrameSource> source)
    : m_instruction(std::move(instruction)), m_time(time), m_renderSize(renderSize), m_source(std::move(source))
{
}

std::optional<imaging::Image> ExportFrameRequest::sourceFrame(std::int32_t trackID) const
{
    return m_source->frame(trackID, m_time.mediaTime());
}

QImage ExportFrameRequest::newPixelBuffer()
{
    if (m_renderSize.isEmpty())
        return {};
    return QImage(m_renderSize, imaging::workingFormat);
}
