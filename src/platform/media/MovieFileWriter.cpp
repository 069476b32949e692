/*
 * Encodes pictures and interleaved float audio through FFmpeg and muxes the packets into one file.
 * Streams are added first, start writes the header, the append methods feed data in, each stream
 * is finished, and finish writes the trailer, after which moveTo can put the file in place.
 * Pictures are converted on the appending thread and encoded on a video thread, while audio is
 * encoded by the thread that appends it. The muxer, the error and both streams' progress are
 * shared under m_lock; the picture queue has its own lock. The first failure is kept and stops
 * later writes.
 */
#include "platform/media/MovieFileWriter.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MovieOutputFile.h"
#include "platform/media/YuvConversion.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace media {

namespace {

// A stream this far ahead of the other waits for it, in seconds.
constexpr double maximumLead = 1.0;
// Pictures converted for the encoder: one being converted, one waiting and
// one being encoded.
constexpr int convertedPictures = 3;

// Free callback for a buffer that only borrows a QImage's pixels: FFmpeg calls it when the last
// reference goes, and the memory stays the image's.
void keepPixels(void*, uint8_t*)
{
}

// The pixel format the encoder is given: its first one with alpha when the
// alpha is kept, else 4:2:0 when it takes that, else its first.
AVPixelFormat encoderPixelFormat(const AVCodec* codec, bool keepsAlpha)
{
    // Without a list there is nothing to choose from; addVideo turns the NONE into a refusal.
    if (!codec->pix_fmts)
        return AV_PIX_FMT_NONE;
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        const bool hasAlpha = descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
        if (keepsAlpha && hasAlpha)
            return *format;
        if (!keepsAlpha && *format == AV_PIX_FMT_YUV420P)
            return *format;
    }
    // A request for alpha is refused rather than met with an opaque format. Without alpha, a codec
    // that lists only yuv422p10le and yuv444p10le gets the first of them.
    return keepsAlpha ? AV_PIX_FMT_NONE : codec->pix_fmts[0];
}

// The encoder's thread count for the cores it may keep busy.
int encoderThreads(const VideoEncoding& encoding)
{
    // With 8 cores libx264 gets 8 * 3 / 2 = 12 threads and another encoder 8; 1 core gives 1, as
    // the division rounds down. 0 stays 0, which leaves the count to the encoder, and a negative
    // number is treated as 0.
    const int cores = std::max(0, encoding.threads);
    if (encoding.encoder == QLatin1String("libx264"))
        return cores * 3 / 2;
    return cores;
}

// Returns a pointer into the codec's own table, or to `fallback` filled with the default layout
// when the codec lists none, so the caller must keep `fallback` alive while it uses the result.
// Null means that layouts are listed but none has this many channels.
const AVChannelLayout* encoderLayout(const AVCodec* codec, int channels, AVChannelLayout& fallback)
{
    if (codec->ch_layouts) {
        for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels != 0; ++layout) {
            if (layout->nb_channels == channels)
                return layout;
        }
        return nullptr;
    }
    av_channel_layout_default(&fallback, channels);
    return &fallback;
}

using detail::CodecContextCloser;
using detail::FrameCloser;
using detail::PacketCloser;

} // namespace

// Owns the file and the muxer context that writes through it. The destructor's body runs before
// `file` is destroyed, so the context goes while the file still exists.
struct MovieFileWriter::Output {
    std::unique_ptr<MovieOutputFile> file;
    AVFormatContext* context = nullptr;
    Layout layout = Layout::indexInFront;
    // Once set, finish refuses a second run, moveTo becomes possible and a late error no longer
    // truncates the file.
    bool trailerWritten = false;
    // Fragmented: where the file ends after the last write that went
    // through whole, and where the header ended.
    int64_t wholeEnd = 0;
    int64_t headerEnd = 0;

    ~Output()
    {
        // The writing context is the file's.
        if (context) {
            context->pb = nullptr;
            avformat_free_context(context);
        }
    }
};

// The video encoder, its pixel conversion and the queue between the two threads. `frames`,
// `nextKeyFrame`, `lastPicture` and the scaler belong to the appending side; the video thread
// reads `frames` only once `ended` is set. After the thread has started, `free`, `waiting` and the
// three flags are touched only under `lock`.
struct MovieFileWriter::VideoStream {
    using FramePtr = std::unique_ptr<AVFrame, FrameCloser>;

    VideoEncoding encoding;
    std::unique_ptr<AVCodecContext, CodecContextCloser> encoder;
    AVStream* stream = nullptr;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    SwsContext* scaler = nullptr; // null: our own 4:2:0 conversion
    FramePtr source;              // the appended picture's pixels, for the scaler
    // One past the last slot used, so skipped slots count too: a picture placed at slot 59 makes
    // this 60, however few came before it.
    qint64 frames = 0;            // appended so far
    // Live pictures: the last one taken, shown on to the end of the movie.
    QImage lastPicture;
    // Frames from one forced key frame to the next; 0: the encoder decides.
    qint64 keyFrameSlots = 0;
    qint64 nextKeyFrame = 0;

    // The pipeline from the appending thread to the video thread.
    std::mutex lock;
    // Serves both directions: the encoder waits on it for pictures and the appending side for free
    // ones, so each change notifies all.
    std::condition_variable changed;
    // Pictures circulate: taken from here, filled by writeVideo, queued in `waiting`, encoded, and
    // put back. Their number bounds how far conversion can run ahead of encoding.
    std::vector<FramePtr> free;   // converted pictures ready for the next conversion
    std::deque<FramePtr> waiting; // converted, in order, for the encoder
    bool ended = false;           // no more pictures come
    bool stopping = false;        // the thread stops without encoding the rest
    bool flushed = false;         // the encoder gave out its last packet
    std::thread thread;

