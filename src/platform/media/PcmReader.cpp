/*
 * Turns one audio track into chunks of float samples, pulled by the caller through readNext. The
 * constructor opens the file, picks the track, sets up the decoder and turns a time range into
 * input sample numbers; readNext then runs packets through the decoder, State::deliver trims each
 * frame to the range, and State::convert resamples it. Positions are counted in samples, at the
 * input rate until the resampler and at the output rate after it. Setup problems are thrown; later
 * ones go through State::fail into the status. Once input ends, the resampler is drained before
 * State::finish settles the result.
 */
#include "platform/media/PcmReader.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/SafeMediaOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

using media::detail::CodecContextCloser;
using media::detail::errorText;
using media::detail::FrameCloser;
using media::detail::PacketCloser;

constexpr int maximumSampleRate = 768000;
constexpr int maximumChannelCount = 64;
// Decoding starts this far before a range so that codecs that build on the
// previous frame (AAC, MP3) are settled when the range begins.
constexpr double prerollSeconds = 0.5;

struct ResamplerCloser {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// `t` in samples at `rate`, rounded to the nearest sample.
qint64 samplesAt(const MediaTime& t, int rate)
{
    // The product is taken in 128 bits because a 64-bit value times the rate can overflow.
    // Negative values are mirrored so that halves round away from zero. With 1001/30000 s at 48000
    // Hz, 48048000 / 30000 is 1601.6, and the result is 1602. The timescale must be positive.
    const __int128 scaled = __int128(t.value) * rate;
    const __int128 half = t.timescale / 2;
    const __int128 rounded = scaled >= 0 ? (scaled + half) / t.timescale : -((-scaled + half) / t.timescale);
    if (rounded > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (rounded < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

// a + b, held at the ends of the range instead of overflowing.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // An overflow needs both operands to have the same sign, so the sign of b alone tells which
    // end was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// av_rescale and av_rescale_q give INT64_MIN for a result beyond 64 bits.
bool rescaleFits(qint64 rescaled)
{
    return rescaled != std::numeric_limits<qint64>::min();
}

} // namespace

// Everything a reader keeps between calls. Members are destroyed in reverse order, so the frame,
// packet, resampler and decoder go before the format context that owns the stream.
struct PcmReader::State {
    QString path;
    media::FormatContextPtr format;
    AVStream* stream = nullptr;
    std::unique_ptr<AVCodecContext, CodecContextCloser> decoder;
    std::unique_ptr<SwrContext, ResamplerCloser> resampler;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    std::unique_ptr<AVFrame, FrameCloser> frame;

    // What the resampler was set up for; a stream may change mid-way.
    int inputRate = 0;
    AVChannelLayout inputLayout{};
    AVSampleFormat inputFormat = AV_SAMPLE_FMT_NONE;

    int outputRate = 0;
    AVChannelLayout outputLayout{};

    // The wanted stretch in input samples: [rangeStart, rangeEnd).
    qint64 rangeStart = 0;
    qint64 rangeEnd = std::numeric_limits<qint64>::max();
    bool hasRange = false;
    bool seeked = false;
    // The input position of the next decoded sample, once known.
    bool positionKnown = false;
    qint64 position = 0;
    // The output position of the next delivered frame, once known.
    bool outputKnown = false;
    qint64 outputPosition = 0;

    // Set when the file has no more packets, though the decoder may still hold frames. It stays
    // false if the range's end is reached first.
    bool demuxerEnded = false;
    bool inputDone = false; // nothing more goes into the resampler
    int rejectedPackets = 0;
    bool decodedAny = false;

    Status status = Status::reading;
    std::optional<MediaError> error;

    ~State()
    {
        av_channel_layout_uninit(&inputLayout);
        av_channel_layout_uninit(&outputLayout);
    }

    void fail(MediaError::Kind kind, const QString& reason)
    {
        status = Status::failed;
        error = MediaError(kind, path, reason);
    }

    // Makes the resampler fit the frame about to be converted. It is rebuilt only for the first
    // frame and after a change of rate, sample format or layout; on failure the status is failed.
    bool configureResampler(const AVFrame* input)
    {
        // Owned here until it is handed to inputLayout, so each earlier return has to release it.
        AVChannelLayout layout{};
        if (input->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || input->ch_layout.nb_channels <= 0)
            av_channel_layout_default(&layout, input->ch_layout.nb_channels > 0 ? input->ch_layout.nb_channels
                                                                                : decoder->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&layout, &input->ch_layout);
        const auto format = AVSampleFormat(input->format);
        const int rate = input->sample_rate > 0 ? input->sample_rate : decoder->sample_rate;
        if (resampler && rate == inputRate && format == inputFormat
            && av_channel_layout_compare(&layout, &inputLayout) == 0) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        SwrContext* raw = nullptr;
        const int made =
            swr_alloc_set_opts2(&raw, &outputLayout, AV_SAMPLE_FMT_FLT, outputRate, &layout, format, rate, 0, nullptr);
        resampler.reset(raw);
        // Mono goes to both sides at full level and stereo folds to its
        // average, so a clip keeps its loudness whichever way it is mapped.
        // Other layouts take the resampler's own matrix.
        const int inChannels = layout.nb_channels;
        const int outChannels = outputLayout.nb_channels;
        const double monoToStereo[2] = {1.0, 1.0};
        const double stereoToMono[2] = {0.5, 0.5};
        int matrixSet = 0;
        // A matrix has to be set between allocation and swr_init. With the fold to mono, 0.8 on
        // the left and 0.4 on the right give 0.6.
        if (made >= 0 && inChannels == 1 && outChannels == 2)
            matrixSet = swr_set_matrix(resampler.get(), monoToStereo, 1);
        else if (made >= 0 && inChannels == 2 && outChannels == 1)
            matrixSet = swr_set_matrix(resampler.get(), stereoToMono, 2);
        if (made < 0 || matrixSet < 0 || swr_init(resampler.get()) < 0) {
            av_channel_layout_uninit(&layout);
            fail(MediaError::Kind::unreadable, QStringLiteral("unsupported audio layout"));
            return false;
        }
        if (rate != inputRate && positionKnown) {
            // position counts samples at the old rate, so it is restated at the new one while
            // inputRate still holds the old: 44100 at 44100 Hz becomes 48000 at 48000 Hz.
            position = av_rescale(position, rate, inputRate);
            if (!rescaleFits(position)) {
                av_channel_layout_uninit(&layout);
                fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
                return false;
            }
        }
        inputRate = rate;
        inputFormat = format;
        av_channel_layout_uninit(&inputLayout);
        // The plain copy moves ownership of any channel map, so layout must not be released after
        // it.
        inputLayout = layout;
        return true;
    }

    // Converts `count` input frames starting at frame `offset` of `input`
    // (or drains the resampler when `input` is null) into `buffer`.
    bool convert(const AVFrame* input, int offset, int count, PcmBuffer& buffer)
    {
        const int channels = outputLayout.nb_channels;
        // An upper bound that includes samples the resampler still holds. The buffer is sized to
        // it first and cut to what was really produced afterwards.
        const int capacity = swr_get_out_samples(resampler.get(), count);
        if (capacity <= 0)
            return false;
        buffer.samples.resize(size_t(capacity) * size_t(channels));
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer.samples.data());
        const uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
        const uint8_t** in = nullptr;
        std::vector<const uint8_t*> manyPlanes;
        if (input) {
            const int bytes = av_get_bytes_per_sample(AVSampleFormat(input->format));
            const int inChannels = input->ch_layout.nb_channels;
            if (av_sample_fmt_is_planar(AVSampleFormat(input->format))) {
                // Planar audio has one pointer per channel, and there may be more channels than
                // the fixed array has room for, so these come from extended_data. The offset is
                // per channel: 100 frames of 16-bit samples are 200 bytes in each plane.
                manyPlanes.resize(size_t(inChannels));
                for (int c = 0; c < inChannels; ++c)
                    manyPlanes[size_t(c)] = input->extended_data[c] + size_t(offset) * size_t(bytes);
                in = manyPlanes.data();
            } else {
                planes[0] = input->extended_data[0] + size_t(offset) * size_t(bytes) * size_t(inChannels);
                in = planes;
            }
        }
        const int produced = swr_convert(resampler.get(), &out, capacity, in, input ? count : 0);
        if (produced < 0) {
            fail(MediaError::Kind::unreadable, errorText(produced));
            return false;
        }
        buffer.samples.resize(size_t(produced) * size_t(channels));
        buffer.frameCount = produced;
        // The resampler may keep a short input back as delay. That is no error: the status stays
        // reading and readNext goes on to the next frame, or finishes when draining.
        if (produced == 0)
            return false;
        qint64 next = 0;
        if (__builtin_add_overflow(outputPosition, qint64(produced), &next)) {
            fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
            return false;
        }
        // Times come from the running count of delivered frames, not from each frame's timestamp,
        // so consecutive chunks join without gaps or overlaps.
        buffer.startTime = MediaTime::make(outputPosition, outputRate);
        outputPosition = next;
        return true;
    }

    // The part of a decoded frame inside the range goes to the output.
    bool deliver(const AVFrame* decoded, PcmBuffer& buffer)
    {
        // Comes first because the position below is counted at inputRate, which this call may
        // change.
        if (!configureResampler(decoded))
            return false;
        // Only the first frame's timestamp is used; later positions follow by adding up sample
        // counts. Without one, a reader that has seeked assumes it landed at the preroll point,
        // and any other starts at zero.
        if (!positionKnown) {
            const qint64 pts = decoded->best_effort_timestamp;
            if (pts != AV_NOPTS_VALUE)
                position = av_rescale_q(pts, stream->time_base, AVRational{1, inputRate});
            else
                position = seeked ? std::max<qint64>(0, rangeStart - qint64(prerollSeconds * inputRate)) : 0;
            positionKnown = true;
            if (!rescaleFits(position)) {
                fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
                return false;
            }
        }
        const qint64 start = position;
        qint64 end = 0;
        if (__builtin_add_overflow(start, qint64(decoded->nb_samples), &end)) {
            fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
            return false;
        }
        position = end;
        decodedAny = true;
        // Cuts the frame to the range. With rangeStart 96000, a 1024-sample frame starting at
        // 95744 ends at 96768, so 256 samples are skipped and 768 converted. Without a range,
        // rangeStart is 0 and samples placed before zero are dropped.
        const qint64 from = std::max(start, rangeStart);
        const qint64 to = std::min(end, rangeEnd);
        // A frame that ends exactly at the range's end also stops the input. The current one is
        // still converted below.
        if (end >= rangeEnd)
            inputDone = true;
        if (to <= from)
            return false;
        if (!outputKnown) {
            // Set once, from the first wanted sample: 96000 at 48000 Hz becomes 88200 at 44100 Hz.
            // convert advances it from there.
            outputPosition = av_rescale(from, outputRate, inputRate);
            outputKnown = true;
            if (!rescaleFits(outputPosition)) {
                fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
                return false;
            }
        }
        return convert(decoded, int(from - start), int(to - from), buffer);
    }

    bool isOnlyMediaTrack() const
    {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVMediaType type = format->streams[i]->codecpar->codec_type;
            if (format->streams[i] != stream && (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)
                && !media::isAttachedPicture(format.get(), int(i)))
                return false;
        }
        return true;
    }

    // At the very end: whether the file delivered what it said it holds.
    void finish()
    {
        status = Status::completed;
        if (!decodedAny && rejectedPackets > 0) {
            fail(MediaError::Kind::unreadable, QStringLiteral("no audio could be decoded"));
            return;
        }
        // Reading that stopped at the range's end has not seen the end of the file, so the stated
        // length can't be checked.
        if (!demuxerEnded)
            return;
        // A stated length is trusted only when the container gives one; an
        // estimate from the bit rate is not a promise.
        MediaTime stated = media::detail::timeOf(stream->duration, stream->time_base);
        if (stream->start_time != AV_NOPTS_VALUE && stated.isNumeric()) {
            // position counts from timestamp zero, so the track's start is added to its length to
            // get an end that can be compared with it.
            const qint64 start = av_rescale_q(stream->start_time, stream->time_base, AVRational{1, stated.timescale});
            if (!rescaleFits(start) || __builtin_add_overflow(stated.value, start, &stated.value)) {
                fail(MediaError::Kind::damaged, MediaError::timesOutOfRangeReason());
                return;
            }
        }
        // The file's length is this track's only when no other track could
        // be what makes it that long.
        if (!stated.isNumeric() && format->duration != AV_NOPTS_VALUE && isOnlyMediaTrack())
            stated = MediaTime::make(format->duration, AV_TIME_BASE);
        if (!stated.isNumeric() || format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
            return;
        const qint64 expected = std::min(rangeEnd, samplesAt(stated, inputRate));
        // Where reading got to. Nothing decoded at all got no further than
        // where it began: the range's start, else the track's.
        qint64 reached = position;
        if (!positionKnown) {
            // This lets a range that begins past the end of the track complete: with 10 s stated
            // at 48000 Hz and a range from 20 s, the 960000 reached is beyond the 480000 expected.
            reached = hasRange ? rangeStart : 0;
            if (stream->start_time != AV_NOPTS_VALUE) {
                const qint64 start = av_rescale_q(stream->start_time, stream->time_base, AVRational{1, inputRate});
                if (rescaleFits(start))
                    reached = std::max(reached, start);
            }
        }
        // Codec priming and padding, a last partial frame and a coarse
        // container clock move the end by a frame or two: up to some 8000
        // samples for the codecs with the longest frames, whatever the rate.
        const qint64 tolerance = std::max<qint64>(qint64(0.2 * inputRate), 8192);
        // At 48000 Hz the tolerance is 9600, so 10 stated seconds need at least 470400 samples; at
        // 22050 Hz a fifth of a second is 4410 and the floor of 8192 applies. The 128-bit sum
        // cannot overflow.
        if (__int128(reached) + tolerance < expected)
            fail(MediaError::Kind::damaged, QStringLiteral("the audio stops early"));
    }
};

PcmReader::PcmReader(const QString& path, const PcmReaderSettings& settings) : m_state(std::make_unique<State>())
{
    if (settings.sampleRate < 0 || settings.sampleRate > maximumSampleRate)
        throw std::invalid_argument("sample rate out of range");
    if (settings.channelCount < 0 || settings.channelCount > maximumChannelCount)
        throw std::invalid_argument("channel count out of range");

    State& s = *m_state;
    s.path = path;
    s.format = media::openMediaFile(path);

    int seen = 0;
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        AVStream* stream = s.format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        // Counts audio streams only, so audioTrack 1 is the second audio stream wherever it stands
        // in the file. A negative index matches none.
        if (seen++ == settings.audioTrack) {
            s.stream = stream;
            break;
        }
    }
    if (!s.stream || settings.audioTrack < 0)
        throw MediaError(MediaError::Kind::noSuchTrack, path, QStringLiteral("no audio track"));
    // Packets of other streams are never wanted.
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        if (s.format->streams[i] != s.stream)
            s.format->streams[i]->discard = AVDISCARD_ALL;
    }

