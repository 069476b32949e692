#pragma once

// The outline of a shape layer's figure inside a rectangle, in a space whose
// y axis grows upwards (angles run from +x towards +y). Fill and stroke are
// applied by whoever draws the path.

#include "model/layer/ShapeContent.h"

#include <QPainterPath>
#include <QRectF>

namespace ShapePathBuilder {

// Polygons and stars have at least 3 and at most this many sides or points:
// the count comes from project files, and a path of millions of segments
// would only stall the drawing of a frame.
inline constexpr qint64 maximumSideCount = 1000;

// Always gives a path; the line is open, every other figure closed. Paths
// are filled with the non-zero winding rule.
QPainterPath path(const ShapeContent& shape, const QRectF& rect);

} // namespace ShapePathBuilder