    double timeOf(qint64 frame) const
    {
        // Frame 45 at 30000/1001 frames a second starts at 45 * 1001 / 30000 = 1.5015 seconds.
        return double(frame) * encoding.frameRateDenominator / encoding.frameRateNumerator;
    }
    // The frame whose slot holds `time` (in seconds; before 0 is 0).
    qint64 slotAt(double time) const
    {
        // Rounds to the nearest frame start: at 30 frames a second 0.51 s is 15.3 and gives slot
        // 15, while 0.52 s is 15.6 and gives slot 16.
        return std::llround(std::max(0.0, time) * encoding.frameRateNumerator / encoding.frameRateDenominator);
    }

    // The scaler may be null here, which sws_freeContext accepts. The thread must have been joined
    // by now, since destroying a joinable std::thread terminates the program.
    ~VideoStream() { sws_freeContext(scaler); }
};

// Audio goes from the caller's interleaved floats through the resampler into the fifo and leaves
// it in frames of the encoder's size. There is no lock here, so the calls that append and finish
// audio must not overlap.
struct MovieFileWriter::AudioStream {
    std::unique_ptr<AVCodecContext, CodecContextCloser> encoder;
    AVStream* stream = nullptr;
    std::unique_ptr<AVFrame, FrameCloser> frame;
    std::unique_ptr<AVPacket, PacketCloser> packet;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    int sourceRate = 48000;
    int sourceChannels = 2;
    // Counted at the source's rate, while samplesSent counts at the encoder's: a second of 44100
    // Hz input for a 48000 Hz encoder adds 44100 here and about 48000 there.
    qint64 sourceFrames = 0; // taken in so far
    qint64 samplesSent = 0;  // given to the encoder so far
    // Planar room for one conversion.
    std::vector<std::vector<uint8_t>> planes;
    // Set again for each chunk, because growing a plane can move its memory.
    std::vector<uint8_t*> planePointers;

    ~AudioStream()
    {
        // swr_free accepts a null resampler, so a stream that addAudio gave up halfway is released
        // by the same path.
        swr_free(&resampler);
        if (fifo)
            av_audio_fifo_free(fifo);
    }
};

MovieFileWriter::MovieFileWriter(const QString& path, const QString& muxer, Layout layout)
    : MovieFileWriter(MovieOutputFile::createAt(path), muxer, layout)
{
}

std::unique_ptr<MovieFileWriter> MovieFileWriter::forDestination(const QString& destination, const QString& muxer,
                                                                 MovieOutputFile::UnnamedFiles unnamed)
{
    return std::unique_ptr<MovieFileWriter>(
        new MovieFileWriter(MovieOutputFile::createFor(destination, unnamed), muxer, Layout::indexInFront));
}

// Takes over the file, makes the context for the named muxer and ties the two together. A failure
// on the way removes the file and throws, so no half-made writer leaves one behind.
MovieFileWriter::MovieFileWriter(std::unique_ptr<MovieOutputFile> file, const QString& muxer, Layout layout)
    : m_output(std::make_unique<Output>())
{
    detail::quietLibraryLog();
    m_output->file = std::move(file);
    m_output->layout = layout;
    // Read before anything can fail, because the error has to name the path after the file has
    // been removed.
    const QString shownPath = m_output->file->currentPath();
    const auto failMaking = [&](const QString& reason) {
        removeFile();
        throw MediaError(MediaError::Kind::unwritable, shownPath, reason);
    };
    if (const int code =
            avformat_alloc_output_context2(&m_output->context, nullptr, muxer.toUtf8().constData(), nullptr);
        code < 0 || !m_output->context)
        failMaking(detail::errorText(code < 0 ? code : AVERROR(EINVAL)));
    AVFormatContext* context = m_output->context;
    if (const int attached = m_output->file->attach(context); attached < 0)
        failMaking(detail::errorText(attached));
    if (layout == Layout::fragmented) {
        // Each fragment reaches the file as soon as the muxer has it, and a
        // stream that pauses holds the other back by a second at most.
        context->flags |= AVFMT_FLAG_FLUSH_PACKETS;
        context->max_interleave_delta = AV_TIME_BASE;
    }
}

MovieFileWriter::~MovieFileWriter()
{
    // The thread works on this object's members, so it has to end before they are destroyed.
    // Pictures still waiting are dropped; only finishVideo gets them encoded.
    stopVideoThread();
}