    const AVCodec* codec = avcodec_find_decoder(s.stream->codecpar->codec_id);
    if (!codec)
        throw MediaError(
            MediaError::Kind::unreadable, path,
            QStringLiteral("no decoder for %1").arg(QLatin1String(avcodec_get_name(s.stream->codecpar->codec_id))));
    s.decoder.reset(avcodec_alloc_context3(codec));
    if (!s.decoder || avcodec_parameters_to_context(s.decoder.get(), s.stream->codecpar) < 0)
        throw MediaError(MediaError::Kind::unreadable, path, QStringLiteral("decoder setup failed"));
    s.decoder->pkt_timebase = s.stream->time_base;
    const int opened = avcodec_open2(s.decoder.get(), codec, nullptr);
    if (opened < 0)
        throw MediaError(MediaError::Kind::unreadable, path, errorText(opened));
    // Checked after opening, because a decoder may settle its format only then.
    if (s.decoder->sample_rate <= 0 || s.decoder->sample_rate > maximumSampleRate
        || s.decoder->ch_layout.nb_channels <= 0 || s.decoder->ch_layout.nb_channels > maximumChannelCount)
        throw MediaError(MediaError::Kind::unreadable, path, QStringLiteral("unusable audio format"));

    s.inputRate = s.decoder->sample_rate;
    s.outputRate = settings.sampleRate > 0 ? settings.sampleRate : s.inputRate;
    const int outputChannels = settings.channelCount > 0 ? settings.channelCount : s.decoder->ch_layout.nb_channels;
    av_channel_layout_default(&s.outputLayout, outputChannels);

