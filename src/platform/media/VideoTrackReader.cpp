#include "platform/media/VideoTrackReader.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/PlaneShrink.h"
#include "platform/media/SafeMediaOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

using media::detail::CodecContextCloser;
using media::detail::errorText;
using media::detail::FrameCloser;
using media::detail::PacketCloser;

// Pictures larger than this on a side are refused as corrupt data.
constexpr int maximumSide = 16384;
// A decoder that fails this many frames in a row has given up on the file.
constexpr int maximumConsecutiveFailures = 64;
// Without an index, a jump ahead by more than this seeks instead of reading on.
constexpr double unindexedSeekSeconds = 2.0;
// Pictures handed out are written over again once their holders let go of
// them; this many are kept for that (a queue of frames read ahead holds a
// few at a time).
constexpr size_t recycledPictures = 8;
// Reduced picture widths are whole steps of this many pixels.
constexpr int pictureWidthStep = 16;

struct ScalerCloser {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

qint64 clampToInt64(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (v < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

// `t` in ticks of the time base, rounded down: the tick a frame must start
// at or before to be on screen at `t`.
qint64 ticksAt(const MediaTime& t, AVRational timeBase)
{
    const __int128 scaled = __int128(t.value) * timeBase.den;
    const __int128 divisor = __int128(t.timescale) * timeBase.num;
    __int128 quotient = scaled / divisor;
    if (scaled % divisor != 0 && scaled < 0)
        --quotient;
    return clampToInt64(quotient);
}

// The full-range twins of the deprecated JPEG pixel formats, which the
// scaler wants named by their range instead.
AVPixelFormat withoutJpegRange(AVPixelFormat format, bool& fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        fullRange = true;
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        fullRange = true;
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        fullRange = true;
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        fullRange = true;
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        fullRange = true;
        return AV_PIX_FMT_YUV411P;
    default:
        return format;
    }
}

void noRelease(void*, uint8_t*)
{
}

// What the scaler needs to know of a picture's colour.
struct Colour {
    AVPixelFormat format = AV_PIX_FMT_NONE;
    int space = AVCOL_SPC_UNSPECIFIED;
    bool fullRange = false;
};

// The whole factor (2, 4 or 8) by which 4:2:0 pictures of `frame`'s size
// shrink to `size` with every block of luma and chroma samples complete;
// 0 when there is none.
int wholeShrinkFactor(const AVFrame* frame, AVPixelFormat format, QSize size)
{
    if (format != AV_PIX_FMT_YUV420P)
        return 0;
    for (const int factor : {2, 4, 8}) {
        if (frame->width == size.width() * factor && frame->height == size.height() * factor
            && frame->width % (2 * factor) == 0)
            return factor;
    }
    return 0;
}

} // namespace

struct VideoTrackReader::State {
    QString path;
    int videoTrack = 0;
    int threadCount = 0;
    media::FormatContextPtr format;
    AVStream* stream = nullptr;
    std::unique_ptr<AVCodecContext, CodecContextCloser> decoder;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    std::optional<MediaVideoTrack> track;

    // The frame last passed (the one on screen at the last time asked) and
    // the one decoded after it, whose start ends the current one's stretch.
    FramePtr current;
    FramePtr ahead;
    bool haveCurrent = false;
    bool haveAhead = false;
    qint64 currentPts = 0;
    qint64 aheadPts = 0;
    // The current frame stands for times before it: it is the track's first.
    bool currentIsFirst = false;
    // This run of decoding began at the start of the track.
    bool atStart = true;
    // Where the previous frame began and lasted, for frames without a time.
    bool lastKnown = false;
    qint64 lastPts = 0;
    qint64 lastDuration = 0;

    bool demuxerEnded = false;
    bool ended = false;
    // Why the frames ended before the track's stated end, when they did.
    std::optional<MediaError> breakError;
    int consecutiveFailures = 0;
    bool decodedAny = false;
    int seeks = 0;

