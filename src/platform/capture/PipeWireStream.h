#pragma once

// The pictures of one PipeWire video node, read over a remote the desktop
// portal opened: packed 32-bit pixels in shared memory, turned into the
// recording's pictures (see ScreenFrame.h) and scaled to the size asked for.
// PipeWire runs its own thread; pictures are handed on from there.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace capture {

class PipeWireScreenStream {
public:
    // A picture and its time in seconds on the wall clock (the clock of the
    // sound server's samples).
    using Picture = std::function<void(QImage&& picture, double time)>;
    // The stream ended by itself, and why; at most once.
    using Ended = std::function<void(const QString& why)>;

    // Reads node `node` through the remote `fd` (which stays the caller's:
    // PipeWire gets a copy). Pictures are scaled to `size`; `framesPerSecond`
    // is the rate asked of the desktop.
    PipeWireScreenStream(int fd, quint32 node, QSize size, int framesPerSecond);
    ~PipeWireScreenStream();
    PipeWireScreenStream(const PipeWireScreenStream&) = delete;
    PipeWireScreenStream& operator=(const PipeWireScreenStream&) = delete;

    // Connects to the node. Throws CaptureOpenError when PipeWire cannot be
    // reached or refuses the stream.
    void start(Picture picture, Ended ended);
    // Returns once no picture will be handed on any more.
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace capture
