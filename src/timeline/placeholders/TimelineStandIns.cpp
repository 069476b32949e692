/*
 * Paints plain fills for the panel's frames and a simple bar for a clip. ClipBarStandIn works in
 * two steps: update() keeps what it needs from the row data, and paint() later draws from that, so
 * a changed layer shows only after another update(). The selected keyframes are the exception,
 * read from the editor state while painting. Geometry stays in content coordinates until paint()
 * shifts it to the viewport.
 */
#include "timeline/placeholders/TimelineStandIns.h"

#include "model/layer/Layer.h"
#include "timeline/keyframes/TimelineKeyframeLane.h"
#include "ui/state/EditorState.h"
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

TimelineRulerStrip::TimelineRulerStrip(TimelineRulerCallbacks& callbacks, QWidget* parent)
    : TimelinePlaceholder("timelineRuler", QMTheme::Palette::panelHeader(), parent), m_callbacks(callbacks)
{
}

void TimelineRulerStrip::paintEvent(QPaintEvent* event)
{
    TimelinePlaceholder::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), QMTheme::Palette::divider());
}

void ClipBarStandIn::update(const TrackRowData& data)
{
    // Without a layer the former values stay, and the bar keeps its last place.
    if (!data.layer)
        return;
    m_start = data.metrics.x(data.layer->timeRange.start);
    m_width = data.metrics.width(data.layer->timeRange.duration);
    m_color = color(data.layer->labelColor).toQColor();
    m_metrics = data.metrics;
    m_range = data.layer->timeRange;
    // Cleared first, so the lanes vanish once tall rows are switched off.
    m_laneCurves.clear();
    if (m_editor && m_editor->timelineView().isShowingTallRows())
        m_laneCurves = GraphCurve::curves(*data.layer);
}

QRectF ClipBarStandIn::laneSurface() const
{
    if (m_laneCurves.empty())
        return QRectF();
    const QRectF clip = bar();
    return QRectF(clip.left(), clip.top() + TimelineKeyframeLane::titleHeight, clip.width(),
                  std::max(0.0, clip.height() - TimelineKeyframeLane::titleHeight));
}

QRectF ClipBarStandIn::bar() const
{
    // A frame 32 high gives a bar 25 high starting 3.5 below the frame's top; a frame under 7
    // gives height 0, and paint() then draws nothing.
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
    const QRectF lanes = laneSurface();
    if (!lanes.isEmpty() && m_editor) {
        // Keeps the lanes inside the visible piece of the bar. They are still placed from the
        // whole surface's left edge, so keyframes hold their places when the view cuts the bar.
        painter.setClipRect(shown, Qt::IntersectClip);
        TimelineKeyframeLane::paint(
            painter,
            TimelineKeyframeLane::Input{m_laneCurves, m_metrics, m_range, m_editor->selection().selectedKeyframes(),
                                        lanes.width(), lanes.height()},
            paint.toViewport(lanes.topLeft()));
    }
    painter.restore();
}
