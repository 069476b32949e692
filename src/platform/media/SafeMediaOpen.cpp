#include "platform/media/SafeMediaOpen.h"

#include "platform/file/RegularFile.h"
#include "platform/media/FfmpegSupport.h"

#include <QFile>

#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace media {

namespace {

void refuse(const QString& path, const QString& reason)
{
    throw MediaError(MediaError::Kind::refusedPath, path, reason);
}

} // namespace

void FormatContextCloser::operator()(AVFormatContext* context) const
{
    avformat_close_input(&context);
}

void checkMediaPath(const QString& path)
{
    // Only a plain absolute path: URLs ("http:", "file:", "data:"), relative
    // names and anything a demuxer could read as a pattern are not paths to
    // an existing file.
    if (!path.startsWith(QLatin1Char('/')))
        refuse(path, QStringLiteral("not an absolute file path"));
    if (path.contains(QChar(0)))
        refuse(path, QStringLiteral("not a file path"));
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0)
        refuse(path, QStringLiteral("no such file"));
    // FIFOs and devices would block or never end; folders hold no media.
    if (!S_ISREG(info.st_mode))
        refuse(path, QStringLiteral("not a regular file"));
    if (files::isReadPermissionRefused(path))
        throw MediaError(MediaError::Kind::permissionRefused, path);
    if (::access(native.constData(), R_OK) != 0)
        refuse(path, QStringLiteral("not readable"));
}

const QStringList& allowedDemuxers()
{
    // Ordinary media containers only. Playlists (hls, concat), image
    // sequences (image2 and its pattern matching), and containers that can
    // name other resources are left out on purpose.
    static const QStringList names = {
        QStringLiteral("mov"),       QStringLiteral("mp4"), QStringLiteral("m4a"),  QStringLiteral("matroska"),
        QStringLiteral("webm"),      QStringLiteral("avi"), QStringLiteral("mpeg"), QStringLiteral("mpegts"),
        QStringLiteral("mpegvideo"), QStringLiteral("wav"), QStringLiteral("w64"),  QStringLiteral("aiff"),
        QStringLiteral("mp3"),       QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("caf"),
    };
    return names;
}

namespace {

bool allStreamsArePlainPcm(const AVFormatContext* context)
{
    if (context->nb_streams == 0)
        return false;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* parameters = context->streams[i]->codecpar;
        const bool pcm = parameters->codec_id >= AV_CODEC_ID_PCM_S16LE && parameters->codec_id <= AV_CODEC_ID_PCM_SGA
                      && parameters->codec_id != AV_CODEC_ID_PCM_DVD && parameters->codec_id != AV_CODEC_ID_PCM_BLURAY;
        if (parameters->codec_type != AVMEDIA_TYPE_AUDIO || !pcm || parameters->sample_rate <= 0
            || parameters->ch_layout.nb_channels <= 0)
            return false;
    }
    return true;
}

} // namespace

FormatContextPtr openMediaFile(const QString& path)
{
    checkMediaPath(path);
    detail::quietLibraryLog();

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", allowedDemuxers().join(QLatin1Char(',')).toUtf8().constData(), 0);
    // A QuickTime file may point at media in other files; never follow.
    av_dict_set(&options, "enable_drefs", "0", 0);

    // The "file:" prefix makes the rest of the text a literal path for the
    // file protocol, whatever characters it holds.
    const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(path);
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // A format that was recognised but is not on the list reads as EINVAL.
        if (opened == AVERROR(EINVAL))
            throw MediaError(MediaError::Kind::unsupportedFormat, path);
        if (opened == AVERROR(EACCES) || opened == AVERROR(EPERM))
            throw MediaError(MediaError::Kind::permissionRefused, path);
        throw MediaError(MediaError::Kind::unreadable, path, detail::errorText(opened));
    }
    FormatContextPtr context(raw);
    // Plain PCM tells everything in its header; the default probing reads
    // and decodes megabytes of it for nothing (13 ms for a 16-bit WAV), which
    // every reopening after a seek would pay again.
    if (allStreamsArePlainPcm(context.get()))
        context->probesize = 4096;
    const int found = avformat_find_stream_info(context.get(), nullptr);
    if (found < 0)
        throw MediaError(MediaError::Kind::unreadable, path, detail::errorText(found));
    return context;
}

bool isAttachedPicture(const AVFormatContext* context, int index)
{
    if (!context || index < 0 || unsigned(index) >= context->nb_streams)
        return false;
    return (context->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

} // namespace media