// Opens the encoder, fills the picture pool, prepares a scaler where one is needed and adds the
// container stream. Everything is built in a local that is moved into m_video at the end, so a
// false return leaves m_video as it was.
bool MovieFileWriter::addVideo(const VideoEncoding& encoding)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.encoder.toUtf8().constData());
    // A container's streams have to be declared before its header is written, and this writer
    // holds one video stream at most.
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO || m_video || m_started)
        return false;
    const AVPixelFormat format = encoderPixelFormat(codec, encoding.keepsAlpha);
    if (format == AV_PIX_FMT_NONE || encoding.width < 2 || encoding.height < 2 || encoding.frameRateNumerator <= 0
        || encoding.frameRateDenominator <= 0)
        return false;

    auto video = std::make_unique<VideoStream>();
    video->encoding = encoding;
    video->encoder.reset(avcodec_alloc_context3(codec));
    video->packet.reset(av_packet_alloc());
    video->source.reset(av_frame_alloc());
    if (!video->encoder || !video->packet || !video->source)
        return false;
    AVCodecContext* context = video->encoder.get();
    context->width = encoding.width;
    context->height = encoding.height;
    context->pix_fmt = format;
    // One tick is one frame, so writeVideo can use a slot number as the pts directly.
    context->time_base = AVRational{encoding.frameRateDenominator, encoding.frameRateNumerator};
    context->thread_count = encoderThreads(encoding);
    context->framerate = AVRational{encoding.frameRateNumerator, encoding.frameRateDenominator};
    context->sample_aspect_ratio = AVRational{1, 1};
    if (encoding.averageBitRate)
        context->bit_rate = *encoding.averageBitRate;
    // gop_size is an int, so larger values are capped at INT_MAX, and 0 or less becomes 1.
    if (encoding.maxKeyFrameInterval)
        context->gop_size = int(std::clamp<qint64>(*encoding.maxKeyFrameInterval, 1, INT_MAX));
    if (m_output->layout == Layout::fragmented) {
        // The frame rate rounded up, so that key frames come about a second apart: 30000/1001
        // gives (30000 + 1001 - 1) / 1001 = 30. In this layout it replaces any maxKeyFrameInterval
        // applied above.
        video->keyFrameSlots =
            std::max<qint64>(1, (qint64(encoding.frameRateNumerator) + encoding.frameRateDenominator - 1)
                                    / encoding.frameRateDenominator);
        context->gop_size = int(std::min<qint64>(video->keyFrameSlots, INT_MAX));
        // Pictures coded in the order they came: each one's place in the
        // file is its own time, gaps in the times included, up to the last.
        context->max_b_frames = 0;
    }
    // Containers such as MP4 keep the codec's headers in their index instead of in the stream. The
    // encoder has to know this before it is opened.
    if (m_output->context->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    if (!encoding.profile.isEmpty())
        av_dict_set(&options, "profile", encoding.profile.toUtf8().constData(), 0);
    if (!encoding.preset.isEmpty())
        av_dict_set(&options, "preset", encoding.preset.toUtf8().constData(), 0);
    // x265 writes its own notices to the terminal unless told not to.
    if (encoding.encoder == QLatin1String("libx265"))
        av_dict_set(&options, "x265-params", "log-level=error", 0);
    // Options the encoder does not recognise stay in the dictionary instead of failing the call,
    // so the dictionary is freed whatever the outcome.
    const int opened = avcodec_open2(context, codec, &options);
    av_dict_free(&options);
    if (opened < 0)
        return false;

    // Allocated once in the encoder's size and format and then reused, so appending needs new
    // memory only when the encoder still refers to an old buffer.
    for (int i = 0; i < convertedPictures; ++i) {
        VideoStream::FramePtr picture(av_frame_alloc());
        if (!picture)
            return false;
        picture->format = format;
        picture->width = encoding.width;
        picture->height = encoding.height;
        if (av_frame_get_buffer(picture.get(), 0) < 0)
            return false;
        video->free.push_back(std::move(picture));
    }
    // No resizing happens here, only the change of pixel format. 4:2:0 has
    // a conversion of our own, row-parallel and several times quicker than
    // the scaler's general path for the same result. For the rest, the
    // scaler's bilinear filter halves the chroma as the bicubic one nearly
    // does, at less cost, and spreads each picture over the encoder's
    // threads.
    if (format != AV_PIX_FMT_YUV420P || encoding.keepsAlpha
        || !supportsYuv420Conversion(encoding.width, encoding.height)) {
        SwsContext* scaler = sws_alloc_context();
        if (!scaler)
            return false;
        video->scaler = scaler;
        // On a little-endian machine a 32-bit ARGB QImage lies in memory as B, G, R, A.
        const AVPixelFormat source = AV_PIX_FMT_BGRA;
        av_opt_set_int(scaler, "srcw", encoding.width, 0);
        av_opt_set_int(scaler, "srch", encoding.height, 0);
        av_opt_set_int(scaler, "src_format", source, 0);
        av_opt_set_int(scaler, "dstw", encoding.width, 0);
        av_opt_set_int(scaler, "dsth", encoding.height, 0);
        av_opt_set_int(scaler, "dst_format", format, 0);
        av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
        av_opt_set_int(scaler, "threads", std::max(0, encoding.threads), 0);
        if (sws_init_context(scaler, nullptr, nullptr) < 0)
            return false;
    }

    // Added only after the encoder and conversion are ready, so that a refusal further up puts no
    // stream into the container.
    video->stream = avformat_new_stream(m_output->context, nullptr);
    if (!video->stream || avcodec_parameters_from_context(video->stream->codecpar, context) < 0)
        return false;
    // This is a hint: the muxer may settle on another time base when the header is written, and
    // encodeAndWrite converts to the one in force.
    video->stream->time_base = context->time_base;
    video->stream->avg_frame_rate = context->framerate;
    // Applied after the parameters are copied, since that copy overwrites codec_tag. A tag that is
    // not four characters long is ignored.
    if (encoding.codecTag.size() == 4) {
        const QByteArray tag = encoding.codecTag.toLatin1();
        video->stream->codecpar->codec_tag = MKTAG(tag[0], tag[1], tag[2], tag[3]);
    }
    m_video = std::move(video);
    return true;
}

