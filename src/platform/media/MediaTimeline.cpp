/*
 * Keeps tracks of placed media ranges and answers which segment lies at a given time and how long
 * the whole is. In each track the segments are sorted by start and do not overlap; insertRange and
 * scaleRange check this before they change anything, so a refused edit throws and leaves the
 * timeline as it was. The lookups rely on that order. Times are compared and added exactly, and a
 * range covers its start but not its end, so neighbours may touch.
 */
#include "platform/media/MediaTimeline.h"

#include "platform/media/MediaError.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace media {

namespace {

// Exact order of two numeric times: the products of a 64-bit value and a
// 32-bit timescale cannot overflow 128 bits.
int compareTimes(const MediaTime& a, const MediaTime& b)
{
    // 1/2 and 2/4 compare as equal (4 and 4). An invalid time, 0 over 0, makes both products 0 and
    // would equal anything, so times from outside are checked with isNumeric() first.
    const __int128 left = __int128(a.value) * b.timescale;
    const __int128 right = __int128(b.value) * a.timescale;
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool isPositiveTime(const MediaTime& t)
{
    return t.isNumeric() && t.value > 0;
}

__int128 greatestCommonDivisor(__int128 a, __int128 b)
{
    // Euclid's steps: exchange stores the remainder in b and hands its old value to a. For 55 and
    // 750 this ends at 5, so exactSum turns 1/25 + 1/30 = 55/750 into 11/150.
    while (b != 0)
        a = std::exchange(b, a % b);
    return a;
}

// The exact sum, in the smallest timescale that holds it; none when that
// timescale or value does not fit a media time. Timeline times are never
// rounded: a placed range must end exactly where its length says.
std::optional<MediaTime> exactSum(const MediaTime& a, const MediaTime& b)
{
    if (!a.isNumeric() || !b.isNumeric())
        return std::nullopt;
    __int128 value = __int128(a.value) * b.timescale + __int128(b.value) * a.timescale;
    __int128 scale = __int128(a.timescale) * b.timescale;
    // The sign is dropped because % keeps it, and a negative divisor would skip the reduction. A
    // sum of 0 has the scale itself as divisor and becomes 0/1.
    __int128 divisor = greatestCommonDivisor(value < 0 ? -value : value, scale);
    if (divisor > 1) {
        value /= divisor;
        scale /= divisor;
    }
    if (scale > std::numeric_limits<qint32>::max() || value > std::numeric_limits<qint64>::max()
        || value < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return MediaTime::make(qint64(value), qint32(scale));
}

[[noreturn]] void refuseEdit(const QString& path, const QString& reason)
{
    throw MediaError(MediaError::Kind::refusedEdit, path, reason);
}

QString secondsText(const MediaTime& t)
{
    return QString::number(t.seconds(), 'g', 10) + QStringLiteral(" s");
}

} // namespace

MediaTime TimelineSegment::timelineEnd() const
{
    return exactSum(timelineStart, duration).value_or(MediaTime::invalid());
}

bool TimelineSegment::isScaled() const
{
    // Compared as times, not as fields: a length of 2/4 over a source of 1/2 is not scaled.
    return duration.isNumeric() && sourceDuration.isNumeric() && compareTimes(duration, sourceDuration) != 0;
}

std::optional<TrackId> MediaTimeline::addTrack(TrackKind kind, TrackId preferredId)
{
    // invalidTrackId asks for a free id to be chosen; another id is taken as given, unless it is
    // negative or in use.
    if (preferredId < 0 || (preferredId != invalidTrackId && track(preferredId)))
        return std::nullopt;
    TrackId id = preferredId;
    if (id == invalidTrackId) {
        id = 1;
        // Finds the lowest free id from 1 up: with 1, 2 and 4 in use it is 3.
        while (track(id)) {
            if (id == std::numeric_limits<TrackId>::max())
                return std::nullopt;
            ++id;
        }
    }
    TimelineTrack added;
    added.id = id;
    added.kind = kind;
    m_tracks.push_back(std::move(added));
    return id;
}

const TimelineTrack* MediaTimeline::track(TrackId id) const
{
    const auto found = std::find_if(m_tracks.begin(), m_tracks.end(), [id](const auto& t) { return t.id == id; });
    return found == m_tracks.end() ? nullptr : &*found;
}

TimelineTrack& MediaTimeline::editableTrack(TrackId id, const QString& path)
{
    // Unlike track(), an unknown id throws here; the path serves only to name the file in the
    // error.
    const auto found = std::find_if(m_tracks.begin(), m_tracks.end(), [id](const auto& t) { return t.id == id; });
    if (found == m_tracks.end())
        refuseEdit(path, QStringLiteral("the timeline has no track %1").arg(id));
    return *found;
}

void MediaTimeline::insertRange(TrackId trackId, const QString& path, int streamIndex,
                                const MediaTimeRange& sourceRange, const MediaTime& at)
{
    TimelineTrack& target = editableTrack(trackId, path);
    if (path.isEmpty())
        refuseEdit(path, QStringLiteral("no file was given"));
    if (streamIndex < 0)
        refuseEdit(path, QStringLiteral("stream %1 does not exist").arg(streamIndex));
    if (!at.isNumeric() || at.value < 0)
        refuseEdit(path, QStringLiteral("the timeline position is invalid or negative"));
    if (!sourceRange.start.isNumeric() || sourceRange.start.value < 0)
        refuseEdit(path, QStringLiteral("the source start is invalid or negative"));
    if (!isPositiveTime(sourceRange.duration))
        refuseEdit(path, QStringLiteral("the source range is empty or invalid"));
    const auto end = exactSum(at, sourceRange.duration);
    if (!end)
        refuseEdit(path, QStringLiteral("the range's end cannot be represented exactly"));

    // Segments are sorted and disjoint, so only the first one ending after
    // `at` can reach into the new range.
    const auto next = std::find_if(target.segments.begin(), target.segments.end(),
                                   [&](const TimelineSegment& s) { return compareTimes(s.timelineEnd(), at) > 0; });
    // With media at 0-4 s and 6-8 s, 2 s placed at 4 s fit: the first segment does not end after 4
    // s, and the second starts at 6 s, not before the new end. With 3 s the end is 7 s and the
    // edit is refused.
    if (next != target.segments.end() && compareTimes(next->timelineStart, *end) < 0)
        refuseEdit(
            path,
            QStringLiteral("the range from %1 overlaps media already on track %2").arg(secondsText(at)).arg(trackId));

    TimelineSegment segment;
    segment.timelineStart = at;
    // Both durations start out equal; scaleRange later changes only this one.
    segment.duration = sourceRange.duration;
    segment.path = path;
    segment.streamIndex = streamIndex;
    segment.sourceStart = sourceRange.start;
    segment.sourceDuration = sourceRange.duration;
    // Inserting before the first segment that ends later keeps the track sorted; when there is
    // none, this appends.
    target.segments.insert(next, std::move(segment));
}

void MediaTimeline::scaleRange(TrackId trackId, const MediaTimeRange& range, const MediaTime& newDuration)
{
    TimelineTrack& target = editableTrack(trackId, {});
    const auto placed = std::find_if(target.segments.begin(), target.segments.end(), [&](const TimelineSegment& s) {
        // The range must match a whole segment in start and current timeline length; part of one
        // is not enough. The numeric checks keep an invalid range from matching everything.
        return range.start.isNumeric() && range.duration.isNumeric() && compareTimes(s.timelineStart, range.start) == 0
            && compareTimes(s.duration, range.duration) == 0;
    });
    if (placed == target.segments.end())
        refuseEdit({}, QStringLiteral("no placed range on track %1 matches the range to stretch").arg(trackId));
    if (!isPositiveTime(newDuration))
        refuseEdit(placed->path, QStringLiteral("the new duration is not positive"));
    const auto end = exactSum(placed->timelineStart, newDuration);
    if (!end)
        refuseEdit(placed->path, QStringLiteral("the range's end cannot be represented exactly"));
    // The start stays put, so only the next segment can be hit. Later segments are not moved: with
    // the next one at 8 s, a segment at 4 s can grow to 4 s, and shrinking it leaves a gap.
    const auto following = std::next(placed);
    if (following != target.segments.end() && compareTimes(following->timelineStart, *end) < 0)
        refuseEdit(placed->path,
                   QStringLiteral("the stretched range would overlap media already on track %1").arg(trackId));
    placed->duration = newDuration;
}

void MediaTimeline::setPreferredTransform(TrackId trackId, const QTransform& transform)
{
    editableTrack(trackId, {}).preferredTransform = transform;
}

std::optional<TimelineSegment> MediaTimeline::segmentAt(TrackId trackId, const MediaTime& t) const
{
    const TimelineTrack* found = track(trackId);
    if (!found || !t.isNumeric())
        return std::nullopt;
    for (const TimelineSegment& segment : found->segments) {
        // Later segments start later still, so t lies in a gap or before the first segment.
        if (compareTimes(t, segment.timelineStart) < 0)
            break;
        // The end is excluded: where 0-4 s meets 4-6 s, a time of 4 s finds the second segment.
        if (compareTimes(t, segment.timelineEnd()) < 0)
            return segment;
    }
    return std::nullopt;
}

MediaTime MediaTimeline::duration() const
{
    // Zero is a numeric time, so an empty timeline has length 0 and the comparison below works
    // from the start.
    MediaTime longest = MediaTime::make(0, 1);
    for (const TimelineTrack& t : m_tracks) {
        if (t.segments.empty())
            continue;
        // Sorted, disjoint segments mean that the last one also ends last.
        const MediaTime end = t.segments.back().timelineEnd();
        if (compareTimes(end, longest) > 0)
            longest = end;
    }
    return longest;
}

} // namespace media
