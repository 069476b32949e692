/*
 * Opens a media file, turns its video and audio streams into tracks and then works out how long
 * the file is. Cover art and other kinds of stream are left out. In precise mode, lengths that the
 * container only estimated from the bit rate are first replaced by lengths measured from the
 * packets, because the file's length is taken from the track ends afterwards. Times are added as
 * fractions where possible and in microseconds where the fraction gets too fine; an end that does
 * not fit is reported as damage.
 */
#include "platform/media/MediaProbe.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/SafeMediaOpen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/display.h>
}

#include <QRectF>

#include <cmath>
#include <limits>
#include <map>

namespace {

using media::detail::timeOf;

// Exact order of two numeric media times.
bool earlier(const MediaTime& a, const MediaTime& b)
{
    // Cross-multiplying avoids rounding: 333/1000 is earlier than 1/3, since 333 * 3 = 999 is
    // below 1 * 1000. Both timescales must be positive, or the order would flip.
    return __int128(a.value) * b.timescale < __int128(b.value) * a.timescale;
}

[[noreturn]] void throwTimesOutOfRange(const QString& path)
{
    throw MediaError(MediaError::Kind::damaged, path, MediaError::timesOutOfRangeReason());
}

bool fits(__int128 value)
{
    return value <= std::numeric_limits<qint64>::max() && value >= std::numeric_limits<qint64>::min();
}

// A time in microseconds, the finest unit a file's length falls back to;
// invalid when that many microseconds do not fit 64 bits (some 290,000
// years), which no real file reaches: its timestamps are damaged.
MediaTime inMicroseconds(__int128 value, __int128 timescale)
{
    // Rounds to the nearest microsecond, halves away from zero: 2/3 s gives (2000000 + 1) / 3 =
    // 666667. Integer division cuts toward zero, so a negative value is negated, rounded and
    // negated back.
    const __int128 half = timescale / 2;
    const __int128 scaled = __int128(value) * 1000000;
    const __int128 rounded = scaled >= 0 ? (scaled + half) / timescale : -((-scaled + half) / timescale);
    return fits(rounded) ? MediaTime::make(qint64(rounded), 1000000) : MediaTime::invalid();
}

// The sum of two numeric media times, exact when it fits; invalid when even
// microseconds cannot hold it.
MediaTime sum(const MediaTime& a, const MediaTime& b)
{
    // Equal timescales are kept, so 1/25 + 2/25 stays 3/25 and does not grow to 75/625. Unequal
    // ones are multiplied: 1/25 + 1/30 is 55/750, but 90000 and 48000 give 4320000000, too large
    // for 32 bits, and the sum goes to microseconds.
    const bool same = a.timescale == b.timescale;
    const __int128 value =
        same ? __int128(a.value) + b.value : __int128(a.value) * b.timescale + __int128(b.value) * a.timescale;
    const __int128 scale = same ? __int128(a.timescale) : __int128(a.timescale) * b.timescale;
    if (scale <= std::numeric_limits<qint32>::max() && fits(value))
        return MediaTime::make(qint64(value), qint32(scale));
    // Too fine for one timescale: microseconds are plenty.
    return inMicroseconds(value, scale);
}

MediaRational reduced(AVRational rate)
{
    // An unknown rate has a zero term; it becomes 0/0, which isValid() refuses, and this lets
    // videoTrack try its second rate.
    if (rate.num <= 0 || rate.den <= 0)
        return {};
    int num = 0;
    int den = 0;
    av_reduce(&num, &den, rate.num, rate.den, std::numeric_limits<int>::max());
    return {num, den};
}

QTransform orientation(const AVStream* stream)
{
    size_t sideDataSize = 0;
    const uint8_t* sideData = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &sideDataSize);
    // The size is checked first because nine cells are assumed below; shorter data counts as no
    // matrix.
    if (sideData && sideDataSize >= 9 * sizeof(int32_t)) {
        const auto* matrix = reinterpret_cast<const int32_t*>(sideData);
        // Rows a b u / c d v / tx ty w; the first two columns are 16.16.
        const auto fixed = [](int32_t v) { return double(v) / 65536.0; };
        return QTransform(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]), fixed(matrix[6]),
                          fixed(matrix[7]));
    }
    return {};
}

