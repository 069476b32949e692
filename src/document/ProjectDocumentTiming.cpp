// When layers play and how they meet their neighbours: trims, fades,
// splits, separated audio, parents, composition markers and moves to
// another track.

#include "document/LayerFactory.h"
#include "document/ProjectDocument.h"
#include "document/TimelineEditing.h"

#include <algorithm>

using namespace timeline_editing;

namespace {

const QMTime& later(const QMTime& a, const QMTime& b)
{
    return a < b ? b : a;
}

const QMTime& earlier(const QMTime& a, const QMTime& b)
{
    return b < a ? b : a;
}

// How much source media the layer may play; none when its out point has no
// source limit (generated content, a still, or an asset the project lacks).
std::optional<QMTime> sourceDuration(const Layer& layer, const QMProject& project)
{
    const std::optional<QUuid> assetID = layer.content.assetID();
    if (!assetID)
        return std::nullopt;
    const MediaAsset* asset = project.asset(*assetID);
    if (!asset || asset->isStill())
        return std::nullopt;
    return asset->duration;
}

// Among the other clips of the layer's track that start before it, the one
// that ends last (the first of them in start order on a tie).
const Layer* previousClip(const Composition& composition, const Layer& layer)
{
    const Layer* previous = nullptr;
    for (size_t i : clipIndicesOnTrack(composition, *layer.trackID)) {
        const Layer& other = composition.layers[i];
        if (other.id == layer.id || !(other.timeRange.start < layer.timeRange.start))
            continue;
        if (!previous || previous->timeRange.end() < other.timeRange.end())
            previous = &other;
    }
    return previous;
}

// Among the other clips of the layer's track that start after it, the one
// that starts first (the first of them in start order on a tie).
const Layer* nextClip(const Composition& composition, const Layer& layer)
{
    const Layer* next = nullptr;
    for (size_t i : clipIndicesOnTrack(composition, *layer.trackID)) {
        const Layer& other = composition.layers[i];
        if (other.id == layer.id || !(layer.timeRange.start < other.timeRange.start))
            continue;
        if (!next || other.timeRange.start < next->timeRange.start)
            next = &other;
    }
    return next;
}

// Puts the tail of a split clip back into the composition. In layers mode
// it lies directly below the head. In sequence mode it stays on the head's
// track at the span the clip held there: fitting it anew, as an inserted
// clip is fitted, would push a tail that crossfades into the next clip
// behind that clip.
void insertSplitTail(Composition& composition, Layer tail, size_t index)
{
    if (!composition.isSequence()) {
        composition.insert(std::move(tail), qint64(index));
        return;
    }
    // The caller restores the sequence order once all tails are in; that
    // also gives a tail without a track the default one.
    composition.layers.push_back(std::move(tail));
}

} // namespace

void ProjectDocument::trimLayerStart(const QUuid& id, const QMTime& start, UndoManager& undoManager)
{
    trimLayerStart(id, start, EditStep::named(undoManager));
}

void ProjectDocument::trimLayerStart(const QUuid& id, const QMTime& start, const EditStep& step)
{
    const Composition* active = activeComposition();
    if (!active)
        return;
    const QMTime minimum = active->minimumLayerDuration();
    editActiveComposition(*this, step, tr("Trim Layer"), [&](Composition& c) {
        QMTime bound = start;
        const Layer* layer = c.layer(id);
        if (c.isSequence() && layer && layer->trackID) {
            if (const Layer* previous = previousClip(c, *layer)) {
                const QMTime overlap = c.maximumOverlap(layer->timeRange.duration, previous->timeRange.duration);
                bound = later(bound, previous->timeRange.end() - overlap);
            }
        }
        changeLayer(c, id, [&](Layer& l) {
            if (!l.isLocked)
                l.trimStart(bound, minimum);
        });
        c.applySequenceCrossfades();
    });
}

void ProjectDocument::trimLayerEnd(const QUuid& id, const QMTime& end, UndoManager& undoManager)
{
    trimLayerEnd(id, end, EditStep::named(undoManager));
}

void ProjectDocument::trimLayerEnd(const QUuid& id, const QMTime& end, const EditStep& step)
{
    const Composition* active = activeComposition();
    const Layer* trimmed = active ? active->layer(id) : nullptr;
    if (!trimmed)
        return;
    const QMTime minimum = active->minimumLayerDuration();
    const std::optional<QMTime> source = sourceDuration(*trimmed, m_project);
    editActiveComposition(*this, step, tr("Trim Layer"), [&](Composition& c) {
        QMTime bound = end;
        const Layer* layer = c.layer(id);
        if (c.isSequence() && layer && layer->trackID) {
            if (const Layer* next = nextClip(c, *layer)) {
                const QMTime overlap = c.maximumOverlap(layer->timeRange.duration, next->timeRange.duration);
                bound = earlier(bound, next->timeRange.start + overlap);
            }
        }
        changeLayer(c, id, [&](Layer& l) {
            if (!l.isLocked)
                l.trimEnd(bound, minimum, source);
        });
        c.applySequenceCrossfades();
    });
}

void ProjectDocument::setLayerFadeIn(const QUuid& id, const QMTime& length, UndoManager& undoManager)
{
    setLayerFadeIn(id, length, EditStep::named(undoManager));
}

