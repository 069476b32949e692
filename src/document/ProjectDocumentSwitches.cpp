// Per-layer switches and label colours, and moving layers in time by an
// offset or live during a timeline drag.

#include "document/ProjectDocument.h"
#include "document/TimelineEditing.h"

using namespace timeline_editing;

namespace {

// Sets one switch on the listed layers. The new value is the opposite of the
// first listed layer that exists, so a mixed selection becomes uniform
// instead of each layer flipping on its own. `flag` gives the switch of a
// layer, const or not.
template <class Flag>
void toggleFlag(ProjectDocument& document, const std::vector<QUuid>& ids, const QString& actionName,
                UndoManager& undoManager, Flag flag)
{
    const Composition* active = document.activeComposition();
    if (!active)
        return;
    const Layer* first = nullptr;
    for (const QUuid& id : ids) {
        if ((first = active->layer(id)))
            break;
    }
    if (!first)
        return;
    const bool value = !flag(*first);
    document.updateActiveComposition(
        actionName, undoManager, [&](Composition& c) { changeLayers(c, ids, [&](Layer& l) { flag(l) = value; }); });
}

} // namespace

void ProjectDocument::setLabelColor(LayerLabelColor color, const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    updateActiveComposition(tr("Set Label Colour"), undoManager,
                            [&](Composition& c) { changeLayers(c, ids, [&](Layer& l) { l.labelColor = color; }); });
}

void ProjectDocument::toggleVisibility(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    toggleFlag(
        *this, ids, tr("Toggle Visibility"), undoManager, [](auto& layer) -> auto& { return layer.isEnabled; });
}

void ProjectDocument::toggleLock(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    toggleFlag(
        *this, ids, tr("Toggle Lock"), undoManager, [](auto& layer) -> auto& { return layer.isLocked; });
}

void ProjectDocument::toggleSolo(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    toggleFlag(
        *this, ids, tr("Toggle Solo"), undoManager, [](auto& layer) -> auto& { return layer.isSolo; });
}

void ProjectDocument::toggleMute(const std::vector<QUuid>& ids, UndoManager& undoManager)
{
    toggleFlag(
        *this, ids, tr("Toggle Mute"), undoManager, [](auto& layer) -> auto& { return layer.audio.isMuted; });
}

void ProjectDocument::shiftLayers(const std::vector<QUuid>& ids, const QMTime& offset, UndoManager& undoManager)
{
    if (offset.isZero())
        return;
    updateActiveComposition(tr("Move Layers"), undoManager, [&](Composition& c) {
        const FrameRate rate = c.frameRate;
        changeLayers(c, ids, [&](Layer& l) {
            if (l.isLocked)
                return;
            l.moveBy(offset);
            l.alignKeyframes(rate);
        });
    });
}

void ProjectDocument::shiftLayersInteractively(const std::vector<QUuid>& ids, const QHash<QUuid, QMTime>& wantedStarts)
{
    updateInteraction([&](QMProject& project) {
        project.updateActiveComposition([&](Composition& c) {
            const FrameRate rate = c.frameRate;
            // Where the clips are, found in one walk down the stack that
            // stops at the last of them (no clip changes place in the stack
            // below).
            QHash<QUuid, size_t> found;
            found.reserve(qsizetype(ids.size()));
            for (const QUuid& id : ids)
                found.insert(id, c.layers.size());
            for (size_t i = 0, left = size_t(found.size()); i < c.layers.size() && left > 0; ++i) {
                const auto it = found.find(c.layers[i].id);
                if (it != found.end() && *it == c.layers.size()) {
                    *it = i;
                    --left;
                }
            }
            // The clips of the tracks the moved clips are on, listed once
            // for every clip placed: their stretch of the stack, which is in
            // order (else every clip of the track, wherever it is).
            QHash<QUuid, std::vector<size_t>> trackClips;
            std::vector<size_t> moved;
            if (c.isSequence()) {
                for (const size_t index : found) {
                    if (index >= c.layers.size())
                        continue;
                    moved.push_back(index);
                    const std::optional<QUuid>& track = c.layers[index].trackID;
                    if (!track || trackClips.contains(*track))
                        continue;
                    std::vector<size_t>& clips = trackClips[*track];
                    const std::optional<Composition::TrackStretch> stretch = c.trackStretchAround(index);
                    for (size_t i = stretch ? stretch->begin : 0; i < (stretch ? stretch->end : c.layers.size());
                         ++i) {
                        if (c.layers[i].trackID == track)
                            clips.push_back(i);
                    }
                }
            }
            for (const QUuid& id : ids) {
                const auto wanted = wantedStarts.constFind(id);
                const size_t index = found.value(id, c.layers.size());
                if (wanted == wantedStarts.constEnd() || index >= c.layers.size())
                    continue;
                QMTime target = *wanted;
                const Layer& layer = c.layers[index];
                if (c.isSequence() && layer.trackID) {
                    // Where nothing fits, the clip stays where it is.
                    target = c.fittedStart(layer.timeRange.duration, *wanted, *layer.trackID, id, true,
                                           *trackClips.constFind(*layer.trackID))
                                 .value_or(layer.timeRange.start);
                }
                changeLayerAt(c, index, [&](Layer& l) {
                    if (l.isLocked)
                        return;
                    l.moveTo(rate.snapped(target < QMTime::zero ? QMTime::zero : target));
                    l.alignKeyframes(rate);
                });
            }
            // Only the moved clips' tracks can have changed order or overlaps.
            c.normalizeSequenceOrder(moved);
        });
    });
}
