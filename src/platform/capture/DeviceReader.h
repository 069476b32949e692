#pragma once

// Reads one opened capture input on a thread of its own: decodes its first
// picture or sound stream and hands on each picture scaled to the size
// asked for (premultiplied BGRA) or each stretch of sound as 48 kHz stereo
// float, with its time on the input's clock.

#include "platform/capture/CaptureSample.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

struct AVFormatContext;

namespace capture {

class DeviceReader {
public:
    enum class Kind { picture, sound };
    using Sink = std::function<void(CaptureSample&&)>;
    // Called once from the reading thread when the input ends by itself:
    // why, never empty. Not called after stop().
    using Ended = std::function<void(const QString& why)>;

    // Takes the opened input (also when it throws). Throws CaptureOpenError
    // when it has no stream of the kind or no decoder for it. An empty
    // `size` keeps the input's own size (rounded down to even sides).
    DeviceReader(AVFormatContext* opened, Kind kind, QSize size = {});
    ~DeviceReader();
    DeviceReader(const DeviceReader&) = delete;
    DeviceReader& operator=(const DeviceReader&) = delete;

    // The size pictures are handed on at.
    QSize outputSize() const { return m_outputSize; }
    // The input's own picture size.
    QSize sourceSize() const { return m_sourceSize; }
    // The pictures come as `type` (screen, or microphone for sound).
    void setSampleType(CaptureSample::Type type) { m_type = type; }

    void start(Sink sink, Ended ended);
    // Ends reading and waits for the thread; no sample is handed on after.
    void stop();

private:
    struct Decoder;
    void run();
    static int interrupted(void* reader);

    std::unique_ptr<Decoder> m_decoder;
    Kind m_kind;
    CaptureSample::Type m_type;
    QSize m_outputSize;
    QSize m_sourceSize;
    Sink m_sink;
    Ended m_ended;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace capture
