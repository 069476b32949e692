/*
 * Works out which keyframes a drag carries along and how far they may go. The time each one had at
 * the start is recorded once, and later pointer offsets are limited against those recorded times.
 */
#include "timeline/keyframes/KeyframeDragGroup.h"

#include "model/project/Composition.h"
#include "ui/keyframes/GraphCurve.h"

namespace KeyframeDragGroup {

QHash<KeyframeRef, QMTime> origins(const QSet<QUuid>& selection, const Keyframe& anchor,
                                   const PropertyAddress& anchorAddress, const Composition* composition)
{
    QHash<KeyframeRef, QMTime> group;
    const KeyframeRef anchorRef(anchorAddress, anchor.id);
    if (selection.contains(anchor.id) && selection.size() >= 2 && composition) {
        for (const Layer& layer : composition->layers) {
            for (const GraphCurve& curve : GraphCurve::curves(layer)) {
                for (const Keyframe& keyframe : curve.keyframes()) {
                    if (selection.contains(keyframe.id))
                        group.insert(KeyframeRef(curve.address, keyframe.id), keyframe.time);
                }
            }
        }
    }
    // Inserted last, so the anchor is present even when the walk was skipped or missed it, and its
    // passed-in time replaces one found in the composition.
    group.insert(anchorRef, anchor.time);
    return group;
}

QMTime clampedDelta(const QHash<KeyframeRef, QMTime>& origins, const QMTime& delta, const QMTime& maxTime)
{
    if (origins.isEmpty())
        return delta;
    QMTime earliest = origins.begin().value();
    QMTime latest = earliest;
    for (const QMTime& time : origins) {
        if (time < earliest)
            earliest = time;
        if (latest < time)
            latest = time;
    }
    // Members at 2 s and 5 s with a maximum of 10 s allow offsets from -2 s to +5 s, which keeps
    // their spacing intact.
    return QMTime::clamp(delta, QMTime::zero - earliest, maxTime - latest);
}

} // namespace KeyframeDragGroup