    // Conversion: the scaler and what it was made for, the pictures it
    // writes into.
    std::unique_ptr<SwsContext, ScalerCloser> scaler;
    int scalerWidth = 0;
    int scalerHeight = 0;
    QSize scalerOutput;
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    int scalerSpace = -1;
    bool scalerFullRange = false;
    FramePtr target;
    // A picture shrunk by a whole factor is first averaged into these 4:2:2
    // planes of the output size (one set, remade when the size changes).
    FramePtr shrunk;
    std::vector<QImage> pictures;
    QImage currentPicture; // null until the current frame is converted

    // How long after its decode time a keyframe is shown. Indexes and seeks
    // go by decode time, the frames asked for by presentation time.
    qint64 keyframeLag = 0;
    // One frame of the nominal rate in ticks; 0 when the file gives none.
    qint64 nominalFrameTicks = 0;

    [[noreturn]] void fail(MediaError::Kind kind, const QString& reason) const
    {
        throw MediaError(kind, path, reason);
    }

    qint64 startTicks() const { return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0; }

    // How long a frame lasts when nothing follows it.
    qint64 lastingTicks(const AVFrame* frame) const
    {
        if (frame->pkt_duration > 0)
            return frame->pkt_duration;
        return nominalFrameTicks;
    }

    void resetPosition(bool fromStart)
    {
        haveCurrent = haveAhead = false;
        currentIsFirst = false;
        atStart = fromStart;
        lastKnown = false;
        demuxerEnded = ended = false;
        breakError.reset();
        consecutiveFailures = 0;
        currentPicture = QImage();
    }

    // Decodes the next frame into `ahead`; false once no more frames come.
    bool decodeNext()
    {
        while (true) {
            const int received = avcodec_receive_frame(decoder.get(), ahead.get());
            if (received >= 0) {
                consecutiveFailures = 0;
                decodedAny = true;
                // Variable rates: a frame's time is its own, never a count.
                qint64 pts = ahead->best_effort_timestamp;
                if (pts == AV_NOPTS_VALUE)
                    pts = lastKnown ? lastPts + std::max<qint64>(lastDuration, 1) : startTicks();
                lastKnown = true;
                lastPts = pts;
                lastDuration = lastingTicks(ahead.get());
                aheadPts = pts;
                return true;
            }
            if (received == AVERROR_EOF) {
                ended = true;
                return false;
            }
            if (received != AVERROR(EAGAIN)) {
                // A damaged frame: the decoder goes on with the next one
                // unless it fails again and again.
                if (++consecutiveFailures >= maximumConsecutiveFailures) {
                    breakError = MediaError(MediaError::Kind::damaged, path, errorText(received));
                    ended = true;
                    return false;
                }
                continue;
            }
            if (demuxerEnded) {
                ended = true;
                return false;
            }
            feedPacket();
        }
    }

    // Reads packets until one of the track's goes to the decoder, or the
    // file ends (the decoder is then told to give out what it holds).
    void feedPacket()
    {
        while (true) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF)
                    breakError = MediaError(MediaError::Kind::damaged, path, errorText(read));
                demuxerEnded = true;
                avcodec_send_packet(decoder.get(), nullptr);
                return;
            }
            if (packet->stream_index != stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            if ((packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE
                && packet->pts >= packet->dts)
                keyframeLag = packet->pts - packet->dts;
            // A packet the decoder refuses is damaged data: it is skipped,
            // and a track of nothing else ends without frames.
            avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            return;
        }
    }

    // Moves the frame ahead into the current place and decodes the next.
    void advance()
    {
        std::swap(current, ahead);
        haveCurrent = true;
        currentPts = aheadPts;
        currentIsFirst = false;
        currentPicture = QImage();
        haveAhead = decodeNext();
    }

