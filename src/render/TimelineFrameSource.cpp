#include "render/TimelineFrameSource.h"

#include "platform/media/VideoReaderPool.h"
#include "render/MediaAssetCache.h"

#include <cmath>

namespace {

// Source times are worked out to the nanosecond, rounded up, so that a time
// exactly on a frame's start finds that frame: rounded to the nearest
// nanosecond, the second frame of 30 fps footage (1/30 s, 33333333.3 ns)
// would be asked for a third of a nanosecond early and the first frame
// shown again in its place.
constexpr qint32 nanoseconds = 1'000'000'000;
// What the double arithmetic may be off by, in nanoseconds; a time that
// falls on a whole nanosecond stays there.
constexpr double arithmeticSlack = 1e-3;

} // namespace

TimelineFrameSource::TimelineFrameSource(media::MediaTimeline timeline, VideoReaderPool& pool)
    : m_timeline(std::move(timeline)), m_pool(pool)
{
}

MediaTime TimelineFrameSource::sourceTime(const media::TimelineSegment& segment, const MediaTime& t)
{
    double offset = t.seconds() - segment.timelineStart.seconds();
    if (segment.isScaled() && segment.duration.seconds() > 0)
        offset *= segment.sourceDuration.seconds() / segment.duration.seconds();
    const double seconds = segment.sourceStart.seconds() + offset;
    return MediaTime::make(qint64(std::ceil(seconds * nanoseconds - arithmeticSlack)), nanoseconds);
}

std::optional<int> TimelineFrameSource::videoTrackOrdinal(const media::TimelineSegment& segment)
{
    try {
        // The pool counts a file's video tracks from the first; the segment
        // names the container's stream.
        const MediaProbe probe = MediaAssetCache::shared().asset(segment.path)->load();
        for (int ordinal = 0; ordinal < int(probe.videoTracks.size()); ++ordinal) {
            if (probe.videoTracks[size_t(ordinal)].streamIndex == segment.streamIndex)
                return ordinal;
        }
    } catch (const MediaError&) {
    }
    return std::nullopt;
}

std::optional<imaging::Image> TimelineFrameSource::frame(media::TrackId track, const MediaTime& t, double scale) const
{
    const std::optional<media::TimelineSegment> segment = m_timeline.segmentAt(track, t);
    if (!segment)
        return std::nullopt;
    const std::optional<int> ordinal = videoTrackOrdinal(*segment);
    if (!ordinal)
        return std::nullopt;
    try {
        VideoReaderPool::Lease reader = m_pool.acquire(segment->path, *ordinal);
        const QSize size = VideoTrackReader::pictureSizeAt(reader->size(), scale);
        return reader->frameAt(sourceTime(*segment, t), size).image();
    } catch (const MediaError&) {
        return std::nullopt;
    }
}
