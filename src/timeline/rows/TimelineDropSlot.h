#pragma once

// The mark of where a restack drag will drop its layers: a rounded box with
// an accent border over a muted accent fill, as many rows high as layers
// are dragged, `toIndex` rows from the top. It takes no input. Drawn by the
// layer list and by the track area.

#include <QRectF>

class QPainter;
struct LayerReorderState;

namespace TimelineDropSlot {

inline constexpr double borderWidth = 1.5;

// The slot's box in its container's coordinates, `width` wide.
QRectF frame(const LayerReorderState& reorder, double rowHeight, double width);
// Paints the slot at `frame` (in the painter's coordinates).
void paint(QPainter& painter, const QRectF& frame);

} // namespace TimelineDropSlot