    s.packet.reset(av_packet_alloc());
    s.frame.reset(av_frame_alloc());
    if (!s.packet || !s.frame)
        throw std::bad_alloc();

    // A range whose start is not numeric is ignored; one whose duration is not numeric runs to the
    // end of the track.
    if (settings.timeRange && settings.timeRange->start.isNumeric()) {
        const MediaTimeRange& range = *settings.timeRange;
        s.hasRange = true;
        s.rangeStart = std::max<qint64>(0, samplesAt(range.start, s.inputRate));
        if (range.duration.isNumeric()) {
            const qint64 length = samplesAt(range.duration, s.inputRate);
            // Measured from the unclamped start, so a range from -1 s lasting 3 s ends at 2 s:
            // -48000 + 144000 = 96000 at 48000 Hz. A negative duration counts as zero.
            const qint64 end = saturatingAdd(samplesAt(range.start, s.inputRate), std::max<qint64>(0, length));
            s.rangeEnd = std::max(s.rangeStart, end);
        }
        // An empty range needs no decoding: the first readNext returns false with the status
        // completed.
        if (s.rangeEnd <= s.rangeStart) {
            s.status = Status::completed;
            return;
        }
        if (s.rangeStart > 0) {
            const qint64 target = std::max<qint64>(0, s.rangeStart - qint64(prerollSeconds * s.inputRate));
            qint64 ts = av_rescale_q(target, AVRational{1, s.inputRate}, s.stream->time_base);
            bool seekable = rescaleFits(ts);
            if (seekable && s.stream->start_time != AV_NOPTS_VALUE)
                seekable = !__builtin_add_overflow(ts, s.stream->start_time, &ts);
            // A file that cannot seek (or not that far) is decoded from its
            // start instead.
            if (seekable && av_seek_frame(s.format.get(), s.stream->index, ts, AVSEEK_FLAG_BACKWARD) >= 0) {
                avcodec_flush_buffers(s.decoder.get());
                s.seeked = true;
            }
        }
    }
}