    // The error that ends the track early, when the frames stop before the
    // track's stated end: a read error, or a file cut short.
    std::optional<MediaError> endError() const
    {
        if (breakError)
            return breakError;
        if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
            return std::nullopt;
        __int128 statedEnd = 0;
        if (stream->duration != AV_NOPTS_VALUE)
            statedEnd = __int128(startTicks()) + stream->duration;
        else if (format->duration != AV_NOPTS_VALUE && isOnlyMediaTrack())
            // Some containers state only the file's length, which is this
            // track's when no other track could make the file that long.
            statedEnd = av_rescale_q(format->duration, AVRational{1, AV_TIME_BASE}, stream->time_base);
        else
            return std::nullopt;
        const __int128 reached = haveCurrent ? __int128(currentPts) + lastingTicks(current.get()) : startTicks();
        // Stated lengths round to the container's clock; allow two frames.
        const qint64 frame = std::max<qint64>(nominalFrameTicks, 1);
        const qint64 tolerance = std::max<qint64>(2 * frame, av_rescale_q(1, AVRational{1, 10}, stream->time_base));
        if (reached + tolerance < statedEnd)
            return MediaError(MediaError::Kind::damaged, path, QStringLiteral("the video stops early"));
        return std::nullopt;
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

    // The presentation time of the last keyframe shown at or before
    // `ticks`, as far as the index tells, if it knows one.
    std::optional<qint64> keyframeAtOrBefore(qint64 ticks) const
    {
        const qint64 decodeTime = clampToInt64(__int128(ticks) - keyframeLag);
        const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(stream, decodeTime, AVSEEK_FLAG_BACKWARD);
        if (!entry)
            return std::nullopt;
        return clampToInt64(__int128(entry->timestamp) + keyframeLag);
    }

    // Where the decoder stands: the frame it will hand over next.
    qint64 position() const { return haveAhead ? aheadPts : haveCurrent ? currentPts : startTicks(); }

    bool shouldSeek(qint64 wanted, qint64 readOnTicks) const
    {
        if (haveCurrent && wanted < currentPts && !currentIsFirst)
            return true;
        if (ended)
            return !haveCurrent || (wanted < currentPts && !currentIsFirst);
        if (haveAhead && wanted < aheadPts)
            return false; // the next frame is already in hand
        if (readOnTicks > 0 && (haveCurrent || haveAhead) && __int128(wanted) - position() <= readOnTicks)
            return false; // close enough ahead to decode on
        if (avformat_index_get_entries_count(stream) > 0) {
            const std::optional<qint64> keyframe = keyframeAtOrBefore(wanted);
            return keyframe && *keyframe > position();
        }
        const qint64 far = av_rescale_q(1, AVRational{int(unindexedSeekSeconds), 1}, stream->time_base);
        return __int128(wanted) - position() > far;
    }

    // Seeks to the keyframe at or before `wanted` and decodes its first
    // frame into `ahead`. Demuxers seek by decode time, so a keyframe found
    // there may show only after `wanted`; then it steps further back.
    void seekTo(qint64 wanted)
    {
        const qint64 start = startTicks();
        qint64 seekTicks = clampToInt64(__int128(wanted) - keyframeLag);
        qint64 stepBack = std::max<qint64>(1, av_rescale_q(1, AVRational{1, 1}, stream->time_base));
        for (int attempt = 0;; ++attempt) {
            const bool fromStart = seekTicks <= start || attempt >= 8;
            if (fromStart)
                seekTicks = std::min(seekTicks, start);
            int sought = av_seek_frame(format.get(), stream->index, seekTicks, AVSEEK_FLAG_BACKWARD);
            if (sought < 0 && fromStart)
                sought = avformat_seek_file(format.get(), stream->index, std::numeric_limits<qint64>::min(), seekTicks,
                                            seekTicks, 0);
            if (sought < 0 && fromStart)
                fail(MediaError::Kind::unreadable, QStringLiteral("cannot seek: %1").arg(errorText(sought)));
            ++seeks;
            avcodec_flush_buffers(decoder.get());
            resetPosition(fromStart);
            if (sought < 0) {
                seekTicks = start;
                continue;
            }
            haveAhead = decodeNext();
            if (fromStart || (haveAhead && aheadPts <= wanted))
                return;
            // Nothing at all after the keyframe, or it starts too late.
            const qint64 shownAt =
                haveAhead ? std::min(clampToInt64(__int128(aheadPts) - keyframeLag), seekTicks) : seekTicks;
            seekTicks = clampToInt64(__int128(shownAt) - stepBack);
            stepBack = clampToInt64(__int128(stepBack) * 2);
        }
    }

    // Decodes on until the current frame is the one on screen at `wanted`.
    void readOnTo(qint64 wanted)
    {
        if (!haveAhead && !ended && !haveCurrent)
            haveAhead = decodeNext();
        while (haveAhead && aheadPts <= wanted)
            advance();
        if (!haveCurrent && haveAhead && atStart) {
            // A time before the first frame shows the first frame.
            advance();
            currentIsFirst = true;
        }
    }

    VideoFrame deliver(qint64 wanted, QSize pictureSize = {})
    {
        if (!haveCurrent) {
            if (breakError)
                throw *breakError;
            if (!decodedAny)
                fail(MediaError::Kind::unreadable, QStringLiteral("no video could be decoded"));
            fail(MediaError::Kind::damaged, QStringLiteral("no frame at that time"));
        }
        if (!haveAhead && ended && __int128(wanted) >= __int128(currentPts) + lastingTicks(current.get())) {
            if (const std::optional<MediaError> error = endError())
                throw *error;
        }
        const QSize size = outputSize(current.get(), pictureSize);
        if (currentPicture.isNull() || currentPicture.size() != size)
            currentPicture = convert(current.get(), size);
        VideoFrame frame;
        frame.picture = currentPicture;
        frame.time = media::detail::timeOf(currentPts, stream->time_base);
        const qint64 length = haveAhead ? aheadPts - currentPts : lastingTicks(current.get());
        frame.duration = length > 0 ? media::detail::timeOf(length, stream->time_base) : MediaTime::invalid();
        return frame;
    }

    VideoFrame frameAt(qint64 wanted, QSize pictureSize = {}, qint64 readOnTicks = 0)
    {
        const bool onScreen =
            haveCurrent && (currentPts <= wanted || currentIsFirst) && (haveAhead ? aheadPts > wanted : ended);
        if (!onScreen) {
            if (shouldSeek(wanted, readOnTicks))
                seekTo(wanted);
            readOnTo(wanted);
        }
        return deliver(wanted, pictureSize);
    }

    // The size asked for, within the frame's own; the frame's own when none.
    static QSize outputSize(const AVFrame* frame, QSize wanted)
    {
        if (wanted.isEmpty() || wanted.width() >= frame->width || wanted.height() >= frame->height)
            return {frame->width, frame->height};
        return wanted;
    }

    // The colour facts of `frame` as the scaler takes them: its format (the
    // JPEG formats by their plain names), matrix and range.
    static Colour colourOf(const AVFrame* frame)
    {
        Colour colour;
        colour.fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        colour.format = withoutJpegRange(AVPixelFormat(frame->format), colour.fullRange);
        colour.space = frame->colorspace;
        if (colour.space == AVCOL_SPC_UNSPECIFIED || colour.space == AVCOL_SPC_RESERVED || colour.space < 0)
            colour.space = frame->height >= 720 || frame->width >= 1280 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
        return colour;
    }

    // A scaler from `width` × `height` pictures of `colour` to `size` in BGRA.
    void prepareScaler(int width, int height, const Colour& colour, QSize size)
    {
        const AVPixelFormat pixelFormat = colour.format;
        const int space = colour.space;
        const bool fullRange = colour.fullRange;
        if (scaler && scalerWidth == width && scalerHeight == height && scalerOutput == size
            && scalerFormat == pixelFormat && scalerSpace == space && scalerFullRange == fullRange)
            return;
        scaler.reset(sws_alloc_context());
        if (!scaler)
            throw std::bad_alloc();
        SwsContext* c = scaler.get();
        av_opt_set_int(c, "srcw", width, 0);
        av_opt_set_int(c, "srch", height, 0);
        av_opt_set_int(c, "src_format", pixelFormat, 0);
        av_opt_set_int(c, "dstw", size.width(), 0);
        av_opt_set_int(c, "dsth", size.height(), 0);
        av_opt_set_int(c, "dst_format", AV_PIX_FMT_BGRA, 0);
        // Shrinking averages the pixels each output pixel covers, as the
        // compositor's own shrinking does, and costs least; at the stored
        // size only the chroma is filtered, bilinearly.
        const bool shrinks = size != QSize(width, height);
        av_opt_set_int(c, "sws_flags", shrinks ? SWS_AREA : SWS_BILINEAR, 0);
        av_opt_set_int(c, "threads", threadCount, 0);
        if (sws_init_context(c, nullptr, nullptr) < 0) {
            scaler.reset();
            fail(MediaError::Kind::unreadable,
                 QStringLiteral("cannot convert %1 pictures").arg(QLatin1String(av_get_pix_fmt_name(pixelFormat))));
        }
        // The scaler's own default is BT.601 whatever the size; HD material
        // without a stated matrix is BT.709.
        sws_setColorspaceDetails(c, sws_getCoefficients(space), fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT),
                                 1, 0, 1 << 16, 1 << 16);
        scalerWidth = width;
        scalerHeight = height;
        scalerOutput = size;
        scalerFormat = pixelFormat;
        scalerSpace = space;
        scalerFullRange = fullRange;
    }