double clockwiseDegrees(const QTransform& transform)
{
    // y points down in pixel space, so a positive angle turns clockwise.
    double degrees = std::atan2(transform.m12(), transform.m11()) * 180.0 / M_PI;
    // atan2 gives -180 to 180, so a quarter turn to the left, -90, becomes 270.
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0)
        degrees += 360.0;
    // Matrices in 16.16 land a hair off whole angles.
    const double whole = std::round(degrees);
    // Snapping can reach 360, for instance from 359.9999999, and that must turn into 0 to stay
    // within [0, 360).
    if (std::abs(degrees - whole) < 1e-6)
        degrees = whole == 360.0 ? 0.0 : whole;
    return degrees;
}

// What every kind of track has.
template <class Track>
Track trackOf(const AVStream* stream, int index)
{
    Track track;
    // This is the stream's index in the container, not the track's place in its list; probe uses
    // it to find the stream and its measured length again.
    track.streamIndex = index;
    track.codecName = QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
    track.duration = timeOf(stream->duration, stream->time_base);
    return track;
}

MediaVideoTrack videoTrack(const AVStream* stream, int index)
{
    const AVCodecParameters* codec = stream->codecpar;
    auto track = trackOf<MediaVideoTrack>(stream, index);
    track.naturalSize = QSize(codec->width, codec->height);
    track.preferredTransform = orientation(stream);
    track.rotationDegrees = clockwiseDegrees(track.preferredTransform);
    track.nominalFrameRate = reduced(stream->avg_frame_rate);
    if (!track.nominalFrameRate.isValid())
        track.nominalFrameRate = reduced(stream->r_frame_rate);
    return track;
}

MediaAudioTrack audioTrack(const AVStream* stream, int index)
{
    auto track = trackOf<MediaAudioTrack>(stream, index);
    track.sampleRate = stream->codecpar->sample_rate;
    track.channelCount = stream->codecpar->ch_layout.nb_channels;
    return track;
}

