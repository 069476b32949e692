#include "timeline/placeholders/TimelineStandIns.h"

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
