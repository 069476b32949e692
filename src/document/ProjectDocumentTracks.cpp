// The tracks of a sequence and the clips as a whole track sees them:
// adding, removing, renaming, muting and locking tracks, ripple deletion
// and the crossfade switch.

#include "document/ProjectDocument.h"
#include "document/TimelineEditing.h"

#include <QSet>

#include <algorithm>

using namespace timeline_editing;

namespace {

// Where a new track goes: above `above` when that track exists; otherwise
// video on top and audio directly above the existing audio tracks (at the
// bottom when there are none).
size_t newTrackPosition(const Composition& composition, bool audio, const std::optional<QUuid>& above)
{
    if (above) {
        if (const auto index = composition.trackIndexOf(*above))
            return *index;
    }
    if (!audio)
        return 0;
    const auto firstAudio = std::find_if(composition.tracks.begin(), composition.tracks.end(),
                                         [](const SequenceTrack& t) { return t.isAudio(); });
    return size_t(firstAudio - composition.tracks.begin());
}

// Walks the track's clips in start order and pushes each one that starts
// before its predecessor ends, with every clip after it, later by the
// overlap, so that no neighbours overlap and the others keep their spacing.
void pushOverlapsApart(Composition& composition, const QUuid& trackID)
{
    const std::vector<size_t> order = clipIndicesOnTrack(composition, trackID);
    std::vector<QMTime> starts;
    starts.reserve(order.size());
    for (size_t i : order)
        starts.push_back(composition.layers[i].timeRange.start);
    for (size_t k = 1; k < order.size(); ++k) {
        const QMTime previousEnd = starts[k - 1] + composition.layers[order[k - 1]].timeRange.duration;
        if (!(starts[k] < previousEnd))
            continue;
        const QMTime push = previousEnd - starts[k];
        for (size_t j = k; j < order.size(); ++j) {
            // Each push is a move that goes no earlier than zero.
            const QMTime moved = starts[j] + push;
            starts[j] = moved < QMTime::zero ? QMTime::zero : moved;
        }
    }
    for (size_t k = 0; k < order.size(); ++k) {
        if (!(starts[k] == composition.layers[order[k]].timeRange.start))
            composition.layers.mutableAt(order[k]).moveTo(starts[k]);
    }
}

} // namespace

std::optional<QUuid> ProjectDocument::addTrack(TrackKind kind, const std::optional<QString>& name,
                                               const std::optional<QUuid>& above, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active || !active->isSequence())
        return std::nullopt;
    const bool audio = kind == TrackKind::audio;
    const auto sameKind = std::count_if(active->tracks.begin(), active->tracks.end(),
                                        [&](const SequenceTrack& t) { return t.isAudio() == audio; });
    // No test for uniqueness: after V2 of V3, V2, V1 is removed, the next
    // video track is named V3 again.
    const SequenceTrack track(
        name ? *name : QString(audio ? QLatin1Char('A') : QLatin1Char('V')) + QString::number(sameKind + 1));
    updateActiveComposition(tr("Add Track"), undoManager, [&](Composition& c) {
        const size_t position = std::min(newTrackPosition(c, audio, above), c.tracks.size());
        c.tracks.insert(c.tracks.begin() + std::ptrdiff_t(position), track);
        c.normalizeSequenceOrder();
    });
    return track.id;
}

void ProjectDocument::removeTrack(const QUuid& id, UndoManager& undoManager)
{
    updateActiveComposition(tr("Remove Track"), undoManager, [&](Composition& c) {
        if (c.tracks.size() < 2)
            return;
        const auto removedIndex = c.trackIndexOf(id);
        if (!removedIndex)
            return;
        c.tracks.erase(c.tracks.begin() + std::ptrdiff_t(*removedIndex));
        // The track that was below, or the new bottom track; of either kind.
        const QUuid receiving = c.tracks[std::min(*removedIndex, c.tracks.size() - 1)].id;
        const FrameRate rate = c.frameRate;
        // The clips are kept, each placed among the clips already moved over.
        for (size_t i = 0; i < c.layers.size(); ++i) {
            const Layer& clip = c.layers[i];
            if (clip.trackID != id)
                continue;
            const std::optional<QMTime> fitted =
                c.fittedStart(clip.timeRange.duration, clip.timeRange.start, receiving, clip.id, true);
            const QMTime start = fitted ? *fitted : c.trackEnd(receiving);
            Layer& moved = c.layers.mutableAt(i);
            moved.trackID = receiving;
            moved.moveTo(rate.snapped(start));
        }
        c.normalizeSequenceOrder();
    });
}