    // A picture of `size` to convert into: one handed out before that its
    // holders have all let go of, else a new one (kept for later).
    QImage freePicture(QSize size)
    {
        for (QImage& picture : pictures) {
            if (picture.size() == size && picture.isDetached()) {
                // What the last holder did with the pixels before letting go
                // comes before they are written again. (ThreadSanitizer has
                // no fences, nor does it see Qt's count of holders.)
#if !defined(__SANITIZE_THREAD__)
                std::atomic_thread_fence(std::memory_order_acquire);
#endif
                return picture;
            }
        }
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            throw std::bad_alloc();
        // Pictures of a size no longer asked for make room first.
        if (pictures.size() >= recycledPictures) {
            const auto unused = std::find_if(pictures.begin(), pictures.end(),
                                             [&](const QImage& p) { return p.isDetached() && p.size() != size; });
            pictures.erase(unused != pictures.end() ? unused : pictures.begin());
        }
        pictures.push_back(picture);
        return picture;
    }

    // Averages the planes of 4:2:0 `frame` into `shrunk`, of `size`.
    void shrinkInto(const AVFrame* frame, int factor, QSize size)
    {
        if (!shrunk || shrunk->width != size.width() || shrunk->height != size.height()) {
            shrunk.reset(av_frame_alloc());
            if (!shrunk)
                throw std::bad_alloc();
            shrunk->format = AV_PIX_FMT_YUV422P;
            shrunk->width = size.width();
            shrunk->height = size.height();
            if (av_frame_get_buffer(shrunk.get(), 0) < 0) {
                shrunk.reset();
                throw std::bad_alloc();
            }
        }
        AVFrame* planes = shrunk.get();
        media::detail::shrinkPlane(frame->data[0], frame->linesize[0], planes->data[0], planes->linesize[0],
                                   size.width(), size.height(), factor, factor);
        for (const int plane : {1, 2})
            media::detail::shrinkPlane(frame->data[plane], frame->linesize[plane], planes->data[plane],
                                       planes->linesize[plane], size.width() / 2, size.height(), factor, factor / 2);
        // The converter reads the colour from the frame.
        planes->color_range = frame->color_range;
        planes->colorspace = frame->colorspace;
    }

