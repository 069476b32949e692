/*
 * Answers what an encoder can take by finding it by name in the linked FFmpeg and walking the
 * capability lists its AVCodec carries. An unknown name gives false in each query. A codec without
 * a list is read differently by each: no alpha, any positive sample rate, or up to two channels.
 */
#include "platform/media/MovieEncoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace media {

namespace {

const AVCodec* encoderNamed(const QString& name)
{
    return avcodec_find_encoder_by_name(name.toUtf8().constData());
}

} // namespace

bool videoEncoderKeepsAlpha(const QString& encoder)
{
    const AVCodec* codec = encoderNamed(encoder);
    if (!codec || !codec->pix_fmts)
        return false;
    for (const AVPixelFormat* format = codec->pix_fmts; *format != AV_PIX_FMT_NONE; ++format) {
        const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(*format);
        if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA))
            return true;
    }
    return false;
}

bool audioEncoderAcceptsSampleRate(const QString& encoder, int sampleRate)
{
    const AVCodec* codec = encoderNamed(encoder);
    if (!codec || sampleRate <= 0)
        return false;
    if (!codec->supported_samplerates)
        return true;
    for (const int* rate = codec->supported_samplerates; *rate != 0; ++rate) {
        if (*rate == sampleRate)
            return true;
    }
    return false;
}

bool audioEncoderAcceptsChannelCount(const QString& encoder, int channels)
{
    const AVCodec* codec = encoderNamed(encoder);
    if (!codec || channels <= 0)
        return false;
    // Without a layout list only mono and stereo are assumed: 2 passes, 6 does not.
    if (!codec->ch_layouts)
        return channels <= 2;
    // A layout of zero channels ends the list; only the count is compared, not the speaker order.
    for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels != 0; ++layout) {
        if (layout->nb_channels == channels)
            return true;
    }
    return false;
}

} // namespace media