void ProjectDocument::renameTrack(const QUuid& id, const QString& name, UndoManager& undoManager)
{
    updateActiveComposition(tr("Rename Track"), undoManager, [&](Composition& c) {
        if (const auto index = c.trackIndexOf(id))
            c.tracks[*index].name = name;
    });
}

void ProjectDocument::setTrackMuted(bool muted, const QUuid& id, UndoManager& undoManager)
{
    const QString actionName = muted ? tr("Mute Track") : tr("Unmute Track");
    updateActiveComposition(actionName, undoManager, [&](Composition& c) {
        const auto index = c.trackIndexOf(id);
        if (!index)
            return;
        c.tracks[*index].isMuted = muted;
        // Unmuting enables every clip, also one switched off on its own before.
        for (size_t i = 0; i < c.layers.size(); ++i) {
            if (c.layers[i].trackID == id && c.layers[i].isEnabled == muted)
                c.layers.mutableAt(i).isEnabled = !muted;
        }
    });
}

void ProjectDocument::setTrackLocked(bool locked, const QUuid& id, UndoManager& undoManager)
{
    const QString actionName = locked ? tr("Lock Track") : tr("Unlock Track");
    updateActiveComposition(actionName, undoManager, [&](Composition& c) {
        const auto index = c.trackIndexOf(id);
        if (!index)
            return;
        c.tracks[*index].isLocked = locked;
        // Unlocking also unlocks clips that were locked on their own.
        for (size_t i = 0; i < c.layers.size(); ++i) {
            if (c.layers[i].trackID == id && c.layers[i].isLocked != locked)
                c.layers.mutableAt(i).isLocked = locked;
        }
    });
}

void ProjectDocument::rippleDeleteLayers(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active || !active->isSequence()) {
        deleteLayers(ids, undoManager);
        return;
    }
    const QSet<QUuid> listed(ids.begin(), ids.end());
    updateActiveComposition(tr("Ripple Delete"), undoManager, [&](Composition& c) {
        // The gap each removed clip leaves on its track, in list order.
        struct Gap {
            QUuid trackID;
            QMTime end;
            QMTime length;
        };
        std::vector<Gap> gaps;
        for (const Layer& clip : c.layers) {
            if (listed.contains(clip.id) && clip.trackID)
                gaps.push_back({*clip.trackID, clip.timeRange.end(), clip.timeRange.duration});
        }
        // Parent links to the removed clips stay; a link to a missing layer
        // counts as no parent.
        c.layers.removeIf([&](const Layer& clip) { return listed.contains(clip.id); });
        // The whole length of each removed clip closes up, whatever space it
        // really left (a crossfading clip pulls the later ones in by all of it).
        for (const Gap& gap : gaps) {
            if (gap.length.isZero())
                continue;
            for (size_t i = 0; i < c.layers.size(); ++i) {
                const Layer& clip = c.layers[i];
                if (clip.trackID == gap.trackID && clip.timeRange.start >= gap.end)
                    c.layers.mutableAt(i).moveBy(QMTime::zero - gap.length);
            }
        }
        c.normalizeSequenceOrder();
    });
}

void ProjectDocument::setOverlapsCrossfade(bool enabled, UndoManager& undoManager)
{
    const QString actionName = enabled ? tr("Enable Crossfades") : tr("Disable Crossfades");
    updateActiveComposition(actionName, undoManager, [&](Composition& c) {
        c.overlapsCrossfade = enabled;
        if (!enabled) {
            for (const SequenceTrack& t : c.tracks)
                pushOverlapsApart(c, t.id);
            // The fades that crossfades wrote go; the user's own fades stay.
            for (size_t i = 0; i < c.layers.size(); ++i) {
                if (!c.layers[i].crossfadeIn && !c.layers[i].crossfadeOut)
                    continue;
                Layer& clip = c.layers.mutableAt(i);
                if (clip.crossfadeIn) {
                    clip.fadeIn = QMTime::zero;
                    clip.crossfadeIn = false;
                }
                if (clip.crossfadeOut) {
                    clip.fadeOut = QMTime::zero;
                    clip.crossfadeOut = false;
                }
            }
        }
        // Enabling creates no overlap; it turns the existing ones into crossfades.
        c.normalizeSequenceOrder();
    });
}
