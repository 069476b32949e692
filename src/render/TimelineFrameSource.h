#pragma once

// The decoded frames of an assembled timeline's video tracks at one time:
// what a consumer of the video composition (the player, the export reader)
// hands the compositor with each request. Each track's segment at the time
// gives the file and its source time; the frame shown there is decoded
// through a pool of open readers.

#include "platform/image/Image.h"
#include "platform/media/MediaTimeline.h"

#include <memory>
#include <optional>

class VideoReaderPool;

class TimelineFrameSource {
public:
    // Reads through `pool`, which must outlive the source.
    TimelineFrameSource(media::MediaTimeline timeline, VideoReaderPool& pool);

    // The frame of video track `track` at timeline time `t` (extent from the
    // origin, in the stored orientation), decoded at `scale` of its stored
    // size (see VideoTrackReader::pictureSizeAt); none in a gap, on an
    // unknown track, or when the file cannot give the frame (it was removed,
    // or breaks before that frame), so that the layers needing it are left
    // out.
    std::optional<imaging::Image> frame(media::TrackId track, const MediaTime& t, double scale = 1) const;

    // The track's ordinal among the video tracks of the segment's file,
    // as VideoTrackReader counts them; none when the file cannot be probed
    // or no longer has the segment's stream.
    static std::optional<int> videoTrackOrdinal(const media::TimelineSegment& segment);

    // The file time a segment shows at timeline time `t` (inside it).
    static MediaTime sourceTime(const media::TimelineSegment& segment, const MediaTime& t);

    const media::MediaTimeline& timeline() const { return m_timeline; }

private:
    media::MediaTimeline m_timeline;
    VideoReaderPool& m_pool;
};
