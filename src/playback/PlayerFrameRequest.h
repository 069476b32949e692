#pragma once

// One frame the player asks of the compositor: the instruction and time,
// the timeline's decoded source frames (each at the size the frame shows
// it, from the frames read ahead while playing, else decoded on the
// compositor's worker), and an output buffer of the render size. However it
// ends, `done` is told once, on the worker, with the frame or with a null
// picture, and how long the drawing took (from the output buffer to the
// finished frame) and how much of it was spent waiting for footage decoders
// catching up (FootageReadAhead::take).

#include "render/FootageReadAhead.h"
#include "render/TimelineFrameSource.h"
#include "render/VideoCompositor.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSize>

#include <chrono>
#include <functional>
#include <memory>

class PlayerFrameRequest final : public VideoCompositionRequest {
public:
    using Done =
        std::function<void(QImage frame, std::chrono::nanoseconds drawing, std::chrono::nanoseconds catchingUp)>;

    // `readAhead` may be null.
    PlayerFrameRequest(std::shared_ptr<const VideoCompositionInstruction> instruction, QMTime time, QSize renderSize,
                       std::shared_ptr<const TimelineFrameSource> source, std::shared_ptr<FootageReadAhead> readAhead,
                       Done done);

    const VideoCompositionInstruction* instruction() const override { return m_instruction.get(); }
    QMTime compositionTime() const override { return m_time; }
    std::optional<imaging::Image> sourceFrame(std::int32_t trackID) const override;
    QImage newPixelBuffer() override;

    void finish(QImage frame) override;
    void finish(const CompositorError&) override { m_done({}, {}, {}); }
    void finishCancelled() override { m_done({}, {}, {}); }

private:
    std::shared_ptr<const VideoCompositionInstruction> m_instruction;
    QMTime m_time;
    QSize m_renderSize;
    std::shared_ptr<const TimelineFrameSource> m_source;
    std::shared_ptr<FootageReadAhead> m_readAhead;
    Done m_done;
    QElapsedTimer m_drawing;
    mutable std::chrono::nanoseconds m_catchingUp{0}; // on the worker
};
