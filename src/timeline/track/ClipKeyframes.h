#pragma once

// A clip bar's keyframes: the glyphs of its strip (one per keyframe inside
// the clip's span, a keyframe shared by a point's X and Y curves once, in
// the colour of the first curve holding it), the references the keyframe
// part of its context menu acts on, and that part of the menu.

#include "document/PropertyAddress.h"
#include "model/animation/Easing.h"
#include "model/animation/QMTime.h"
#include "ui/keyframes/GraphCurve.h"

#include <QColor>
#include <QSet>
#include <QUuid>

#include <vector>

class QMenu;
class QPainter;
class WorkspaceContext;
struct Layer;
struct TimelineMetrics;

namespace ClipKeyframes {

struct StripMarker {
    QUuid id;
    QMTime time;
    InterpolationMode mode = InterpolationMode::linear;
    QColor color;
};

std::vector<StripMarker> stripMarkers(const std::vector<GraphCurve>& curves, const QMTimeRange& clipRange);
// The glyphs on the line `lineY` below the top of a bar whose top-left
// corner is `barOrigin` (in the painter's coordinates) and whose start is at
// `clipStart`.
void paintStrip(QPainter& painter, const std::vector<StripMarker>& markers, const QPointF& barOrigin, double lineY,
                const TimelineMetrics& metrics, const QMTime& clipStart, const QSet<QUuid>& selected);

// The keyframes at `playhead` (already on its frame), whether or not it lies
// inside the clip, and all the layer's keyframes; each keyframe once.
std::vector<KeyframeRef> refsAt(const std::vector<GraphCurve>& curves, const QMTime& playhead);
std::vector<KeyframeRef> allRefs(const std::vector<GraphCurve>& curves);

// Appends the keyframe items for `layer` to `menu`: the easing at the
// playhead, the easing of all its keyframes and "Show in Graph Editor", or
// only "No keyframes on this layer".
void fillMenuSection(QMenu& menu, WorkspaceContext& context, const Layer& layer, const QMTime& playheadTime);

} // namespace ClipKeyframes
