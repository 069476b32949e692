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
