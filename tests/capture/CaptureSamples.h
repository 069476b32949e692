#pragma once

// Test support: synthetic samples of a capture stream.

#include "platform/capture/CaptureSample.h"

#include <QColor>
#include <QImage>

#include <cmath>

namespace capturetest {

// A complete picture of one colour at `time`.
inline capture::CaptureSample picture(double time, QSize size = {64, 48}, QColor colour = Qt::darkCyan,
                                      std::optional<capture::FrameStatus> status = capture::FrameStatus::complete)
{
    capture::CaptureSample sample;
    sample.type = capture::CaptureSample::Type::screen;
    sample.time = time;
    sample.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    sample.image.fill(colour);
    sample.status = status;
    return sample;
}

// `seconds` of a 440 Hz tone, 48 kHz stereo, from `time`.
inline capture::CaptureSample sound(double time, double seconds = 1024.0 / 48000)
{
    capture::CaptureSample sample;
    sample.type = capture::CaptureSample::Type::audio;
    sample.time = time;
    const qint64 frames = std::llround(seconds * 48000);
    sample.sound.resize(size_t(frames * 2));
    for (qint64 i = 0; i < frames; ++i) {
        const float value = float(0.3 * std::sin(2 * M_PI * 440 * (time + double(i) / 48000)));
        sample.sound[size_t(2 * i)] = value;
        sample.sound[size_t(2 * i + 1)] = value;
    }
    return sample;
}

} // namespace capturetest
