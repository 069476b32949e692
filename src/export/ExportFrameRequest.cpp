#include "export/ExportFrameRequest.h"

#include "platform/image/ScratchMemory.h"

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
    // Memory kept from earlier frames: a fresh frame's pages cost more to
    // touch than drawing into them.
    return imaging::scratchBitmap(m_renderSize.width(), m_renderSize.height(), imaging::workingFormat);
}
