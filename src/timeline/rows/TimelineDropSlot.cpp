/*
 * Works out the box of a restack's drop slot from the drag state and paints it, leaving the
 * painter's state as it was.
 */
#include "timeline/rows/TimelineDropSlot.h"

#include "timeline/rows/LayerReorderState.h"
#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace TimelineDropSlot {

QRectF frame(const LayerReorderState& reorder, double rowHeight, double width)
{
    // With toIndex 2, three dragged layers and rows 20 high, the box starts at 40 and is 60 high.
    return QRectF(0, double(reorder.toIndex) * rowHeight, width, double(reorder.blockCount()) * rowHeight);
}

void paint(QPainter& painter, const QRectF& frame)
{
    const double radius = QMTheme::Radius::small;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(0.5);
    painter.setBrush(QMTheme::Palette::accentMuted());
    painter.drawRoundedRect(frame, radius, radius);
    painter.setOpacity(1);
    // Stroked inside the edge: the pen's centre runs half a width inside.
    const double inset = borderWidth / 2;
    // With a border of 1.5 the inset is 0.75, which puts the stroke's outer edge on the frame. The
    // radius shrinks by as much, to keep the corners concentric with the fill.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QMTheme::Palette::accent(), borderWidth));
    painter.drawRoundedRect(frame.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.restore();
}

} // namespace TimelineDropSlot