// The source's rate and channel count may differ from the encoder's, as the resampler bridges
// both. As with video, m_audio is set only when every step has succeeded.
bool MovieFileWriter::addAudio(const AudioEncoding& encoding, int sourceSampleRate, int sourceChannels)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(encoding.encoder.toUtf8().constData());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO || m_audio || m_started || sourceSampleRate <= 0
        || sourceChannels <= 0)
        return false;
    AVChannelLayout fallback{};
    const AVChannelLayout* layout = encoderLayout(codec, encoding.channels, fallback);
    if (!layout || encoding.sampleRate <= 0 || encoding.bitRate <= 0)
        return false;

    auto audio = std::make_unique<AudioStream>();
    audio->sourceRate = sourceSampleRate;
    audio->sourceChannels = sourceChannels;
    audio->encoder.reset(avcodec_alloc_context3(codec));
    audio->frame.reset(av_frame_alloc());
    audio->packet.reset(av_packet_alloc());
    if (!audio->encoder || !audio->frame || !audio->packet)
        return false;
    AVCodecContext* context = audio->encoder.get();
    // The codec's first listed format is taken, planar floats if it lists none. The caller's data
    // need not match, because the resampler converts to it.
    context->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    context->sample_rate = encoding.sampleRate;
    if (av_channel_layout_copy(&context->ch_layout, layout) < 0)
        return false;
    context->bit_rate = encoding.bitRate;
    context->time_base = AVRational{1, encoding.sampleRate};
    if (m_output->context->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0)
        return false;

    // An encoder with a fixed frame size, such as AAC with 1024, must get exactly that many
    // samples in each frame but the last. A size of 0 means that no size is prescribed, and 1024
    // is used.
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    audio->frame->format = context->sample_fmt;
    audio->frame->sample_rate = context->sample_rate;
    audio->frame->nb_samples = frameSize;
    if (av_channel_layout_copy(&audio->frame->ch_layout, &context->ch_layout) < 0
        || av_frame_get_buffer(audio->frame.get(), 0) < 0)
        return false;
    AVChannelLayout sourceLayout{};
    av_channel_layout_default(&sourceLayout, sourceChannels);
    const int made =
        swr_alloc_set_opts2(&audio->resampler, &context->ch_layout, context->sample_fmt, context->sample_rate,
                            &sourceLayout, AV_SAMPLE_FMT_FLT, sourceSampleRate, 0, nullptr);
    av_channel_layout_uninit(&sourceLayout);
    if (made < 0 || swr_init(audio->resampler) < 0)
        return false;
    // Room for four frames to begin with; av_audio_fifo_write enlarges the fifo when a chunk
    // brings more.
    audio->fifo = av_audio_fifo_alloc(context->sample_fmt, context->ch_layout.nb_channels, frameSize * 4);
    if (!audio->fifo)
        return false;

    audio->stream = avformat_new_stream(m_output->context, nullptr);
    if (!audio->stream || avcodec_parameters_from_context(audio->stream->codecpar, context) < 0)
        return false;
    audio->stream->time_base = context->time_base;
    m_audio = std::move(audio);
    return true;
}

bool MovieFileWriter::hasVideo() const
{
    return bool(m_video);
}

bool MovieFileWriter::hasAudio() const
{
    return bool(m_audio);
}

// Writes the header and starts the video thread. A failed header sets m_error, so calling this
// again returns false without another attempt.
bool MovieFileWriter::start()
{
    const std::lock_guard lock(m_lock);
    if (m_started || m_error)
        return false;
    AVDictionary* options = nullptr;
    if (m_output->layout == Layout::fragmented) {
        // An empty index first, then a fragment from each key frame on:
        // what reached the file plays without an index at the end.
        av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+delay_moov+default_base_moof", 0);
    } else {
        // The index goes in front of the media, so that players can start
        // before the whole file has arrived.
        av_dict_set(&options, "movflags", "+faststart", 0);
    }
    const int written = avformat_write_header(m_output->context, &options);
    av_dict_free(&options);
    if (written < 0) {
        m_error = detail::errorText(written);
        return false;
    }
    if (m_output->layout == Layout::fragmented) {
        avio_flush(m_output->context->pb);
        // Both marks begin at the same place, so hasPlayablePart stays false until a later write
        // moves wholeEnd on.
        m_output->headerEnd = m_output->wholeEnd = avio_tell(m_output->context->pb);
    }
    m_started = true;
    // Started only after the header has gone through, because the thread muxes packets.
    if (m_video)
        m_video->thread = std::thread([this] { encodeVideo(); });
    return true;
}

// Keeps the first description; later ones do not replace it. It takes m_lock itself, so code that
// already holds the lock sets m_error directly or through wroteBadly. The notification ends any
// waitForTurn, which gives up on an error.
void MovieFileWriter::fail(const QString& description)
{
    {
        const std::lock_guard lock(m_lock);
        if (!m_error)
            m_error = description;
    }
    m_turn.notify_all();
}

// Ends the waits on both conditions without joining the thread, so it can be called while an
// append is blocked elsewhere. No error is recorded: hasFailed does not change. The two locks are
// taken one after the other and never nested, here or elsewhere in this code, so there is no lock
// order to keep.
void MovieFileWriter::abort()
{
    {
        const std::lock_guard lock(m_lock);
        m_aborted = true;
    }
    m_turn.notify_all();
    if (m_video) {
        const std::lock_guard lock(m_video->lock);
        m_video->stopping = true;
        m_video->changed.notify_all();
    }
}

void MovieFileWriter::stopVideoThread()
{
    // The thread is not joinable before start or after finishVideo has joined it, and there is
    // then nothing to stop.
    if (!m_video || !m_video->thread.joinable())
        return;
    {
        const std::lock_guard lock(m_video->lock);
        m_video->stopping = true;
        m_video->changed.notify_all();
    }
    m_video->thread.join();
}

