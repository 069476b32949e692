#pragma once

// Which keyframes a drag of one keyframe glyph moves: the dragged keyframe
// alone, or, when it is one of two or more selected keyframes, every
// selected keyframe of every plotted property of every layer of the
// composition, each with its time when the drag began.

#include "document/PropertyAddress.h"
#include "model/animation/QMTime.h"

#include <QHash>
#include <QSet>
#include <QUuid>

struct Composition;
struct Keyframe;

namespace KeyframeDragGroup {

// Always holds the anchor; reads only its arguments.
QHash<KeyframeRef, QMTime> origins(const QSet<QUuid>& selection, const Keyframe& anchor,
                                   const PropertyAddress& anchorAddress, const Composition* composition);

// The common offset the group moves by for a pointer offset `delta`: the
// earliest member stops at zero and the latest at `maxTime`.
QMTime clampedDelta(const QHash<KeyframeRef, QMTime>& origins, const QMTime& delta, const QMTime& maxTime);

} // namespace KeyframeDragGroup
