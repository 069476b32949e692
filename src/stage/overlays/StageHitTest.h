#pragma once

// The geometry of pointing at layers on the stage: whether a point lies in
// a layer's transformed quad, the shrunk and grown quads the selection
// boxes take input in, where a box's rotation handle sits, and which layer
// a click on the stage hits. All in view points (y down).

#include "model/animation/QMTime.h"
#include "stage/ViewerGeometry.h"

#include <QPainterPath>
#include <QPointF>

#include <array>
#include <optional>
#include <vector>

struct Composition;
struct Layer;
struct QMProject;

namespace StageHitTest {

// Either winding; a point on an edge or corner is inside. A point that no
// edge decides (all corners on one point or one line) is outside, so a
// layer shrunk to nothing on screen takes no clicks. Other than four
// corners: never inside.
bool pointInConvexQuad(const QPointF& point, const std::vector<QPointF>& quad);
// Every vertex pulled `inset` towards the vertices' average, at most onto
// it; unchanged for an inset of 0 or less or fewer than three points.
std::vector<QPointF> insetConvexPolygon(const std::vector<QPointF>& polygon, double inset);
// Every one of four points moved `distance` further from their average;
// other counts unchanged.
std::vector<QPointF> expand(const std::vector<QPointF>& points, double distance);
// The closed polygon of the points inset by `inset`; empty below three points.
QPainterPath quadHitShape(const std::vector<QPointF>& points, double inset);
// 26 points beyond the top edge's middle, away from the quad's centre; 26
// points straight up when there are not four corners or the middle is on
// the centre.
QPointF rotationHandlePoint(const std::vector<QPointF>& corners, const QPointF& topMid);
inline constexpr double rotationHandleDistance = 26;

// The view-space corners of `layer` in `composition` at `t`; none when the
// layer has no measurable size (audio, missing media).
std::optional<std::vector<QPointF>> layerCorners(const Layer& layer, const Composition& composition,
                                                 const QMProject& project, const QMTime& t,
                                                 const ViewerGeometry& geometry);

// The topmost layer of `composition` under `point` that is visual, enabled,
// unlocked and within its time range at `t`, judged by its whole
// transformed rectangle; none.
const Layer* layerAt(const QPointF& point, const Composition& composition, const QMProject& project, const QMTime& t,
                     const ViewerGeometry& geometry);

} // namespace StageHitTest
