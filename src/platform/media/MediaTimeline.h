#pragma once

// The editable media timeline a composition is assembled into: video and
// audio tracks, each holding ranges of media files placed at timeline times.
// A plain value: copying it gives an independent, unchanging snapshot that a
// player or reader can keep while the original is edited further.

#include "platform/media/MediaTime.h"

#include <QString>
#include <QTransform>

#include <optional>
#include <vector>

namespace media {

// Track identifiers start at 1; 0 asks the timeline to choose a free one.
using TrackId = qint32;
constexpr TrackId invalidTrackId = 0;

enum class TrackKind { video, audio };

// One range of a media file's stream placed on a track. The source range
// [sourceStart, sourceStart + sourceDuration) plays over the timeline range
// [timelineStart, timelineStart + duration); the two lengths differ when the
// range has been stretched, and the source then plays at
// sourceDuration / duration of its own speed.
struct TimelineSegment {
    MediaTime timelineStart;
    MediaTime duration;
    QString path;
    int streamIndex = -1;
    MediaTime sourceStart;
    MediaTime sourceDuration;

    // Where the segment stops on the timeline (exclusive).
    MediaTime timelineEnd() const;
    bool isScaled() const;
};

struct TimelineTrack {
    TrackId id = invalidTrackId;
    TrackKind kind = TrackKind::video;
    // How the track's pictures are to be oriented; meaningful for video.
    QTransform preferredTransform;
    // In timeline order; no two overlap.
    std::vector<TimelineSegment> segments;
};

class MediaTimeline {
public:
    // Adds an empty track. With `preferredId` 0 the lowest free identifier is
    // chosen; a preferred identifier that is taken or negative adds nothing
    // and gives no identifier.
    std::optional<TrackId> addTrack(TrackKind kind, TrackId preferredId = invalidTrackId);

    // Places `sourceRange` of stream `streamIndex` of the file at `path` on
    // the track, starting at timeline time `at`. Throws MediaError
    // (refusedEdit) and leaves the timeline unchanged when the track does not
    // exist, when a time is invalid or negative, when the range is empty, or
    // when it would overlap media already on the track.
    void insertRange(TrackId track, const QString& path, int streamIndex, const MediaTimeRange& sourceRange,
                     const MediaTime& at);

    // Stretches the placed range that occupies exactly `range` of the track to
    // last `duration`, keeping its start. Throws MediaError (refusedEdit) when
    // no placed range matches, when `duration` is not positive, or when the
    // stretched range would overlap the next one.
    void scaleRange(TrackId track, const MediaTimeRange& range, const MediaTime& duration);

    // Throws MediaError (refusedEdit) when the track does not exist.
    void setPreferredTransform(TrackId track, const QTransform& transform);

    const std::vector<TimelineTrack>& tracks() const { return m_tracks; }
    // The track with this identifier, or null.
    const TimelineTrack* track(TrackId id) const;

    // The segment of the track that holds timeline time `t`, each segment
    // holding its start but not its end; none in a gap, past the end, or on
    // an unknown track.
    std::optional<TimelineSegment> segmentAt(TrackId track, const MediaTime& t) const;

    // The end of the last segment on any track; zero when nothing is placed.
    MediaTime duration() const;

private:
    TimelineTrack& editableTrack(TrackId id, const QString& path);

    std::vector<TimelineTrack> m_tracks;
};

} // namespace media