    QImage convert(const AVFrame* frame, QSize size)
    {
        if (frame->width <= 0 || frame->height <= 0 || frame->width > maximumSide || frame->height > maximumSide)
            fail(MediaError::Kind::unreadable, QStringLiteral("the picture size is out of range"));
        const Colour colour = colourOf(frame);
        // Shrinking 4:2:0 by a whole factor averages blocks of samples, as
        // the scaler's area filter does: luma factor × factor, chroma
        // factor × factor/2 into 4:2:2 at the output size, which the
        // scaler then only converts, as it converts pictures kept at their
        // stored size. Averaging first costs a fraction of the filter.
        const int factor = wholeShrinkFactor(frame, colour.format, size);
        const AVFrame* source = frame;
        if (factor > 0) {
            shrinkInto(frame, factor, size);
            source = shrunk.get();
            prepareScaler(size.width(), size.height(), {AV_PIX_FMT_YUV422P, colour.space, colour.fullRange}, size);
        } else {
            prepareScaler(frame->width, frame->height, colour, size);
        }
        // The picture is this reader's alone (the list's copy aside) until
        // it is handed out: its pixels are written without detaching it
        // from the list, which would copy them.
        const QImage output = freePicture(size);
        uchar* const pixels = const_cast<uchar*>(output.constBits());

        // The scaler writes straight into the picture's pixels.
        AVFrame* out = target.get();
        av_frame_unref(out);
        out->format = AV_PIX_FMT_BGRA;
        out->width = size.width();
        out->height = size.height();
        out->data[0] = pixels;
        out->linesize[0] = int(output.bytesPerLine());
        out->buf[0] = av_buffer_create(out->data[0], size_t(output.sizeInBytes()), noRelease, nullptr, 0);
        if (!out->buf[0])
            throw std::bad_alloc();
        // The scaler reads only the pixels; the frame's format is what the
        // scaler was made for (the JPEG formats by their plain names).
        AVFrame* input = av_frame_clone(source);
        if (!input) {
            av_frame_unref(out);
            throw std::bad_alloc();
        }
        input->format = scalerFormat;
        const int scaled = sws_scale_frame(scaler.get(), out, input);
        av_frame_free(&input);
        av_frame_unref(out);
        if (scaled < 0)
            fail(MediaError::Kind::unreadable, errorText(scaled));

        // Pictures with their own alpha are shown opaque, as the working
        // format is premultiplied and the track is footage.
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(scalerFormat);
        if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA)) {
            for (int y = 0; y < output.height(); ++y) {
                auto* row = reinterpret_cast<quint32*>(pixels + qsizetype(y) * output.bytesPerLine());
                for (int x = 0; x < output.width(); ++x)
                    row[x] |= 0xff000000u;
            }
        }
        return output;
    }
};

