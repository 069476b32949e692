#pragma once

// Strokes a long polyline for a paint that asks for a small area of it: only
// the runs of segments that come near the area go to the stroker and the
// rasteriser, whose costs follow the points and the outline they are given,
// not the pixels the paint keeps. What lands in the area is what stroking the
// whole line would put there: the left-out segments, their joins and their
// caps lie too far from it to reach it, and the runs kept are stroked as one
// path, so that where the line crosses itself it blends once, as it does
// whole.

#include <QPolygonF>
#include <QRectF>

class QPainter;

namespace PolylineStroke {

// Draws `line` with the painter's pen as `QPainter::drawPolyline` does,
// correct within `area` (logical units).
void drawNear(QPainter& painter, const QPolygonF& line, const QRectF& area);

} // namespace PolylineStroke
