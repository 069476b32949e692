#include "timeline/keyframes/TimelinePropertySectionRow.h"

#include "timeline/rows/TimelinePropertyLabelRows.h"
#include "timeline/TimelineLayout.h"

#include <QPainter>

#include <algorithm>

void TimelinePropertySectionRow::update(const TrackRowData& data)
{
    const TimelinePropertyItem* item = data.propertyItem;
    m_title = item && item->section() ? item->section()->title : QString();
}

void TimelinePropertySectionRow::paint(QPainter& painter, const TrackPaint& paint) const
{
    // The band is drawn from its left end so the title stays there; only
    // the part in view (and the title's reach) is filled.
    const QRectF band = frame();
    const QRectF seen = band.intersected(paint.visible);
    if (seen.isEmpty())
        return;
    painter.save();
    painter.setClipRect(seen.translated(paint.shift), Qt::IntersectClip);
    const double reach = std::min(band.right(), seen.right());
    TimelinePropertySectionHeader::paintBand(
        painter, QRectF(band.left(), band.top(), reach - band.left(), band.height()).translated(paint.shift), m_title);
    painter.restore();
}
