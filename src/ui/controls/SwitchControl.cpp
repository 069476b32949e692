/*
 * Draws a check box as a pill with a knob and makes its whole area clickable, while QCheckBox
 * keeps the state and handles the clicks.
 */
#include "ui/controls/SwitchControl.h"

#include "ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

SwitchControl::SwitchControl(QWidget* parent) : QCheckBox(parent)
{
    setText(QString());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SwitchControl::sizeHint() const
{
    // One spare pixel on each side leaves room for the outline, which is stroked half outside the
    // track.
    return QSize(trackWidth + 2, trackHeight + 2);
}

bool SwitchControl::hitButton(const QPoint& position) const
{
    return rect().contains(position);
}

void SwitchControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, (height() - trackHeight) / 2.0, trackWidth, trackHeight);
    const double radius = trackHeight / 2.0;
    QColor fill = isChecked() ? QMTheme::Palette::accent() : QMTheme::Palette::segmentBackground();
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.4);
    painter.setPen(QPen(QMTheme::Palette::divider(), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    const double inset = 2;
    const double knob = trackHeight - 2 * inset;
    // At the hinted size of 28 × 17 the track spans x 1 to 27 and the knob is 11 wide, so it
    // starts at 14 when on and at 3 when off.
    const double x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    QColor knobColor = QMTheme::Palette::textPrimary();
    if (!isEnabled())
        knobColor.setAlphaF(0.5);
    if (isDown())
        knobColor = knobColor.darker(115);
    painter.setPen(Qt::NoPen);
    painter.setBrush(knobColor);
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));
}
