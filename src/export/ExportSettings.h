#pragma once

// The complete description of one export (codec, size, frame rate, bitrates,
// media, audio format, range, motion blur) and everything derived from it:
// the container and file extension, the even frame size written, an estimate
// of the file size, and the settings the movie writer's encoders get.

#include "export/ExportCodec.h"
#include "model/animation/FrameRate.h"
#include "model/animation/QMPoint.h"
#include "model/animation/QMTime.h"
#include "platform/media/MovieEncoding.h"

#include <QString>

#include <exception>
#include <string>

struct Composition;

// Settings that cannot be exported as they stand: they come from stored
// presets and project files, so they are checked before anything is made.
class ExportSettingsError : public std::exception {
public:
    enum class Kind { size, frameRate, videoBitrate, audioBitrate, audioSampleRate, audioChannels };

    ExportSettingsError(Kind kind, QString description);
    Kind kind() const { return m_kind; }
    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_description;
    std::string m_what;
};

struct ExportSettings {
    // The largest side of a written frame, in pixels.
    static constexpr int maximumSide = 16384;
    // The largest bitrates the export sheet offers (megabits and kilobits per second).
    static constexpr double maximumVideoBitrateMbps = 100000;
    static constexpr double maximumAudioBitrateKbps = 100000;
    // The highest frame rate an export is written at.
    static constexpr double maximumFPS = 1000;

    ExportCodec codec = ExportCodec::h264;
    QMSize size;                  // requested frame size in pixels
    FrameRate frameRate;          // of the movie
    double videoBitrateMbps = 16; // not used by ProRes 4444
    ExportMediaChannels channels = ExportMediaChannels::videoAndAudio;
    double audioBitrateKbps = 192;  // AAC
    double audioSampleRate = 48000; // hertz
    qint64 audioChannels = 2;
    QMTimeRange range; // in composition time
    bool enableMotionBlur = false;
    double motionBlurShutterAngle = 180; // degrees

    // The recommended built-in preset's settings for a composition.
    static ExportSettings defaultFor(const Composition& composition);

    bool includeVideo() const { return includesVideo(channels); }
    bool includeAudio() const { return includesAudio(channels); }

    // The FFmpeg muxer: "mp4", "mov", or "ipod" for audio alone.
    QString fileType() const;
    // "mp4", "mov" or "m4a", without the dot.
    QString fileExtension() const;
    // The MIME type offered by the save dialog.
    QString contentType() const;

    // The frame size written: each requested side halved, rounded (halves
    // away from zero), doubled, and at least 2.
    int pixelWidth() const;
    int pixelHeight() const;

    // The file size in bytes, from the bitrates (5.3 bits per pixel and frame
    // for ProRes 4444) over the range's duration.
    qint64 estimatedByteCount() const;

    // What the video and audio encoders are given.
    media::VideoEncoding videoOutputSettings() const;
    media::AudioEncoding audioOutputSettings() const;

    // Throws ExportSettingsError unless every value the export uses is finite
    // and in range: requested sides of at least 1 giving frames of at most
    // maximumSide, a positive frame rate up to maximumFPS, positive bitrates
    // up to the sheet's limits, and a sample rate and channel count that the
    // AAC encoder accepts. Only the values the channels use are looked at.
    void validate() const;

    bool operator==(const ExportSettings&) const = default;
    void hashInto(Hasher& h) const;
};

QM_DECLARE_HASH(ExportSettings)

// The expected source frame rate and the key-frame interval derive from the
// rate rounded (halves away from zero).
qint64 roundedFPS(const FrameRate& rate);
