/*
 * Decodes one stream of an opened input and hands each frame on as a converted sample. The
 * constructor does everything that can refuse the device, so start() only has to launch the thread
 * that loops over packets: read, decode, convert, hand on. That thread alone uses the decoder
 * while it runs. An atomic flag is the one signal to it; stop() sets the flag and waits, and an
 * end that stop() did not cause is reported once through the ended callback.
 */
#include "platform/capture/DeviceReader.h"

#include "platform/capture/CaptureDevices.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QCoreApplication>

namespace capture {

namespace {

constexpr int soundRate = 48000;
constexpr int soundChannels = 2;

} // namespace

// Owns all FFmpeg objects of one reader. The free functions accept null, so a decoder that was
// only partly set up can be destroyed too.
struct DeviceReader::Decoder {
    AVFormatContext* input = nullptr;
    AVCodecContext* codec = nullptr;
    int stream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();

    ~Decoder()
    {
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&input);
    }
};

DeviceReader::DeviceReader(AVFormatContext* opened, Kind kind, QSize size)
    : m_decoder(std::make_unique<Decoder>()), m_kind(kind),
      m_type(kind == Kind::picture ? CaptureSample::Type::screen : CaptureSample::Type::audio)
{
    Decoder& d = *m_decoder;
    // From here the decoder owns the input. If the constructor throws, ~DeviceReader does not run,
    // but the member m_decoder is still destroyed and closes it.
    d.input = opened;
    // FFmpeg keeps this object's address, so the reader must stay where it is; a read that polls
    // the callback gives up once stop() has set the flag.
    d.input->interrupt_callback = {&DeviceReader::interrupted, this};
    // Code 0 and noStream set: the device did open, so this is not a refusal by the system.
    const auto refuse = [](const QString& why) { throw CaptureOpenError{why, 0, true}; };
    if (const int found = avformat_find_stream_info(d.input, nullptr); found < 0)
        refuse(deviceErrorText(found));
    const AVMediaType type = kind == Kind::picture ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    const AVCodec* codec = nullptr;
    d.stream = av_find_best_stream(d.input, type, -1, -1, &codec, 0);
    if (d.stream < 0 || !codec)
        refuse(kind == Kind::picture ? QCoreApplication::translate("DeviceReader", "The device gives no picture.")
                                     : QCoreApplication::translate("DeviceReader", "The device gives no sound."));
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec || avcodec_parameters_to_context(d.codec, d.input->streams[d.stream]->codecpar) < 0)
        refuse(deviceErrorText(AVERROR(ENOMEM)));
    // Tells the decoder the unit of the packets' timestamps; run() converts frame times with the
    // same time base.
    d.codec->pkt_timebase = d.input->streams[d.stream]->time_base;
    if (const int opened = avcodec_open2(d.codec, codec, nullptr); opened < 0)
        refuse(deviceErrorText(opened));
    if (kind == Kind::picture) {
        m_sourceSize = QSize(d.codec->width, d.codec->height);
        if (m_sourceSize.isEmpty())
            refuse(QCoreApplication::translate("DeviceReader", "The device gives no picture."));
        m_outputSize = size.isEmpty() ? m_sourceSize : size;
        // Clearing the lowest bit makes a side even: 1281 × 721 becomes 1280 × 720. A side of 1
        // would become 0, hence the minimum of 2. m_sourceSize stays unrounded.
        m_outputSize = QSize(std::max(2, m_outputSize.width() & ~1), std::max(2, m_outputSize.height() & ~1));
    }
}

DeviceReader::~DeviceReader()
{
    stop();
}

int DeviceReader::interrupted(void* reader)
{
    return static_cast<DeviceReader*>(reader)->m_stopping.load() ? 1 : 0;
}

// The callbacks are in place before the thread exists, so it needs no lock to read them. Call this
// once: assigning over a running std::thread terminates the program.
void DeviceReader::start(Sink sink, Ended ended)
{
    m_sink = std::move(sink);
    m_ended = std::move(ended);
    m_thread = std::thread([this] { run(); });
}

