#pragma once

// The anchor for precise seeking, in this process: the plain libavformat and
// libavcodec loop an application writes to show the frame at a time (seek to
// the keyframe before it, decode up to it, convert it to BGRA at its own
// size with swscale), with no checks, caching or error handling beyond what
// the loop needs. Measured in-process, so that starting a program does not
// count against it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QString>

#include <cstdint>
#include <vector>

namespace benchsupport {

class PlainSeeker {
public:
    // Opens `path` with a decoder on `threads` threads (0: as many as it likes).
    explicit PlainSeeker(const QString& path, int threads = 0)
    {
        if (avformat_open_input(&m_format, path.toUtf8().constData(), nullptr, nullptr) < 0
            || avformat_find_stream_info(m_format, nullptr) < 0)
            return;
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return;
        m_decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(m_decoder, m_format->streams[m_stream]->codecpar);
        m_decoder->thread_count = threads;
        if (avcodec_open2(m_decoder, codec, nullptr) < 0)
            return;
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        m_ok = true;
    }
    ~PlainSeeker()
    {
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
    }
    PlainSeeker(const PlainSeeker&) = delete;
    PlainSeeker& operator=(const PlainSeeker&) = delete;

    bool isOpen() const { return m_ok; }

    // The frame on screen at `seconds`, in BGRA; false when it could not be
    // read.
    bool frameAt(double seconds)
    {
        if (!m_ok)
            return false;
        const AVStream* stream = m_format->streams[m_stream];
        const int64_t target = int64_t(seconds / av_q2d(stream->time_base) + 0.5)
                             + (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0);
        if (av_seek_frame(m_format, m_stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        avcodec_flush_buffers(m_decoder);
        bool sent = true;
        while (sent) {
            const int read = av_read_frame(m_format, m_packet);
            if (read < 0) {
                avcodec_send_packet(m_decoder, nullptr);
                sent = false;
            } else if (m_packet->stream_index != m_stream) {
                av_packet_unref(m_packet);
                continue;
            } else {
                avcodec_send_packet(m_decoder, m_packet);
                av_packet_unref(m_packet);
            }
            while (avcodec_receive_frame(m_decoder, m_frame) >= 0) {
                // The frame whose next one would start after the target is
                // the one on screen; with a constant rate, the one that
                // lasts over it.
                const int64_t pts = m_frame->best_effort_timestamp;
                const int64_t length = m_frame->pkt_duration > 0 ? m_frame->pkt_duration : 1;
                if (pts + length > target)
                    return convert();
            }
        }
        return false;
    }

private:
    bool convert()
    {
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height, AVPixelFormat(m_frame->format),
                                        m_frame->width, m_frame->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr,
                                        nullptr, nullptr);
        if (!m_scaler)
            return false;
        m_pixels.resize(size_t(m_frame->width) * m_frame->height * 4);
        uint8_t* planes[1] = {m_pixels.data()};
        const int strides[1] = {m_frame->width * 4};
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
        return true;
    }

    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    std::vector<uint8_t> m_pixels;
    int m_stream = -1;
    bool m_ok = false;
};

} // namespace benchsupport
