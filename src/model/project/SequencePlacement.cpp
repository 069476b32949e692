// The sequence-mode rules of a composition: default tracks, where a clip of
// a given length fits on a track, how far neighbours may overlap, the stack
// order by track, and the crossfades that overlaps become.

#include "model/project/Composition.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QMTime& later(const QMTime& a, const QMTime& b)
{
    return a < b ? b : a;
}

const QMTime& shorter(const QMTime& a, const QMTime& b)
{
    return b < a ? b : a;
}

bool sameTicks(const QMTime& a, const QMTime& b)
{
    return a.value == b.value && a.timescale == b.timescale;
}

// What the crossfade pass needs of a clip, taken before it writes anything.
struct ClipSpan {
    size_t index;
    QMTimeRange timeRange;
    bool crossfadeIn;
    bool crossfadeOut;
};

} // namespace

std::vector<SequenceTrack> Composition::defaultTracks()
{
    return {SequenceTrack(QStringLiteral("V3")), SequenceTrack(QStringLiteral("V2")),
            SequenceTrack(QStringLiteral("V1")), SequenceTrack(QStringLiteral("A1"))};
}

const SequenceTrack* Composition::track(const QUuid& id) const
{
    const auto index = trackIndexOf(id);
    return index ? &tracks[*index] : nullptr;
}

std::optional<size_t> Composition::trackIndexOf(const QUuid& id) const
{
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == id)
            return i;
    }
    return std::nullopt;
}

namespace {

// Positions in `layers` of the clips on a track, by start time; a stable
// order so that clips starting together keep their stack order.
std::vector<size_t> clipIndicesOnTrack(const CowVector<Layer>& layers, const QUuid& trackID)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].trackID == trackID)
            indices.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
        return QMTime::exactlyLess(layers[a].timeRange.start, layers[b].timeRange.start);
    });
    return indices;
}

// The clips of every track at once, as clipIndicesOnTrack gives each.
QHash<QUuid, std::vector<size_t>> clipIndicesByTrack(const CowVector<Layer>& layers)
{
    QHash<QUuid, std::vector<size_t>> byTrack;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].trackID)
            byTrack[*layers[i].trackID].push_back(i);
    }
    for (std::vector<size_t>& indices : byTrack) {
        std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
            return QMTime::exactlyLess(layers[a].timeRange.start, layers[b].timeRange.start);
        });
    }
    return byTrack;
}

// Orders the clips of one track by start, earlier first; clips that start
// together keep their stack order.
void sortByStart(const CowVector<Layer>& layers, std::vector<size_t>& indices)
{
    std::stable_sort(indices.begin(), indices.end(), [&](size_t a, size_t b) {
        return QMTime::exactlyLess(layers[a].timeRange.start, layers[b].timeRange.start);
    });
}

// Writes the overlap of neighbouring clips of one track (in start order)
// as their fades, and clears the automatic fades of clips that no longer
// overlap. Fades the user set are never touched.
void writeCrossfades(CowVector<Layer>& layers, const std::vector<size_t>& clips)
{
    std::vector<ClipSpan> ordered;
    ordered.reserve(clips.size());
    for (size_t i : clips) {
        const Layer& clip = layers[i];
        ordered.push_back({i, clip.timeRange, clip.crossfadeIn, clip.crossfadeOut});
    }
    for (size_t i = 0; i + 1 < ordered.size(); ++i) {
        const ClipSpan& a = ordered[i];
        const ClipSpan& b = ordered[i + 1];
        const QMTime overlap = a.timeRange.end() - b.timeRange.start;
        // Clips are only written when something changes, so that an
        // unchanged clip stays shared with earlier copies of the project.
        if (overlap.isPositive()) {
            if (!(layers[a.index].crossfadeOut && sameTicks(layers[a.index].fadeOut, overlap))) {
                Layer& l = layers.mutableAt(a.index);
                l.fadeOut = overlap;
                l.crossfadeOut = true;
            }
            if (!(layers[b.index].crossfadeIn && sameTicks(layers[b.index].fadeIn, overlap))) {
                Layer& l = layers.mutableAt(b.index);
                l.fadeIn = overlap;
                l.crossfadeIn = true;
            }
            continue;
        }
        if (a.crossfadeOut) {
            Layer& l = layers.mutableAt(a.index);
            l.fadeOut = QMTime::zero;
            l.crossfadeOut = false;
        }
        if (b.crossfadeIn) {
            Layer& l = layers.mutableAt(b.index);
            l.fadeIn = QMTime::zero;
            l.crossfadeIn = false;
        }
    }
}

} // namespace