// Can be called repeatedly, and the destructor does so too. Not from the sink or the ended
// callback: they run on the thread that is joined here. The flag is never cleared, so a stopped
// reader is finished for good.
void DeviceReader::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void DeviceReader::run()
{
    Decoder& d = *m_decoder;
    const AVRational timeBase = d.input->streams[d.stream]->time_base;
    QString failure;
    // Empties the decoder after a packet, which may yield no frame, one or several. True means
    // that the next packet is wanted; false ends the loop, with the reason in `failure`.
    const auto handOn = [&]() -> bool {
        for (;;) {
            const int received = avcodec_receive_frame(d.codec, d.frame);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                failure = deviceErrorText(received);
                return false;
            }
            CaptureSample sample;
            sample.type = m_type;
            const int64_t pts = d.frame->best_effort_timestamp;
            // A timestamp of 1500000 in units of 1/1000000 is 1.5 seconds; a frame without one
            // gets 0.
            sample.time = pts == AV_NOPTS_VALUE ? 0 : double(pts) * av_q2d(timeBase);
            if (m_kind == Kind::picture) {
                // Returns the same scaler while the frame's size and format stay the same and
                // replaces it when they change.
                d.scaler = sws_getCachedContext(
                    d.scaler, d.frame->width, d.frame->height, AVPixelFormat(d.frame->format), m_outputSize.width(),
                    m_outputSize.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                QImage image(m_outputSize, QImage::Format_ARGB32_Premultiplied);
                if (!d.scaler || image.isNull()) {
                    failure = deviceErrorText(AVERROR(ENOMEM));
                    return false;
                }
                // On a little-endian machine ARGB32 lies in memory as B, G, R, A, so FFmpeg can
                // write straight into the image.
                uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
                const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
                sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, strides);
                sample.image = std::move(image);
                sample.status = FrameStatus::complete;
            } else {
                // Made from the first frame and then kept, because it may hold back samples that
                // belong to the next stretch.
                if (!d.resampler) {
                    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
                    if (swr_alloc_set_opts2(&d.resampler, &stereo, AV_SAMPLE_FMT_FLT, soundRate, &d.frame->ch_layout,
                                            AVSampleFormat(d.frame->format), d.frame->sample_rate, 0, nullptr)
                            < 0
                        || swr_init(d.resampler) < 0) {
                        failure = QCoreApplication::translate("DeviceReader", "The sound cannot be converted.");
                        return false;
                    }
                }
                // An upper limit in frames, counting samples held back earlier. 1024 frames at
                // 44100 Hz make about 1115 at 48000 Hz, or 2230 floats; the vector is cut to the
                // true count after converting.
                const int room = swr_get_out_samples(d.resampler, d.frame->nb_samples);
                sample.sound.resize(size_t(std::max(room, 0)) * soundChannels);
                uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sample.sound.data())};
                const int converted = swr_convert(
                    d.resampler, out, room, const_cast<const uint8_t**>(d.frame->extended_data), d.frame->nb_samples);
                if (converted < 0) {
                    failure = deviceErrorText(converted);
                    return false;
                }
                sample.sound.resize(size_t(converted) * soundChannels);
                sample.sampleRate = soundRate;
                sample.channels = soundChannels;
            }
            av_frame_unref(d.frame);
            // Asked for each frame, since stop() may come while one is being converted.
            if (!m_stopping)
                m_sink(std::move(sample));
        }
    };
    while (!m_stopping) {
        const int read = av_read_frame(d.input, d.packet);
        // Nothing is ready on a non-blocking input; the short sleep keeps the loop from using up a
        // core.
        if (read == AVERROR(EAGAIN)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (read < 0) {
            // A read cut short by stop() also fails, but is no failure to report.
            if (!m_stopping)
                failure = read == AVERROR_EOF ? QCoreApplication::translate("DeviceReader", "The device stopped.")
                                              : deviceErrorText(read);
            break;
        }
        // Packets of the input's other streams are released unread.
        const bool ours = d.packet->stream_index == d.stream;
        const int sent = ours ? avcodec_send_packet(d.codec, d.packet) : 0;
        av_packet_unref(d.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            // A damaged packet from a device is skipped, not fatal.
            continue;
        }
        if (ours && !handOn())
            break;
    }
    if (!m_stopping && m_ended)
        m_ended(failure.isEmpty() ? QCoreApplication::translate("DeviceReader", "The device stopped.") : failure);
}

} // namespace capture
