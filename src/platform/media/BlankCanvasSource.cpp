#include "platform/media/BlankCanvasSource.h"

#include "platform/file/FileError.h"
#include "platform/file/PrivateFolder.h"
#include "platform/media/FfmpegSupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>
#include <memory>

namespace media {

namespace {

constexpr auto movieName = "blank-canvas.mov";

QString defaultFolder()
{
    // A relative XDG path would depend on the working folder, so it is
    // ignored, as the base-directory convention asks.
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheHome.isEmpty() || !QDir::isAbsolutePath(cacheHome))
        cacheHome = QDir::homePath() + QStringLiteral("/.cache");
    return QDir::cleanPath(cacheHome + QStringLiteral("/Quillmoor"));
}

[[noreturn]] void throwUnwritable(const QString& path, const QString& reason)
{
    throw MediaError(MediaError::Kind::unwritable, path, reason);
}

// Everything the muxer writes, kept in memory: the movie is a few hundred
// bytes, and the whole file then goes to disk in one atomic replacement.
// QuickTime needs to seek back to patch its sizes, hence the position.
struct MemoryOutput {
    QByteArray data;
    qint64 position = 0;

    static int write(void* opaque, uint8_t* bytes, int size)
    {
        auto* self = static_cast<MemoryOutput*>(opaque);
        // A write past the end after a seek leaves zeros in between.
        if (self->position > self->data.size())
            self->data.append(QByteArray(self->position - self->data.size(), '\0'));
        const qint64 end = self->position + size;
        if (end > self->data.size())
            self->data.resize(end);
        std::memcpy(self->data.data() + self->position, bytes, size_t(size));
        self->position = end;
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<MemoryOutput*>(opaque);
        qint64 target = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return self->data.size();
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            target = self->position + offset;
            break;
        case SEEK_END:
            target = self->data.size() + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (target < 0)
            return AVERROR(EINVAL);
        self->position = target;
        return target;
    }
};

struct CodecContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct OutputContextFree {
    void operator()(AVFormatContext* context) const
    {
        if (context->pb) {
            av_freep(&context->pb->buffer);
            avio_context_free(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct ScaleFree {
    void operator()(SwsContext* context) const { sws_freeContext(context); }
};

// The encoder's input: a transparent black BGRA frame, every byte 0, turned
// into the encoder's 4:2:0 format (black, since H.264 keeps no alpha).
std::unique_ptr<AVFrame, FrameFree> blankFrame()
{
    const int side = BlankCanvasSource::pixelSize;
    std::unique_ptr<AVFrame, FrameFree> source(av_frame_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!source || !frame)
        throw BlankCanvasError(BlankCanvasError::Kind::pixelBufferAllocationFailed);
    for (AVFrame* f : {source.get(), frame.get()}) {
        f->width = side;
        f->height = side;
    }
    source->format = AV_PIX_FMT_BGRA;
    frame->format = AV_PIX_FMT_YUV420P;
    if (av_frame_get_buffer(source.get(), 0) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
        throw BlankCanvasError(BlankCanvasError::Kind::pixelBufferAllocationFailed);
    std::memset(source->data[0], 0, size_t(source->linesize[0]) * side);

    std::unique_ptr<SwsContext, ScaleFree> scale(sws_getContext(
        side, side, AV_PIX_FMT_BGRA, side, side, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scale
        || sws_scale(scale.get(), source->data, source->linesize, 0, side, frame->data, frame->linesize) != side)
        throw BlankCanvasError(BlankCanvasError::Kind::pixelBufferAllocationFailed);
    frame->pts = 0;
    return frame;
}

// Encodes the one frame and muxes it into a QuickTime movie; the bytes of
// the whole file.
QByteArray encodeMovie(const QString& path)
{
    const AVRational frameTime{1, BlankCanvasSource::frameRate};
    // Failures come back as our own errors; the encoder's statistics and
    // notices would only clutter the program's log. The movie may be the
    // first media work of a run, before any file was opened for reading.
    av_log_set_level(AV_LOG_FATAL);

    AVFormatContext* rawOutput = nullptr;
    if (const int code = avformat_alloc_output_context2(&rawOutput, nullptr, "mov", nullptr); code < 0)
        throwUnwritable(path, detail::errorText(code));
    std::unique_ptr<AVFormatContext, OutputContextFree> output(rawOutput);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        throw BlankCanvasError(BlankCanvasError::Kind::writerRejectedInput);
    std::unique_ptr<AVCodecContext, CodecContextFree> encoder(avcodec_alloc_context3(codec));
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!encoder || !stream)
        throw BlankCanvasError(BlankCanvasError::Kind::writerRejectedInput);
    encoder->width = BlankCanvasSource::pixelSize;
    encoder->height = BlankCanvasSource::pixelSize;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = frameTime;
    encoder->framerate = AVRational{BlankCanvasSource::frameRate, 1};
    // One picture: no reordering, so it is stored at time 0 with no edit list.
    encoder->max_b_frames = 0;
    encoder->gop_size = 1;
    encoder->thread_count = 1;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        throw BlankCanvasError(BlankCanvasError::Kind::writerRejectedInput);
    stream->time_base = frameTime;

    MemoryOutput memory;
    constexpr int bufferSize = 4096;
    auto* buffer = static_cast<unsigned char*>(av_malloc(bufferSize));
    if (buffer)
        output->pb =
            avio_alloc_context(buffer, bufferSize, 1, &memory, nullptr, &MemoryOutput::write, &MemoryOutput::seek);
    if (!output->pb) {
        av_free(buffer);
        throwUnwritable(path, detail::errorText(AVERROR(ENOMEM)));
    }
    output->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (const int code = avformat_write_header(output.get(), nullptr); code < 0)
        throwUnwritable(path, detail::errorText(code));

    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    if (!packet)
        throw BlankCanvasError(BlankCanvasError::Kind::appendFailed);
    // Sends the frame (or the end of input for none) and muxes what comes out.
    const auto encode = [&](const AVFrame* frame) {
        if (avcodec_send_frame(encoder.get(), frame) < 0)
            throw BlankCanvasError(BlankCanvasError::Kind::appendFailed);
        for (;;) {
            const int code = avcodec_receive_packet(encoder.get(), packet.get());
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
                return;
            if (code < 0)
                throw BlankCanvasError(BlankCanvasError::Kind::appendFailed);
            // The frame lasts one frame time: the movie ends at 1/30 s.
            packet->duration = 1;
            av_packet_rescale_ts(packet.get(), frameTime, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(output.get(), packet.get()); written < 0)
                throwUnwritable(path, detail::errorText(written));
        }
    };
    encode(blankFrame().get());
    encode(nullptr);
    if (const int code = av_write_trailer(output.get()); code < 0)
        throwUnwritable(path, detail::errorText(code));
    avio_flush(output->pb);
    return memory.data;
}

// Whether the file holds what this source writes. Anything else at the path
// (a damaged or foreign file) is replaced rather than handed out.
bool isBlankCanvas(const MediaProbe& probe)
{
    if (probe.videoTracks.size() != 1 || probe.hasAudio())
        return false;
    const MediaVideoTrack& video = probe.videoTracks.front();
    const MediaTime length = video.duration.isNumeric() ? video.duration : probe.duration;
    const int side = BlankCanvasSource::pixelSize;
    return video.codecName == QLatin1String("h264") && video.naturalSize == QSize(side, side) && length.isNumeric()
        && __int128(length.value) * BlankCanvasSource::frameRate == length.timescale;
}

// The probe of the movie at `path` when it is the blank canvas.
std::optional<MediaProbe> probedCanvas(const QString& path)
{
    try {
        MediaProbe probe = MediaProbe::probe(path);
        if (isBlankCanvas(probe))
            return probe;
    } catch (const MediaError&) {
    }
    return std::nullopt;
}

} // namespace

BlankCanvasError::BlankCanvasError(Kind kind) : m_kind(kind), m_what(description().toStdString())
{
}

QString BlankCanvasError::description() const
{
    switch (m_kind) {
    case Kind::writerRejectedInput:
        return QStringLiteral("Could not prepare the preview canvas.");
    case Kind::pixelBufferAllocationFailed:
        return QStringLiteral("Could not allocate the preview canvas frame.");
    case Kind::appendFailed:
        return QStringLiteral("Could not write the preview canvas frame.");
    }
    return {};
}

const char* BlankCanvasError::what() const noexcept
{
    return m_what.c_str();
}

size_t qHash(const BlankCanvasError& error, size_t seed)
{
    return ::qHash(int(error.kind()), seed);
}

BlankCanvasSource& BlankCanvasSource::shared()
{
    static BlankCanvasSource source(defaultFolder());
    return source;
}

BlankCanvasSource::BlankCanvasSource(QString folder) : m_folder(QDir::cleanPath(std::move(folder)))
{
}

QString BlankCanvasSource::moviePath() const
{
    return m_folder + QLatin1Char('/') + QLatin1String(movieName);
}

int BlankCanvasSource::writeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_writes;
}

BlankCanvasAsset BlankCanvasSource::asset()
{
    // Held through the write: a second caller waits for the movie in progress
    // instead of writing it again or reading it half-written.
    std::lock_guard lock(m_mutex);
    const QString path = moviePath();
    if (m_cached && QFileInfo::exists(path))
        return *m_cached;
    m_cached.reset();

    if (const auto refused = files::ensurePrivateFolder(m_folder))
        throwUnwritable(path, *refused);
    // A movie left by an earlier run is used when it is whole; a damaged or
    // foreign file is written over.
    if (QFileInfo::exists(path)) {
        if (auto probe = probedCanvas(path)) {
            m_cached = BlankCanvasAsset{path, std::move(*probe)};
            return *m_cached;
        }
    }

    const QByteArray movie = encodeMovie(path);
    try {
        // Written under a temporary name and renamed, so that no reader ever
        // finds part of a movie at the path.
        files::writePrivateFile(path, movie);
    } catch (const FileError& error) {
        throwUnwritable(path, error.reason());
    }
    ++m_writes;
    auto probe = probedCanvas(path);
    if (!probe) {
        QFile::remove(path);
        throwUnwritable(path, QStringLiteral("the written movie does not read back as one blank frame"));
    }
    m_cached = BlankCanvasAsset{path, std::move(*probe)};
    return *m_cached;
}

} // namespace media