std::vector<Layer> Composition::layersOnTrack(const QUuid& trackID) const
{
    std::vector<Layer> result;
    for (size_t i : clipIndicesOnTrack(layers, trackID))
        result.push_back(layers[i]);
    return result;
}

std::optional<QUuid> Composition::defaultTrackID(const Layer& clip) const
{
    const auto isAudioTrack = [](const SequenceTrack& t) { return t.isAudio(); };
    if (tracks.empty())
        return std::nullopt;
    if (clip.kind() == LayerKind::audio) {
        const auto audio = std::find_if(tracks.begin(), tracks.end(), isAudioTrack);
        return audio != tracks.end() ? audio->id : tracks.back().id;
    }
    const auto visual = std::find_if_not(tracks.rbegin(), tracks.rend(), isAudioTrack);
    return visual != tracks.rend() ? visual->id : tracks.front().id;
}

QMTime Composition::trackEnd(const QUuid& trackID) const
{
    QMTime latest = QMTime::zero;
    bool any = false;
    for (const Layer& clip : layers) {
        if (clip.trackID != trackID)
            continue;
        const QMTime end = clip.timeRange.end();
        if (!any || latest < end)
            latest = end;
        any = true;
    }
    return latest;
}

QMTime Composition::maximumOverlap(const QMTime& a, const QMTime& b) const
{
    if (!overlapsCrossfade)
        return QMTime::zero;
    return QMTime::fromSeconds(shorter(a, b).seconds() / 2);
}

