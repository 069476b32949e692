/*
 * Draws text that is fitted to the widget's width anew at each paint. shownLines() does the
 * wrapping and eliding, and both painting and shownText() go through it, so the reported text
 * matches the drawn one. The setters only store their value and ask for a new layout and repaint.
 */
#include "workspace/welcome/WelcomeElidedText.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

WelcomeElidedText::WelcomeElidedText(const QString& text, const QFont& font, const QColor& color,
                                     Qt::TextElideMode mode, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color), m_mode(mode)
{
    setFont(font);
    // The layout may give any width, whatever the text would need; the height is held to the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WelcomeElidedText::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

void WelcomeElidedText::setMaximumLines(int lines)
{
    m_maximumLines = std::max(1, lines);
    updateGeometry();
    update();
}

// Breaks the text at the current width. With a maximum of 2, the first pass adds a wrapped line;
// in the second, 1 + 1 equals the maximum, so everything from that line's start on is elided into
// it. Shorter text ends when no further line is valid.
QStringList WelcomeElidedText::shownLines() const
{
    if (m_maximumLines == 1)
        return {fontMetrics().elidedText(m_text, m_mode, width())};
    QStringList lines;
    QTextLayout layout(m_text, font());
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        if (lines.size() + 1 == m_maximumLines) {
            // The last line takes the rest, elided.
            lines << fontMetrics().elidedText(m_text.mid(line.textStart()).trimmed(), m_mode, width());
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString WelcomeElidedText::shownText() const
{
    return shownLines().join(QLatin1Char(' '));
}

QSize WelcomeElidedText::sizeHint() const
{
    // Room for every line, so that cards in a row keep one height.
    return {fontMetrics().horizontalAdvance(m_text), fontMetrics().height() * m_maximumLines};
}

QSize WelcomeElidedText::minimumSizeHint() const
{
    return {0, fontMetrics().height() * m_maximumLines};
}

void WelcomeElidedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    painter.setFont(font());
    if (m_maximumLines == 1) {
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
        return;
    }
    const int lineHeight = fontMetrics().height();
    const QStringList lines = shownLines();
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(0, i * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}