// The body of the video thread. It takes pictures in order, encodes and muxes each, returns it to
// the pool and reports progress so that waiting audio can go on. `stopping` ends it with pictures
// still queued; `ended` ends it only once the queue is empty.
void MovieFileWriter::encodeVideo()
{
    VideoStream& video = *m_video;
    for (;;) {
        VideoStream::FramePtr picture;
        {
            std::unique_lock lock(video.lock);
            video.changed.wait(lock, [&] { return video.stopping || video.ended || !video.waiting.empty(); });
            if (video.stopping)
                return;
            if (!video.waiting.empty()) {
                picture = std::move(video.waiting.front());
                video.waiting.pop_front();
            }
        }
        if (!picture) {
            // Every picture is encoded: the encoder gives out what it holds.
            const bool flushed = !hasFailed() && encodeAndWrite(Kind::video, nullptr);
            {
                const std::lock_guard lock(video.lock);
                video.flushed = flushed;
            }
            streamAdvanced(Kind::video, video.timeOf(video.frames), true);
            return;
        }
        // Read now, because the picture is handed back to the pool below, where the appending
        // thread may give it a new pts.
        const qint64 index = picture->pts;
        // After a failure the rest is let go of unencoded.
        if (!hasFailed())
            encodeAndWrite(Kind::video, picture.get());
        {
            const std::lock_guard lock(video.lock);
            // Returned after a failure as well, since writeVideo may be blocked waiting for a free
            // picture.
            video.free.push_back(std::move(picture));
            video.changed.notify_all();
        }
        // The stream now reaches the end of this frame, hence + 1: slot 29 at 30 frames a second
        // reports 1.0 s.
        streamAdvanced(Kind::video, video.timeOf(index + 1), false);
    }
}

bool MovieFileWriter::hasFailed() const
{
    const std::lock_guard lock(m_lock);
    return m_error.has_value();
}

QString MovieFileWriter::errorDescription() const
{
    const std::lock_guard lock(m_lock);
    return m_error.value_or(QString());
}

bool MovieFileWriter::isTurn(Kind kind, double time) const
{
    const bool otherRuns = kind == Kind::video ? (m_audio && !m_audioEnded) : (m_video && !m_videoEnded);
    const double otherTime = kind == Kind::video ? m_audioTime : m_videoTime;
    return !otherRuns || time <= otherTime + maximumLead;
}

// Blocks until the other stream is close enough, or until an error or an abort makes waiting
// pointless. The result tells these apart: true only if the movie was started and may still be
// written.
bool MovieFileWriter::waitForTurn(Kind kind, double time)
{
    std::unique_lock lock(m_lock);
    m_turn.wait(lock, [&] { return m_error || m_aborted || isTurn(kind, time); });
    return m_started && !m_error && !m_aborted;
}

// Records how far a stream has come, in seconds, and wakes whoever waits for it. Marking the
// stream ended releases the other one for good.
void MovieFileWriter::streamAdvanced(Kind kind, double time, bool ended)
{
    {
        const std::lock_guard lock(m_lock);
        (kind == Kind::video ? m_videoTime : m_audioTime) = time;
        if (ended)
            (kind == Kind::video ? m_videoEnded : m_audioEnded) = true;
    }
    m_turn.notify_all();
}

// Sends `frame` (null: the end of the stream) to the stream's encoder and
// muxes every packet that comes out.
bool MovieFileWriter::encodeAndWrite(Kind kind, const void* frame)
{
    // Video comes here on the video thread and audio on the thread that appends it, so each
    // encoder and packet has one user at a time. Only the muxer is shared.
    AVCodecContext* encoder = kind == Kind::video ? m_video->encoder.get() : m_audio->encoder.get();
    AVStream* stream = kind == Kind::video ? m_video->stream : m_audio->stream;
    AVPacket* packet = kind == Kind::video ? m_video->packet.get() : m_audio->packet.get();
    // Each successful call drains the encoder before it returns, so the encoder has room for the
    // next frame and any negative code counts as a failure.
    if (const int sent = avcodec_send_frame(encoder, static_cast<const AVFrame*>(frame)); sent < 0) {
        fail(QStringLiteral("The encoder failed: %1").arg(detail::errorText(sent)));
        return false;
    }
    for (;;) {
        const int received = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder wants more input, as it may take several frames before the
        // first packet comes out; EOF ends a flush. Both are the normal way out.
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            fail(QStringLiteral("The encoder failed: %1").arg(detail::errorText(received)));
            return false;
        }
        // The encoder counts in its own time base and the container in the stream's: if the muxer
        // chose 1/15360 for a 30 frames a second movie, pts 1 becomes 512.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        bool written = false;
        {
            // The lock keeps the two streams' packets from entering the muxer together. If the
            // other stream has failed meanwhile, the packet is dropped and this call returns
            // false.
            const std::lock_guard lock(m_lock);
            if (!m_error) {
                const int code = av_interleaved_write_frame(m_output->context, packet);
                if (code < 0)
                    wroteBadly(code);
                else
                    written = true;
                if (written && m_output->layout == Layout::fragmented)
                    m_output->wholeEnd = avio_tell(m_output->context->pb);
            }
        }
        av_packet_unref(packet);
        if (!written) {
            // wroteBadly sets the error without waking anyone, so the waiting stream is woken
            // here, after m_lock has been released.
            m_turn.notify_all();
            return false;
        }
    }
}