PcmReader::~PcmReader() = default;

int PcmReader::sampleRate() const
{
    return m_state->outputRate;
}

int PcmReader::channelCount() const
{
    return m_state->outputLayout.nb_channels;
}

PcmReader::Status PcmReader::status() const
{
    return m_state->status;
}

const std::optional<MediaError>& PcmReader::error() const
{
    return m_state->error;
}

// Each turn of the loop drains the resampler, receives a frame or feeds one packet. Frames are
// taken before more packets are read, as one packet can hold several.
bool PcmReader::readNext(PcmBuffer& buffer)
{
    State& s = *m_state;
    buffer.frameCount = 0;
    buffer.samples.clear();
    while (s.status == Status::reading) {
        if (s.inputDone) {
            // Whatever the resampler still holds, then the end.
            if (s.resampler && s.convert(nullptr, 0, 0, buffer))
                return true;
            // convert also returns false after an error, and finish would overwrite that with
            // completed.
            if (s.status == Status::reading)
                s.finish();
            break;
        }

        const int received = avcodec_receive_frame(s.decoder.get(), s.frame.get());
        if (received >= 0) {
            const bool delivered = s.deliver(s.frame.get(), buffer);
            av_frame_unref(s.frame.get());
            if (delivered)
                return true;
            continue;
        }
        if (received == AVERROR_EOF) {
            s.inputDone = true;
            continue;
        }
        if (received != AVERROR(EAGAIN)) {
            // A frame the decoder could not make; like a rejected packet.
            ++s.rejectedPackets;
            continue;
        }

        // The decoder wants more input.
        if (s.demuxerEnded) {
            // Without this, a decoder that still asks for input after the end would keep the loop
            // turning.
            s.inputDone = true;
            continue;
        }
        const int read = av_read_frame(s.format.get(), s.packet.get());
        if (read == AVERROR_EOF) {
            s.demuxerEnded = true;
            // The null packet starts draining: the decoder gives out the frames it held back and
            // then reports AVERROR_EOF.
            avcodec_send_packet(s.decoder.get(), nullptr);
            continue;
        }
        if (read < 0) {
            s.fail(read == AVERROR_INVALIDDATA ? MediaError::Kind::damaged : MediaError::Kind::unreadable,
                   errorText(read));
            break;
        }
        if (s.packet->stream_index == s.stream->index) {
            // Read before the unref, which resets the packet's flags.
            const bool corrupt = (s.packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
            const int sent = avcodec_send_packet(s.decoder.get(), s.packet.get());
            av_packet_unref(s.packet.get());
            if (corrupt) {
                s.fail(MediaError::Kind::damaged, QStringLiteral("a packet is cut short"));
                break;
            }
            // A damaged packet is skipped, as players do; the stream goes on.
            if (sent == AVERROR_INVALIDDATA)
                ++s.rejectedPackets;
            else if (sent < 0 && sent != AVERROR(EAGAIN)) {
                s.fail(MediaError::Kind::unreadable, errorText(sent));
                break;
            }
        } else {
            av_packet_unref(s.packet.get());
        }
    }
    // convert may have sized the buffer before failing or producing nothing, so it is emptied
    // again.
    buffer.frameCount = 0;
    buffer.samples.clear();
    return false;
}
