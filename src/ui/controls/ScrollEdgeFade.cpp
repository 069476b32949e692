/*
 * Lays a mouse-transparent overlay on a scroll area's viewport and paints a gradient at each edge
 * that hides content. Changes of the horizontal scroll bar and events filtered from the viewport
 * both lead to follow, which refits, shows or hides, and repaints the overlay. The same filter
 * turns Shift with the upright wheel into sideways scrolling.
 */
#include "ui/controls/ScrollEdgeFade.h"

#include "ui/controls/FadeOverlay.h"
#include "ui/theme/Theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

ScrollEdgeFade::ScrollEdgeFade(QAbstractScrollArea* area) : QWidget(area->viewport()), m_area(area)
{
    setObjectName(QStringLiteral("scrollEdgeFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    area->viewport()->installEventFilter(this);
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollEdgeFade::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollEdgeFade::follow);
    follow();
}

bool ScrollEdgeFade::fadesLeading() const
{
    const QScrollBar* bar = m_area->horizontalScrollBar();
    return bar->value() > bar->minimum();
}

bool ScrollEdgeFade::fadesTrailing() const
{
    const QScrollBar* bar = m_area->horizontalScrollBar();
    return bar->value() < bar->maximum();
}

void ScrollEdgeFade::follow()
{
    setGeometry(m_area->viewport()->rect());
    setVisible(fadesLeading() || fadesTrailing());
    raise();
    update();
}

bool ScrollEdgeFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_area->viewport())
        return QWidget::eventFilter(watched, event);
    // A child added to the viewport later would be stacked above the overlay, so follow also runs
    // then to raise it again.
    if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)
        follow();
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint angle = wheel->angleDelta();
        // Shift turns the upright wheel sideways, as elsewhere on the
        // desktop; a sideways wheel the scroll area takes by itself.
        if (wheel->modifiers().testFlag(Qt::ShiftModifier) && angle.x() == 0 && angle.y() != 0) {
            // One notch is 120 units. Turning the wheel up one notch, with 3 lines and a single
            // step of 20, lowers the value by 60; the bar itself keeps the value in its range.
            // Returning true stops the event here.
            QScrollBar* bar = m_area->horizontalScrollBar();
            const double notches = angle.y() / 120.0;
            bar->setValue(bar->value()
                          - int(std::lround(notches * QApplication::wheelScrollLines() * bar->singleStep())));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollEdgeFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor surface = backdropColour(m_area);
    // The same colour at zero alpha, so that only the opacity changes along the gradient.
    QColor clear = surface;
    clear.setAlpha(0);
    // At most half the width, so that the two fades never overlap on a narrow strip.
    const int fade = std::min(QMTheme::Metrics::edgeFadeWidth, width() / 2);
    if (fadesLeading()) {
        QLinearGradient gradient(0, 0, fade, 0);
        gradient.setColorAt(0, surface);
        gradient.setColorAt(1, clear);
        painter.fillRect(QRect(0, 0, fade, height()), gradient);
    }
    if (fadesTrailing()) {
        QLinearGradient gradient(width() - fade, 0, width(), 0);
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, surface);
        painter.fillRect(QRect(width() - fade, 0, fade, height()), gradient);
    }
}
