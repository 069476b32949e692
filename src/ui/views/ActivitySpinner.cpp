/*
 * While the widget is shown, a timer advances m_step and requests a repaint, and paintEvent lights
 * the dot at that step; hiding it stops the timer.
 */
#include "ui/views/ActivitySpinner.h"

#include "ui/theme/Theme.h"
#include "ui/views/PictureViewTraits.h"

#include <QPainter>

#include <cmath>

ActivitySpinner::ActivitySpinner(QWidget* parent) : QWidget(parent)
{
    makePictureOnly(this);
    setFixedSize(20, 20);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % dots;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent*)
{
    m_timer.start();
}

void ActivitySpinner::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    for (int i = 0; i < dots; ++i) {
        const double angle = 2 * M_PI * i / dots;
        QColor colour = QMTheme::Palette::textSecondary();
        // Opacity is 1 for the dot where i equals m_step and 0.25 for the others. Dot 0 is at the
        // top and higher numbers run clockwise.
        colour.setAlphaF(0.25 + 0.75 * double((i - m_step + dots) % dots == 0));
        painter.setBrush(colour);
        painter.drawEllipse(centre + QPointF(7 * std::sin(angle), -7 * std::cos(angle)), 1.6, 1.6);
    }
}
