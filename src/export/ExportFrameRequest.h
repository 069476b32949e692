#pragma once

// One frame the export asks of the compositor: its instruction and time,
// the timeline's decoded source frames (from the footage read ahead when it
// holds them, else decoded on the spot) and an output buffer of the render
// size. The drawn frame, or a null picture with the reason it could not be
// drawn, arrives through the future.
//
// The footage read ahead is handed out in the order of the frames: when
// several compositors draw side by side, each request takes its source
// frames beforehand (takeSourceFrames()), in turn, on the thread that asks
// for the frames.

#include "render/FootageReadAhead.h"
#include "render/TimelineFrameSource.h"
#include "render/VideoCompositor.h"

#include <QCoreApplication>
#include <QImage>
#include <QSize>

#include <future>
#include <map>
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
    // Takes the source frames of every track the instruction draws now, for
    // the compositor to draw from later.
    void takeSourceFrames();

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
    std::optional<imaging::Image> takeFrame(std::int32_t trackID) const;

    std::shared_ptr<const VideoCompositionInstruction> m_instruction;
    QMTime m_time;
    QSize m_renderSize;
    std::shared_ptr<const TimelineFrameSource> m_source;
    std::shared_ptr<FootageReadAhead> m_readAhead;
    // Taken beforehand (none for a track without a frame then).
    std::optional<std::map<std::int32_t, std::optional<imaging::Image>>> m_taken;
    std::promise<DrawnFrame> m_result;
};
