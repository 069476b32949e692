#pragma once

// Where the player's sound goes: a device that pulls 48 kHz stereo
// interleaved float from the player on a thread of its own and tells how
// much of it has been heard, which then clocks playback.

#include <QtGlobal>

#include <chrono>
#include <functional>
#include <memory>

class AudioOutput {
public:
    // Fills `frames` frames (2 floats each) at `out`.
    using Render = std::function<void(float* out, qint64 frames)>;

    virtual ~AudioOutput() = default;

    // Starts pulling through `render`; false when the device cannot play
    // (the player then runs silently on its own clock).
    virtual bool start(Render render) = 0;
    // Stops pulling; once it returns `render` is not called again.
    virtual void stop() = 0;
    // The audio heard since the last start: what was processed minus what is
    // still buffered.
    virtual std::chrono::nanoseconds playedTime() const = 0;
};

// The system's default audio output through Qt Multimedia; null when the
// machine has no output device.
std::unique_ptr<AudioOutput> makeDefaultAudioOutput();