// Reads every packet to find where each stream really ends: the exact length
// where the container only estimated one from the bit rate.
std::map<int, MediaTime> measuredDurations(AVFormatContext* context, const std::vector<int>& streams,
                                           const QString& path)
{
    // The lowest start and highest end seen, in the stream's own ticks. Packets come in decoding
    // order, so their pts can jump back: 0, 3000, 1000, 2000, each lasting 1000, give first 0 and
    // end 4000.
    struct Extent {
        qint64 first = AV_NOPTS_VALUE;
        qint64 end = AV_NOPTS_VALUE;
    };
    // Only the wanted streams get an entry; packets of others find none in the loop and are passed
    // over.
    std::map<int, Extent> extents;
    for (int index : streams)
        extents[index];
    AVPacket* packet = av_packet_alloc();
    bool outOfRange = false;
    while (!outOfRange && packet && av_read_frame(context, packet) >= 0) {
        const auto found = extents.find(packet->stream_index);
        qint64 end = 0;
        // Signed overflow is undefined, so the builtin does the addition and reports it. A
        // negative packet duration counts as 0, and a packet without a pts is ignored.
        if (found != extents.end() && packet->pts != AV_NOPTS_VALUE
            && __builtin_add_overflow(packet->pts, std::max<qint64>(packet->duration, 0), &end))
            outOfRange = true;
        else if (found != extents.end() && packet->pts != AV_NOPTS_VALUE) {
            Extent& extent = found->second;
            if (extent.first == AV_NOPTS_VALUE || packet->pts < extent.first)
                extent.first = packet->pts;
            if (extent.end == AV_NOPTS_VALUE || end > extent.end)
                extent.end = end;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Thrown only here, after the loop, so that the packet is freed first.
    if (outOfRange)
        throwTimesOutOfRange(path);

    std::map<int, MediaTime> durations;
    for (const auto& [index, extent] : extents) {
        // A stream without a single timed packet gets no entry, which the caller turns into an
        // invalid length.
        if (extent.first == AV_NOPTS_VALUE)
            continue;
        const AVStream* stream = context->streams[index];
        // Counting from the stated start keeps a gap before the first packet: start 0, first pts
        // 1000 and end 5000 make a length of 5000.
        const qint64 start =
            stream->start_time != AV_NOPTS_VALUE ? std::min<qint64>(stream->start_time, extent.first) : extent.first;
        qint64 length = 0;
        if (__builtin_sub_overflow(extent.end, start, &length))
            throwTimesOutOfRange(path);
        durations[index] = timeOf(length, stream->time_base);
    }
    return durations;
}

} // namespace

QSize MediaVideoTrack::displaySize() const
{
    // The mapped rectangle is the box around the turned picture: 1920 x 1080 turned by 90 degrees
    // gives 1080 x 1920. The matrix's offset moves the box without changing its size.
    const QRectF mapped = preferredTransform.mapRect(QRectF(0, 0, naturalSize.width(), naturalSize.height()));
    return QSize(int(std::lround(std::abs(mapped.width()))), int(std::lround(std::abs(mapped.height()))));
}

MediaProbe MediaProbe::probe(const QString& path, Accuracy accuracy)
{
    const media::FormatContextPtr context = media::openMediaFile(path);
    MediaProbe result;
    std::vector<int> mediaStreams;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        const int index = int(i);
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            // This continue belongs to the for loop, so a cover picture also misses the push_back
            // after the switch; mediaStreams lists just the streams that became tracks.
            if (media::isAttachedPicture(context.get(), index))
                continue;
            result.videoTracks.push_back(videoTrack(stream, index));
            break;
        case AVMEDIA_TYPE_AUDIO:
            result.audioTracks.push_back(audioTrack(stream, index));
            break;
        default:
            continue;
        }
        mediaStreams.push_back(index);
    }

    // Measuring reads the packets through to the end, so it is done only for a bit-rate estimate,
    // and the code after it uses only the context's fields, no more packets.
    if (accuracy == Accuracy::precise && context->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) {
        const std::map<int, MediaTime> measured = measuredDurations(context.get(), mediaStreams, path);
        const auto apply = [&](auto& tracks) {
            for (auto& track : tracks) {
                const auto found = measured.find(track.streamIndex);
                // A track that could not be measured loses its estimate too, since precise mode
                // must not pass a guess off as exact.
                track.duration = found != measured.end() ? found->second : MediaTime::invalid();
            }
        };
        apply(result.videoTracks);
        apply(result.audioTracks);
    }

    // The file's length is where its last track ends, counted from the
    // earliest start of any track.
    const bool startsAtZero = context->start_time == AV_NOPTS_VALUE || context->start_time == 0;
    MediaTime longest = MediaTime::invalid();
    const auto consider = [&](const auto& tracks) {
        for (const auto& track : tracks) {
            if (!track.duration.isNumeric())
                continue;
            const AVStream* stream = context->streams[track.streamIndex];
            MediaTime end = track.duration;
            if (stream->start_time != AV_NOPTS_VALUE && stream->start_time != 0) {
                // With the file starting at 0, a track that starts at 1 s and lasts 10 s ends at
                // 11 s, added as fractions. Otherwise the file's start is taken off: start 7 s,
                // length 10 s and file start 5 s give 12 s, rounded to microseconds.
                if (startsAtZero) {
                    const MediaTime start = timeOf(stream->start_time, stream->time_base);
                    end = start.isNumeric() ? sum(start, track.duration) : track.duration;
                } else {
                    const double seconds = track.duration.seconds()
                                         + double(stream->start_time) * av_q2d(stream->time_base)
                                         - double(context->start_time) / AV_TIME_BASE;
                    const double microseconds = std::round(seconds * 1e6);
                    // Converting a double of 2^63 or more to qint64 is undefined, so the range is
                    // tested before the cast.
                    end = std::abs(microseconds) < 0x1p63 ? MediaTime::make(qint64(microseconds), 1000000)
                                                          : MediaTime::invalid();
                }
            }
            // A track that ends beyond anything a length can count (its
            // start or length near the end of the 64-bit range) is damaged.
            if (!end.isNumeric() || !inMicroseconds(end.value, end.timescale).isNumeric())
                throwTimesOutOfRange(path);
            // longest begins invalid, so the first end is taken without a comparison; earlier()
            // needs numeric times.
            if (!longest.valid || earlier(longest, end))
                longest = end;
        }
    };
    consider(result.videoTracks);
    consider(result.audioTracks);
    // Used when no track told its length. In precise mode a bit-rate estimate is refused here as
    // well, and the duration stays invalid.
    if (!longest.valid && context->duration != AV_NOPTS_VALUE && context->duration > 0
        && (accuracy == Accuracy::fast || context->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE))
        longest = MediaTime::make(context->duration, AV_TIME_BASE);
    result.duration = longest;
    return result;
}