void ProjectDocument::setLayerFadeIn(const QUuid& id, const QMTime& length, const EditStep& step)
{
    editActiveComposition(*this, step, tr("Set Fade In"), [&](Composition& c) {
        changeLayer(c, id, [&](Layer& l) {
            if (!l.isLocked)
                l.setFadeIn(length);
        });
    });
}

void ProjectDocument::setLayerFadeOut(const QUuid& id, const QMTime& length, UndoManager& undoManager)
{
    setLayerFadeOut(id, length, EditStep::named(undoManager));
}

void ProjectDocument::setLayerFadeOut(const QUuid& id, const QMTime& length, const EditStep& step)
{
    editActiveComposition(*this, step, tr("Set Fade Out"), [&](Composition& c) {
        changeLayer(c, id, [&](Layer& l) {
            if (!l.isLocked)
                l.setFadeOut(length);
        });
    });
}

qint64 ProjectDocument::splitLayers(const std::vector<QUuid>& ids, const QMTime& time, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active)
        return 0;
    const QMTime minimum = active->minimumLayerDuration();
    // Sequence clips sit on frames: the cut falls on the frame at or before
    // the time, for head and tail alike, so that they meet without an
    // overlap (which would read as a crossfade) and the tail still ends
    // where the clip ended.
    const QMTime cut = active->isSequence() ? active->frameRate.snapped(time) : time;
    qint64 count = 0;
    updateActiveComposition(tr("Split Layer"), undoManager, [&](Composition& c) {
        for (const QUuid& id : ids) {
            const auto index = c.indexOf(id);
            if (!index || c.layers[*index].isLocked)
                continue;
            std::optional<Layer::SplitResult> parts = c.layers[*index].split(cut, minimum);
            if (!parts)
                continue;
            c.layers.mutableAt(*index) = std::move(parts->head);
            insertSplitTail(c, std::move(parts->tail), *index + 1);
            ++count;
        }
        c.normalizeSequenceOrder();
    });
    return count;
}

void ProjectDocument::unlinkAudio(const QUuid& videoLayerID, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    const Layer* video = active ? active->layer(videoLayerID) : nullptr;
    if (!video || video->kind() != LayerKind::video || !video->usesSourceAudio)
        return;
    const std::optional<QUuid> assetID = video->content.assetID();
    if (!assetID)
        return;
    perform(tr("Unlink Audio"), undoManager, [&](QMProject& project) {
        const MediaAsset* asset = project.asset(*assetID);
        if (!asset || !asset->hasAudioTrack)
            return;
        project.updateActiveComposition([&](Composition& c) {
            const auto index = c.indexOf(videoLayerID);
            if (!index)
                return;
            c.layers.mutableAt(*index).usesSourceAudio = false;
            c.insert(LayerFactory::detachedAudioLayer(c.layers[*index], *assetID), qint64(*index) + 1);
        });
    });
}

void ProjectDocument::relinkAudio(const QUuid& layerID, UndoManager& undoManager)
{
    updateActiveComposition(tr("Link Audio"), undoManager, [&](Composition& c) {
        changeLayer(c, layerID, [](Layer& l) { l.usesSourceAudio = true; });
    });
}

void ProjectDocument::setParent(const QUuid& layerID, const std::optional<QUuid>& parentID, UndoManager& undoManager)
{
    const Composition* active = activeComposition();
    if (!active || (parentID && active->wouldCreateParentCycle(layerID, *parentID)))
        return;
    updateActiveComposition(tr("Set Parent"), undoManager, [&](Composition& c) {
        changeLayer(c, layerID, [&](Layer& l) { l.parentLayerID = parentID; });
    });
}

void ProjectDocument::addCompositionMarker(const QMTime& time, const QString& name, UndoManager& undoManager)
{
    updateActiveComposition(tr("Add Marker"), undoManager, [&](Composition& c) {
        c.markers.push_back(Marker(time, name));
        // Stable: a marker added at the time of an existing one goes after it.
        std::stable_sort(c.markers.begin(), c.markers.end(),
                         [](const Marker& a, const Marker& b) { return QMTime::exactlyLess(a.time, b.time); });
    });
}

void ProjectDocument::removeCompositionMarker(const QUuid& id, UndoManager& undoManager)
{
    updateActiveComposition(tr("Delete Marker"), undoManager, [&](Composition& c) {
        std::erase_if(c.markers, [&](const Marker& m) { return m.id == id; });
    });
}

void ProjectDocument::moveLayerToTrack(const QUuid& id, const QUuid& trackID, UndoManager& undoManager)
{
    moveLayerToTrack(id, trackID, EditStep::named(undoManager));
}

void ProjectDocument::moveLayerToTrack(const QUuid& id, const QUuid& trackID, const EditStep& step)
{
    editActiveComposition(*this, step, tr("Move to Track"), [&](Composition& c) {
        const auto index = c.indexOf(id);
        if (!c.isSequence() || !c.track(trackID) || !index)
            return;
        const Layer& clip = c.layers[*index];
        if (clip.trackID == trackID || clip.isLocked)
            return;
        const std::optional<QMTime> start =
            c.fittedStart(clip.timeRange.duration, clip.timeRange.start, trackID, clip.id);
        if (!start)
            return;
        const FrameRate rate = c.frameRate;
        Layer& moved = c.layers.mutableAt(*index);
        moved.trackID = trackID;
        moved.moveTo(rate.snapped(*start));
        moved.alignKeyframes(rate);
        c.normalizeSequenceOrder();
    });
}