// Puts the picture in the next slot, so times follow from the number of calls. It can block twice:
// first for the audio to catch up, then for a free picture.
bool MovieFileWriter::appendVideo(const QImage& frame)
{
    if (!m_video)
        return false;
    VideoStream& video = *m_video;
    if (!waitForTurn(Kind::video, video.timeOf(video.frames)))
        return false;
    return writeVideo(frame, video.frames, true) == Append::appended;
}

// Places the picture by its time and never waits for the audio; it waits for a free picture only
// when asked to. After notReady nothing has changed, so the same picture can be offered again.
MovieFileWriter::Append MovieFileWriter::appendVideoAt(const QImage& frame, double time, WhenBusy whenBusy)
{
    if (!m_video)
        return Append::failed;
    VideoStream& video = *m_video;
    {
        const std::lock_guard lock(m_lock);
        if (!m_started || m_error || m_aborted)
            return Append::failed;
    }
    // Each picture goes in its place on the capture's clock: pictures that
    // never came leave the one before them on screen for longer.
    const qint64 slot = video.slotAt(time);
    // The slot is already used or passed, as when pictures come faster than the frame rate. With
    // slot 15 filled, `frames` is 16, and a picture at 0.51 s and 30 frames a second is left out
    // but still reported as appended.
    if (slot < video.frames)
        return Append::appended;
    const Append appended = writeVideo(frame, slot, whenBusy == WhenBusy::wait);
    if (appended == Append::appended)
        video.lastPicture = frame;
    return appended;
}

bool MovieFileWriter::extendVideoTo(double time)
{
    if (!m_video)
        return false;
    VideoStream& video = *m_video;
    // The final slot before `time`. At 30 frames a second 2.0 s gives 60 - 1 = 59; if `frames` is
    // 40, the last picture is written once more at slot 59 and the movie reaches 2.0 s. If slot 59
    // is already filled, or appendVideoAt has kept no picture, there is nothing to do.
    const qint64 last = video.slotAt(time) - 1;
    if (video.lastPicture.isNull() || last < video.frames)
        return true;
    return writeVideo(video.lastPicture, last, true) == Append::appended;
}

// Converts the picture on the calling thread and queues it for the video thread. `slot` must not
// be below `frames`, which the callers see to, because the times given to the encoder have to
// rise.
MovieFileWriter::Append MovieFileWriter::writeVideo(const QImage& frame, qint64 slot, bool wait)
{
    VideoStream& video = *m_video;
    // Both conversions read 32-bit pixels at the movie's own size and nothing here resizes, so a
    // mismatch fails the whole movie instead of skipping one picture.
    if (frame.width() != video.encoding.width || frame.height() != video.encoding.height
        || frame.format() != QImage::Format_ARGB32_Premultiplied) {
        fail(QStringLiteral("A frame of %1 x %2 pixels cannot be written into a movie of %3 x %4.")
                 .arg(frame.width())
                 .arg(frame.height())
                 .arg(video.encoding.width)
                 .arg(video.encoding.height));
        return Append::failed;
    }
    VideoStream::FramePtr picture;
    {
        std::unique_lock lock(video.lock);
        // When the thread is stopping, this is passed over and the wait below returns at once, so
        // the caller gets failed instead of an invitation to try again.
        if (!wait && video.free.empty() && !video.stopping)
            return Append::notReady;
        video.changed.wait(lock, [&] { return video.stopping || !video.free.empty(); });
        if (video.stopping)
            return Append::failed;
        picture = std::move(video.free.back());
        video.free.pop_back();
    }
    // The codecs that keep alpha store it straight, not premultiplied.
    const QImage source = video.encoding.keepsAlpha ? frame.convertToFormat(QImage::Format_ARGB32) : frame;
    // Used when conversion fails, so that the pool keeps its number of pictures.
    const auto giveBack = [&] {
        const std::lock_guard lock(video.lock);
        video.free.push_back(std::move(picture));
    };
    // The encoder may still refer to the buffer of a picture that is back in the pool. In that
    // case this gives the picture a new buffer, and the pixels still in use are not overwritten.
    if (av_frame_make_writable(picture.get()) < 0) {
        giveBack();
        fail(detail::errorText(AVERROR(ENOMEM)));
        return Append::failed;
    }
    if (video.scaler) {
        // The scaler reads the picture's pixels where they are.
        AVFrame* in = video.source.get();
        av_frame_unref(in);
        in->format = AV_PIX_FMT_BGRA;
        in->width = source.width();
        in->height = source.height();
        in->data[0] = const_cast<uint8_t*>(source.constBits());
        in->linesize[0] = int(source.bytesPerLine());
        // Wrapping the pixels in a buffer lets the scaler take references without copying them.
        // `source` keeps the memory alive until the frame is unreferenced below.
        in->buf[0] = av_buffer_create(in->data[0], size_t(source.sizeInBytes()), keepPixels, nullptr, 0);
        const int converted = in->buf[0] ? sws_scale_frame(video.scaler, picture.get(), in) : AVERROR(ENOMEM);
        av_frame_unref(in);
        if (converted < 0) {
            giveBack();
            fail(QStringLiteral("The picture could not be converted: %1").arg(detail::errorText(converted)));
            return Append::failed;
        }
    } else {
        convertBgraToYuv420(source.constBits(), source.bytesPerLine(), source.width(), source.height(),
                            Yuv420Planes{picture->data[0], picture->linesize[0], picture->data[1],
                                         picture->linesize[1], picture->data[2], picture->linesize[2]});
    }
    picture->pts = slot;
    // A fragment begins at each key frame: one at least every second of
    // the movie's time, however many pictures are missing.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    // With 30 slots between key frames, slot 0 is forced and the next is due at 30. If no picture
    // comes until slot 45, that one is forced and the following one is due at 75.
    if (video.keyFrameSlots > 0 && slot >= video.nextKeyFrame) {
        picture->pict_type = AV_PICTURE_TYPE_I;
        video.nextKeyFrame = slot + video.keyFrameSlots;
    }
    video.frames = slot + 1;
    {
        const std::lock_guard lock(video.lock);
        video.waiting.push_back(std::move(picture));
        video.changed.notify_all();
    }
    // Encoding runs behind, so an error found here belongs to an earlier picture or to the audio.
    // An error with this picture shows up in a later append or in finishVideo.
    return hasFailed() ? Append::failed : Append::appended;
}

