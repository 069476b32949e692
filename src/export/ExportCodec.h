#pragma once

// What an export writes: which media go into the file and which video codec
// and container carry them. Their raw names are both their identity in lists
// and their stored form in saved presets.

#include "model/animation/EnumTraits.h"

#include <QString>

enum class ExportMediaChannels { videoAndAudio, videoOnly, audioOnly };

template <>
struct EnumTraits<ExportMediaChannels> {
    static constexpr EnumCase<ExportMediaChannels> cases[] = {
        {ExportMediaChannels::videoAndAudio, "videoAndAudio", "Video + Audio"},
        {ExportMediaChannels::videoOnly, "videoOnly", "Video Only"},
        {ExportMediaChannels::audioOnly, "audioOnly", "Audio Only"},
    };
};

// One line under the display name.
QString detail(ExportMediaChannels channels);
bool includesVideo(ExportMediaChannels channels);
bool includesAudio(ExportMediaChannels channels);

enum class ExportCodec { h264, proRes4444, hevcWithAlpha };

template <>
struct EnumTraits<ExportCodec> {
    static constexpr EnumCase<ExportCodec> cases[] = {
        {ExportCodec::h264, "h264", "H.264 \u00b7 MP4"},
        {ExportCodec::proRes4444, "proRes4444", "ProRes 4444 \u00b7 MOV (alpha)"},
        {ExportCodec::hevcWithAlpha, "hevcWithAlpha", "HEVC \u00b7 MOV (alpha)"},
    };
};

QString detail(ExportCodec codec);
// The file keeps the composition's transparency, so frames are rendered
// without the background.
bool preservesAlpha(ExportCodec codec);
// The codec is given the video bitrate; ProRes keeps its own data rate.
bool usesBitrate(ExportCodec codec);