VideoTrackReader::VideoTrackReader(const QString& path, int videoTrack, int threadCount)
    : m_state(std::make_unique<State>())
{
    if (threadCount < 0)
        throw std::invalid_argument("thread count out of range");
    State& s = *m_state;
    s.path = path;
    s.videoTrack = videoTrack;
    s.threadCount = threadCount;
    s.format = media::openMediaFile(path);

    int seen = 0;
    for (unsigned i = 0; i < s.format->nb_streams && videoTrack >= 0; ++i) {
        AVStream* stream = s.format->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || media::isAttachedPicture(s.format.get(), int(i)))
            continue;
        if (seen++ == videoTrack) {
            s.stream = stream;
            break;
        }
    }
    if (!s.stream)
        throw MediaError(MediaError::Kind::noSuchTrack, path, QStringLiteral("no video track"));
    for (unsigned i = 0; i < s.format->nb_streams; ++i) {
        if (s.format->streams[i] != s.stream)
            s.format->streams[i]->discard = AVDISCARD_ALL;
    }
    const AVCodecParameters* parameters = s.stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0 || parameters->width > maximumSide
        || parameters->height > maximumSide)
        throw MediaError(MediaError::Kind::unreadable, path, QStringLiteral("the picture size is out of range"));

    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        throw MediaError(
            MediaError::Kind::unreadable, path,
            QStringLiteral("no decoder for %1").arg(QLatin1String(avcodec_get_name(parameters->codec_id))));
    s.decoder.reset(avcodec_alloc_context3(codec));
    if (!s.decoder || avcodec_parameters_to_context(s.decoder.get(), parameters) < 0)
        throw MediaError(MediaError::Kind::unreadable, path, QStringLiteral("decoder setup failed"));
    s.decoder->pkt_timebase = s.stream->time_base;
    s.decoder->thread_count = threadCount;
    s.decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    const int opened = avcodec_open2(s.decoder.get(), codec, nullptr);
    if (opened < 0)
        throw MediaError(MediaError::Kind::unreadable, path, errorText(opened));

    AVRational rate = s.stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = s.stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        s.nominalFrameTicks = std::max<qint64>(0, av_rescale_q(1, av_inv_q(rate), s.stream->time_base));

    s.packet.reset(av_packet_alloc());
    s.current.reset(av_frame_alloc());
    s.ahead.reset(av_frame_alloc());
    s.target.reset(av_frame_alloc());
    if (!s.packet || !s.current || !s.ahead || !s.target)
        throw std::bad_alloc();
    // The first packet tells how far keyframes are shown after their decode
    // time, which the first seek already needs.
    s.feedPacket();
}