// Lets the thread encode what is waiting, flushes the encoder and joins the thread. True means
// that the encoder gave out its last packet and every write went through.
bool MovieFileWriter::finishVideo()
{
    if (!m_video)
        return false;
    VideoStream& video = *m_video;
    // The thread was never started or has already been joined. The stream is marked ended all the
    // same, so that audio does not wait for pictures that will not come.
    if (!video.thread.joinable()) {
        streamAdvanced(Kind::video, video.timeOf(video.frames), true);
        return false;
    }
    {
        const std::lock_guard lock(video.lock);
        video.ended = true;
        video.changed.notify_all();
    }
    video.thread.join();
    bool stopped = false;
    bool flushed = false;
    {
        const std::lock_guard lock(video.lock);
        stopped = video.stopping;
        flushed = video.flushed;
    }
    // A thread stopped by an abort leaves the stream to end here.
    if (stopped)
        streamAdvanced(Kind::video, video.timeOf(video.frames), true);
    return flushed;
}

// Waits until the first of these samples is at most a second ahead of the video. A null pointer
// with 0 frames is valid and drains the resampler, which is how finishAudio uses it.
bool MovieFileWriter::appendAudio(const float* interleaved, qint64 frames)
{
    if (!m_audio || frames < 0)
        return false;
    AudioStream& audio = *m_audio;
    if (!waitForTurn(Kind::audio, double(audio.sourceFrames) / audio.sourceRate))
        return false;
    return writeAudio(interleaved, frames);
}

// Keeps live audio on the capture's clock without waiting for the video: a gap is filled with
// silence and an overlap is cut from the front.
MovieFileWriter::Append MovieFileWriter::appendAudioAt(const float* interleaved, qint64 frames, double time)
{
    if (!m_audio || frames < 0)
        return Append::failed;
    AudioStream& audio = *m_audio;
    {
        const std::lock_guard lock(m_lock);
        if (!m_started || m_error || m_aborted)
            return Append::failed;
    }
    // Small differences are the clocks' jitter, not gaps.
    const qint64 tolerance = audio.sourceRate / 50;
    // How far the piece lies from where the audio stands. At 48000 Hz, a piece at 1.0 s after
    // 40000 frames gives 8000, which is over the tolerance of 960 (20 ms), so 8000 frames of
    // silence go in first.
    const qint64 offset = std::llround(std::max(0.0, time) * audio.sourceRate) - audio.sourceFrames;
    if (offset > tolerance) {
        // One block of at most 8192 frames is written repeatedly, however long the gap: 20000
        // frames go as 8192, 8192 and 3616.
        const std::vector<float> silence(size_t(std::min<qint64>(offset, 8192) * audio.sourceChannels), 0.0f);
        for (qint64 left = offset; left > 0; left -= 8192) {
            if (!writeAudio(silence.data(), std::min<qint64>(left, 8192)))
                return Append::failed;
        }
    } else if (offset < -tolerance) {
        // An offset of -1500 removes a piece of 1000 frames entirely, while one of 2000 frames
        // keeps its last 500.
        const qint64 cut = std::min(-offset, frames);
        interleaved += cut * audio.sourceChannels;
        frames -= cut;
        if (frames == 0)
            return Append::appended;
    }
    return writeAudio(interleaved, frames) ? Append::appended : Append::failed;
}

