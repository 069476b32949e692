/*
 * Paints a translucent pane over its parent. setOpacity() stores the value, then cover() sizes,
 * raises and shows the pane, or hides it at full opacity; paintEvent() fills it with the backdrop
 * colour. Between those calls the event filter makes the pane follow the parent's resizing.
 */
#include "ui/controls/FadeOverlay.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

FadeOverlay::FadeOverlay(QWidget* faded) : QWidget(faded)
{
    setObjectName(QStringLiteral("fadeOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    faded->installEventFilter(this);
    hide();
}

void FadeOverlay::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    cover();
    update();
}

bool FadeOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void FadeOverlay::cover()
{
    const bool faded = m_opacity < 1;
    if (faded) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(faded);
}

QColor backdropColour(const QWidget* widget)
{
    // The walk stops at a window at the latest, since a window's own background lies behind
    // everything in it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    }
    return widget->palette().color(QPalette::Window);
}

void FadeOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor cover = backdropColour(parentWidget());
    // At opacity 0.3 the fill has alpha 0.7, so 30% of the parent's drawing shows through.
    cover.setAlphaF(float(1 - m_opacity));
    painter.fillRect(rect(), cover);
}