VideoTrackReader::~VideoTrackReader() = default;

const QString& VideoTrackReader::path() const
{
    return m_state->path;
}

int VideoTrackReader::streamIndex() const
{
    return m_state->stream->index;
}

QSize VideoTrackReader::size() const
{
    return QSize(m_state->stream->codecpar->width, m_state->stream->codecpar->height);
}

const MediaVideoTrack& VideoTrackReader::track() const
{
    State& s = *m_state;
    if (!s.track) {
        // The probe reads the orientation the same way for every reader.
        const MediaProbe probe = MediaProbe::probe(s.path);
        for (const MediaVideoTrack& track : probe.videoTracks) {
            if (track.streamIndex == s.stream->index)
                s.track = track;
        }
        if (!s.track)
            throw MediaError(MediaError::Kind::noSuchTrack, s.path, QStringLiteral("no video track"));
    }
    return *s.track;
}

VideoFrame VideoTrackReader::frameAt(const MediaTime& t, QSize pictureSize, double readOnSeconds)
{
    if (!t.isNumeric())
        throw std::invalid_argument("frameAt needs a numeric time");
    const AVRational timeBase = m_state->stream->time_base;
    // An hour is as far as reading on can sensibly go.
    const double span = readOnSeconds > 0 ? std::min(readOnSeconds, 3600.0) : 0;
    const qint64 readOnTicks = std::llround(span * timeBase.den / std::max(1, timeBase.num));
    return m_state->frameAt(ticksAt(t, timeBase), pictureSize, readOnTicks);
}

VideoFrame VideoTrackReader::frameNear(const MediaTime& t, const MediaTime& before, const MediaTime& after)
{
    if (!t.isNumeric() || !before.isNumeric() || !after.isNumeric() || before.value < 0 || after.value < 0)
        throw std::invalid_argument("frameNear needs a numeric time and tolerances");
    State& s = *m_state;
    const AVRational timeBase = s.stream->time_base;
    const qint64 wanted = ticksAt(t, timeBase);
    const qint64 earliest = clampToInt64(__int128(wanted) - ticksAt(before, timeBase));
    const qint64 latest = clampToInt64(__int128(wanted) + ticksAt(after, timeBase));
    const auto inReach = [&](qint64 pts) { return pts >= earliest && pts <= latest; };

    if (s.haveCurrent && inReach(s.currentPts))
        return s.deliver(s.currentPts);
    if (s.haveAhead && inReach(s.aheadPts)) {
        s.advance();
        return s.deliver(s.currentPts);
    }
    // The keyframe in reach decodes on its own: no frames before it.
    if (const std::optional<qint64> keyframe = s.keyframeAtOrBefore(latest);
        keyframe && *keyframe >= earliest && *keyframe > s.position()) {
        s.seekTo(latest);
        if (s.haveAhead && inReach(s.aheadPts)) {
            s.advance();
            return s.deliver(s.currentPts);
        }
    }
    return s.frameAt(wanted);
}

int VideoTrackReader::seekCount() const
{
    return m_state->seeks;
}

QSize VideoTrackReader::pictureSizeAt(QSize stored, double scale)
{
    if (stored.isEmpty() || !(scale > 0) || scale >= 1)
        return stored;
    const double wanted = std::ceil(stored.width() * scale - 1e-9);
    const int width = std::min(stored.width(), int(std::ceil(wanted / pictureWidthStep)) * pictureWidthStep);
    const int height =
        std::min(stored.height(), int(std::ceil(double(stored.height()) * width / stored.width() - 1e-9)));
    return {std::max(1, width), std::max(1, height)};
}
