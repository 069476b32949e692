/*
 * Maps the pointer to a value within fixed bounds and paints it as a groove and thumb. Mouse edits
 * store the value before reporting it, whereas setValue changes it silently, so an owner can hand
 * a reported value back without a loop. Release, mouse loss and hiding all close an edit through
 * endEditing.
 */
#include "inspector/properties/ValueSlider.h"

#include "ui/theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

ValueSlider::ValueSlider(double lower, double upper, QWidget* parent)
    : QWidget(parent), m_lower(std::min(lower, upper)), m_upper(std::max(lower, upper)), m_value(m_lower)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(QMTheme::Metrics::Inspector::sliderMinWidth);
    setMaximumWidth(QMTheme::Metrics::Inspector::sliderMaxWidth);
}

void ValueSlider::setValue(double value)
{
    // NaN would pass through clamp unchanged; any non-finite value, +infinity included, becomes
    // the lower bound.
    if (!std::isfinite(value))
        value = m_lower;
    value = std::clamp(value, m_lower, m_upper);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

double ValueSlider::valueAt(double x) const
{
    const double span = width() - thumbSize;
    if (span <= 0 || m_upper <= m_lower)
        return m_lower;
    // The thumb's centre travels from half a thumb inside the left edge to the same inside the
    // right. At width 112 over 0…100 the span is 100, so x = 31 gives (31 − 6) / 100 = 0.25 and
    // the value 25.
    const double fraction = std::clamp((x - thumbSize / 2.0) / span, 0.0, 1.0);
    return m_lower + fraction * (m_upper - m_lower);
}

void ValueSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centreY = height() / 2.0;
    const double span = width() - thumbSize;
    // Inverse of valueAt; equal bounds would divide by zero, so the thumb then rests at the left.
    const double fraction = m_upper > m_lower ? (m_value - m_lower) / (m_upper - m_lower) : 0;
    const double thumbX = thumbSize / 2.0 + fraction * span;
    const QRectF groove(thumbSize / 2.0, centreY - 2, span, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QMTheme::Palette::segmentBackground());
    painter.drawRoundedRect(groove, 2, 2);
    QColor filled = QMTheme::Palette::accent();
    if (!isEnabled())
        filled.setAlphaF(0.4);
    painter.setBrush(filled);
    painter.drawRoundedRect(QRectF(groove.left(), groove.top(), thumbX - groove.left(), groove.height()), 2, 2);
    painter.setBrush(m_editing ? QMTheme::Palette::textPrimary().darker(115) : QMTheme::Palette::textPrimary());
    painter.setPen(QPen(QMTheme::Palette::divider(), 1));
    painter.drawEllipse(QPointF(thumbX, centreY), thumbSize / 2.0 - 1, thumbSize / 2.0 - 1);
}

void ValueSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_editing)
        return;
    m_editing = true;
    Q_EMIT editingBegan();
    const double value = valueAt(event->position().x());
    m_value = value;
    update();
    // A press reports its value even if unchanged, unlike a move.
    Q_EMIT valueEdited(value);
}

void ValueSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_editing)
        return;
    const double value = valueAt(event->position().x());
    if (value == m_value)
        return;
    m_value = value;
    update();
    Q_EMIT valueEdited(value);
}

void ValueSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        endEditing();
}

bool ValueSlider::event(QEvent* event)
{
    if (event->type() == QEvent::UngrabMouse)
        endEditing();
    return QWidget::event(event);
}

void ValueSlider::hideEvent(QHideEvent* event)
{
    // A slider hidden in mid-drag may not see the release; ending here keeps the owner's gesture
    // from staying open.
    endEditing();
    QWidget::hideEvent(event);
}

void ValueSlider::endEditing()
{
    if (!m_editing)
        return;
    // Cleared before the signal, so a second end of the same edit, such as a release followed by
    // hiding, emits nothing.
    m_editing = false;
    update();
    Q_EMIT editingEnded();
}
