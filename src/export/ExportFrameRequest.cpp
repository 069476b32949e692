/*
 * Supplies a compositor with source frames and an output buffer for one export frame. Frames come
 * either from the set gathered by takeSourceFrames() or, if none was gathered, on demand through
 * takeFrame().
 */
#include "export/ExportFrameRequest.h"

#include "platform/image/ScratchMemory.h"
#include "render/CompositionInstruction.h"

ExportFrameRequest::ExportFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time,
                                       QSize renderSize, std::shared_ptr<const TimelineFrameSource> source,
                                       std::shared_ptr<FootageReadAhead> readAhead)
    : m_instruction(std::move(instruction)), m_time(time), m_renderSize(renderSize), m_source(std::move(source)),
      m_readAhead(std::move(readAhead))
{
}

void ExportFrameRequest::takeSourceFrames()
{
    // Only this instruction type carries a plan that lists its tracks. For another type m_taken
    // stays unset, and sourceFrame() fetches each frame when asked.
    const auto* drawn = dynamic_cast<const QMCompositionInstruction*>(m_instruction.get());
    if (!drawn)
        return;
    m_taken.emplace();
    for (const std::int32_t track : drawn->plan.allVideoTrackIDs())
        m_taken->emplace(track, takeFrame(track));
}

std::optional<imaging::Image> ExportFrameRequest::sourceFrame(std::int32_t trackID) const
{
    if (m_taken) {
        // Once frames were taken, the map is final: a track missing from it yields no frame rather
        // than a late take, which could disturb the order of the read-ahead.
        const auto found = m_taken->find(trackID);
        return found != m_taken->end() ? found->second : std::nullopt;
    }
    return takeFrame(trackID);
}

std::optional<imaging::Image> ExportFrameRequest::takeFrame(std::int32_t trackID) const
{
    // The export draws footage at its stored size.
    if (m_readAhead) {
        // A miss in the read-ahead is not an error; the frame then comes from m_source, which must
        // not be null.
        if (std::optional<imaging::Image> frame = m_readAhead->take(trackID, m_time, 1))
            return frame;
    }
    return m_source->frame(trackID, m_time.mediaTime());
}

QImage ExportFrameRequest::newPixelBuffer()
{
    // isEmpty() holds when either side is zero or negative, and the caller then gets a null
    // picture.
    if (m_renderSize.isEmpty())
        return {};
    // Memory kept from earlier frames: a fresh frame's pages cost more to
    // touch than drawing into them.
    return imaging::scratchBitmap(m_renderSize.width(), m_renderSize.height(), imaging::workingFormat);
}
