#pragma once

// Curved motion paths between point keyframes.

#include "model/animation/Keyframe.h"

namespace SpatialPath {

// The cubic Bézier from `from` (leaving along `outTangent`) to `to`
// (arriving along `inTangent`) at `progress`: exactly the end points at 0 and
// 1, and evaluated past them for progress outside 0…1.
QMPoint point(const QMPoint& from, const QMPoint& outTangent, const QMPoint& to, const QMPoint& inTangent,
              double progress);

// Tangents of an auto-Bézier keyframe at `at` from its neighbours' points.
SpatialHandles autoHandles(const QMPoint& at, const std::optional<QMPoint>& previous,
                           const std::optional<QMPoint>& next);

} // namespace SpatialPath