// Resamples the input in chunks of at most 8192 frames, collects the result in the fifo and
// encodes each full frame. What does not fill a frame stays there for the next call or for
// finishAudio.
bool MovieFileWriter::writeAudio(const float* interleaved, qint64 frames)
{
    AudioStream& audio = *m_audio;
    AVCodecContext* encoder = audio.encoder.get();
    const int channels = encoder->ch_layout.nb_channels;
    const bool planar = av_sample_fmt_is_planar(encoder->sample_fmt);
    const int bytesPerSample = av_get_bytes_per_sample(encoder->sample_fmt);
    // A call with 0 frames gets exactly one round, because `done` moves to 1 at its end. Otherwise
    // the loop runs until the input is used up.
    for (qint64 done = 0; done < frames || (frames == 0 && done == 0);) {
        const int chunk = int(std::min<qint64>(frames - done, 8192));
        // An upper bound on the output that includes samples the resampler still holds from
        // earlier chunks.
        const int room = swr_get_out_samples(audio.resampler, chunk);
        if (room < 0) {
            fail(detail::errorText(room));
            return false;
        }
        const size_t planeCount = planar ? size_t(channels) : 1;
        // Planar formats have one plane for each channel, packed ones a single plane for all.
        // Stereo floats with room for 1000 samples need two planes of 4000 bytes or one of 8000.
        const size_t planeBytes = size_t(room) * bytesPerSample * (planar ? 1 : channels);
        audio.planes.resize(planeCount);
        audio.planePointers.resize(planeCount);
        for (size_t p = 0; p < planeCount; ++p) {
            if (audio.planes[p].size() < planeBytes)
                audio.planes[p].resize(planeBytes);
            audio.planePointers[p] = audio.planes[p].data();
        }
        const uint8_t* input[1] = {reinterpret_cast<const uint8_t*>(interleaved + done * audio.sourceChannels)};
        // No input at all (a zero count) drains what the resampler holds.
        const int converted =
            swr_convert(audio.resampler, audio.planePointers.data(), room, frames == 0 ? nullptr : input, chunk);
        if (converted < 0) {
            fail(detail::errorText(converted));
            return false;
        }
        if (converted > 0
            && av_audio_fifo_write(audio.fifo, reinterpret_cast<void**>(audio.planePointers.data()), converted)
                   < converted) {
            fail(detail::errorText(AVERROR(ENOMEM)));
            return false;
        }
        done += std::max(chunk, 1);
        while (av_audio_fifo_size(audio.fifo) >= audio.frame->nb_samples) {
            // The encoder may still refer to the samples sent last, and this then gives the frame
            // a fresh buffer to fill.
            if (av_frame_make_writable(audio.frame.get()) < 0) {
                fail(detail::errorText(AVERROR(ENOMEM)));
                return false;
            }
            av_audio_fifo_read(audio.fifo, reinterpret_cast<void**>(audio.frame->data), audio.frame->nb_samples);
            // The time base is one sample, so with 1024 samples a frame the times run 0, 1024,
            // 2048.
            audio.frame->pts = audio.samplesSent;
            audio.samplesSent += audio.frame->nb_samples;
            if (!encodeAndWrite(Kind::audio, audio.frame.get()))
                return false;
        }
    }
    audio.sourceFrames += frames;
    streamAdvanced(Kind::audio, double(audio.sourceFrames) / audio.sourceRate, false);
    return true;
}

// Empties the resampler, then the fifo, then the encoder, in this order because each feeds the
// next. The first step goes through appendAudio, so it can block until the video has come within a
// second or has ended.
bool MovieFileWriter::finishAudio()
{
    if (!m_audio)
        return false;
    AudioStream& audio = *m_audio;
    bool flushed = !hasFailed() && appendAudio(nullptr, 0);
    // The last, shorter frame.
    if (flushed) {
        const int left = av_audio_fifo_size(audio.fifo);
        if (left > 0) {
            const int frameSize = audio.frame->nb_samples;
            // Done while nb_samples still has its full value: a replacement buffer is sized by it,
            // and the full size is put back after the short frame has been sent.
            if (av_frame_make_writable(audio.frame.get()) < 0) {
                fail(detail::errorText(AVERROR(ENOMEM)));
                flushed = false;
            } else {
                audio.frame->nb_samples = left;
                av_audio_fifo_read(audio.fifo, reinterpret_cast<void**>(audio.frame->data), left);
                audio.frame->pts = audio.samplesSent;
                audio.samplesSent += left;
                flushed = encodeAndWrite(Kind::audio, audio.frame.get());
                audio.frame->nb_samples = frameSize;
            }
        }
    }
    flushed = flushed && encodeAndWrite(Kind::audio, nullptr);
    // Marked ended after a failure too, so that a waiting appendVideo is released. The time itself
    // stays as it was.
    streamAdvanced(Kind::audio, m_audioTime, true);
    return flushed;
}

// Writes the trailer, which also puts out the packets the muxer still holds back, and then flushes
// the file to disk. Both streams must have been finished before, as this does not wait for them.
bool MovieFileWriter::finish()
{
    const std::lock_guard lock(m_lock);
    if (!m_started || m_error || m_output->trailerWritten)
        return false;
    if (const int code = av_write_trailer(m_output->context); code < 0) {
        wroteBadly(code);
        return false;
    }
    // Set before the flush, so that a failure there does not make wroteBadly cut a file that
    // already has its trailer.
    m_output->trailerWritten = true;
    if (const int code = m_output->file->flushToDisk(); code < 0) {
        wroteBadly(code);
        return false;
    }
    return true;
}

// Called with m_lock held, which is why it sets m_error itself instead of calling fail. Both
// callers have checked that no earlier error is overwritten.
void MovieFileWriter::wroteBadly(int code)
{
    m_error = detail::errorText(code);
    // What a fragment began to write and could not end is cut off, so that
    // the fragments before it play as they are.
    if (m_output->layout == Layout::fragmented && !m_output->trailerWritten)
        m_output->file->truncate(m_output->wholeEnd);
}

// Tells whether a fragmented movie got anything into the file beyond its header. The other layout
// gives false, as its index is written only by the trailer.
bool MovieFileWriter::hasPlayablePart() const
{
    const std::lock_guard lock(m_lock);
    return m_output->layout == Layout::fragmented && m_output->wholeEnd > m_output->headerEnd;
}

QString MovieFileWriter::path() const
{
    return m_output->file->currentPath();
}

void MovieFileWriter::removeFile()
{
    m_output->file->remove();
}

// Moves only a movie that finish has completed. A refusal becomes the writer's error, so
// errorDescription gives the reason and further calls return false.
bool MovieFileWriter::moveTo(const QString& destination)
{
    const std::lock_guard lock(m_lock);
    if (!m_output->trailerWritten || m_error)
        return false;
    if (const std::optional<QString> refused = m_output->file->place(destination)) {
        m_error = *refused;
        return false;
    }
    return true;
}

} // namespace media
