/*
 * Copies the packets of a movie's picture and sound streams, still coded, into a new QuickTime
 * file and then puts that file at the same path. The input is opened first, then the output file,
 * the muxer is attached to it, and header, packets and trailer follow in that order. The new file
 * is placed only after the trailer and the flush have succeeded. Failures come back as text,
 * MediaError included, so the caller checks the returned value.
 */
#include "platform/media/FragmentedMovie.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/MovieOutputFile.h"
#include "platform/media/SafeMediaOpen.h"

#include <vector>

namespace media {

namespace {

struct MuxerCloser {
    // Clearing pb first leaves the context free of any pointer to the writer when it is freed.
    void operator()(AVFormatContext* context) const
    {
        // The writing context belongs to the output file.
        context->pb = nullptr;
        avformat_free_context(context);
    }
};

} // namespace

std::optional<QString> rewriteWithIndexInFront(const QString& path)
{
    FormatContextPtr input;
    std::unique_ptr<MovieOutputFile> file;
    try {
        input = openMediaFile(path);
        file = MovieOutputFile::createFor(path);
    } catch (const MediaError& error) {
        return error.reason().isEmpty() ? error.description() : error.reason();
    }
    AVFormatContext* raw = nullptr;
    if (const int made = avformat_alloc_output_context2(&raw, nullptr, "mov", nullptr); made < 0 || !raw)
        return detail::errorText(made < 0 ? made : AVERROR(EINVAL));
    // Declared after `file`, so it is destroyed first on every return, while the writer it points
    // to still exists.
    const std::unique_ptr<AVFormatContext, MuxerCloser> output(raw);
    if (const int attached = file->attach(output.get()); attached < 0)
        return detail::errorText(attached);

    // Each picture and sound stream again, under the same codec and time base.
    std::vector<int> outputIndex(input->nb_streams, -1);
    // Streams of other kinds keep -1. With data, video and audio at 0, 1 and 2, the table becomes
    // -1, 0, 1.
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* from = input->streams[i];
        const AVMediaType type = from->codecpar->codec_type;
        if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* to = avformat_new_stream(output.get(), nullptr);
        if (!to)
            return detail::errorText(AVERROR(ENOMEM));
        if (const int copied = avcodec_parameters_copy(to->codecpar, from->codecpar); copied < 0)
            return detail::errorText(copied);
        // Only a proposal: the muxer may pick another time base when the header is written, so the
        // packet loop reads it back from the output stream.
        to->time_base = from->time_base;
        to->avg_frame_rate = from->avg_frame_rate;
        outputIndex[i] = to->index;
    }
    AVDictionary* options = nullptr;
    // With faststart the muxer moves the index to the front while writing the trailer.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int header = avformat_write_header(output.get(), &options);
    av_dict_free(&options);
    if (header < 0)
        return detail::errorText(header);

    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return detail::errorText(AVERROR(ENOMEM));
    int failure = 0;
    for (;;) {
        const int read = av_read_frame(input.get(), packet);
        if (read == AVERROR_EOF)
            break;
        // End of file is the only normal way out; any other read error is kept so that the packet
        // is freed before returning.
        if (read < 0) {
            failure = read;
            break;
        }
        const int index = outputIndex[size_t(packet->stream_index)];
        if (index < 0) {
            av_packet_unref(packet);
            continue;
        }
        // If the muxer chose 1/15360 for a 1/30 stream, tick 1 becomes 512.
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[index]->time_base);
        packet->stream_index = index;
        // The byte position belonged to the input file; -1 marks it unknown.
        packet->pos = -1;
        failure = av_interleaved_write_frame(output.get(), packet);
        av_packet_unref(packet);
        if (failure < 0)
            break;
    }
    av_packet_free(&packet);
    if (failure < 0)
        return detail::errorText(failure);
    if (const int trailer = av_write_trailer(output.get()); trailer < 0)
        return detail::errorText(trailer);
    if (const int flushed = file->flushToDisk(); flushed < 0)
        return detail::errorText(flushed);
    return file->place(path);
}

} // namespace media
