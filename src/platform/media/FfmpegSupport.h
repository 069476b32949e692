#pragma once

// Small helpers shared by the FFmpeg-backed media readers. Private to
// src/platform/media.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include "platform/media/MediaTime.h"

#include <QString>

#include <mutex>

namespace media::detail {

// FFmpeg reports through our own errors; its console chatter (an
// encoder's banner among it) stays quiet.
inline void quietLibraryLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

inline QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// `ticks` in the time base, as an exact media time; invalid for no value.
inline MediaTime timeOf(qint64 ticks, AVRational timeBase)
{
    if (ticks == AV_NOPTS_VALUE)
        return MediaTime::invalid();
    return MediaTime::fromPts(ticks, timeBase.num, timeBase.den);
}

// Owners of a decoder, a packet and a frame.
struct CodecContextCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketCloser {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameCloser {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace media::detail
