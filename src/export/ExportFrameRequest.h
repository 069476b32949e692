#pragma once

// One frame the export asks of the compositor: its instruction and time,
// the timeline's decoded source frames (from the footage read ahead when it
// holds them, else decoded on the spot) and an output buffer of the render
// size. The drawn frame, or a null picture with the reason it could not be
// drawn, arrives through the future.

#include "render/FootageReadAhead.h"
#include "render/TimelineFrameSource.h"
#include "render/VideoCompositor.h"

#include <QCoreApplication>
#include <QImage>
#include <QSize>

#include <future>
#include <memory>

struct DrawnFrame {
    QImage image;   // null when the frame could not be drawn
    QString reason; // why not
};

class ExportFrameRequest final : public VideoCompositionRequest {
public:
    ExportFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time, QSize renderSize,
                       std::shared_ptr<const TimelineFrameSource> source,
                       std::shared_ptr<FootageReadAhead> readAhead = nullptr);

    std::future<DrawnFrame> result() { return m_result.get_future(); }

    const VideoCompositionInstruction* instruction() const override { return m_instruction.get(); }
    QMTime compositionTime() const override { return m_time; }
    std::optional<imaging::Image> sourceFrame(std::int32_t trackID) const override;
    QImage newPixelBuffer() override;

    void finish(QImage frame) override { m_result.set_value({std::move(frame), {}}); }
    void finish(const CompositorError& error) override { m_result.set_value({{}, error.description()}); }
    void finishCancelled() override
    {
        m_result.set_value({{}, QCoreApplication::translate("ExportFrameRequest", "The frame was cancelled.")});
    }

private:
    std::shared_ptr<const VideoCompositionInstruction> m_instruction;
    QMTime m_time;
    QSize m_renderSize;
    std::shared_ptr<const TimelineFrameSource> m_source;
    std::shared_ptr<FootageReadAhead> m_readAhead;
    std::promise<DrawnFrame> m_result;
};
