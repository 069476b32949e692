/*
 * Draws a text one character at a time, giving each digit a cell of one shared width and any other
 * character its own advance. sizeHint measures by the same rule that paintEvent draws by, so the
 * two must change together. setText asks for a new layout only when the measured width changes;
 * otherwise it just repaints.
 */
#include "capture/views/RecordingClockLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

RecordingClockLabel::RecordingClockLabel(const QFont& font, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(timecode(0)), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString RecordingClockLabel::timecode(double seconds)
{
    // Whole seconds toward zero; anything below one second, negative or not
    // a number reads as none, and a span no recording reaches is capped
    // rather than overflowing the conversion.
    constexpr double largest = 1e15;
    // 75.9 is cut to 75 and reads 01:15; 6000 reads 100:00.
    const long long whole = seconds >= 1 ? (long long)std::trunc(std::min(seconds, largest)) : 0;
    return QString::asprintf("%02lld:%02lld", whole / 60, whole % 60);
}

void RecordingClockLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    // Measured before m_text is replaced, as the old width is needed. 59:59 to 60:00 keeps the
    // width; 99:59 to 100:00 adds a cell, and the layout must then ask sizeHint again.
    const bool wider = textWidth(text) != textWidth(m_text);
    m_text = text;
    if (wider)
        updateGeometry();
    update();
}

int RecordingClockLabel::cellWidth() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar::fromLatin1(digit)));
    return widest;
}

int RecordingClockLabel::textWidth(const QString& text) const
{
    const QFontMetrics metrics(font());
    const int cell = cellWidth();
    int width = 0;
    for (const QChar c : text)
        width += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return width;
}

QSize RecordingClockLabel::sizeHint() const
{
    return {textWidth(m_text), QFontMetrics(font()).height()};
}

void RecordingClockLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    const QFontMetrics metrics(font());
    const int cell = cellWidth();
    // drawText takes the baseline, not the top: a view 20 high with a font height of 16 and an
    // ascent of 12 gives 2 + 12 = 14.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    int x = 0;
    for (const QChar c : m_text) {
        const int advance = metrics.horizontalAdvance(c);
        if (c.isDigit()) {
            // Centred in its cell, as a tabular figure sits.
            painter.drawText(QPointF(x + (cell - advance) / 2.0, baseline), QString(c));
            x += cell;
        } else {
            painter.drawText(QPointF(x, baseline), QString(c));
            x += advance;
        }
    }
}
