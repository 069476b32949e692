/*
 * Places a small frameless window near the top right of the primary screen and lets the left
 * button drag it. The press stores the grab point, moves follow it, and the release clears it.
 */
#include "capture/RecordingPanel.h"

#include "ui/theme/Theme.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

RecordingPanel::RecordingPanel(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("recordingPanel"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(panelWidth, panelHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(placement(screen->availableGeometry()));
    else
        move(0, 0);
}

QPoint RecordingPanel::placement(const QRect& available)
{
    // QRect::right() is one less than the true edge. For an area 1920 wide from 0, x is 1919 + 1 -
    // 200 = 1720, leaving 20 beside the 180 wide panel.
    return {available.right() + 1 - 200, available.top() + 20};
}

void RecordingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QMTheme::Palette::panelBackground());
}

void RecordingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grab = event->position().toPoint();
}

void RecordingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_grab && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_grab);
}

void RecordingPanel::mouseReleaseEvent(QMouseEvent*)
{
    m_grab.reset();
}