namespace {

// Composition::fittedStart over the track's clips at `trackClips`, or over
// every layer when there is no such list.
std::optional<QMTime> fittedStartAmong(const Composition& composition, const QMTime& duration, const QMTime& wanted,
                                       const QUuid& trackID, const std::optional<QUuid>& excluding,
                                       bool allowingCrossfade, const std::vector<size_t>* trackClips)
{
    const CowVector<Layer>& layers = composition.layers;
    // Each other clip blocks the part of the track that a clip of `duration`
    // may not cover: all of it without crossfades, else all but the allowed
    // overlap at each end, and at least one frame at its middle. A block
    // lies within its clip's span widened by a frame, so only the clips near
    // the times in question need their block worked out: on a long track
    // that keeps placing many clips from growing with the square of their
    // number. Blocks are gathered in stack order; only those that collide
    // with the wish need the start order, so only those are sorted.
    struct Blocking {
        QMTime clipStart;
        QMTimeRange range;
    };
    const QMTime frame = composition.frameRate.frameDuration();
    // Nearness is judged in seconds with two frames and a share of the
    // times to spare, far more than the rounding of such a comparison, so
    // no clip that matters is missed.
    const auto blocksNear = [&](const QMTime& from, const QMTime& to) {
        const double spare = 2 * frame.seconds() + 1e-12 * (std::abs(from.seconds()) + std::abs(to.seconds()));
        const double fromSeconds = from.seconds() - spare;
        const double toSeconds = to.seconds() + spare;
        std::vector<Blocking> blocks;
        const auto block = [&](const Layer& other) {
            if (other.trackID != trackID || (excluding && other.id == *excluding))
                return;
            const QMTime& s = other.timeRange.start;
            const QMTime& d = other.timeRange.duration;
            const double startSeconds = s.seconds();
            const double durationSeconds = d.seconds();
            if (durationSeconds >= 0 && (startSeconds > toSeconds || startSeconds + durationSeconds < fromSeconds))
                return;
            const QMTime e = other.timeRange.end();
            const QMTime allowance = allowingCrossfade ? composition.maximumOverlap(duration, d) : QMTime::zero;
            if (e - allowance > s + allowance)
                blocks.push_back({s, QMTimeRange::fromStartEnd(s + allowance, e - allowance)});
            else
                blocks.push_back({s, QMTimeRange(s + QMTime::fromSeconds(d.seconds() / 2), frame)});
        };
        if (trackClips) {
            for (const size_t i : *trackClips)
                block(layers[i]);
        } else {
            for (const Layer& other : layers)
                block(other);
        }
        return blocks;
    };
    const auto fitsAmong = [&](const std::vector<Blocking>& blocks, const QMTime& start) {
        const QMTimeRange range(start, duration);
        return std::none_of(blocks.begin(), blocks.end(),
                            [&](const Blocking& b) { return range.intersects(b.range); });
    };

    const QMTime wish = later(QMTime::zero, wanted);
    const QMTimeRange wishRange(wish, duration);
    const std::vector<Blocking> nearWish = blocksNear(wish - frame, wishRange.end() + frame);
    if (fitsAmong(nearWish, wish))
        return wish;

    // Only the two sides of the clips that collide with the wish are tried,
    // in the clips' start order; the nearest wins, the earlier candidate on
    // a tie.
    std::vector<const Blocking*> colliding;
    for (const Blocking& b : nearWish) {
        if (wishRange.intersects(b.range))
            colliding.push_back(&b);
    }
    std::stable_sort(colliding.begin(), colliding.end(), [](const Blocking* a, const Blocking* b) {
        return QMTime::exactlyLess(a->clipStart, b->clipStart);
    });
    // Every candidate lies within the colliding blocks or a clip's length
    // before them, so the blocks it may meet are those near that stretch.
    QMTime earliest = colliding.front()->range.start;
    QMTime latest = colliding.front()->range.end();
    for (const Blocking* b : colliding) {
        earliest = std::min(earliest, b->range.start, QMTime::ExactLess());
        latest = std::max(latest, b->range.end(), QMTime::ExactLess());
    }
    const std::vector<Blocking> nearCandidates = blocksNear(earliest - duration - frame, latest + duration + frame);
    std::optional<QMTime> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](const QMTime& candidate) {
        if (candidate < QMTime::zero || !fitsAmong(nearCandidates, candidate))
            return;
        const double distance = std::abs((candidate - wish).seconds());
        if (!best || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    };
    for (const Blocking* b : colliding) {
        consider(b->range.end());
        consider(b->range.start - duration);
    }
    return best;
}

} // namespace

std::optional<QMTime> Composition::fittedStart(const QMTime& duration, const QMTime& wanted, const QUuid& trackID,
                                               const std::optional<QUuid>& excluding, bool allowingCrossfade) const
{
    return fittedStartAmong(*this, duration, wanted, trackID, excluding, allowingCrossfade, nullptr);
}

std::optional<QMTime> Composition::fittedStart(const QMTime& duration, const QMTime& wanted, const QUuid& trackID,
                                               const std::optional<QUuid>& excluding, bool allowingCrossfade,
                                               const std::vector<size_t>& trackClips) const
{
    return fittedStartAmong(*this, duration, wanted, trackID, excluding, allowingCrossfade, &trackClips);
}

