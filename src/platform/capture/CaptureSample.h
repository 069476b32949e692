#pragma once

// What a live capture source hands on: pictures of a screen or a camera and
// stretches of sound, each with its time on the source's clock. The sources
// of one recording share that clock, so their samples can be laid on one
// timeline.

#include <QImage>

#include <optional>
#include <vector>

namespace capture {

// How a picture of a screen stream came about; only a complete one shows
// the screen.
enum class FrameStatus { complete, idle, blank, suspended, started, stopped };

struct CaptureSample {
    enum class Type { screen, audio, microphone };

    Type type = Type::screen;
    // False for a sample that the source could not fill in.
    bool valid = true;
    // Seconds on the source's clock.
    double time = 0;

    // Pictures: premultiplied BGRA (QImage::Format_ARGB32_Premultiplied),
    // and how the picture came about; none when the source did not say.
    QImage image;
    std::optional<FrameStatus> status;

    // Sound: interleaved float frames.
    std::vector<float> sound;
    int sampleRate = 48000;
    int channels = 2;

    qint64 soundFrames() const { return channels > 0 ? qint64(sound.size()) / channels : 0; }
};

} // namespace capture
