#include "timeline/placeholders/TimelineStandIns.h"

#include "model/layer/Layer.h"
#include "ui/theme/Theme.h"

#include <QPainter>

TimelinePlaceholder::TimelinePlaceholder(const char* objectName, const QColor& background, QWidget* parent)
    : QWidget(parent), m_background(background)
{
    setObjectName(QLatin1String(objectName));
}

void TimelinePlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void ClipBarStandIn::update(const TrackRowData& data)
{
    if (!data.layer)
        return;
    m_start = data.metrics.x(data.layer->timeRange.start);
    m_width = data.metrics.width(data.layer->timeRange.duration);
    m_color = color(data.layer->labelColor).toQColor();
}

QRectF ClipBarStandIn::bar() const
{
    const double barHeight = std::max(0.0, frame().height() - heightInset);
    return QRectF(m_start, frame().top() + (frame().height() - barHeight) / 2, m_width, barHeight);
}

void ClipBarStandIn::paint(QPainter& painter, const TrackPaint& paint) const
{
    // Cut a little beyond the view, so a bar running out of view shows no
    // rounded corner at the edge.
    const double radius = QMTheme::Radius::small;
    const QRectF seen = bar().intersected(paint.visible.adjusted(-2 * radius, -2 * radius, 2 * radius, 2 * radius));
    if (seen.isEmpty())
        return;
    const QRectF shown = seen.translated(paint.shift);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = m_color;
    fill.setAlphaF(0.6);
    painter.setBrush(fill);
    painter.drawRoundedRect(shown, radius, radius);
    painter.restore();
}