void Composition::normalizeSequenceOrder()
{
    if (!isSequence())
        return;
    if (tracks.empty())
        tracks = defaultTracks();

    // The first track wins where a damaged file repeats an identifier, as it
    // does for every lookup by identifier.
    QHash<QUuid, size_t> trackIndex;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (!trackIndex.contains(tracks[i].id))
            trackIndex.insert(tracks[i].id, i);
    }
    const auto rank = [&](const Layer& clip) {
        return clip.trackID ? trackIndex.value(*clip.trackID, tracks.size()) : tracks.size();
    };

    // Each clip's track, looked up once: a clip on no track it may be on
    // goes to its default one.
    std::vector<size_t> ranks(layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        const Layer& clip = layers[i];
        const auto found = clip.trackID ? trackIndex.constFind(*clip.trackID) : trackIndex.constEnd();
        if (found != trackIndex.constEnd()) {
            ranks[i] = *found;
            continue;
        }
        layers.mutableAt(i).trackID = defaultTrackID(clip);
        ranks[i] = rank(layers[i]);
    }

    const auto before = [](size_t ra, const Layer& a, size_t rb, const Layer& b) {
        if (ra != rb)
            return ra < rb;
        return QMTime::exactlyLess(b.timeRange.start, a.timeRange.start);
    };
    // After an edit of a few clips the stack is nearly always in order
    // already, and a stable sort of an ordered stack leaves it as it is.
    bool ordered = true;
    for (size_t i = 1; ordered && i < layers.size(); ++i)
        ordered = !before(ranks[i], layers[i], ranks[i - 1], layers[i - 1]);
    if (!ordered) {
        layers.stableSort([&](const Layer& a, const Layer& b) { return before(rank(a), a, rank(b), b); });
        for (size_t i = 0; i < layers.size(); ++i)
            ranks[i] = rank(layers[i]);
    }

    if (!overlapsCrossfade)
        return;
    // The clips of each track, from the ranks at hand.
    std::vector<std::vector<size_t>> byTrack(tracks.size());
    for (size_t i = 0; i < layers.size(); ++i) {
        if (ranks[i] < tracks.size())
            byTrack[ranks[i]].push_back(i);
    }
    for (std::vector<size_t>& clips : byTrack) {
        sortByStart(layers, clips);
        writeCrossfades(layers, clips);
    }
}

std::optional<Composition::TrackStretch> Composition::trackStretchAround(size_t index) const
{
    if (index >= layers.size() || !layers[index].trackID)
        return std::nullopt;
    const QUuid& trackID = *layers[index].trackID;
    const std::optional<size_t> track = trackIndexOf(trackID);
    if (!track)
        return std::nullopt;
    size_t begin = index;
    while (begin > 0 && layers[begin - 1].trackID == trackID)
        --begin;
    size_t end = index + 1;
    while (end < layers.size() && layers[end].trackID == trackID)
        ++end;
    return TrackStretch{*track, begin, end};
}

void Composition::normalizeSequenceOrder(const std::vector<size_t>& movedClips)
{
    if (!isSequence())
        return;
    // Every other track is as the last whole pass left it; so are the moved
    // tracks' places in the stack, unless a clip passed a neighbour.
    std::vector<TrackStretch> moved;
    for (const size_t index : movedClips) {
        if (std::any_of(moved.begin(), moved.end(),
                        [&](const TrackStretch& s) { return index >= s.begin && index < s.end; }))
            continue;
        const std::optional<TrackStretch> stretch = trackStretchAround(index);
        const auto rankAt = [&](size_t i) {
            return layers[i].trackID ? trackIndexOf(*layers[i].trackID) : std::nullopt;
        };
        bool inOrder = stretch.has_value();
        if (inOrder && stretch->begin > 0) {
            const std::optional<size_t> above = rankAt(stretch->begin - 1);
            inOrder = above && *above < stretch->track;
        }
        if (inOrder && stretch->end < layers.size()) {
            const std::optional<size_t> below = rankAt(stretch->end);
            inOrder = below && *below > stretch->track;
        }
        for (size_t i = inOrder ? stretch->begin + 1 : 0; inOrder && i < stretch->end; ++i)
            inOrder = !QMTime::exactlyLess(layers[i - 1].timeRange.start, layers[i].timeRange.start);
        if (!inOrder) {
            normalizeSequenceOrder();
            return;
        }
        moved.push_back(*stretch);
    }
    if (!overlapsCrossfade)
        return;
    for (const TrackStretch& stretch : moved) {
        std::vector<size_t> clips(stretch.end - stretch.begin);
        for (size_t i = 0; i < clips.size(); ++i)
            clips[i] = stretch.begin + i;
        sortByStart(layers, clips);
        writeCrossfades(layers, clips);
    }
}

void Composition::applySequenceCrossfades()
{
    if (!isSequence() || !overlapsCrossfade)
        return;
    const QHash<QUuid, std::vector<size_t>> byTrack = clipIndicesByTrack(layers);
    for (const SequenceTrack& t : tracks) {
        const auto clips = byTrack.constFind(t.id);
        if (clips != byTrack.constEnd())
            writeCrossfades(layers, *clips);
    }
}
